#!/usr/bin/env bash
# Runs the window smoke program under Xvfb: keys held with xdotool must be seen as held and
# released, and a screenshot of the window must equal the drawn page.
set -u
prog=$1
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "skip: $tool missing"; exit 77; }
done
work=$(mktemp -d)
xpid=""; ppid=""
trap 'kill $xpid $ppid 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/../e2e/fixture.sh"
start_xvfb 640x480 "$work" || exit 1
"$prog" "$work/page.png" >"$work/out.txt" 2>&1 &
ppid=$!
wait_for 30 grep -q ready "$work/out.txt" || { cat "$work/out.txt"; echo "the program never drew its page"; exit 1; }
wait_window "$work/out.txt" || exit 1
# The window shows the drawn page once it is mapped and its first frame presented.
shot_until 20 "$work/shot.png" same "$work/page.png" "$work/shot.png"
diff=$(compare -metric AE "$work/page.png" "$work/shot.png" null: 2>&1)
echo "differing pixels: $diff"
xdotool keydown w; sleep 0.3; xdotool keyup w
wait $ppid; rc=$?
cat "$work/out.txt"
[ $rc -eq 0 ] || { echo "keys not seen"; exit 1; }
grep -q "W down" "$work/out.txt" && grep -q "W up" "$work/out.txt" || exit 1
[ "$diff" = "0" ] || exit 1
echo "window smoke passed"
