#!/usr/bin/env bash
# Files read and written: CSV lines the reader refuses, and where --out
# writes.
#   files.sh QEB2G DATA_DIR
qeb2g=$1 data=$2
. "$(dirname "$0")/lib.sh"

# A line is limited to 1 MiB, every byte counted; one byte more is refused
# with the line's number.
{ echo x,y,z; head -c 1048576 /dev/zero | tr '\0' ' '; echo; echo 1,0,0; } |
  "$qeb2g" mlat > "$tmp/out" 2> "$tmp/err"
[ $? -eq 0 ] && [ "$(sed -n 2p "$tmp/out")" = "1,0,0,0,0,12,sm" ]
check $? "mlat: a line of 1 MiB is read"
{ echo x,y,z; head -c 1048577 /dev/zero | tr '\0' ' '; echo; } |
  "$qeb2g" mlat > "$tmp/out" 2> "$tmp/err"
[ $? -eq 2 ] && grep -q "standard input line 2: a line longer than 1 MiB" "$tmp/err"
check $? "mlat: a line of 1 MiB and a byte is refused, naming its line"
exit $fail
