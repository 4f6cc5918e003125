#!/usr/bin/env bash
# field with per-row inputs: the tilt of each row's time, model parameters
# from columns, and positions whose header says km refused.
#   field_rows.sh QEB2G DATA_DIR
qeb2g=$1 data=$2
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
    want=$("$qeb2g" field $model --tilt "${tilt}rad" "$p" | sed -n 2p | cut -d, -f1-6)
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
"$qeb2g" field t89 --level 3 --tilt 10deg -6,1,2 | sed -n 2p | cut -d, -f1-6 | cmp -s - "$tmp/a"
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
[ $? -eq 2 ] && grep -q "line 2: level must lie in \[0, 5\], not 7" "$tmp/err"
check $? "field t89: a level column outside 0..5 is refused with its line"
# The row wins over an option of the same name, as in trace.
"$qeb2g" field t96 --pdyn 9 --dst 50 --tilt 0.2rad --in "$tmp/wind.csv" | cmp -s - "$tmp/wind_out.csv"
check $? "field t96: a column replaces the option of its name (the row wins)"
# A parameter not given takes its default, as in Python.
[ "$("$qeb2g" field t96 --tilt 0rad -5,1,2)" = \
  "$("$qeb2g" field t96 --tilt 0rad --pdyn 2 --dst 0 --by-imf 0 --bz 0 -5,1,2)" ] &&
  [ "$("$qeb2g" field t89 -5,1,2)" = "$("$qeb2g" field t89 --level 2 -5,1,2)" ]
check $? "field: parameters not given take their defaults"
# --external NAME, as trace and footprint take the model, is the first word.
[ "$("$qeb2g" field --external t96 --pdyn 3 --tilt 0.1rad -5,1,2 -8,0,1)" = \
  "$("$qeb2g" field t96 --pdyn 3 --tilt 0.1rad -5,1,2 -8,0,1)" ]
check $? "field --external t96 is field t96"

# Words, then the rows of --in FILE, in that order.
printf 'x,y,z\n-6,0,0\n' > "$tmp/one.csv"
"$qeb2g" field t89 --level 2 -5,0,0 --in "$tmp/one.csv" | sed -n 2,3p > "$tmp/a"
{ "$qeb2g" field t89 --level 2 -5,0,0 | sed -n 2p; "$qeb2g" field t89 --level 2 -6,0,0 | sed -n 2p; } |
  cmp -s - "$tmp/a"
check $? "field: points as words and from --in FILE, words first"

# Kilometres are refused, and nothing is written.
printf 'utc,mjd,x_km,y_km,z_km\n2020-01-01T00:00:00Z,58849,7000,0,0\n' |
  "$qeb2g" field t89 --level 2 > "$tmp/out" 2> "$tmp/err"
[ $? -eq 2 ] && [ ! -s "$tmp/out" ] && grep -q "positions in km (column x_km)" "$tmp/err"
check $? "field: positions in km refused with a clear message"

# The tool's pipelines: sat's GSM positions in Earth radii into field (each
# row at the tilt of its time, the same as field --tilt of qeb2g tilt), and
# sat's geodetic sub-points into igrf (the same as igrf of the numbers).
range=(--from 2000-04-09T12:00Z --to 2000-04-09T14:00Z --step 30min)
"$qeb2g" sat "$data/sgp4_full_drag.tle" --quiet --frame gsm --unit re "${range[@]}" |
  "$qeb2g" field t89 --level 2 > "$tmp/pipe.csv"
ok=$?
[ "$(wc -l < "$tmp/pipe.csv")" -eq 6 ] || ok=1
while IFS=, read -r utc mjd x y z bx by bz tilt_deg status; do
  [ "$utc" = utc ] && continue
  tilt=$("$qeb2g" tilt "$utc" | awk -F, 'NR == 2 { print $4 }')
  want=$("$qeb2g" field t89 --level 2 --tilt "${tilt}rad" "$x,$y,$z" | sed -n 2p)
  [ "$want" = "$x,$y,$z,$bx,$by,$bz,$status" ] || { echo "$utc: want $want got $x,$y,$z,$bx,$by,$bz"; ok=1; }
done < "$tmp/pipe.csv"
check $ok "sat --frame gsm --unit re | field t89: the field at the tilt of each time"
"$qeb2g" sat "$data/sgp4_full_drag.tle" --quiet --frame geodetic "${range[@]}" |
  "$qeb2g" igrf > "$tmp/igrf.csv"
ok=$?
[ "$(wc -l < "$tmp/igrf.csv")" -eq 6 ] || ok=1
while IFS=, read -r utc mjd lat lon h north east down f status; do
  [ "$utc" = utc ] && continue
  want=$("$qeb2g" igrf --time "$utc" "$lat,$lon,$h" | sed -n 2p)
  [ "$want" = "$utc,$mjd,$lat,$lon,$h,$north,$east,$down,$f,$status" ] || { echo "$utc: want $want"; ok=1; }
done < "$tmp/igrf.csv"
check $ok "sat --frame geodetic | igrf: the main field at each sub-point and time"
printf 'utc,lat,lon,height_m\n2000-01-01T00:00:00Z,1,2,300\n' | "$qeb2g" igrf > "$tmp/out" 2> "$tmp/err"
[ $? -eq 2 ] && [ ! -s "$tmp/out" ] && grep -q "heights in 'm' (column height_m): --geodetic takes km" "$tmp/err"
check $? "igrf: heights in another unit than km refused"
# Outputs in km name their unit, so none reads as Earth radii downstream.
ok=0
for producer in "sun 2020-01-01" "earth 2020-01-01" "igrf --geo --time 2020-01-01 7000,0,0"; do
  "$qeb2g" $producer | "$qeb2g" field t89 --level 2 > /dev/null 2> "$tmp/err"
  [ $? -eq 2 ] && grep -q "positions in km" "$tmp/err" || { echo "$producer | field: $(cat "$tmp/err")"; ok=1; }
done
check $ok "field refuses the km of sun, earth and igrf --geo"
[ "$("$qeb2g" igrf --time 2020-01-01 45,10,0 | head -1)" = "utc,mjd,lat_deg,lon_deg,height_km,north,east,down,f,status" ]
check $? "igrf: the point's columns name their units"
# Rows name their frame: GSM readers refuse sat's other frames (the default
# GEI in Earth radii read as GSM was silently wrong), convert refuses rows not
# in its --from frame and names the new one.
sat=(sat "$data/two_satellites.tle" --sat 25544 --at 2000-04-10T00:00Z --unit re)
ok=0
for reader in "field t89 --level 2" "trace"; do
  for frame in gei sm geo; do
    "$qeb2g" "${sat[@]}" --frame $frame | "$qeb2g" $reader > "$tmp/out" 2> "$tmp/err"
    [ $? -eq 2 ] && [ ! -s "$tmp/out" ] && grep -q "line 2: positions in frame '$frame': ${reader%% *} takes gsm positions" "$tmp/err" ||
      { echo "sat --frame $frame | $reader: $(cat "$tmp/err")"; ok=1; }
  done
done
check $ok "field and trace refuse sat's rows in another frame than GSM"
"$qeb2g" "${sat[@]}" | "$qeb2g" convert --from gei --to gsm > "$tmp/conv.csv" &&
  [ "$(cut -d, -f6 "$tmp/conv.csv" | tr '\n' ' ')" = "frame gsm " ] &&
  "$qeb2g" field t89 --level 2 --in "$tmp/conv.csv" | sed -n 2p | cut -d, -f6-8 > "$tmp/a" &&
  "$qeb2g" "${sat[@]}" --frame gsm | "$qeb2g" field t89 --level 2 | sed -n 2p | cut -d, -f6-8 > "$tmp/b" &&
  # The two paths round differently (sat rotates km, convert the printed RE),
  # so the fields agree to rounding, not to the bit.
  paste -d, "$tmp/a" "$tmp/b" | awk -F, '{ for (i = 1; i <= 3; ++i) { d = $i - $(i + 3); if (d < 0) d = -d;
    m = $i < 0 ? -$i : $i; if (d > 1e-12 * (m + 1)) exit 1 } }'
check $? "sat | convert --from gei --to gsm names the frame gsm and feeds field as sat --frame gsm does"
"$qeb2g" "${sat[@]}" | "$qeb2g" convert --from geo --to gsm > /dev/null 2> "$tmp/err"
[ $? -eq 2 ] && grep -q "positions in frame 'gei': convert --from geo takes geo positions" "$tmp/err"
check $? "convert refuses rows in another frame than --from"
"$qeb2g" sat "$data/two_satellites.tle" --sat 25544 --at 2000-04-10T00:00Z | "$qeb2g" igrf --geo > /dev/null 2> "$tmp/err"
[ $? -eq 2 ] && grep -q "positions in frame 'gei': igrf --geo takes geo positions" "$tmp/err" &&
  "$qeb2g" sat "$data/two_satellites.tle" --sat 25544 --at 2000-04-10T00:00Z --frame geo | "$qeb2g" igrf --geo > /dev/null
check $? "igrf --geo refuses sat's GEI rows and reads its GEO rows"
# A parameter column of the other models is ignored with one warning naming it.
ok=0
for case in "t89 --level 2|pdyn" "t96 --pdyn 2 --dst 0 --by 0 --bz 0|level"; do
  model=${case%|*} column=${case#*|}
  printf 'x,y,z,%s\n-5,0,1,2\n' "$column" | "$qeb2g" field $model > /dev/null 2> "$tmp/err" &&
    [ "$(grep -c '' "$tmp/err")" -eq 1 ] &&
    grep -q "field: warning: column $column ignored: not a parameter of ${model%% *}" "$tmp/err" ||
    { echo "field $model with a $column column: $(cat "$tmp/err")"; ok=1; }
done
check $ok "field: a parameter column of another model is ignored with a warning"
"$qeb2g" convert --from gsm --to sm --time 2020-01-01 -5,0,1 | "$qeb2g" field t89 --level 2 > /dev/null 2> "$tmp/err"
[ $? -eq 2 ] && grep -q "positions in frame 'sm': field takes gsm positions" "$tmp/err"
check $? "convert names its --to frame for words too: SM rows refused by field"
"$qeb2g" sm 1000,60,12 | "$qeb2g" field t89 --level 2 > /dev/null 2> "$tmp/err"
[ $? -eq 2 ] && grep -q "positions in frame 'sm': field takes gsm positions" "$tmp/err"
check $? "sm names its rows' frame: its SM positions refused by field"
# Points more than 20 km below the surface are computed and flagged (status 1,
# one warning line per kind, exit status 0); a value that is not finite is
# status -1 with exit status 1.
ok=0
flagged() {  # flagged WANT_EXIT WANT_STATUSES WARNING_TEXT COMMAND...
  local want_exit=$1 want=$2 text=$3; shift 3
  "$qeb2g" "$@" > "$tmp/flag.csv" 2> "$tmp/err"
  local rc=$?
  local got; got=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "status") c = i; next }
                             { printf "%s%s", (NR > 2 ? " " : ""), $c }' "$tmp/flag.csv")
  [ "$rc" -eq "$want_exit" ] && [ "$got" = "$want" ] && grep -q "$text" "$tmp/err" ||
    { echo "qeb2g $*: exit $rc, statuses '$got', stderr: $(cat "$tmp/err")"; ok=1; }
}
flagged 0 "1 0" "igrf: warning: 1 row more than 20 km below the Earth's surface (status 1), the first at 2026-12-20" \
  igrf --time 2026-12-20 60,0,-7000 60,0,-15
flagged 0 "1" "below the Earth's surface" igrf --time 2026-12-20 --geo 0,0,6330
flagged 1 "-1" "igrf: warning: 1 row not finite (status -1)" igrf --time 2026-12-20 --geo 0,0,0
flagged 1 "-1 1 0" "field: warning: 1 row not finite (status -1), the first at row 1" \
  field t96 --pdyn 2 --dst 0 --by 0 --bz 0 0,0,0 0.5,0,0 -5,0,0
flagged 0 "0 1" "mlat: warning: 1 row more than 20 km below" mlat 2,0,0 0.99,0,0
flagged 0 "1" "sm: warning: 1 row more than 20 km below" sm -6000,45,12
check $ok "igrf, field, mlat, sm: points below the surface flagged, non-finite values fail"
"$qeb2g" look "$data/sgp4_full_drag.tle" --station 10,20,-5000 --days1950 --at 18362 > /dev/null 2> "$tmp/err" &&
  grep -q "look: warning: the station lies more than 20 km below the Earth's surface" "$tmp/err"
check $? "look: a station below the surface warns"
exit $fail

