#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Arguments go to the game (e.g. QUIET).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/toberick --data build/data "$@"
