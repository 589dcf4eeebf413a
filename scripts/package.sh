#!/usr/bin/env bash
# Builds the Debian package from debian/ (dpkg-buildpackage, with the distribution's hardening
# flags; the tests run unless DEB_BUILD_OPTIONS has nocheck) and checks it with lintian. The
# working tree is copied into build-package/ (or $BUILD_DIR) and built there; the .deb is copied
# into the repository's folder:
#   scripts/package.sh && sudo apt-get install ./toberick_1.7-1_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
# The build dependencies of debian/control, through a package of their own (equivs).
if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO mk-build-deps --install --remove \
    --tool 'apt-get -y -qq --no-install-recommends' debian/control
  rm -f toberick-build-deps_*
fi
dir=${BUILD_DIR:-build-package}
version=$(dpkg-parsechangelog -S Version)
src="$dir/toberick-${version%-*}"
rm -rf "$dir"
mkdir -p "$src"
# The files git knows and new ones it does not ignore: what a commit of the tree would hold.
files=()
while IFS= read -r -d '' f; do
  [ -e "$f" ] && files+=("$f")
done < <(git ls-files -z --cached --others --exclude-standard)
cp --parents -t "$src" "${files[@]}"
(cd "$src" && dpkg-buildpackage -us -uc -b -j"${JOBS:-$(nproc)}")
deb=$(ls "$dir"/toberick_"${version}"_*.deb)
cp "$deb" .
echo "made $(basename "$deb")"
scripts/lintian-check.sh "$dir"/toberick_"${version}"_*.changes
