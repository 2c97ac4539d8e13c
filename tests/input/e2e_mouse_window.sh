#!/usr/bin/env bash
# The real game under Xvfb: a click on a cell walks the hero there; the window resized to twice
# the page shows the page scaled pixel for pixel, and clicks still land on the cell under them;
# a window of another shape shows the page centred on a dark border.
set -u
. "$(dirname "$0")/../e2e/fixture.sh"
e2e_start "$1" "$2" 1600x1200 "The mouse test begins." --new --size 640x480
xdotool windowmove --sync "$wid" 0 0
# Board cell (r, c) at scale s: columns 170 + 32c, rows 20 + 32r, times s.
crop() { convert "$1" -crop $((32 * $5))x$((32 * $5))+$(((170 + 32 * $3) * $5))+$(((20 + 32 * $2) * $5)) +repage "$4"; }
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
size_is() { [ "$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')" = "$1" ]; }
# The hero on cell (r, c) at scale s, with the cell (r2, c2) plain floor like (5, 5).
hero_at() {
  crop "$1" "$2" "$3" "$work/here.png" "$6"; crop "$1" "$4" "$5" "$work/there.png" "$6"
  crop "$1" 5 5 "$work/plain.png" "$6"
  ! same "$work/here.png" "$work/plain.png" && same "$work/there.png" "$work/plain.png"
}
fail() { echo "$*"; cat "$work/out.txt"; exit 1; }
# The opening scene's line, then the board with the hero on (9,6).
xdotool key --window "$wid" space
shot_until 20 "$work/start.png" hero_at "$work/start.png" 9 6 9 2 1 || fail "the board never showed the hero on (9,6)"
crop "$work/start.png" 5 5 "$work/floor.png" 1
# A click on (9,2): the hero walks four cells left and her first cell is plain floor again.
click $((170 + 32 * 2 + 16)) $((20 + 32 * 9 + 16))
shot_until 20 "$work/walked.png" hero_at "$work/walked.png" 9 2 9 6 1 || fail "the hero did not walk to (9,2)"
# Twice the page: every page pixel becomes a 2 x 2 block.
xdotool windowsize --sync "$wid" 1280 960
twice() {
  [ "$(identify -format '%wx%h' "$work/twice.png")" = "1280x960" ] &&
    convert "$work/twice.png" -sample 50% "$work/halved.png" && same "$work/halved.png" "$work/walked.png"
}
shot_until 20 "$work/twice.png" twice || fail "the page is not scaled pixel for pixel at twice its size"
# A click in the scaled window lands on the cell under it: (9,4) at twice the size.
click $(((170 + 32 * 4 + 16) * 2)) $(((20 + 32 * 9 + 16) * 2))
shot_until 20 "$work/walked2.png" hero_at "$work/walked2.png" 9 4 9 2 2 ||
  fail "a click in the scaled window did not walk the hero to (9,4)"
# Another shape: 1000 x 600 holds an 800 x 600 page with 100 dark columns either side.
xdotool windowsize --sync "$wid" 1000 600
centred() {
  [ "$(identify -format '%wx%h' "$work/wide.png")" = "1000x600" ] || return 1
  left=$(convert "$work/wide.png" -crop 100x600+0+0 +repage -format '%[fx:mean]' info:)
  right=$(convert "$work/wide.png" -crop 100x600+900+0 +repage -format '%[fx:mean]' info:)
  page=$(convert "$work/wide.png" -crop 800x600+100+0 +repage -format '%[fx:mean]' info:)
  awk -v l="$left" -v r="$right" -v p="$page" 'BEGIN { exit !(l < 0.06 && r < 0.06 && p > 0.15) }'
}
shot_until 20 "$work/wide.png" centred || fail "the page is not centred on a dark border (left $left right $right page $page)"
kill $gpid 2>/dev/null
echo "mouse and window passed"
