#!/usr/bin/env bash
# trace with CSV start points: the positions of qeb2g sat in Earth radii with
# their times, the model's parameters per row, and rows traced as they come.
#   trace_rows.sh QEB2G DATA_DIR
qeb2g=$1 data=$2
. "$(dirname "$0")/lib.sh"

# sat --frame gsm --unit re | trace: each row is the line through that
# satellite position at that row's time.
"$qeb2g" sat "$data/two_satellites.tle" --sat 25544 --frame gsm --unit re \
  --from 2000-04-10T00:00Z --to 2000-04-10T01:00Z --step 30min > "$tmp/sat.csv"
"$qeb2g" trace --external t89 --level 2 --in "$tmp/sat.csv" > "$tmp/piped.csv"
check $? "sat --frame gsm --unit re | trace: exit status 0"
ok=0
for row in 2 3 4; do
  IFS=, read -r utc _ x y z _ < <(sed -n "${row}p" "$tmp/sat.csv")
  want=$("$qeb2g" trace --external t89 --level 2 --time "$utc" "$x,$y,$z" | sed -n 2p)
  [ "$(sed -n "${row}p" "$tmp/piped.csv")" = "$want" ] || { echo "row $row differs"; ok=1; }
done
check $ok "sat | trace: each row the line at its own time"

# The IMF per row comes from imf_by, imf_bz; plain by, bz (a field's own
# components, as qeb2g field writes them) are not the IMF.
cat > "$tmp/wind.csv" <<'CSV'
x,y,z,time,pdyn,dst,imf_by,imf_bz,by,bz
-6,1,1,2021-03-20T12:00Z,3,-30,4,-5,100,200
CSV
"$qeb2g" trace --external t96 --in "$tmp/wind.csv" | sed -n 2p > "$tmp/a"
"$qeb2g" trace --external t96 --time 2021-03-20T12:00Z --pdyn 3 --dst -30 --by 4 --bz -5 -6,1,1 |
  sed -n 2p | cmp -s - "$tmp/a"
check $? "trace t96: each row's pdyn, dst, imf_by, imf_bz as the options; by, bz not read"

# A parameter the model does not take is ignored with one warning.
printf 'x,y,z,pdyn\n-5,0,1,2\n' |
  "$qeb2g" trace --time 2020-01-01 --external t89 --level 2 > "$tmp/out" 2> "$tmp/err"
[ $? -eq 0 ] && [ "$(grep -c '' "$tmp/err")" -eq 1 ] &&
  grep -q "warning: column pdyn ignored: not a parameter of t89" "$tmp/err"
check $? "trace t89: a pdyn column is ignored with a warning"

# Rows are traced a block at a time as they arrive: with standard input still
# open, the first block's lines are already written.
fifo="$tmp/fifo"
mkfifo "$fifo"
"$qeb2g" trace --internal dipole --time 2020-01-01 < "$fifo" > "$tmp/stream.csv" &
pid=$!
exec 3> "$fifo"
printf 'x,y,z\n' >&3
for i in $(seq 300); do printf -- '-4,0,%d\n' $((i % 3)) >&3; done
seen=1
for _ in $(seq 100); do
  if [ "$(grep -c '' "$tmp/stream.csv")" -gt 10 ]; then seen=0; break; fi
  sleep 0.1
done
exec 3>&-
wait $pid
check $seen "trace: lines written before the input ends"
# Columns of one output row by header name: col FILE ROW NAME.
col() { awk -F, -v row="$2" -v name="$3" 'NR == 1 { for (i = 1; i <= NF; i++) c[$i] = i }
                                          NR == row { print $(c[name]) }' "$1"; }

# An end that escaped is no footprint: its end point in the _x.._geo_z
# columns (on the 60 RE sphere), nan in the footprint's angles and height.
"$qeb2g" trace --time 2021-03-20T12:00Z --external t96 --pdyn 2 --dst -20 --by 2 --bz -3 -25,2,9 \
  > "$tmp/open.csv"
ok=0
[ "$(col "$tmp/open.csv" 2 status)" = open_south ] && [ "$(col "$tmp/open.csv" 2 s_end)" = outer ] || ok=1
for c in s_lat s_lon s_gdlat s_height; do [ "$(col "$tmp/open.csv" 2 $c)" = nan ] || ok=1; done
for c in n_lat n_lon n_gdlat n_height; do [ "$(col "$tmp/open.csv" 2 $c)" != nan ] || ok=1; done
awk -v x="$(col "$tmp/open.csv" 2 s_geo_x)" -v y="$(col "$tmp/open.csv" 2 s_geo_y)" \
    -v z="$(col "$tmp/open.csv" 2 s_geo_z)" 'BEGIN { r = sqrt(x*x + y*y + z*z); exit !(r > 59.999 && r < 60.001) }' || ok=1
check $ok "trace: the escaped end's point at 60 RE, nan footprint columns"

# A satellite below the inner sphere (the ISS at 380 km, --height 1000): the
# line going down from it has no footprint (below_inner, nan), at once; going
# up it may come down on the sphere; one warning for the rows.
"$qeb2g" footprint "$data/two_satellites.tle" --sat 25544 --from 2000-04-10T00:00Z \
  --to 2000-04-10T01:00Z --step 20min --height 1000 > "$tmp/low.csv" 2> "$tmp/err"
ok=$?
for row in 2 3 4 5; do
  [ "$(col "$tmp/low.csv" $row status)" = below_inner ] || ok=1
  for p in n s; do
    case "$(col "$tmp/low.csv" $row ${p}_end)" in
      below_inner) [ "$(col "$tmp/low.csv" $row ${p}_gdlat)" = nan ] || ok=1 ;;
      inner) h=$(col "$tmp/low.csv" $row ${p}_height)
             awk -v h="$h" 'BEGIN { exit !(h > 900 && h < 1100) }' || ok=1 ;;
      *) ok=1 ;;
    esac
  done
done
[ "$(grep -c '' "$tmp/err")" -eq 1 ] &&
  grep -q "footprint: warning: 4 rows below the inner sphere (--height): status below_inner, the first at 2000-04-10T00:00:00Z" "$tmp/err" || ok=1
check $ok "footprint below the inner sphere: status below_inner, no footprint going down, one warning"

# The magnetopause is sized per row by the row's own solar wind, as by the
# options: the 1996 model's by its pdyn, that of Shue et al. (1998) by pdyn and
# imf_bz with any model.  (9, 0, 4) lies outside the 1996 surface of 5 nPa,
# inside that of 2 nPa.
cat > "$tmp/mp.csv" <<'CSV'
x,y,z,time,pdyn,dst,imf_by,imf_bz
9,0,4,2021-03-20T12:00Z,5,-30,4,-5
9,0,3,2021-03-20T12:00Z,2,-30,4,0
CSV
ok=0
"$qeb2g" trace --external t96 --pdyn 2 --magnetopause --in "$tmp/mp.csv" > "$tmp/rows" || ok=1
"$qeb2g" trace --external t96 --time 2021-03-20T12:00Z --pdyn 5 --dst -30 --by 4 --bz -5 \
  --magnetopause 9,0,4 | sed -n 2p | cmp -s - <(sed -n 2p "$tmp/rows") || ok=1
check $ok "trace --magnetopause: the 1996 model's surface of each row's pdyn"
printf 'x,y,z,time,pdyn,imf_bz\n9,0,4,2021-03-20T12:00Z,5,-5\n9,0,3,2021-03-20T12:00Z,2,0\n' > "$tmp/mp.csv"
ok=0
"$qeb2g" trace --internal dipole --stop shue98 --tolerance 1e-9 --in "$tmp/mp.csv" 2> "$tmp/err" > "$tmp/rows" || ok=1
"$qeb2g" trace --internal dipole --time 2021-03-20T12:00Z --stop shue98 --tolerance 1e-9 \
  --pdyn 2 --bz 0 9,0,3 | sed -n 2p | cmp -s - <(sed -n 3p "$tmp/rows") || ok=1
# The end lies on r = r0 (2 / (1 + cos theta))^alpha of 2 nPa, Bz 0.
awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) c[$i] = i; next }
  NR == 3 { x = $c["s_x"]; y = $c["s_y"]; z = $c["s_z"]; r = sqrt(x * x + y * y + z * z)
    t = exp(2 * 0.184 * 8.14); r0 = (10.22 + 1.29 * (t - 1) / (t + 1)) * 2 ^ (-1 / 6.6)
    a = 0.58 * (1 + 0.024 * log(2)); d = r - r0 * (2 / (1 + x / r)) ^ a
    exit !($c["s_end"] == "magnetopause" && d < 1e-9 && d > -1e-9) }' "$tmp/rows" || ok=1
[ ! -s "$tmp/err" ] || ok=1
# The start against the surface of its row: (9, 0, 4) beyond that of 5 nPa,
# Bz -5 (standoff 8.55 RE), (9, 0, 3) inside that of 2 nPa, Bz 0.
[ "$(awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) c[$i] = i; next }
  { printf "%s ", $c["inside_magnetopause"] }' "$tmp/rows")" = "0 1 " ] || ok=1
check $ok "trace --stop shue98: pdyn and imf_bz per row with any model, the end on the surface"
# footprint --in: each time's own parameters (the row wins over the option),
# the same lines as footprint --at with them as options; so qeb2g drivers
# pipes into footprint.
cat > "$tmp/storm.csv" <<'CSV'
utc,pdyn,dst,imf_by,imf_bz,w1,w2,w3,w4,w5,w6,g1
2000-04-10T00:00:00Z,1.5,-10,1,-2,0.5,0.4,0.3,1.2,0.9,2.5,7
2000-04-10T00:30:00Z,6,-120,-3,-9,3,2,2.5,7,5,8,7
CSV
ok=0
for model in "t96 --stop model" "ts05 --stop shue98"; do
  "$qeb2g" footprint "$data/two_satellites.tle" --sat 25544 --external $model --pdyn 9 \
    --in "$tmp/storm.csv" > "$tmp/feet.csv" 2> "$tmp/err" || ok=1
  [ ! -s "$tmp/err" ] || { echo "$model: $(cat "$tmp/err")"; ok=1; }
  row=2
  while IFS=, read -r utc pdyn dst by bz w1 w2 w3 w4 w5 w6 _; do
    storm=""
    [ "${model%% *}" = ts05 ] && storm="--w1 $w1 --w2 $w2 --w3 $w3 --w4 $w4 --w5 $w5 --w6 $w6"
    want=$("$qeb2g" footprint "$data/two_satellites.tle" --sat 25544 --external $model \
      --pdyn "$pdyn" --dst "$dst" --by-imf "$by" --bz-imf "$bz" $storm --at "$utc" | sed -n 2p)
    [ "$(sed -n "${row}p" "$tmp/feet.csv")" = "$want" ] || { echo "$model row $row differs"; ok=1; }
    row=$((row + 1))
  done < <(sed 1d "$tmp/storm.csv")
done
check $ok "footprint --in: each time's parameters from its row, as the options of one time"

exit $fail
