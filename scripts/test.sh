#!/usr/bin/env bash
# Sets up, builds and runs every test; arguments go to cmake (CI turns warnings into errors).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The light play path may have switched these off in the same build folder; the relay is asked
# for by name, so that a machine without its libraries fails here rather than skipping it.
scripts/build.sh -DBUILD_TESTING=ON -DTOBERICK_BENCH=ON -DTOBERICK_WITH_TOOLS=ON -DTOBERICK_WITH_RELAY=ON "$@"
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
