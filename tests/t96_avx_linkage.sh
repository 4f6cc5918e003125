#!/bin/sh
# The files built with -mavx (given as object files) define no weak or
# unique code: an inline function or template instance compiled for AVX
# would be one the linker may keep for every caller, baseline code included,
# and then run AVX instructions on a CPU without them.  Their own functions
# are strong (T) or local (t); 'u' (unique data of inline variables) is
# allowed when it lies in a data section, and so is the weak data word that
# refers to the C++ exception personality routine (the same in every object).
status=0
for o in "$@"; do
  case "$o" in *field_x4.cpp.o|*vmath_avx.cpp.o) ;; *) continue ;; esac
  bad=$(nm -C --defined-only "$o" | awk '$2 ~ /^[WVvwi]$/ && $3 != "DW.ref.__gxx_personality_v0"')
  if [ -n "$bad" ]; then
    echo "$o defines weak code:"; echo "$bad"; status=1
  fi
  # Unique symbols must be data (.rodata/.data/.bss), never text.
  code=$(objdump -t "$o" | grep ' u ' | grep '\.text')
  if [ -n "$code" ]; then
    echo "$o defines unique code:"; echo "$code"; status=1
  fi
  checked=1
done
[ -n "$checked" ] || { echo "no AVX object given"; exit 1; }
exit $status
