#!/usr/bin/env bash
# The library's messages go to standard error; standard output stays CSV.
#   sat_messages.sh QEB2G DATA_DIR
qeb2g=$1 data=$2
. "$(dirname "$0")/lib.sh"
valid_csv() {  # every line of standard output is the header or a row of nine fields
  awk -F, 'NR == 1 && $0 != "utc,days1950,x,y,z,vx,vy,vz,status" { bad = 1 } NF != 9 { bad = 1 }
           END { exit bad || NR < 2 }' "$1"
}

# Between two sets 28.75 days apart: the gap warning on every request, on
# standard error; the positions computed (status 0, exit 0).
"$qeb2g" sat "$data/gap_28_75_days.tle" --days1950 --at 18370 --at 2000-04-20T00:00:00Z > "$tmp/out" 2> "$tmp/err"
check $? "sat inside a gap: exit status 0"
valid_csv "$tmp/out"; check $? "sat inside a gap: standard output is CSV"
[ "$(cat "$tmp/err")" = "$(printf 'orbit element gap 28.8 days\norbit element gap 28.8 days')" ]
check $? "sat inside a gap: the warning twice on standard error (got: $(cat "$tmp/err"))"

# --quiet drops the library's messages, not the numbers.
"$qeb2g" sat "$data/gap_28_75_days.tle" --days1950 --at 18370 --at 2000-04-20T00:00:00Z --quiet > "$tmp/quiet" 2> "$tmp/err"
[ ! -s "$tmp/err" ] && cmp -s "$tmp/out" "$tmp/quiet"
check $? "sat --quiet: nothing on standard error, the same CSV"

# A time before the data: that row refused (status -1, nan values), the
# others computed, the refusal message on standard error, exit status 1.
"$qeb2g" sat "$data/sgp4_full_drag.tle" --days1950 --at 18000 --at 18361.5 > "$tmp/out" 2> "$tmp/err"
check $(( $? != 1 )) "sat with a refused time: exit status 1"
valid_csv "$tmp/out"; check $? "sat with a refused time: standard output is CSV"
awk -F, 'NR == 2 && !($3 == "nan" && $8 == "nan" && $9 == -1) { bad = 1 }
         NR == 3 && $9 != 0 { bad = 1 } END { exit bad }' "$tmp/out"
check $? "sat with a refused time: the refused row has nan and status -1"
grep -qx 'orbit request for time earlier than the start of data' "$tmp/err"
check $? "sat with a refused time: the library's message on standard error"

# At exactly day 0 of 1950 (the library's mjd 0) the query repeats the last loaded set at its own epoch;
# the tool loads this file first, so that is this file's first set.
"$qeb2g" sat "$data/sgp4_full_drag.tle" --days1950 --at 0 > "$tmp/zero"
"$qeb2g" sat "$data/sgp4_full_drag.tle" --days1950 --at 18361.5 > "$tmp/epoch"
[ "$(tail -1 "$tmp/zero" | cut -d, -f3-)" = "$(tail -1 "$tmp/epoch" | cut -d, -f3-)" ]
check $? "sat at day 0 of 1950: the file's first set at its epoch"
exit $fail
