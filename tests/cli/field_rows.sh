#!/usr/bin/env bash
# field with per-row inputs: the tilt of each row's time, model parameters
# from columns, and positions whose header says km refused.
#   field_rows.sh QEB2G DATA_DIR
qeb2g=$1
. "$(dirname "$0")/lib.sh"

# Rows with times: each gets the tilt qeb2g tilt gives for its time, and the
# field of field --tilt with that angle.
cat > "$tmp/timed.csv" <<'CSV'
utc,x_re,y_re,z_re
2020-06-20T16:52:00Z,-6,1,2
2020-12-21T04:50:00Z,5,-2,1
2024-03-20T12:00:00Z,-10,0,0.5
CSV
for model in "t89 --level 3" "t96 --pdyn 2 --dst -20 --by 1 --bz -2"; do
  "$qeb2g" field $model --in "$tmp/timed.csv" > "$tmp/out.csv"
  check $? "field ${model%% *}: rows with times"
  ok=0
  for row in 2 3 4; do
    line=$(sed -n "${row}p" "$tmp/timed.csv")
    t=${line%%,*} p=${line#*,}
    tilt=$("$qeb2g" tilt "$t" | awk -F, 'NR == 2 { print $4 }')
    want=$("$qeb2g" field $model --tilt "${tilt}rad" "$p" | sed -n 2p)
    got=$(sed -n "${row}p" "$tmp/out.csv" | cut -d, -f3-8)
    tilt_deg=$(sed -n "${row}p" "$tmp/out.csv" | cut -d, -f9)
    [ "$got" = "$want" ] || { echo "row $row: want $want got $got"; ok=1; }
    awk -v a="$tilt_deg" -v b="$tilt" 'BEGIN { d = a - b * 180 / 3.141592653589793; exit !(d < 1e-9 && d > -1e-9) }' \
      || { echo "row $row: tilt_deg $tilt_deg, tilt $tilt rad"; ok=1; }
  done
  check $ok "field ${model%% *}: each row the field at the tilt of its time"
done
# --tilt overrides the times' tilt.
"$qeb2g" field t89 --level 3 --tilt 10deg --in "$tmp/timed.csv" | sed -n 2p | cut -d, -f3-8 > "$tmp/a"
"$qeb2g" field t89 --level 3 --tilt 10deg -6,1,2 | sed -n 2p | cmp -s - "$tmp/a"
check $? "field: --tilt wins over the rows' times"

# Solar-wind parameters per row equal the options row by row.
cat > "$tmp/wind.csv" <<'CSV'
x,y,z,pdyn,dst,imf_by,imf_bz
-8,2,1,1.5,-10,2,-3
-8,2,1,4,-60,-1,5
-8,2,1,4,-60,-1,5
CSV
"$qeb2g" field t96 --tilt 0.2rad --in "$tmp/wind.csv" > "$tmp/wind_out.csv"
check $? "field t96 with parameter columns"
a=$("$qeb2g" field t96 --tilt 0.2rad --pdyn 1.5 --dst -10 --by 2 --bz -3 -8,2,1 | sed -n 2p)
b=$("$qeb2g" field t96 --tilt 0.2rad --pdyn 4 --dst -60 --by -1 --bz 5 -8,2,1 | sed -n 2p)
[ "$(sed -n 2p "$tmp/wind_out.csv")" = "$a" ] && [ "$(sed -n 3p "$tmp/wind_out.csv")" = "$b" ] &&
  [ "$(sed -n 4p "$tmp/wind_out.csv")" = "$b" ]
check $? "field t96: each row's pdyn, dst, imf_by, imf_bz as the options"
printf 'x,y,z,level\n-8,2,1,7\n' | "$qeb2g" field t89 > /dev/null 2> "$tmp/err"
[ $? -eq 2 ] && grep -q "line 2, column level must be from 0 to 5" "$tmp/err"
check $? "field t89: a level column outside 0..5 is refused with its line"
"$qeb2g" field t96 --pdyn 2 --tilt 0rad --in "$tmp/wind.csv" > /dev/null 2> "$tmp/err"
[ $? -eq 2 ] && grep -q -- "--pdyn given, but the input has a pdyn column" "$tmp/err"
check $? "field t96: an option and its column together are refused"

# Kilometres are refused, and nothing is written.
printf 'utc,mjd,x_km,y_km,z_km\n2020-01-01T00:00:00Z,58849,7000,0,0\n' |
  "$qeb2g" field t89 --level 2 > "$tmp/out" 2> "$tmp/err"
[ $? -eq 2 ] && [ ! -s "$tmp/out" ] && grep -q "positions in km (column x_km)" "$tmp/err"
check $? "field: positions in km refused with a clear message"
exit $fail
