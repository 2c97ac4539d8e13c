#!/usr/bin/env bash
# Builds the Debian package from the build tree (no root needed) and checks what it holds: the
# start command, program, data, desktop entry, icons, metadata, manual page and documents, the
# dependencies found from the program, and what the validators say of it.
#   deb_test.sh BUILD_DIR VERSION
set -u
build=$1 version=$2
for tool in cpack dpkg-deb dpkg-shlibdeps fakeroot; do
  command -v "$tool" >/dev/null || { echo "skip: $tool missing"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/gloamreach_"$version"_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { cat "$work/cpack.log"; fail "no gloamreach_${version}_*.deb"; }
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"

want=(
  /usr/games/gloamreach
  /usr/libexec/gloamreach/gloamreach
  /usr/share/gloamreach/map/0.map /usr/share/gloamreach/map/31.map
  /usr/share/gloamreach/text/start.txt /usr/share/gloamreach/text/end.txt
  /usr/share/gloamreach/asset/sidebar.bmp /usr/share/gloamreach/cg/cover.png
  /usr/share/gloamreach/icon/gloamreach-64.png
  /usr/share/applications/io.gloamreach.Gloamreach.desktop
  /usr/share/metainfo/io.gloamreach.Gloamreach.metainfo.xml
  /usr/share/man/man6/gloamreach.6.gz
  /usr/share/doc/gloamreach/copyright
  /usr/share/doc/gloamreach/changelog.gz
)
for size in 16 32 48 64 128 256; do want+=("/usr/share/icons/hicolor/${size}x${size}/apps/gloamreach.png"); done
for f in "${want[@]}"; do grep -qx "$f" "$work/files" || fail "missing $f"; done
# Nothing outside /usr, nothing in /usr/bin, and nothing of the build tree.
grep -v '^/usr/' "$work/files" | grep -vx '/' && fail "files outside /usr"
grep -q '^/usr/bin/' "$work/files" && fail "start command left in /usr/bin"
grep -q -e '/_CPack_Packages' -e "$build" "$work/files" && fail "build paths in the package"

dpkg-deb -f "$deb" Package Version Section Depends >"$work/control"
cat "$work/control"
grep -qx "Version: $version" "$work/control" || fail "version"
grep -qx "Section: games" "$work/control" || fail "section"
for dep in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 libstdc++6 fonts-wqy-zenhei; do
  grep -q "$dep" "$work/control" || fail "no dependency on $dep"
done

mkdir "$work/root" && dpkg-deb -x "$deb" "$work/root"
[ -x "$work/root/usr/games/gloamreach" ] || fail "start command not executable"
out=$(XDG_DATA_HOME="$work/home" "$work/root/usr/games/gloamreach" --version) || fail "--version from the package"
[ "$out" = "Gloamreach $version" ] || fail "--version said '$out'"
for size in 16 32 48 64 128 256; do
  file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/gloamreach.png" | grep -q "$size x $size, 8-bit/color RGBA" ||
    fail "icon $size is not a ${size}x${size} RGBA PNG"
done
grep -q '^Icon=gloamreach$' "$work/root/usr/share/applications/io.gloamreach.Gloamreach.desktop" || fail "desktop entry without Icon="
grep -q '^Exec=/usr/games/gloamreach$' "$work/root/usr/share/applications/io.gloamreach.Gloamreach.desktop" ||
  fail "desktop entry does not start /usr/games/gloamreach"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/io.gloamreach.Gloamreach.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/io.gloamreach.Gloamreach.metainfo.xml" || fail "appstreamcli"
fi
if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit "$deb" >"$work/lintian" 2>&1
  cat "$work/lintian"
  grep -q '^E:' "$work/lintian" && fail "lintian reports errors"
else
  echo "lintian not installed: not run"
fi
echo "deb test passed"
