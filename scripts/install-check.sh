#!/usr/bin/env bash
# The light build of scripts/play.sh builds everything `cmake --install` installs: configures and
# builds it as play.sh does (into build-light/, or $BUILD_DIR), installs into a fresh prefix and
# checks that the program, its window module, data files, manual, icons and desktop files are
# all there; then that the installed tree, moved elsewhere, still opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build-light}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTOBERICK_BENCH=OFF \
  -DTOBERICK_WITH_TOOLS=OFF "$@" >/dev/null
cmake --build "$dir" -j"${JOBS:-$(nproc)}" --target toberick-game
prefix="$dir/installed"
rm -rf "$prefix"
cmake --install "$dir" --prefix "$prefix" >/dev/null
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$dir/CMakeCache.txt")
missing=0
for f in "$bindir/toberick" share/toberick/TOBERICK.DWG share/toberick/TOBERICK.FON \
  share/toberick/TOBERICK.MSC share/man/man6/toberick.6.gz \
  share/applications/org.toberick.toberick.desktop share/metainfo/org.toberick.toberick.metainfo.xml \
  share/icons/hicolor/48x48/apps/toberick.png share/icons/hicolor/scalable/apps/toberick.svg \
  share/doc/toberick/README share/doc/toberick/LICENSE; do
  if [ ! -e "$prefix/$f" ]; then
    echo "install-check: not installed: $f" >&2
    missing=1
  fi
done
# The window, which the program loads from the installed library folder.
if [ -z "$(find "$prefix" -path '*/toberick/toberick-window.so')" ]; then
  echo "install-check: not installed: the window module toberick-window.so" >&2
  missing=1
fi
[ "$missing" -eq 0 ] || exit 1
echo "install-check: the light build installs every file"
# Installed again and moved: the program finds its module and data from where it now is.
cmake -DINSTALL="$dir" -DBINDIR="$bindir" -DWORK="$dir/moved-installation" \
  -P tests/scripts/window_opens.cmake
echo "install-check: the installed tree opens its window after it is moved"
