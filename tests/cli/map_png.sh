#!/usr/bin/env bash
# The map renders: rsvg-convert turns the SVG into a PNG that is not blank.
#   map_png.sh QEB2G DATA_DIR TESTS_DIR
qeb2g=$1 tests=$3
. "$(dirname "$0")/lib.sh"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert not found (Debian package librsvg2-bin)"; exit 1; }
not_blank() {  # not_blank LABEL FILE.svg: renders to PNG, checks the picture
  rsvg-convert "$2" -o "$tmp/picture.png" && python3 "$tests/png_not_blank.py" "$tmp/picture.png"
  check $? "$1"
}
map() {  # map NAME qeb2g-map-arguments...
  local name=$1; shift
  "$qeb2g" map "$@" --out "$tmp/$name.svg"
  check $? "map $name written"
  not_blank "map $name renders, not blank" "$tmp/$name.svg"
}
map t96-xz t96 --pdyn 2 --dst -20 --by 0 --bz -2 --tilt 15deg --grid 120
map t89-xy t89 --level 3 --plane xy --range -30:12,-20:20 --grid 100
map t87-external t87 --level 1 --external --scale 1:200 --grid 60
# --out FILE.png renders the PNG itself; --out - is the SVG on standard output.
"$qeb2g" map t89 --level 2 --grid 40 --out "$tmp/direct.png" &&
  [ "$(head -c 8 "$tmp/direct.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] &&
  python3 "$tests/png_not_blank.py" "$tmp/direct.png"
check $? "map --out FILE.png writes a PNG that is not blank"
"$qeb2g" map t89 --level 2 --grid 40 --out "$tmp/file.svg"
"$qeb2g" map t89 --level 2 --grid 40 --out - | cmp -s - "$tmp/file.svg"
check $? "map --out - writes the SVG of --out FILE.svg to standard output"
# Without rsvg-convert on PATH a PNG is refused (exit 2), and nothing is written.
PATH=/nonexistent "$qeb2g" map t89 --level 2 --grid 40 --out "$tmp/none.png" 2> "$tmp/err"
[ $? -eq 2 ] && [ ! -e "$tmp/none.png" ] && grep -q "needs rsvg-convert" "$tmp/err"
check $? "map --out FILE.png without rsvg-convert: refused (got: $(cat "$tmp/err"))"
# The legend says which field the colours show.
grep -q '>total |B|, nT<' "$tmp/file.svg"; check $? "map legend: total |B|"
"$qeb2g" map t89 --level 2 --grid 40 --external --out - | grep -q '>external |B|, nT<'
check $? "map --external legend: external |B|"
map t96-lines t96 --pdyn 2 --dst -20 --by 3 --bz -2 --tilt 15deg --grid 60 --lines 60,67.5,75
grep -q "<polyline[^>]*stroke=\"#000\"" "$tmp/t96-lines.svg"; check $? "map t96-lines has field lines"
# The picture of the documentation is one that renders.
not_blank "docs/map-t96-xz.svg renders, not blank" "$tests/../../docs/map-t96-xz.svg"
exit $fail
