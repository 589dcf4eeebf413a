#!/usr/bin/env bash
# Builds the package of the committed tree (HEAD) as a distribution would: a source package
# (the .orig.tar.xz is the tree without debian/), then `dpkg-buildpackage -us -uc -b` in a clean
# Debian 12 chroot (pbuilder, which installs only debian/control's Build-Depends), then lintian.
# The chroot's base is made once, into build-chroot/base.tgz (or $BASETGZ). Results in
# build-chroot/result/.
#   scripts/package-chroot.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh chroot
out=$PWD/build-chroot
base=${BASETGZ:-$out/base.tgz}
mkdir -p "$out"
if [ ! -f "$base" ]; then
  pbuilder create --basetgz "$base" --distribution bookworm \
    --mirror "${MIRROR:-http://deb.debian.org/debian}" --debootstrapopts --variant=buildd
fi
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
rm -rf "$out/src" "$out/result"
mkdir -p "$out/src" "$out/result"
git archive --format=tar --prefix="toberick-$upstream/" HEAD ':(exclude)debian' |
  xz -9 >"$out/src/toberick_$upstream.orig.tar.xz"
git archive --format=tar --prefix="toberick-$upstream/" HEAD | tar -x -C "$out/src"
(cd "$out/src" && dpkg-source -b "toberick-$upstream" >/dev/null)
DEB_BUILD_OPTIONS="parallel=${JOBS:-$(nproc)}" pbuilder build --basetgz "$base" \
  --buildresult "$out/result" --debbuildopts "-b" "$out/src/toberick_$version.dsc"
scripts/lintian-check.sh "$out/result/toberick_${version}"_*.changes
