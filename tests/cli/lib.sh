# Shared by the CLI test scripts (sourced): a scratch directory removed on
# exit, and one line per check, "ok: ..." or "FAIL: ...".
set -u
export LC_ALL=C
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
# check STATUS LABEL: records a failure unless STATUS is 0.
check() { if [ "$1" -ne 0 ]; then echo "FAIL: $2"; fail=1; else echo "ok: $2"; fi; }
