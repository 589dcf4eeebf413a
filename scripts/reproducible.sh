#!/usr/bin/env bash
# Shows that the package builds reproducibly: Debian's reprotest builds the committed tree
# (HEAD) twice, the second time in another folder, a year later on the clock, in another time
# zone and locale, with another umask, home folder, PATH order, number of processors and kernel
# personality, and compares the .deb files byte for byte (diffoscope shows any difference).
# The tests are left out of these builds (nocheck): they do not change what is packaged.
#   scripts/reproducible.sh            prints reprotest's verdict; exit status 0 when identical
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh chroot
if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO mk-build-deps --install --remove \
    --tool 'apt-get -y -qq --no-install-recommends' debian/control
  rm -f toberick-build-deps_*
fi
out=$PWD/${BUILD_DIR:-build-reproducible}
rm -rf "$out"
mkdir -p "$out/src"
git archive --format=tar HEAD | tar -x -C "$out/src"
cd "$out/src"
# Variations this machine may lack are left out: other users (user_group), a FUSE file system
# that lists folders in another order (fileordering) and a private host name (domain_host).
DEB_BUILD_OPTIONS="nocheck parallel=${JOBS:-$(nproc)}" reprotest --min-cpus "${JOBS:-$(nproc)}" \
  --verbosity 1 --vary=-user_group,-fileordering,-domain_host \
  --store-dir "$out/artifacts" \
  . -- null 2>&1 | tee "$out/reprotest.log"
