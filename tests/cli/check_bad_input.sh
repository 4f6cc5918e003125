#!/usr/bin/env bash
# check_bad_input.sh QEB2G DATA_DIR "ARGS" "EXPECTED TEXT"
# Bad input must give exit status 2, nothing on standard output and exactly
# one line on standard error containing the expected text.
set -u
export LC_ALL=C
qeb2g=$1 data=$2 args=${3//@DATA@/$data} want=${4//@DATA@/$data}
err_file=$(mktemp)
out=$("$qeb2g" $args 2>"$err_file" </dev/null)
status=$?
err=$(cat "$err_file"); rm -f "$err_file"
lines=$(printf '%s' "$err" | grep -c '')
fail=0
[ "$status" -eq 2 ] || { echo "exit status: want 2, got $status"; fail=1; }
[ -z "$out" ] || { echo "standard output: want nothing, got: $out"; fail=1; }
[ "$lines" -eq 1 ] || { echo "standard error: want 1 line, got $lines"; fail=1; }
case "$err" in
  *"$want"*) ;;
  *) echo "message: want text '$want'"; fail=1 ;;
esac
echo "qeb2g $args"
echo "stderr: $err"
exit $fail
