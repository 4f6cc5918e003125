#!/usr/bin/env bash
# The wheel builds from the clone with Debian's tools and no downloads,
# installs into a fresh virtual environment (numpy from the system's site
# packages), computes there what the build tree computes, and uninstalls:
#   wheel_check.sh <python> <source dir> <build tree's python dir>
# Exits 77 (skipped) when the interpreter lacks the build or venv modules.
set -euo pipefail
python=$1 src=$2 tree=$3
"$python" -c "import build, venv, setuptools, wheel" 2>/dev/null || {
  echo "skipped: $python lacks build/venv/setuptools/wheel (python3-build, python3-venv)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QEB2G_BUILD_BASE="$work/build" CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
unset PYTHONPATH
if ! (cd "$src" && "$python" -m build --wheel --no-isolation --outdir "$work/dist" .) \
    >"$work/build.log" 2>&1; then
  tail -40 "$work/build.log"
  exit 1
fi
version=$(cat "$src/VERSION")
wheels=("$work"/dist/qeb2g-"$version"-*.whl)
[ -f "${wheels[0]}" ] || { echo "no wheel of version $version in $work/dist"; exit 1; }

"$python" -m venv --system-site-packages "$work/venv"
venv_python="$work/venv/bin/python"
"$venv_python" -m pip install --no-index --no-deps --quiet "${wheels[0]}"
cd "$work"
"$venv_python" "$src/python/tests/wheel_values.py" "$version" "$work/venv" >wheel.out
PYTHONPATH="$tree" "$python" "$src/python/tests/wheel_values.py" "$version" "$tree" >tree.out
diff tree.out wheel.out
"$venv_python" -m pip uninstall --yes --quiet qeb2g
if "$venv_python" -c "import qeb2g" 2>/dev/null; then
  echo "qeb2g still importable after pip uninstall"; exit 1
fi
echo "wheel ${wheels[0]##*/}: installed, checked, uninstalled"
