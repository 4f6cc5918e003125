#!/usr/bin/env bash
# --threads N gives the output of one thread, byte for byte (more threads than
# the pool has run on the pool's size).
#   threads.sh QEB2G DATA_DIR
qeb2g=$1 data=$2
. "$(dirname "$0")/lib.sh"
same() {  # same LABEL FILE1 FILE2: the two files are equal and not empty
  cmp -s "$2" "$3" && [ -s "$2" ]
  local status=$?
  [ $status -eq 0 ] || diff "$2" "$3" | head -5
  check $status "$1"
}

# A grid of 2000 points through the tail, the ring current and the boundary.
awk 'BEGIN { print "x,y,z"; for (i = 0; i < 2000; i++) printf "%.3f,%.3f,%.3f\n", 12 - (i % 50) * 1.1, (i % 7) - 3, int(i / 50) * 0.5 - 10 }' > "$tmp/grid.csv"
for model in "t87 --level 2.5 --tilt 11deg" "t89 --level 4 --tilt -25deg" \
             "t96 --tilt 0.2rad --pdyn 3 --dst -40 --by -2 --bz -4" \
             "t01 --tilt 0.2rad --pdyn 3 --dst -40 --bz-imf -4 --g1 8 --g2 12" \
             "ts05 --tilt -0.1rad --pdyn 5 --dst -120 --bz-imf -9 --w1 2 --w4 6"; do
  "$qeb2g" field $model --in "$tmp/grid.csv" > "$tmp/one.csv" 2> /dev/null
  for n in 2 7 1000; do
    "$qeb2g" field $model --in "$tmp/grid.csv" --threads $n > "$tmp/many.csv" 2> /dev/null
    same "field ${model%% *} --threads $n" "$tmp/one.csv" "$tmp/many.csv"
  done
done

# A week of satellite positions over two element sets with a gap.
sat=(sat "$data/gap_28_75_days.tle" --days1950 --from 18360 --to 18400 --step 97min --quiet)
"$qeb2g" "${sat[@]}" > "$tmp/one.csv"
"$qeb2g" "${sat[@]}" --threads 5 > "$tmp/many.csv"
same "sat --threads 5" "$tmp/one.csv" "$tmp/many.csv"

# A map: the SVG is the same.
map=(map t96 --pdyn 2 --dst -20 --by 1 --bz -2 --tilt 10deg --grid 80)
"$qeb2g" "${map[@]}" --out "$tmp/one.svg"
"$qeb2g" "${map[@]}" --threads 3 --out "$tmp/many.svg"
same "map --threads 3" "$tmp/one.svg" "$tmp/many.svg"
# Field lines with a time and a pressure per row.
awk 'BEGIN { print "x,y,z,time,pdyn"; for (i = 0; i < 24; i++) printf "%.2f,%.2f,%.2f,2021-03-%02dT%02d:00Z,%.1f\n", -3 - i % 6, (i % 5) - 2, (i % 3) - 1, 1 + i % 3, i, 1 + i % 4 }' > "$tmp/starts.csv"
trace=(trace --external t96 --dst -20 --by 1 --bz -3 --magnetopause --in "$tmp/starts.csv")
"$qeb2g" "${trace[@]}" > "$tmp/one.csv"
"$qeb2g" "${trace[@]}" --threads 4 > "$tmp/many.csv"
same "trace --threads 4, a time and pressure per row" "$tmp/one.csv" "$tmp/many.csv"
# A satellite's footprints over a day.
footprint=(footprint "$data/two_satellites.tle" --sat 25544 --from 2000-04-10 --to 2000-04-10T12:00Z --step 37min --external t89 --level 3)
"$qeb2g" "${footprint[@]}" > "$tmp/one.csv"
"$qeb2g" "${footprint[@]}" --threads 6 > "$tmp/many.csv"
same "footprint --threads 6" "$tmp/one.csv" "$tmp/many.csv"
exit $fail
