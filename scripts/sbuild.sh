#!/usr/bin/env bash
# Builds the Debian packages with sbuild in a clean Debian 12 (bookworm) chroot, as Debian's build
# machines do: only the Build-Depends of debian/control are installed there, so a missing one shows
# up as a failed build. Optional (CI builds with scripts/package.sh); needs the network to reach a
# Debian mirror, and takes a few minutes more than package.sh for the chroot's packages.
#   scripts/sbuild.sh            the source package, then the binary packages, into build-sbuild/
# The chroot is a tarball made once by mmdebstrap, where sbuild looks for it:
# ~/.cache/sbuild/bookworm-<arch>.tar (delete it to make it anew). sbuild runs it unprivileged in
# a user namespace (--chroot-mode=unshare), which needs subordinate user and group ids for the user
# who builds (/etc/subuid and /etc/subgid). GLOAMREACH_MIRROR names another Debian mirror.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh sbuild

dist=bookworm
arch=$(dpkg --print-architecture)
mirror=${GLOAMREACH_MIRROR:-http://deb.debian.org/debian}
user=$(id -un)
for f in /etc/subuid /etc/subgid; do
  if ! grep -q "^$user:" "$f" 2>/dev/null; then
    echo "sbuild.sh: $user has no subordinate ids in $f, which sbuild's chroot needs; add them with" >&2
    echo "  usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $user" >&2
    exit 1
  fi
done

cache=${XDG_CACHE_HOME:-$HOME/.cache}/sbuild
chroot="$cache/$dist-$arch.tar"
if [ ! -f "$chroot" ]; then
  mkdir -p "$cache"
  echo "Making the $dist chroot $chroot from $mirror"
  mmdebstrap --variant=buildd --arch="$arch" --skip=output/mknod "$dist" "$chroot.part" "deb $mirror $dist main"
  mv "$chroot.part" "$chroot"
fi

# The source package from a clean copy of the tree, as scripts/package.sh makes it.
out=build-sbuild
rm -rf "$out"
mkdir -p "$out/src"
tar -C . --exclude='./build*' --exclude='./obj-*' --exclude=./.git --exclude='./web/test/node_modules' --exclude='./debian/.debhelper' \
  --exclude='./debian/gloamreach' --exclude='./debian/gloamreach-data' --exclude='./debian/tmp' -cf - . | tar -C "$out/src" -xf -
(cd "$out" && dpkg-source -b src >/dev/null)
rm -rf "$out/src"
version=$(dpkg-parsechangelog -S Version)
distribution=$(dpkg-parsechangelog -S Distribution)
# The chroot is named by its tarball; the distribution the packages are for stays the changelog's.
(cd "$out" && sbuild --chroot-mode=unshare --chroot="$chroot" --dist="$distribution" --arch-all \
  --no-run-lintian --no-run-autopkgtest --build-dir="$PWD" "gloamreach_${version}.dsc")
ls -1 "$out"/gloamreach*_*.deb
lintian --pedantic --fail-on error,warning "$out/gloamreach_${version}.dsc" "$out/gloamreach_${version}_${arch}.changes"
