#!/usr/bin/env bash
# The tower editor in a real window under Xvfb, driven with the mouse like a designer: a new tower
# from the template in an empty folder, a monster picked from the palette and put on a cell, the
# tower saved with Ctrl+S; the map file written then holds the monster on that cell.
set -u
. "$(dirname "$0")/../e2e/fixture.sh"
# The new tower goes into the run folder, which the editor starts in.
e2e_start "$1" "$2" 2560x1440 "The editor test begins." --edit newtower
tower=$work/newtower
# The page is 1920 x 1080: 2.25 pixels to a layout unit.
at() { echo "$(( $2 * 9 / 4 )) $(( $1 * 9 / 4 ))"; }
click() { xdotool mousemove --window "$wid" $(at "$1" "$2") click "${3:-1}"; sleep 0.2; }
# The page is drawn once it holds the board's pictures (many colours), not a blank window.
drawn() { [ "$(convert "$work/start.png" -format %k info: 2>/dev/null || echo 0)" -gt 200 ]; }
shot_until 20 "$work/start.png" drawn || { echo "the editor never drew its page"; cat "$work/out.txt"; exit 1; }
# The monsters' tab, its first tile, then board cell (5, 3): row 20 + 32 * 5, column 170 + 32 * 3.
click 46 14
click 74 16
click $((20 + 32 * 5 + 16)) $((170 + 32 * 3 + 16))
import -window "$wid" "$work/painted.png"
# The keys go to the focused window, as a player's do.
xdotool windowfocus --sync "$wid" 2>/dev/null
# The floor's name typed through the window's text input: F2, the old name taken back, a new one,
# Enter. (Chinese text is typed in the editor's own tests: xdotool's borrowed keys for characters
# off the keyboard's map are given back before the window has read them.)
xdotool key F2 End
xdotool key --repeat 20 BackSpace
xdotool type --delay 30 "Moss Vault"
import -window "$wid" "$work/typing.png"
xdotool key Return
xdotool key ctrl+s
saved() { [ -s "$tower/tower.txt" ] && [ -s "$tower/map/0.map" ]; }
if ! wait_for 20 saved; then
  echo "Ctrl+S wrote no tower into $tower"
  cat "$work/out.txt"
  [ -n "${EDITOR_E2E_KEEP:-}" ] && import -window "$wid" "$EDITOR_E2E_KEEP/failed.png"
  exit 1
fi
# Row 5 of the map (after its two name lines) holds monster 0 (tile 9900) in column 3.
cell=$(sed -n 8p "$tower/map/0.map" | awk '{print $4}')
[ "$cell" = 9900 ] || { echo "map row 5, column 3 holds '$cell', not 9900"; sed -n 1,15p "$tower/map/0.map"; exit 1; }
grep -q '^floors 2$' "$tower/tower.txt" || { echo "the saved tower is not the template's two floors"; exit 1; }
# The map's second line: its English name.
name=$(sed -n 2p "$tower/map/0.map" | tr -d '\r')
[ "$name" = "Moss Vault" ] || { echo "the floor's English name is '$name', not the typed one"; exit 1; }
[ -n "${EDITOR_E2E_KEEP:-}" ] && cp "$work"/*.png "$EDITOR_E2E_KEEP"/
kill $gpid 2>/dev/null
echo "editor e2e passed"
