#!/usr/bin/env bash
# sat: the set used and its age, the flags of rows below the surface or far
# from their set's epoch, checksum warnings, satellites chosen from a file.
# Warnings go to standard error; standard output stays CSV.
#   sat_messages.sh QEB2G DATA_DIR
qeb2g=$1 data=$2
. "$(dirname "$0")/lib.sh"
header="utc,days1950,x_km,y_km,z_km,vx_km_s,vy_km_s,vz_km_s,status,set_epoch,age_days,frame"
valid_csv() {  # every line of standard output is the header or a row of twelve fields
  awk -F, -v h="$header" 'NR == 1 && $0 != h { bad = 1 } NF != 12 { bad = 1 }
           END { exit bad || NR < 2 }' "$1"
}

# Two sets 28.75 days apart (epochs 18361.5 and 18390.25): the nearest is
# used, or with --choose before the latest not after the time; the row names
# the set's epoch and the age.  Lines of wrong checksums are warnings naming
# file and line; --quiet drops them and changes nothing else.
"$qeb2g" sat "$data/gap_28_75_days.tle" --days1950 --at 18370 --at 18380 > "$tmp/out" 2> "$tmp/err"
check $? "sat between two sets: exit status 0"
valid_csv "$tmp/out"; check $? "sat between two sets: standard output is CSV"
awk -F, 'NR == 2 && !($9 == 0 && $10 == "2000-04-09T12:00:00Z" && $11 == 8.5) { bad = 1 }
         NR == 3 && !($9 == 0 && $10 == "2000-05-08T06:00:00Z" && $11 == -10.25) { bad = 1 }
         END { exit bad }' "$tmp/out"
check $? "sat between two sets: the nearest set and its age (got: $(tail -2 "$tmp/out" | cut -d, -f9-))"
grep -q "gap_28_75_days.tle:2: checksum 0 in column 69, the line sums to 9" "$tmp/err"
check $? "sat: a wrong checksum is a warning naming the line (got: $(head -1 "$tmp/err"))"
"$qeb2g" look "$data/gap_28_75_days.tle" --station 0,0,0 --days1950 --at 18370 > /dev/null 2> "$tmp/err"
[ -s "$tmp/err" ] && ! grep -v '^qeb2g look: warning: ' "$tmp/err"
check $? "look: its warnings are labelled qeb2g look"
"$qeb2g" sat "$data/gap_28_75_days.tle" --days1950 --at 18370 --at 18380 --quiet > "$tmp/quiet" 2> "$tmp/err"
[ ! -s "$tmp/err" ] && cmp -s "$tmp/out" "$tmp/quiet"
check $? "sat --quiet: nothing on standard error, the same CSV"
"$qeb2g" sat "$data/gap_28_75_days.tle" --days1950 --at 18380 --choose before --quiet > "$tmp/out"
awk -F, 'NR == 2 && !($10 == "2000-04-09T12:00:00Z" && $11 == 18.5) { bad = 1 } END { exit bad }' "$tmp/out"
check $? "sat --choose before: the latest set not after the time"

# Before the first set with --choose before: that row has no set (status -1,
# nan values), the others are computed, one warning line, exit status 1.
"$qeb2g" sat "$data/sgp4_full_drag.tle" --days1950 --at 18000 --at 18361.5 --choose before > "$tmp/out" 2> "$tmp/err"
check $(( $? != 1 )) "sat before the data: exit status 1"
valid_csv "$tmp/out"; check $? "sat before the data: standard output is CSV"
awk -F, 'NR == 2 && !($3 == "nan" && $8 == "nan" && $9 == -1 && $10 == "") { bad = 1 }
         NR == 3 && $9 != 0 { bad = 1 } END { exit bad }' "$tmp/out"
check $? "sat before the data: the row without a set has nan and status -1"
[ "$(grep -c 'status -1' "$tmp/err")" = 1 ] && grep -q '1 row without a set' "$tmp/err"
check $? "sat before the data: one warning line (got: $(cat "$tmp/err"))"

# Far from the set's epoch (status 2) and below the surface (status 1): each
# kind gets one warning line, with the count and the first row; exit status 0.
"$qeb2g" sat "$data/sgp4_full_drag.tle" --days1950 --at 18300 --at 18361.5 --at 18400 --quiet > "$tmp/out"
check $? "sat far from the epoch: exit status 0"
[ "$(cut -d, -f9 "$tmp/out" | tr '\n' ' ')" = "status 2 0 2 " ]
check $? "sat far from the epoch: status 2 (got: $(cut -d, -f9 "$tmp/out" | tr '\n' ' '))"
"$qeb2g" sat "$data/sgp4_full_drag.tle" --days1950 --at 18363 --max-age 1 2> "$tmp/err" | tail -1 | cut -d, -f9 | grep -qx 2
check $? "sat --max-age 1: two days on is far"
"$qeb2g" sat "$data/below_surface.tle" --days1950 --from 18361.5 --to 18361.6 --step 20min > "$tmp/out" 2> "$tmp/err"
check $? "sat below the surface: exit status 0"
[ "$(cut -d, -f9 "$tmp/out" | sort -u | tr '\n' ' ')" = "0 1 status " ]
check $? "sat below the surface: rows of status 1 among those of status 0"
[ "$(grep -c "warning: 3 rows below the Earth's surface (status 1), the first at 2000-04-09T12:00:00Z" "$tmp/err")" = 1 ]
check $? "sat below the surface: one warning line (got: $(cat "$tmp/err"))"

# Several satellites in one file (three-line layout, blank lines): chosen by
# catalogue number (Alpha-5 too) or by name, whatever the case.
"$qeb2g" sat "$data/two_satellites.tle" --days1950 --at 18362 --sat A0001 > "$tmp/a5"
check $? "sat --sat A0001: exit status 0"
"$qeb2g" sat "$data/two_satellites.tle" --days1950 --at 18362 --sat 100001 | cmp -s - "$tmp/a5"
check $? "sat --sat 100001: the same satellite as A0001"
"$qeb2g" sat "$data/two_satellites.tle" --days1950 --at 18367 --sat "iss (zarya)" > "$tmp/out"
awk -F, 'NR == 2 && !($10 == "2000-04-14T12:00:00Z" && $11 == 0.5) { bad = 1 } END { exit bad }' "$tmp/out"
check $? "sat --sat by name: that satellite's nearest set"

# footprint reports as sat does: the set used and its age in the last two
# columns, a warning line for rows far from their set's epoch, one for the
# propagator's refusals (naming them, with exit status 1), checksum warnings.
"$qeb2g" footprint "$data/below_surface.tle" --at 2000-06-01 --at 2000-01-05 > "$tmp/out" 2> "$tmp/err"
[ $? -eq 1 ] &&
  awk -F, 'NR == 1 && !($(NF-1) == "set_epoch" && $NF == "age_days") { bad = 1 }
           NR == 2 && !($6 == 0 && $(NF-1) == "2000-04-09T12:00:00Z" && $NF == 52.5) { bad = 1 }
           NR == 3 && !($6 == 6 && $NF == -95.5) { bad = 1 } END { exit bad || NR != 3 }' "$tmp/out"
check $? "footprint: the set used and its age per row, exit status 1 for a refused row"
grep -q "footprint: warning: 1 row more than 30 days from the epoch of the set used, the first at 2000-06-01" "$tmp/err" &&
  grep -q "footprint: warning: 1 row refused by the propagator: satellite has decayed .*(error 6), the first at 2000-01-05" "$tmp/err" &&
  [ "$(grep -c '' "$tmp/err")" -eq 2 ]
check $? "footprint: one warning line per kind of flagged row (got: $(cat "$tmp/err"))"
"$qeb2g" footprint "$data/below_surface.tle" --at 2000-06-01 --at 2000-01-05 --quiet 2> "$tmp/err" | cmp -s - "$tmp/out" &&
  [ ! -s "$tmp/err" ]
check $? "footprint --quiet: nothing on standard error, the same CSV"
"$qeb2g" footprint "$data/gap_28_75_days.tle" --days1950 --at 18370 2> "$tmp/err" > /dev/null
grep -q "footprint: warning: .*gap_28_75_days.tle:2: checksum" "$tmp/err"
check $? "footprint: a wrong checksum is a warning naming the line"
exit $fail
