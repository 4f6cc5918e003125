#!/usr/bin/env bash
# Compares the dynamic symbol table of a shared library with an expected list.
# usage: check_exports.sh LIBRARY EXPECTED_LIST
set -euo pipefail
lib=$1 expected=$2
actual=$(nm -D --defined-only "$lib" | awk '{print $NF}' | LC_ALL=C sort)
want=$(grep -v '^\s*$' "$expected" | LC_ALL=C sort)
if [ "$actual" != "$want" ]; then
  echo "exported symbols differ from $expected (< expected, > exported):"
  diff <(echo "$want") <(echo "$actual") || true
  exit 1
fi
echo "exports exactly: $(echo "$actual" | wc -l) symbols"
