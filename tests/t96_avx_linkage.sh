#!/bin/sh
# The files built with -mavx (among the object files given) define no weak
# or unique function: an inline function or template instance compiled for
# AVX would be one the linker may keep for every caller, baseline code
# included, and then run AVX instructions on a CPU without them.  Their own
# functions must be strong or local; weak data (inline variables, type
# information) holds no instructions and is allowed.  Nor may they need
# initialisation at load time (an .init_array entry), which runs on every CPU.
status=0
checked=0
for o in "$@"; do
  case "$o" in *field_x4.cpp.o|*vmath_avx.cpp.o|*shields_x4.cpp.o) ;; *) continue ;; esac
  symbols=$(readelf -sW "$o") || { echo "cannot read $o"; exit 1; }
  bad=$(printf '%s\n' "$symbols" |
        awk '($4 == "FUNC" || $4 == "IFUNC") && ($5 == "WEAK" || $5 == "UNIQUE") && $7 != "UND" {print $8}')
  if [ -n "$bad" ]; then
    echo "$o defines weak functions:"; printf '%s\n' "$bad" | c++filt; status=1
  fi
  # (The sanitizers' own module constructors, which register the file with
  # their run time, are allowed: the sanitizer builds run where AVX is.)
  init=$(readelf -rW "$o" | awk '/^Relocation section .\.rela\.init_array/ {on = 1; next}
                                /^Relocation section/ {on = 0}
                                on && NF >= 5 && $1 ~ /^[0-9a-f]+$/ {print $5}' |
         grep -Ev '^\.text\.(asan|tsan|msan|sancov)\.module_ctor' || true)
  if [ -n "$init" ]; then
    echo "$o runs code at load time (.init_array):"; printf '%s\n' "$init"; status=1
  fi
  checked=$((checked + 1))
done
[ "$checked" -ge 2 ] || { echo "expected the objects of field_x4.cpp and vmath_avx.cpp, got $checked"; exit 1; }
exit $status
