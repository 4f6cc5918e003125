#!/usr/bin/env bash
# Rows are read and written one at a time: many rows in bounded memory, in a
# pipe; the progress bar goes to standard error only.
#   streaming.sh QEB2G CHECK_MEMORY (1: check the resident set; 0 under sanitizers,
#   whose own memory use says nothing about the tool's)
qeb2g=$1 check_memory=$2
. "$(dirname "$0")/lib.sh"
bound_kb=$((40 * 1024))   # all rows held at once would take several times more
run() {  # run OUT ERR ARGS...: qeb2g ARGS > OUT 2> ERR, peak resident set in $peak_kb
  local out=$1 err=$2; shift 2
  if [ "$check_memory" = 1 ]; then
    /usr/bin/time -f %M -o "$tmp/rss" "$qeb2g" "$@" > "$out" 2> "$err"
    status=$?; peak_kb=$(tail -1 "$tmp/rss")
  else
    "$qeb2g" "$@" > "$out" 2> "$err"; status=$?; peak_kb=0
  fi
}

# Two million times from a range (23 days 3:33:19 by seconds), with the bar forced on.
QEB2G_PROGRESS=1 run "$tmp/gha.csv" "$tmp/gha.err" gha --from 2000-01-01 --to 2000-01-24T03:33:19Z --step 1s
rows=$(($(wc -l < "$tmp/gha.csv") - 1))
[ $status -eq 0 ] && [ $rows -eq 2000000 ] && [ "$(tail -1 "$tmp/gha.csv" | cut -d, -f1)" = 2000-01-24T03:33:19Z ]
check $? "gha: 2000000 rows to the end time (exit $status, $rows rows)"
[ $peak_kb -le $bound_kb ]; check $? "gha: 2000000 rows within $bound_kb KiB (peak $peak_kb KiB)"
tr '\r' '\n' < "$tmp/gha.err" | grep -q '^times \[[#.]*\] *[0-9.]*% [0-9]*/2000000$' &&
  [ "$(tail -c 1 "$tmp/gha.err")" = $'\r' ] && ! grep -q 'times' "$tmp/gha.csv"
check $? "gha: a progress bar on standard error, erased at the end, none in the CSV"

# With standard error a terminal (script's pseudo-terminal, whose output is
# captured), work under a second draws no bar: the terminal sees nothing.
if command -v script > /dev/null; then
  script -qec "'$qeb2g' gha --from 2000-01-01 --to 2000-01-02 --step 1min > '$tmp/tty.out'" /dev/null > "$tmp/tty.seen"
  [ ! -s "$tmp/tty.seen" ] && [ "$(wc -l < "$tmp/tty.out")" -eq 1442 ]
  check $? "gha, standard error a terminal, under a second: no bar (saw: $(head -c 80 "$tmp/tty.seen"))"
fi

# Half a million points piped in by a generator, out through a pipe.
run "$tmp/field.csv" "$tmp/field.err" field t89 --level 2 --tilt 10deg --threads 2 < <(
  awk 'BEGIN { print "x,y,z"; for (i = 0; i < 500000; i++) printf "%.3f,%.3f,%.3f\n", -3 - (i % 997) * 0.02, (i % 13) - 6, (i % 7) - 3 }')
rows=$(($(wc -l < "$tmp/field.csv") - 1))
[ $status -eq 0 ] && [ $rows -eq 500000 ] && [ ! -s "$tmp/field.err" ]
check $? "field: 500000 piped rows in, 500000 out, nothing on standard error (exit $status, $rows rows)"
[ $peak_kb -le $bound_kb ]; check $? "field: 500000 rows within $bound_kb KiB (peak $peak_kb KiB)"
# The same rows one by one give the same values (chunks do not change them).
head -5001 "$tmp/field.csv" | tail -5 | cut -d, -f1-3 > "$tmp/five.csv"
"$qeb2g" field t89 --level 2 --tilt 10deg --in "$tmp/five.csv" | tail -5 > "$tmp/five_out.csv"
head -5001 "$tmp/field.csv" | tail -5 | cmp -s - "$tmp/five_out.csv"
check $? "field: rows 4996-5000 of the stream equal the same points alone"

# A byte-order mark before the header is not part of the first column's name.
printf '\xef\xbb\xbfx,y,z\n-5,1,2\n' | "$qeb2g" field t89 --level 2 --tilt 0rad > "$tmp/bom.csv" 2>&1
[ "$(tail -1 "$tmp/bom.csv")" = "$("$qeb2g" field t89 --level 2 --tilt 0rad -5,1,2 | tail -1)" ]
check $? "field: a CSV with a UTF-8 byte-order mark reads (got: $(tail -1 "$tmp/bom.csv"))"
printf '\xef\xbb\xbfalt,mlat,mlt\r\n1000,45,12\r\n' | "$qeb2g" sm > "$tmp/bom.csv" 2>&1
[ "$(sed -n 2p "$tmp/bom.csv" | cut -d, -f1-3)" = 1000,45,12 ]
check $? "sm: a CRLF CSV with a byte-order mark reads"
exit $fail
