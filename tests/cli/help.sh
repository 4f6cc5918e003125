#!/usr/bin/env bash
# --help of the tool and of every subcommand, and --version.
#   help.sh QEB2G VERSION
qeb2g=$1 version=$2
. "$(dirname "$0")/lib.sh"
"$qeb2g" --help > "$tmp/help"
check $? "qeb2g --help: exit status 0"
for sub in sat look gha sun earth mlat sm field map trace footprint igrf convert tilt; do
  grep -q "^  $sub " "$tmp/help"; check $? "qeb2g --help lists $sub"
  "$qeb2g" $sub --help > "$tmp/sub" 2>&1 && head -1 "$tmp/sub" | grep -q "^usage: qeb2g $sub "
  check $? "qeb2g $sub --help: a usage line, exit status 0"
  "$qeb2g" help $sub | cmp -s - "$tmp/sub"
  check $? "qeb2g help $sub is qeb2g $sub --help"
done
[ "$("$qeb2g" --version)" = "qeb2g $version" ]
check $? "qeb2g --version prints qeb2g $version"
[ "$("$qeb2g" -v)" = "qeb2g $version" ]
check $? "qeb2g -v prints qeb2g $version"
exit $fail
