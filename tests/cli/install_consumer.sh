#!/usr/bin/env bash
# cmake --install into a fresh prefix gives a working tool, a CMake package
# that a consumer project finds with find_package(qeb2g), and a pkg-config file.
#   install_consumer.sh CMAKE BUILD_DIR TESTS_DIR CXX WITH_JNI (1 when libqeb2g.so is built)
cmake=$1 build=$2 tests=$3 cxx=$4 with_jni=${5:-1}
. "$(dirname "$0")/lib.sh"
prefix=$tmp

"$cmake" --install "$build" --prefix "$prefix/usr" > "$prefix/install.log" 2>&1
check $? "cmake --install (log: $(tail -1 "$prefix/install.log"))"
for f in bin/qeb2g include/qeb2g/qeb2g.hpp include/qeb2g/orbit.hpp; do
  [ -e "$prefix/usr/$f" ]; check $? "installed $f"
done
lib=$(dirname "$(find "$prefix/usr" -name libqeb2g_core.a | head -1)")
if [ "$with_jni" = 1 ]; then
  [ -e "$lib/libqeb2g.so" ]; check $? "installed libqeb2g_core.a and libqeb2g.so in ${lib#$prefix/usr/}"
else
  [ -e "$lib/libqeb2g_core.a" ] && [ ! -e "$lib/libqeb2g.so" ]
  check $? "installed libqeb2g_core.a, and no libqeb2g.so without the JNI build, in ${lib#$prefix/usr/}"
fi

out=$("$prefix/usr/bin/qeb2g" gha 2000-01-01T12:00:00Z | tail -1)
[[ $out == "2000-01-01T12:00:00Z,51544.5,280.4606183"* ]]; check $? "installed qeb2g gha (got $out)"

"$cmake" -S "$tests/consumer" -B "$prefix/consumer" -DCMAKE_PREFIX_PATH="$prefix/usr" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$cxx" > "$prefix/consumer.log" 2>&1 &&
  "$cmake" --build "$prefix/consumer" >> "$prefix/consumer.log" 2>&1
status=$?
[ $status -eq 0 ] || tail -20 "$prefix/consumer.log"
check $status "consumer project configured with find_package(qeb2g) and built"
[ $status -eq 0 ] && { "$prefix/consumer/consumer"; check $? "consumer program gives the worked values"; }

pc=$(find "$prefix/usr" -name qeb2g.pc | head -1)
if command -v pkg-config > /dev/null; then
  flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs qeb2g)
  "$cxx" -std=c++20 "$tests/consumer/main.cpp" $flags -o "$prefix/consumer-pc" && "$prefix/consumer-pc"
  check $? "consumer built with pkg-config qeb2g ($flags)"
else
  echo "pkg-config not found: qeb2g.pc not exercised"
  [ -s "$pc" ]; check $? "installed qeb2g.pc"
fi
exit $fail
