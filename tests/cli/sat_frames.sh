#!/usr/bin/env bash
# sat --frame/--unit and look: the state columns agree with convert, Earth
# radii are kilometres over 6371.2, and a station at a satellite's own
# sub-point sees it straight overhead at the range of its height.
#   sat_frames.sh QEB2G DATA_DIR
qeb2g=$1 data=$2
. "$(dirname "$0")/lib.sh"
tle=$data/sgp4_full_drag.tle
times=(--from 2000-04-09T12:00Z --to 2000-04-10T12:00Z --step 97min)

# GSM and SM from sat equal GEI from sat turned by convert (positions; convert
# keeps the unit suffix).  Compared to 1e-9 km: the same rotation, another path.
"$qeb2g" sat "$tle" --quiet "${times[@]}" --frame gei | cut -d, -f1,3-5 > "$tmp/gei.csv"
for f in geo gsm sm; do
  "$qeb2g" convert --from gei --to $f --in "$tmp/gei.csv" | cut -d, -f3-5 > "$tmp/conv.csv"
  "$qeb2g" sat "$tle" --quiet "${times[@]}" --frame $f | cut -d, -f3-5 > "$tmp/sat.csv"
  paste -d, "$tmp/conv.csv" "$tmp/sat.csv" | awk -F, '
    NR == 1 { if ($1 != "x_km" || $4 != "x_km") bad = 1; next }
    { for (k = 1; k <= 3; k++) { d = $k - $(k + 3); if (d > 1e-9 || d < -1e-9) bad = 1 } }
    END { exit bad || NR < 10 }'
  check $? "sat --frame $f equals convert --from gei --to $f"
done

# --unit re: x_re... = x_km... / 6371.2, velocities unchanged (km/s).
"$qeb2g" sat "$tle" --quiet "${times[@]}" --frame gsm > "$tmp/km.csv"
"$qeb2g" sat "$tle" --quiet "${times[@]}" --frame gsm --unit re > "$tmp/re.csv"
paste -d, "$tmp/km.csv" "$tmp/re.csv" | awk -F, '
  NR == 1 { if ($15 != "x_re" || $18 != "vx_km_s") bad = 1; next }
  { for (k = 3; k <= 5; k++) { d = $k / 6371.2 - $(k + 12); if (d > 1e-13 || d < -1e-13) bad = 1 }
    for (k = 6; k <= 8; k++) if ($k != $(k + 12)) bad = 1 }
  END { exit bad }'
check $? "sat --unit re: Earth radii of 6371.2 km, velocities in km/s"

# look from the sub-point: elevation 90, range = height.
"$qeb2g" sat "$tle" --quiet "${times[@]}" --frame geodetic > "$tmp/sub.csv"
head -1 "$tmp/sub.csv" | grep -q '^utc,mjd,lat_deg,lon_deg,height_km,status,'
check $? "sat --frame geodetic: header lat_deg,lon_deg,height_km"
ok=0 rows=0
while IFS=, read -r utc mjd lat lon h rest; do
  [ "$utc" = utc ] && continue
  rows=$((rows + 1))
  "$qeb2g" look "$tle" --quiet --station "$lat,$lon,0" --at "$utc" | awk -F, -v h="$h" '
    NR == 2 { d = $5 - h; if ($4 > 90 - 1e-7 && d < 1e-7 && d > -1e-7) ok = 1 }
    END { exit !ok }' && ok=$((ok + 1))
done < "$tmp/sub.csv"
[ "$rows" -gt 10 ] && [ "$ok" -eq "$rows" ]
check $? "look from the sub-point: elevation 90 and range = height ($ok of $rows rows)"

# look: header and a row per time; --threads changes nothing.
"$qeb2g" look "$tle" --quiet --station 40,-105,1.6 "${times[@]}" > "$tmp/look1.csv"
"$qeb2g" look "$tle" --quiet --station 40,-105,1.6 "${times[@]}" --threads 4 | cmp -s - "$tmp/look1.csv"
check $? "look --threads 4 writes the same rows"
head -1 "$tmp/look1.csv" | grep -qx 'utc,mjd,azimuth_deg,elevation_deg,range_km,range_rate_km_s,status,set_epoch,age_days'
check $? "look: header names every unit"

# A dipole frame outside the IGRF span is refused before any row.
"$qeb2g" sat "$tle" --quiet --at 2031-01-01 --frame gsm > "$tmp/out" 2> "$tmp/err"
[ $? -eq 2 ] && [ ! -s "$tmp/out" ] && grep -q 'outside the IGRF span' "$tmp/err"
check $? "sat --frame gsm in 2031: refused, nothing written"
exit $fail
