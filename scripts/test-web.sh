#!/usr/bin/env bash
# Builds the browser version and plays it in headless Chromium (Debian's chromium,
# chromium-driver and python3-selenium; nothing is downloaded at test time).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web-test
scripts/build-web.sh
# The headless runner's pictures are the reference the page's pixels are compared with.
scripts/install-deps.sh
scripts/build.sh
# The page's merge of score tables, through the built program (node comes with emscripten).
node tests/hosts/web/score_merge_test.js "${BUILD_WEB_DIR:-build-web}/site"
TOBERICK_SITE="${BUILD_WEB_DIR:-build-web}/site" TOBERICK_BINARY="${BUILD_DIR:-build}/toberick" \
  /usr/bin/python3 tests/hosts/web/page_test.py "$@"
