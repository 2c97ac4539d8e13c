#!/usr/bin/env bash
# Installs the Debian packages Gloamreach needs, by what is to be done:
#   deps.sh play      building and playing the game
#   deps.sh package   that, and building and checking the Debian packages
#   deps.sh sbuild    that, and building them in a clean Debian chroot (scripts/sbuild.sh)
#   deps.sh [test]    everything: that, and the tests, benchmarks, fuzzing and sanitizer builds
# Idempotent: it asks apt only for what is missing, and says nothing when all is present.
set -euo pipefail

PLAY=(
  build-essential cmake pkg-config gettext
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfontconfig-dev libpng-dev libvorbis-dev
  nettle-dev
  fonts-wqy-zenhei fonts-liberation fonts-dejavu-core
)
PACKAGE=(
  debhelper dpkg-dev fakeroot file lintian appstream desktop-file-utils autopkgtest
)
SBUILD=(
  sbuild mmdebstrap uidmap
)
TEST=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool imagemagick x11-utils tmux
  libx11-dev libxtst-dev libxdamage-dev libxfixes-dev
  clang libclang-rt-14-dev clang-format
)
case "${1:-test}" in
  play) PACKAGES=("${PLAY[@]}") ;;
  package) PACKAGES=("${PLAY[@]}" "${PACKAGE[@]}") ;;
  sbuild) PACKAGES=("${PLAY[@]}" "${PACKAGE[@]}" "${SBUILD[@]}") ;;
  test) PACKAGES=("${PLAY[@]}" "${PACKAGE[@]}" "${TEST[@]}") ;;
  *) echo "usage: deps.sh [play|package|sbuild|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
