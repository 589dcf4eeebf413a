#!/usr/bin/env bash
# A family's own server for playing with someone far away (docs/relay.md): builds the browser
# version and the relay, then starts the relay on the built site. Arguments go to the relay:
#   scripts/play-room.sh                   http://127.0.0.1:8080/, for trying it on this machine
#   scripts/play-room.sh --listen [::]:443 --tls-cert fullchain.pem --tls-key privkey.pem
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh relay
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DBUILD_TESTING=OFF \
  -DTOBERICK_BENCH=OFF -DTOBERICK_WITH_TOOLS=OFF -DTOBERICK_WITH_RELAY=ON >/dev/null
cmake --build "$dir" -j"$(nproc)" --target toberick-relay
echo "Building the browser version..."
scripts/build-web.sh >/dev/null
exec "$dir/toberick-relay" --site "${BUILD_WEB_DIR:-build-web}/site" "$@"
