#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Arguments go to the game (e.g. QUIET).
# Only the game is built, on the shipped data files: no data-file builders, tests, benchmarks or
# fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DBUILD_TESTING=OFF \
  -DTOBERICK_BENCH=OFF -DTOBERICK_WITH_TOOLS=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" --target toberick-game
exec "$dir/toberick" --data "$dir/data" "$@"
