#!/usr/bin/env bash
# The real game under Xvfb, played with xdotool: Ctrl+S saves into a new slot with a thumbnail,
# the hero steps away, Ctrl+L loads the save back, and Ctrl+A leaves a screenshot in
# ./screenshot/. Started without a terminal, the game skips the launcher.
set -u
. "$(dirname "$0")/../e2e/fixture.sh"
e2e_start "$1" "$2" 800x600 "The slots test begins."

fail() { echo "FAIL: $*"; echo "--- game output"; cat "$work/out.txt"; exit 1; }
# A key held a little longer than a frame, then released.
hold() { xdotool keydown "$1"; sleep "${2:-0.12}"; xdotool keyup "$1"; }
# Ctrl together with a key.
chord() { xdotool keydown ctrl; sleep 0.05; xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 0.05; xdotool keyup ctrl; }
shot() { import -window "$wid" "$work/$1.png"; }
# Board cell (r, c) at 640 x 480: columns 170 + 32c, rows 20 + 32r.
cell() { convert "$work/$1.png" -crop 32x32+$((170 + 32 * $3))+$((20 + 32 * $2)) +repage "$work/$1_$2_$3.png"; echo "$work/$1_$2_$3.png"; }
# The hero stands on cell (r, c) of screenshot $1: the cell differs from plain floor (5,5).
heroAt() { ! same "$(cell "$1" "$2" "$3")" "$(cell "$1" 5 5)"; }
floorAt() { same "$(cell "$1" "$2" "$3")" "$(cell "$1" 5 5)"; }
# The hero on (r, c) with (r2, c2) plain floor, in a fresh screenshot named $1.
standing() { shot "$1" && heroAt "$1" "$2" "$3" && floorAt "$1" "$4" "$5"; }
# The slot menu is open: the board's cell (9,6) no longer shows the hero on plain floor around it.
menuShown() { shot "$1" && ! { heroAt "$1" 9 6 && floorAt "$1" 9 5 && floorAt "$1" 10 6; }; }

hold space  # the one line of the opening scene
wait_for 20 standing start 9 6 9 5 || fail "the hero is not on (9,6) at the start"

# Ctrl+S, then Space on "Create New": the save, its thumbnail and the list appear together.
chord s
wait_for 20 menuShown savemenu || fail "Ctrl+S opened no save menu"
hold space
saved() { [ -f "$work/save/save1.sav" ] && [ -s "$work/save/save1.sav.png" ] && [ -f "$work/save/savelist.ini" ]; }
wait_for 20 saved || fail "Ctrl+S and Space made no save1.sav with its thumbnail and the list"
[ "$(cat "$work/save/savelist.ini")" = "$(printf '2\n./save/quicksave.sav\n./save/save1.sav')" ] ||
  fail "unexpected savelist.ini: $(cat "$work/save/savelist.ini")"
wait_for 20 standing saved 9 6 10 6 || fail "the hero left (9,6) while saving, or Ctrl+S stepped down"

# Step left, then load the save back: Ctrl+L, Down to the save, Space.
hold a 0.03
wait_for 20 standing moved 9 5 9 6 || fail "the hero did not step left"
chord l
wait_for 20 menuShown loadmenu || fail "Ctrl+L opened no load menu"
hold Down
hold space
wait_for 20 standing loaded 9 6 9 5 || fail "Ctrl+L did not bring back the saved game"

# Ctrl+A: a screenshot file, and no step to the left.
chord a
shotTaken() { ls "$work"/screenshot/*.png >/dev/null 2>&1; }
wait_for 20 shotTaken || fail "Ctrl+A left no picture in ./screenshot/"
standing after 9 6 9 5 || fail "Ctrl+A stepped left"
echo "slots end-to-end passed"
