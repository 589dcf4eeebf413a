#!/usr/bin/env bash
# Runs lintian --pedantic on a .changes or .deb and prints what it says; fails on any error or
# warning but the one every first package gets (its changelog closes no bug report).
#   scripts/lintian-check.sh build-package/toberick_1.7-1_amd64.changes
set -euo pipefail
out=$(lintian --pedantic --display-info "$@" 2>&1 | grep -v '^running with root privileges' || true)
echo "lintian --pedantic --display-info: ${out:-(nothing)}"
if grep -E '^[EW]: ' <<<"$out" | grep -vq ' initial-upload-closes-no-bugs '; then
  echo "lintian: errors or warnings above" >&2
  exit 1
fi
