#!/usr/bin/env bash
# Builds the package of the committed tree (HEAD) as a distribution would, in a clean chroot of
# DIST: bookworm (Debian 12, the default), trixie (Debian 13) or sid (unstable). The release
# tarball (scripts/release-tarball.sh) is the .orig.tar.xz; with debian/ beside it, it makes the
# source package, from which pbuilder (which installs only debian/control's Build-Depends)
# builds the source and the binaries, every test run. Then, in a fresh chroot of the same DIST
# (scripts/chroot-checks.sh): its lintian -EvIL +pedantic on the full .changes, the autopkgtest,
# and the release tarball built and tested on its own; REPROTEST=1 adds reprotest.
# Each DIST's base is made once, into $CHROOTS/DIST-base.tgz (CHROOTS: build-chroot/ by
# default; a folder outside the tree keeps them across clones). Results in build-chroot/DIST/.
#   scripts/package-chroot.sh [bookworm|trixie|sid]
#   CHROOTS=/work/chroots REPROTEST=1 scripts/package-chroot.sh trixie
set -euo pipefail
cd "$(dirname "$0")/.."
dist=${1:-bookworm}
case $dist in
  12) dist=bookworm ;;
  13) dist=trixie ;;
  unstable) dist=sid ;;
esac
scripts/install-deps.sh chroot
chroots=$(realpath -m "${CHROOTS:-build-chroot}")
base=$chroots/$dist-base.tgz
mirror=${MIRROR:-http://deb.debian.org/debian}
out=$PWD/build-chroot/$dist
mkdir -p "$chroots"
if [ ! -s "$base" ]; then
  # A mirror may be a snapshot whose Release files have expired (unstable's are valid for a
  # week): the signatures are still checked, the dates are not.
  apt_dir=$(mktemp -d)
  mkdir -p "$apt_dir/apt.conf.d"
  echo "deb $mirror $dist main" >"$apt_dir/sources.list"
  echo 'Acquire::Check-Valid-Until "false";' >"$apt_dir/apt.conf.d/99snapshot-mirror"
  pbuilder create --basetgz "$base" --distribution "$dist" --mirror "$mirror" \
    --aptconfdir "$apt_dir" --debootstrapopts --variant=buildd
  rm -rf "$apt_dir"
fi

rm -rf "$out"
mkdir -p "$out/src" "$out/result"
tarball=$(scripts/release-tarball.sh "$out/src")
tar -xJf "$tarball" -C "$out/src"
tree=$(basename "$tarball" .tar.xz)
git archive --format=tar HEAD debian | tar -x -C "$out/src/$tree"
version=$(cd "$out/src/$tree" && dpkg-parsechangelog -S Version)
(cd "$out/src" && dpkg-source -b "$tree" >/dev/null)
dsc=$out/src/toberick_${version#*:}.dsc
jobs=${JOBS:-$(nproc)}
DEB_BUILD_OPTIONS="parallel=$jobs" pbuilder build --basetgz "$base" \
  --buildresult "$out/result" "$dsc" >"$out/build.log" 2>&1 || {
  tail -n 80 "$out/build.log"
  echo "package-chroot: the build failed (log $out/build.log)" >&2
  exit 1
}
grep -E 'tests passed|tests failed' "$out/build.log" | tail -n 1
tail -n 3 "$out/build.log"
# The full .changes: the source and the binaries.
changes=$out/result/toberick_${version#*:}_$(dpkg-architecture -q DEB_HOST_ARCH).changes

cp scripts/lintian-check.sh "$out/"
pbuilder execute --basetgz "$base" --bindmounts "$out" -- scripts/chroot-checks.sh "$out" \
  "$changes" "$out/result/$(basename "$dsc")" "$tarball" "$jobs" ${REPROTEST:+reprotest} \
  2>&1 | tee "$out/checks.log"
