#!/usr/bin/env bash
# check_values.sh QEB2G DATA_DIR "ARGS" "COLUMN=WANT~TOL ..."
# Runs qeb2g ARGS (@DATA@ replaced by DATA_DIR), expects exit status 0 and a
# CSV on standard output, and compares the first data row's columns.
set -u
export LC_ALL=C
qeb2g=$1 data=$2 args=${3//@DATA@/$data} checks=$4
out=$("$qeb2g" $args 2>/tmp/qeb2g_check_values_$$.err)
status=$?
err=$(cat /tmp/qeb2g_check_values_$$.err); rm -f /tmp/qeb2g_check_values_$$.err
if [ "$status" -ne 0 ]; then
  echo "qeb2g $args: exit status $status, want 0; stderr: $err"
  exit 1
fi
printf '%s\n' "$out" | awk -F, -v checks="$checks" -v cmd="qeb2g $args" '
  NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
  NR == 2 {
    n = split(checks, list, " "); bad = 0
    for (k = 1; k <= n; k++) {
      split(list[k], a, "="); name = a[1]; split(a[2], b, "~"); want = b[1] + 0; tol = b[2] + 0
      if (!(name in col)) { printf "%s: no column %s\n", cmd, name; bad = 1; continue }
      got = $(col[name]) + 0; diff = got - want; if (diff < 0) diff = -diff
      ok = (diff <= tol) && ($(col[name]) != "nan")
      printf "%s %-6s want %.12g got %s difference %.3g tolerance %g%s\n", \
             ok ? "ok  " : "FAIL", name, want, $(col[name]), diff, tol, ok ? "" : "  <--"
      if (!ok) bad = 1
    }
    done = 1
  }
  END { if (!done) { printf "%s: no data row\n", cmd; exit 1 } exit bad }'
