#!/usr/bin/env bash
# Installs the game under two prefixes (one through DESTDIR, then moved, as a package would be) and
# starts each installation as a player would: the start command must find its own program and data,
# point the player's links at them, refuse bad values and a missing display, and (under Xvfb) open
# the game window with its icon.
#   install_test.sh BUILD_DIR VERSION [play]
set -u
build=$1 version=$2 mode=${3:-}
work=$(mktemp -d)
xpid=""; gpid=""
trap 'kill $gpid $xpid 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The settings folder follows XDG_CONFIG_HOME: never the tester's own.
export XDG_CONFIG_HOME="$work/config"

if [ "$mode" = play ]; then
  for tool in Xvfb xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "skip: $tool missing"; exit 77; }
  done
fi

cmake --install "$build" --prefix "$work/one" >/dev/null || fail "install to $work/one"
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/gloamreach >/dev/null || fail "install with DESTDIR"
# The staged tree is moved elsewhere, so nothing may remember where it was installed.
mv "$work/stage/opt/gloamreach" "$work/two"
mkdir -p "$work/links" && ln -s "$work/two/bin/gloamreach" "$work/links/gloamreach"

for start in "$work/one/bin/gloamreach" "$work/links/gloamreach"; do
  prefix=$(dirname "$(dirname "$(readlink -f "$start")")")
  home="$work/home-$(basename "$prefix")"
  echo "== $start (installed in $prefix)"
  out=$(XDG_DATA_HOME="$home" "$start" --version) || fail "--version failed"
  [ "$out" = "Gloamreach $version" ] || fail "--version said '$out'"
  [ -e "$home" ] && fail "--version made the player's folder"
  # SDL's stand-in video driver is no display: the game stops instead of running unseen, once it
  # has made the player's folder to play in.
  DISPLAY=:0 SDL_VIDEODRIVER=offscreen XDG_DATA_HOME="$home" timeout 60 "$start" --new --size 0 </dev/null >/dev/null 2>"$work/err"
  [ $? = 1 ] && grep -q "no graphical display" "$work/err" || { tail -3 "$work/err"; fail "ran on the offscreen driver"; }
  # The player's folder links this installation's data.
  for d in map text asset icon; do
    [ "$(readlink -f "$home/gloamreach/$d")" = "$prefix/share/gloamreach/$d" ] ||
      fail "$d links to '$(readlink "$home/gloamreach/$d")'"
  done
  [ -d "$home/gloamreach/save" ] || fail "no save folder"

  # A relative --data folder is taken from where the player is.
  mkdir -p "$work/tower/map" "$work/tower/text"
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$home" "$start" --data nowhere) 2>"$work/err"
  [ $? = 2 ] && grep -q "$work/nowhere" "$work/err" || { cat "$work/err"; fail "--data nowhere"; }
  # Without a display the game says so at once.
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$home" "$start" --data tower --new) 2>"$work/err"
  [ $? = 1 ] && grep -q "no graphical display" "$work/err" || { cat "$work/err"; fail "started without a display"; }
done

# Reinstalling elsewhere re-points the same player's links; the player's own files stay.
home="$work/home-shared"
offscreen() { DISPLAY=:0 SDL_VIDEODRIVER=offscreen XDG_DATA_HOME="$home" "$1" --new 2>/dev/null; }
offscreen "$work/one/bin/gloamreach"
echo mine >"$home/gloamreach/save/keep.sav"
offscreen "$work/links/gloamreach"
[ "$(readlink -f "$home/gloamreach/map")" = "$work/two/share/gloamreach/map" ] || fail "links not re-pointed"
[ "$(cat "$home/gloamreach/save/keep.sav")" = mine ] || fail "the player's save was touched"

if [ "$mode" = play ]; then
  . "$(dirname "$0")/../e2e/fixture.sh"
  start_xvfb 1024x768 "$work" || fail "no X server"
  for start in "$work/one/bin/gloamreach" "$work/links/gloamreach"; do
    echo "== play: $start"
    XDG_DATA_HOME="$work/home-play" "$start" --new --size 0 </dev/null >"$work/game.log" 2>&1 &
    gpid=$!
    wait_window "$work/game.log" || fail "no window from $start"
    xprop -id "$wid" _NET_WM_ICON | grep -q "Icon (64 x 64)" ||
      fail "the window has no 64x64 icon"
    # The desktop entry's StartupWMClass names the window's class, so docks group it with the entry.
    class=$(sed -n 's/^StartupWMClass=//p' "$work/one/share/applications/io.gloamreach.Gloamreach.desktop")
    xprop -id "$wid" WM_CLASS | grep -q "\"$class\"\$" || { xprop -id "$wid" WM_CLASS; fail "window class is not '$class'"; }
    # The player's keys are written at first start into the settings folder, not the player's.
    for _ in $(seq 50); do [ -f "$XDG_CONFIG_HOME/gloamreach/controls.ini" ] && break; sleep 0.1; done
    [ -f "$XDG_CONFIG_HOME/gloamreach/controls.ini" ] || fail "no controls.ini in $XDG_CONFIG_HOME/gloamreach"
    [ -e "$work/home-play/gloamreach/controls.ini" ] && fail "controls.ini written into the player's data folder"
    kill "$gpid"; wait "$gpid" 2>/dev/null; gpid=""
  done
fi
echo "install test passed"
