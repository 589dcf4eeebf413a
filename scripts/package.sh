#!/usr/bin/env bash
# Builds the Debian package toberick_1.7-N_ARCH.deb into the repository's folder (N is
# $RELEASE, default 1) and checks it with lintian when lintian is installed.
#   scripts/package.sh && sudo apt-get install ./toberick_1.7-1_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play
dir=${BUILD_DIR:-build-package}
# Debian keeps games in /usr/games (on every user's PATH), their data in /usr/share.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_BINDIR=games \
  -DBUILD_TESTING=OFF -DTOBERICK_BENCH=OFF -DTOBERICK_WITH_TOOLS=OFF \
  -DTOBERICK_PACKAGE_RELEASE="${RELEASE:-1}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
rm -f "$dir"/toberick_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/toberick_*.deb)
cp "$deb" .
echo "made $(basename "$deb")"
if command -v lintian >/dev/null; then
  lintian --fail-on error "$(basename "$deb")"
fi
