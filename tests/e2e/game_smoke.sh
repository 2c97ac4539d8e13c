#!/usr/bin/env bash
# Starts the built game in a fixture run folder under Xvfb (no terminal: the launcher is
# skipped), dismisses the opening scene, and checks on screenshots that the first floor is
# shown and that a held key moves the hero one cell.
set -u
. "$(dirname "$0")/fixture.sh"
e2e_start "$1" "$2" 800x600 "The smoke test begins."
# A key held for a moment (far shorter than a held key's first repeat), then released.
hold() { xdotool keydown "$1"; sleep "${2:-0.12}"; xdotool keyup "$1"; }
# Board cell (r, c) at 640 x 480: columns 170 + 32c, rows 20 + 32r.
crop() { convert "$1" -crop 32x32+$((170 + 32 * $3))+$((20 + 32 * $2)) +repage "$4"; }
# The hero stands on cell (r, c) of the picture and the cell (r2, c2) is plain floor like (5, 5).
hero_at() {
  crop "$1" "$2" "$3" "$work/here.png"; crop "$1" "$4" "$5" "$work/there.png"; crop "$1" 5 5 "$work/plain.png"
  ! same "$work/here.png" "$work/plain.png" && same "$work/there.png" "$work/plain.png"
}
# The opening scene's one line, then the board with the hero on (9,6) and (9,5) free.
hold space
shot_until 20 "$work/before.png" hero_at "$work/before.png" 9 6 9 5 ||
  { echo "the board with the hero on (9,6) never showed"; cat "$work/out.txt"; exit 1; }
# A tap of A moves her one cell left: (9,5), with (9,6) plain floor again.
hold a 0.03
shot_until 20 "$work/after.png" hero_at "$work/after.png" 9 5 9 6 ||
  { echo "the hero did not step from (9,6) to (9,5)"; exit 1; }
kill $gpid 2>/dev/null
echo "game smoke passed"
