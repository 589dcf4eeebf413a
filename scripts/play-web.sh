#!/usr/bin/env bash
# Builds the browser version and serves it on this machine: open the address it prints.
# Usage: scripts/play-web.sh [PORT]   (default 8080; the server listens on 127.0.0.1 only)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-${PORT:-8080}}
echo "Building the browser version (the first build takes about a minute)..."
# The build's progress on one line that counts up; its whole output only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! scripts/build-web.sh 2>&1 | tee "$log" | while IFS= read -r line; do
  if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then printf '\r  %3s%% built' "${BASH_REMATCH[1]}"; fi
done; then
  echo
  cat "$log" >&2
  exit 1
fi
printf '\r  100%% built\n'
echo "TOBERICK is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec /usr/bin/python3 tests/hosts/web/serve.py "${BUILD_WEB_DIR:-build-web}/site" "$port"
