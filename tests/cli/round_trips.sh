#!/usr/bin/env bash
# CSV round trips: outputs read back as inputs.
#   round_trips.sh QEB2G DATA_DIR
qeb2g=$1 data=$2
. "$(dirname "$0")/lib.sh"

# mlat then sm gives the SM positions back to about 1e-8 relative (the two
# directions use constants rounded to nine digits).
"$qeb2g" mlat --in "$data/sm_points.csv" > "$tmp/mlat.csv"
"$qeb2g" sm --in "$tmp/mlat.csv" > "$tmp/sm.csv"
paste -d, "$tmp/mlat.csv" "$tmp/sm.csv" | awk -F, '
  NR > 1 { r = sqrt($1*$1 + $2*$2 + $3*$3)
           d = sqrt(($1-$12)^2 + ($2-$13)^2 + ($3-$14)^2)
           if (d > 2e-8 * r) { printf "row %d: want %s,%s,%s got %s,%s,%s difference %.3g tolerance %.3g\n", NR-1, $1,$2,$3, $12,$13,$14, d, 2e-8*r; bad = 1 } }
  END { exit bad }'
check $? "mlat | sm returns the SM positions"

# sm reads mlat's output by its column names, from standard input as well.
"$qeb2g" sm < "$tmp/mlat.csv" | cmp -s - "$tmp/sm.csv"
check $? "sm from standard input equals sm --in FILE"

# field output read back as field input gives the same CSV, byte for byte
# (the points are written as the shortest text of the same doubles).
for model in "t89 --level 2 --tilt 17deg" "t96 --tilt 0.3rad --pdyn 2 --dst -20 --by 1 --bz -2"; do
  "$qeb2g" field $model --in "$data/points_no_header.csv" > "$tmp/a.csv"
  "$qeb2g" field $model --in "$tmp/a.csv" > "$tmp/b.csv"
  cmp -s "$tmp/a.csv" "$tmp/b.csv"
  check $? "field ${model%% *}: output read back as input gives the same output"
  # Header by name in any order, CRLF, comments, extra columns: same field.
  "$qeb2g" field $model --in "$data/points_reordered_crlf.csv" | cmp -s - "$tmp/a.csv"
  check $? "field ${model%% *}: named, reordered CRLF columns read as the plain ones"
  "$qeb2g" field $model -5,1,2 --at -10,3,-1 --at 12,0,0 | cmp -s - "$tmp/a.csv"
  check $? "field ${model%% *}: points as words and --at read as the file"
done

# sat output: every row has its twelve fields; utc and mjd agree with the times
# asked for.
"$qeb2g" sat "$data/sgp4_full_drag.tle" --from 2000-04-09T12:00:00Z --to 2000-04-10T12:00Z --step 90min > "$tmp/sat.csv"
awk -F, 'NR == 1 && $0 != "utc,mjd,x_km,y_km,z_km,vx_km_s,vy_km_s,vz_km_s,status,set_epoch,age_days,frame" { bad = 1 }
         NR > 1 && (NF != 12 || $9 != 0) { bad = 1 }
         NR == 2 && ($1 != "2000-04-09T12:00:00Z" || $2 != 51643.5) { bad = 1 }
         NR == 3 && ($1 != "2000-04-09T13:30:00Z") { bad = 1 }
         END { if (NR != 18) bad = 1; exit bad }' "$tmp/sat.csv"
check $? "sat range: 17 rows of eleven fields from 12:00 by 90 min to the next noon"

# tilt reads times from CSV: its own output (a utc column) read back gives
# the same output, from a file and from standard input, in either scale.
for scale in "" --days1950; do
  "$qeb2g" tilt $scale --from 2020-03-01 --to 2020-03-02 --step 6h > "$tmp/tilt.csv"
  "$qeb2g" tilt $scale --in "$tmp/tilt.csv" | cmp -s - "$tmp/tilt.csv" &&
    "$qeb2g" tilt $scale < "$tmp/tilt.csv" | cmp -s - "$tmp/tilt.csv"
  check $? "tilt ${scale:-(mjd)}: its output read back as its input gives the same output"
done
exit $fail
