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
start_xvfb 640x480 "$work"
"$prog" "$work/page.png" >"$work/out.txt" 2>&1 &
ppid=$!
for _ in $(seq 100); do grep -q ready "$work/out.txt" && break; sleep 0.1; done
wait_window "$work/out.txt" || exit 1
sleep 0.3
xdotool keydown w; sleep 0.3; xdotool keyup w
sleep 0.3
import -window "$wid" "$work/shot.png"
wait $ppid; rc=$?
cat "$work/out.txt"
[ $rc -eq 0 ] || { echo "keys not seen"; exit 1; }
grep -q "W down" "$work/out.txt" && grep -q "W up" "$work/out.txt" || exit 1
diff=$(compare -metric AE "$work/page.png" "$work/shot.png" null: 2>&1)
echo "differing pixels: $diff"
[ "$diff" = "0" ] || exit 1
echo "window smoke passed"
