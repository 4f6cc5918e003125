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
[ $? -eq 0 ] && [ "$(sed -n 2p "$tmp/out")" = "1,0,0,0,0,12,sm,0" ]
check $? "mlat: a line of 1 MiB is read"
{ echo x,y,z; head -c 1048577 /dev/zero | tr '\0' ' '; echo; } |
  "$qeb2g" mlat > "$tmp/out" 2> "$tmp/err"
[ $? -eq 2 ] && grep -q "standard input line 2: a line longer than 1 MiB" "$tmp/err"
check $? "mlat: a line of 1 MiB and a byte is refused, naming its line"

# --out follows a symbolic link and writes the file it names (keeping that
# file's mode); the link stays a link.  The same for a dangling link, whose
# target is made.
trace=(trace --time 2020-01-01 3,0,0)
"$qeb2g" "${trace[@]}" > "$tmp/want.csv"
echo old > "$tmp/real.csv"; chmod 600 "$tmp/real.csv"
ln -s real.csv "$tmp/link.csv"
mkdir "$tmp/sub"; ln -s sub/new.csv "$tmp/dangling.csv"
"$qeb2g" "${trace[@]}" --out "$tmp/link.csv" && [ -L "$tmp/link.csv" ] &&
  cmp -s "$tmp/real.csv" "$tmp/want.csv" && [ "$(stat -c %a "$tmp/real.csv")" = 600 ] &&
  "$qeb2g" "${trace[@]}" --out "$tmp/dangling.csv" && [ -L "$tmp/dangling.csv" ] &&
  cmp -s "$tmp/sub/new.csv" "$tmp/want.csv"
check $? "--out to a symbolic link writes its target, mode kept, and keeps the link"

# Anything but a regular file is written directly: a link to standard output
# (as /dev/stdout is), a FIFO.
ln -s /proc/self/fd/1 "$tmp/stdout"
"$qeb2g" "${trace[@]}" --out "$tmp/stdout" | cmp -s - "$tmp/want.csv" && [ -L "$tmp/stdout" ]
check $? "--out to a link to standard output writes standard output, the link kept"
mkfifo "$tmp/out.fifo"
timeout 20 cat "$tmp/out.fifo" > "$tmp/from_fifo.csv" &  # bounded: a run that replaced the FIFO never opens it
reader=$!
"$qeb2g" "${trace[@]}" --out "$tmp/out.fifo"; status=$?
wait $reader
[ $status -eq 0 ] && [ -p "$tmp/out.fifo" ] && cmp -s "$tmp/from_fifo.csv" "$tmp/want.csv"
check $? "--out to a FIFO writes into it and keeps it"
"$qeb2g" map t89 --level 2 --out '' > /dev/null 2> "$tmp/err"
[ $? -eq 2 ] && grep -q -- "--out: the file name is empty" "$tmp/err"
check $? "--out '' is bad input (exit status 2)"
! ls "$tmp" | grep '\.part'
check $? "--out leaves no temporary file"

# A run stopped by a signal removes its temporary file: a trace reading from
# a FIFO held open here is killed once its temporary file exists, and dies
# of the signal (exit status 128 + its number) leaving nothing behind.
mkfifo "$tmp/in.fifo"
for sig in TERM HUP; do
  "$qeb2g" trace --time 2020-01-01 --in "$tmp/in.fifo" --out "$tmp/lines.csv" 2> /dev/null &
  pid=$!
  exec 3<> "$tmp/in.fifo"  # read-write: opening never waits for the other end
  printf 'x,y,z\n3,0,0\n' >&3
  for _ in $(seq 200); do
    compgen -G "$tmp/lines.csv.part*" > /dev/null && break
    sleep 0.05
  done
  compgen -G "$tmp/lines.csv.part*" > /dev/null; made=$?
  kill -$sig $pid; wait $pid; status=$?
  exec 3>&-
  [ $made -eq 0 ] && [ $status -eq $((128 + $(kill -l $sig))) ] && [ ! -e "$tmp/lines.csv" ] &&
    ! compgen -G "$tmp/lines.csv.part*" > /dev/null
  check $? "SIG$sig during a run to --out: no temporary file left (exit status $status)"
done
exit $fail
