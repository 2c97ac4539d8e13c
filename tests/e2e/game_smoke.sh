#!/usr/bin/env bash
# Starts the built game in a fixture run folder under Xvfb (no terminal: the launcher is
# skipped), dismisses the opening scene, and checks on screenshots that the first floor is
# shown and that a held key moves the hero one cell.
set -u
bin=$(realpath "$1")
data=$(realpath "$2")
for tool in Xvfb xdotool import convert iconv; do
  command -v "$tool" >/dev/null || { echo "skip: $tool missing"; exit 77; }
done
[ -x "$bin" ] || { echo "skip: $bin not built"; exit 77; }
work=$(mktemp -d)
gpid=""; xpid=""
trap 'kill $gpid $xpid 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/fixture.sh"
fixture_run "$data" "$work" "The smoke test begins."
start_xvfb 800x600 "$work"
(cd "$work" && exec "$bin" </dev/null >"$work/out.txt" 2>&1) &
gpid=$!
wait_window "$work/out.txt" || exit 1
hold() { xdotool keydown "$1"; sleep "${2:-0.12}"; xdotool keyup "$1"; sleep 0.4; }
sleep 0.5
hold space
sleep 0.5
import -window "$wid" "$work/before.png"
hold a 0.1
sleep 0.5
import -window "$wid" "$work/after.png"
kill $gpid 2>/dev/null
# Board cell (r, c) at 640 x 480: columns 170 + 32c, rows 20 + 32r.
crop() { convert "$1" -crop 32x32+$((170 + 32 * $3))+$((20 + 32 * $2)) +repage "$4"; }
crop "$work/before.png" 9 6 "$work/b96.png"; crop "$work/after.png" 9 6 "$work/a96.png"
crop "$work/before.png" 9 5 "$work/b95.png"; crop "$work/after.png" 9 5 "$work/a95.png"
crop "$work/before.png" 5 5 "$work/b55.png"
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
# Before: the hero stands on (9,6) and (9,5) is plain floor like (5,5).
same "$work/b95.png" "$work/b55.png" || { echo "cell (9,5) is not plain floor before the step"; exit 1; }
same "$work/b96.png" "$work/b55.png" && { echo "no hero drawn at (9,6)"; exit 1; }
# After: the hero moved left.
same "$work/a96.png" "$work/b55.png" || { echo "the hero's old cell is not plain floor after the step"; exit 1; }
same "$work/a95.png" "$work/b55.png" && { echo "the hero is not on (9,5) after the step"; exit 1; }
echo "game smoke passed"
