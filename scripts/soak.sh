#!/usr/bin/env bash
# Plays many random games at once on the headless runner and reports any crash, hang,
# sanitizer report, game that stopped taking input, or error end that said nothing.
#   scripts/soak.sh                       300 games on the normal build
#   GAMES=10000 SEED=5 scripts/soak.sh
#   SANITIZE=1 scripts/soak.sh            the games under AddressSanitizer and UBSan
# Each finding's script and output are kept in $OUT/games/N/ (default build-soak/).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${SANITIZE:-}" ]; then
  build=${BUILD_DIR:-build-asan}
  BUILD_DIR=$build BUILD_TYPE=Debug scripts/build.sh -DTOBERICK_SANITIZE=ON -DTOBERICK_BENCH=OFF
else
  build=${BUILD_DIR:-build}
  BUILD_DIR=$build scripts/build.sh
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
"$build/toberick-soak" --program "$build/toberick" --data "$build/data" \
  --games "${GAMES:-300}" --jobs "${JOBS:-$(nproc)}" --seed "${SEED:-1}" \
  --out "${OUT:-build-soak}" --timeout "${TIMEOUT:-300}"
