#!/usr/bin/env bash
# Builds the game for the browser (Debian's emscripten) into build-web/site/: a static folder of
# HTML, JavaScript, WebAssembly and the data files that any web server can serve.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
# Debian's emscripten finds its JavaScript tools there.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
dir=${BUILD_WEB_DIR:-build-web}
# emcmake tells its configure line; it is shown only when configuring fails.
if ! out=$(emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} "$@" 2>&1); then
  echo "$out" >&2
  exit 1
fi
cmake --build "$dir" -j"${JOBS:-$(nproc)}"
echo "build-web: the page is in $dir/site/"
