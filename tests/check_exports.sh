#!/usr/bin/env bash
# Compares the dynamic symbol table of a shared library with an expected list.
# usage: check_exports.sh LIBRARY EXPECTED_LIST
set -euo pipefail
source "$(dirname "$0")/same_lists.sh"
lib=$1 expected=$2
actual=$(nm -D --defined-only "$lib" | awk '{print $NF}')
same_lists "exported symbols differ from $expected" "$(cat "$expected")" "$actual"
echo "exports exactly: $(echo "$actual" | wc -l) symbols"
