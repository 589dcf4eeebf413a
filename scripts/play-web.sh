#!/usr/bin/env bash
# Builds the browser version and serves it on this machine: open the address it prints.
# Usage: scripts/play-web.sh [PORT]   (default 8080; the server listens on 127.0.0.1 only)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-${PORT:-8080}}
scripts/build-web.sh >/dev/null
echo "TOBERICK is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec /usr/bin/python3 tests/platform/web/serve.py "${BUILD_WEB_DIR:-build-web}/site" "$port"
