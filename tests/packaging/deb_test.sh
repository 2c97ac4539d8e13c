#!/usr/bin/env bash
# Checks the Debian packages built by scripts/package.sh: which package holds what (the program,
# the solver and the manual pages in gloamreach; the data in gloamreach-data, for every
# architecture; the debug symbols apart), their dependencies, and that the unpacked packages start,
# say their version and replay the shipped climb to the score card.
#   deb_test.sh DEB_DIR VERSION
set -u
dir=$1 version=$2
for tool in dpkg-deb desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "skip: $tool missing"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

arch=$(dpkg --print-architecture)
game="$dir/gloamreach_${version}_${arch}.deb"
data="$dir/gloamreach-data_${version}_all.deb"
dbg="$dir/gloamreach-dbgsym_${version}_${arch}.deb"
for deb in "$game" "$data" "$dbg"; do [ -f "$deb" ] || fail "no $deb"; done
dpkg-deb -c "$game" | awk '{print $6}' | sed 's|^\./|/|' >"$work/game"
dpkg-deb -c "$data" | awk '{print $6}' | sed 's|^\./|/|' >"$work/data"

want_game=(
  /usr/games/gloamreach /usr/games/gloamreach-solve /usr/libexec/gloamreach/gloamreach
  /usr/share/applications/io.gloamreach.Gloamreach.desktop
  /usr/share/metainfo/io.gloamreach.Gloamreach.metainfo.xml
  /usr/share/man/man6/gloamreach.6.gz /usr/share/man/man6/gloamreach-solve.6.gz
  /usr/share/doc/gloamreach/copyright /usr/share/doc/gloamreach/changelog.gz
)
for size in 16 32 48 64 128 256; do want_game+=("/usr/share/icons/hicolor/${size}x${size}/apps/gloamreach.png"); done
want_data=(
  /usr/share/gloamreach/map/0.map /usr/share/gloamreach/map/31.map
  /usr/share/gloamreach/text/start.txt /usr/share/gloamreach/text/end.txt
  /usr/share/gloamreach/asset/sidebar.bmp /usr/share/gloamreach/cg/cover.png
  /usr/share/gloamreach/icon/gloamreach-64.png /usr/share/gloamreach/manifest.sha256
  /usr/share/gloamreach/demo/climb.rec /usr/share/gloamreach/demo/route.rec
  /usr/share/gloamreach/towers/hollow/tower.txt /usr/share/gloamreach/towers/hollow/map/0.map
  /usr/share/doc/gloamreach-data/copyright
)
for f in "${want_game[@]}"; do grep -qx "$f" "$work/game" || fail "gloamreach lacks $f"; done
for f in "${want_data[@]}"; do grep -qx "$f" "$work/data" || fail "gloamreach-data lacks $f"; done
grep -q '^/usr/share/gloamreach/' "$work/game" && fail "data in the program's package"
grep -q -e '^/usr/games/' -e '^/usr/libexec/' "$work/data" && fail "programs in the data package"
grep -q '^/usr/bin/' "$work/game" && fail "a command in /usr/bin instead of /usr/games"

dpkg-deb -f "$game" Version Section Depends >"$work/control"
cat "$work/control"
grep -qx "Version: $version" "$work/control" || fail "version"
grep -qx "Section: games" "$work/control" || fail "section"
for dep in "gloamreach-data (= $version)" libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 \
  libfontconfig1 libstdc++6 fonts-wqy-zenhei; do
  grep -qF "$dep" "$work/control" || fail "no dependency on $dep"
done
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "gloamreach-data is not Architecture: all"

# Both packages unpacked into one tree start as installed ones do.
mkdir "$work/root" && dpkg-deb -x "$game" "$work/root" && dpkg-deb -x "$data" "$work/root"
export XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" HOME="$work/home"
out=$("$work/root/usr/games/gloamreach" --version) || fail "--version"
[ "$out" = "Gloamreach $version" ] || fail "--version said '$out'"
"$work/root/usr/games/gloamreach" --verify "$work/root/usr/share/gloamreach/demo/climb.rec" >"$work/verify" ||
  { cat "$work/verify"; fail "the shipped climb does not verify"; }
grep -q '^score card: reached' "$work/verify" || { cat "$work/verify"; fail "the shipped climb stops short"; }
"$work/root/usr/games/gloamreach-solve" --help | grep -q '^usage: gloamreach-solve' || fail "gloamreach-solve --help"

entry="$work/root/usr/share/applications/io.gloamreach.Gloamreach.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx 'Exec=/usr/games/gloamreach' "$entry" || fail "the desktop entry does not start /usr/games/gloamreach"
grep -qx 'StartupWMClass=gloamreach' "$entry" || fail "the desktop entry has no StartupWMClass"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/io.gloamreach.Gloamreach.metainfo.xml" || fail "appstreamcli"
for size in 16 32 48 64 128 256; do
  file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/gloamreach.png" | grep -q "$size x $size, 8-bit/color RGBA" ||
    fail "icon $size is not a ${size}x${size} RGBA PNG"
done
echo "deb test passed"
