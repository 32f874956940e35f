#!/usr/bin/env bash
# Builds the browser build and plays it in Debian's Chromium (headless).
# Screenshots of each screen go to build/web-test-shots/.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/ensure_packages.sh chromium
command -v npm >/dev/null || tools/ensure_packages.sh nodejs npm
tools/web_build.sh

cd tests/browser
# The lock file pins playwright-core; its browsers are never downloaded.
if [[ ! -d node_modules/playwright-core || ! -d node_modules/axe-core ]]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
node web_page.test.js ../../build/web ../../build/web-test-shots
