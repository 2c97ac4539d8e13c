#!/usr/bin/env bash
# The real game under Xvfb: a click on a cell walks the hero there; the window resized to twice
# the page shows the page scaled pixel for pixel, and clicks still land on the cell under them;
# a window of another shape shows the page centred on a dark border.
set -u
bin=$(realpath "$1")
data=$(realpath "$2")
for tool in Xvfb xdotool import convert compare iconv; do
  command -v "$tool" >/dev/null || { echo "skip: $tool missing"; exit 77; }
done
[ -x "$bin" ] || { echo "skip: $bin not built"; exit 77; }
work=$(mktemp -d)
gpid=""; xpid=""
trap 'kill $gpid $xpid 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/../e2e/fixture.sh"
fixture_run "$data" "$work" "The mouse test begins."
start_xvfb 1600x1200 "$work"
(cd "$work" && exec "$bin" --new --size 640x480 </dev/null >"$work/out.txt" 2>&1) &
gpid=$!
wait_window "$work/out.txt" || exit 1
xdotool windowmove "$wid" 0 0
sleep 0.5
xdotool key --window "$wid" space
sleep 0.5
# Board cell (r, c) at scale s: columns 170 + 32c, rows 20 + 32r, times s.
crop() { convert "$1" -crop $((32 * $5))x$((32 * $5))+$(((170 + 32 * $3) * $5))+$(((20 + 32 * $2) * $5)) +repage "$4"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
import -window "$wid" "$work/start.png"
crop "$work/start.png" 5 5 "$work/floor.png" 1
# A click on (9,2): the hero walks four cells left.
click $((170 + 32 * 2 + 16)) $((20 + 32 * 9 + 16))
sleep 1.2
import -window "$wid" "$work/walked.png"
crop "$work/walked.png" 9 2 "$work/w92.png" 1
crop "$work/walked.png" 9 6 "$work/w96.png" 1
same "$work/w96.png" "$work/floor.png" || { echo "the hero's first cell is not plain floor after the walk"; exit 1; }
same "$work/w92.png" "$work/floor.png" && { echo "the hero did not arrive at (9,2)"; exit 1; }
# Twice the page: every page pixel becomes a 2 x 2 block.
xdotool windowsize "$wid" 1280 960
sleep 1
import -window "$wid" "$work/twice.png"
[ "$(identify -format '%wx%h' "$work/twice.png")" = "1280x960" ] || { echo "the window is not 1280x960"; exit 1; }
convert "$work/twice.png" -sample 50% "$work/halved.png"
same "$work/halved.png" "$work/walked.png" || { echo "the page is not scaled pixel for pixel at twice its size"; exit 1; }
# A click in the scaled window lands on the cell under it: (9,4) at twice the size.
click $(((170 + 32 * 4 + 16) * 2)) $(((20 + 32 * 9 + 16) * 2))
sleep 1
import -window "$wid" "$work/walked2.png"
crop "$work/walked2.png" 9 4 "$work/v94.png" 2
crop "$work/twice.png" 9 4 "$work/t94.png" 2
same "$work/v94.png" "$work/t94.png" && { echo "a click in the scaled window did not walk the hero to (9,4)"; exit 1; }
# Another shape: 1000 x 600 holds an 800 x 600 page with 100 dark columns either side.
xdotool windowsize "$wid" 1000 600
sleep 1
import -window "$wid" "$work/wide.png"
left=$(convert "$work/wide.png" -crop 100x600+0+0 +repage -format '%[fx:mean]' info:)
right=$(convert "$work/wide.png" -crop 100x600+900+0 +repage -format '%[fx:mean]' info:)
page=$(convert "$work/wide.png" -crop 800x600+100+0 +repage -format '%[fx:mean]' info:)
awk -v l="$left" -v r="$right" -v p="$page" 'BEGIN { exit !(l < 0.06 && r < 0.06 && p > 0.15) }' ||
  { echo "the page is not centred on a dark border (left $left right $right page $page)"; exit 1; }
kill $gpid 2>/dev/null
echo "mouse and window passed"
