#!/usr/bin/env bash
# The frame loop's bars, measured on the real game under Xvfb from outside it:
#   - processor time of an idle game, and of a game with the pointer moving over its window
#     without pause (percent of one core, over a few seconds each);
#   - key press to the new frame on the screen (bench keylatency: XTest press, XDamage answer).
#
#   bench/frameloop.sh <build dir> [resolution row 0-5, default 5: 1460 x 1080] [seconds, default 10] [pad]
# With "pad", a virtual game controller is connected to the game (bench/padshim.c) throughout.
set -u
build=$(realpath "$1")
row=${2:-5}
secs=${3:-10}
preload=""
if [ "${4:-}" = pad ]; then
  preload=$build/bench/libpadshim.so
  [ -f "$preload" ] || { echo "needs $preload (build the padshim target)"; exit 1; }
fi
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }; done
work=$(mktemp -d)
gpid=""; xpid=""
trap 'kill $gpid $xpid 2>/dev/null; rm -rf "$work"' EXIT
for d in asset emotion character tier enemy item cg map text tower.txt monsters.txt pickups.txt equipment.txt merchant.txt rules.txt; do
  ln -s "$build/run/$d" "$work/$d"
done
mkdir -p "$work/save"
# A game on floor 27 of the shipped tower (monsters animating, damage tags, hazards, souls).
cp "$(dirname "$0")/../tests/golden/saves/late.sav" "$work/save/quicksave.sav"
printf '%s\n0\n黑体\n0\n0\n' "$row" | iconv -f UTF-8 -t GBK >"$work/setting.ini"
. "$(dirname "$0")/../tests/e2e/fixture.sh"
start_xvfb 1600x1200 "$work" || exit 1
(cd "$work" && LD_PRELOAD=$preload exec "$build/gloamreach" </dev/null >"$work/out.txt" 2>&1) &
gpid=$!
wait_window "$work/out.txt" || exit 1
hold() { xdotool keydown "$@"; sleep 0.05; xdotool keyup "$@"; sleep 0.3; }
sleep 0.5
hold Escape            # the rest of the opening at once
hold ctrl+z            # the quick save: floor 27
sleep 1

cpu() { awk '{print $14 + $15}' "/proc/$gpid/stat"; }
hz=$(getconf CLK_TCK)
percent() { awk -v a="$1" -v b="$2" -v s="$secs" -v hz="$hz" 'BEGIN { printf "%.2f", (b - a) * 100 / hz / s }'; }

a=$(cpu); sleep "$secs"; b=$(cpu)
echo "idle: $(percent "$a" "$b") % of one core"

eval "$(xdotool getwindowgeometry --shell "$wid")"
a=$(cpu)
end=$((SECONDS + secs))
while [ $SECONDS -lt $end ]; do
  for x in $(seq 0 40 "$((WIDTH - 1))"); do xdotool mousemove --window "$wid" "$x" "$((HEIGHT / 2))"; done
done
b=$(cpu)
echo "pointer moving: $(percent "$a" "$b") % of one core"

if [ -x "$build/bench/keylatency" ]; then
  "$build/bench/keylatency" "$wid" 30 z | tail -n1 | sed 's/^/key to screen: /'
fi
