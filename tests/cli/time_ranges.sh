#!/usr/bin/env bash
# Time ranges are counted in whole milliseconds: T1 is included whenever the
# step divides the span; the time columns name their scale.
#   time_ranges.sh QEB2G
qeb2g=$1
. "$(dirname "$0")/lib.sh"

# range arguments | rows | last row's first two columns
while IFS='|' read -r args rows last; do
  [ -z "$args" ] && continue
  out=$("$qeb2g" gha $args 2>&1)
  got_rows=$(( $(printf '%s\n' "$out" | wc -l) - 1 ))
  got_last=$(printf '%s\n' "$out" | tail -1 | cut -d, -f1,2)
  [ "$got_rows" = "$(echo $rows)" ] && [ "$got_last" = "$(echo $last)" ]
  check $? "gha $args: $rows rows ending $last (got $got_rows rows ending $got_last)"
done <<'TABLE'
--from 2008-09-21 --to 2008-09-21T02:00Z --step 1h              | 3    | 2008-09-21T02:00:00Z,54730.083333333336
--from 2000-01-01 --to 2000-01-01T01:00Z --step 1s              | 3601 | 2000-01-01T01:00:00Z,51544.041666666664
--from 2000-01-01T23:00Z --to 2000-01-02T01:00Z --step 30min    | 5    | 2000-01-02T01:00:00Z,51545.041666666664
--from 2000-01-01 --to 2000-01-02 --step 7min                   | 206  | 2000-01-01T23:55:00Z,51544.99652777778
--from 2000-01-01 --to 2000-01-01T00:00:01Z --step 333ms        | 4    | 2000-01-01T00:00:00.999Z,51544.0000115625
--mjd --from 54730 --to 54730.1 --step 0.01d                    | 11   | 2008-09-21T02:24:00Z,54730.1
--mjd --from 54730.3 --to 54731.3 --step 2.4h                   | 11   | 2008-09-22T07:12:00Z,54731.3
--days1950 --from 18262 --to 18263 --step 3h                    | 9    | 2000-01-02T00:00:00Z,18263
--from 2008-09-21T00:00:00.25Z --to 2008-09-21T00:00:01.25Z --step 250ms | 5 | 2008-09-21T00:00:01.250Z,54730.000014467594
--from 2000-01-01T00:00:00.0004Z --to 2000-01-01T00:00:02.0004Z --step 1s | 3 | 2000-01-01T00:00:02Z,51544.000023148146
--from 2000-01-01T00:00:00.9996Z --to 2000-01-01T00:00:01.9996Z --step 500ms | 3 | 2000-01-01T00:00:02Z,51544.000023148146
TABLE

# A range's ends lie on whole milliseconds: a sub-millisecond start is
# rounded to its millisecond, as the rows after it are counted.
[ "$("$qeb2g" gha --from 2000-01-01T00:00:00.0004Z --to 2000-01-01T00:00:01Z --step 1s | sed -n 2p | cut -d, -f1,2)" = \
  "2000-01-01T00:00:00Z,51544" ]
check $? "a range's sub-millisecond start is rounded to its millisecond"

# The utc column rounds to the millisecond within the instant's day: the last
# half millisecond of a day is 23:59:59.999, not the next day.
[ "$("$qeb2g" gha 2100-02-28T23:59:59.9999Z 2000-01-01T23:59:59.9996Z | cut -d, -f1 | tr '\n' ' ')" = \
  "utc 2100-02-28T23:59:59.999Z 2000-01-01T23:59:59.999Z " ]
check $? "utc of the last half millisecond of a day stays in that day"

# Every hour-divisor step over two hours ends on the end time.
for step in 1h 30min 20min 15min 12min 10min 6min 5min 4min 3min 2min 1min; do
  last=$("$qeb2g" gha --from 2008-09-21T22:00Z --to 2008-09-22 --step $step | tail -1 | cut -d, -f1)
  [ "$last" = "2008-09-22T00:00:00Z" ]; check $? "step $step over two hours ends at 00:00 (got $last)"
done

# The two numeric scales name one instant, and the header names the scale.
a=$("$qeb2g" gha --mjd 51544.5 54730.25)
b=$("$qeb2g" gha --days1950 18262.5 21448.25)
c=$("$qeb2g" gha 2000-01-01T12:00Z 2008-09-21T06:00Z)
[ "$a" = "$c" ] && [ "$(printf '%s\n' "$a" | head -1)" = "utc,mjd,gha_deg" ]
check $? "--mjd 51544.5 is 2000-01-01 12:00, and the column is mjd"
[ "$(printf '%s\n' "$b" | head -1)" = "utc,days1950,gha_deg" ] &&
  [ "$(printf '%s\n' "$a" | cut -d, -f1,3)" = "$(printf '%s\n' "$b" | cut -d, -f1,3)" ]
check $? "--days1950 18262.5 is the same instant, in a days1950 column"
exit $fail
