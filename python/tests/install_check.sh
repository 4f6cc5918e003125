#!/usr/bin/env bash
# The package installs with the documented command and imports from there:
#   install_check.sh <cmake> <build dir> <python> <install dir relative to the prefix>
set -euo pipefail
cmake=$1 build=$2 python=$3 rel=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --component python --prefix "$prefix" >/dev/null
cd "$prefix"
PYTHONPATH="$prefix/$rel" "$python" -c "
import sys, qeb2g
assert qeb2g.__file__.startswith(sys.argv[1]), qeb2g.__file__
assert qeb2g.gha(days1950=0.0) > 100
" "$prefix"
