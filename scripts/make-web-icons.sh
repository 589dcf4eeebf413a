#!/usr/bin/env bash
# Draws the browser page's icons (favicon, touch icon, the manifest's 192, 512 and maskable
# icons) from the title art, into src/hosts/web/page/. Run it after the art changes; the
# suite checks that they match.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
cmake --build "$dir" --target toberick-icons -j"${JOBS:-6}" >/dev/null
cmake -DTOOL="$dir/packaging/toberick-icons" -DDWG=data/TOBERICK.DWG \
  -DPAGE=src/hosts/web/page -DWORK="$dir/web-icons" -DWRITE=ON \
  -P src/hosts/web/offline/web_icons.cmake
echo "make-web-icons: the icons are in src/hosts/web/page/"
