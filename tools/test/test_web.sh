#!/usr/bin/env bash
# Builds the browser build and plays it in Debian's Chromium (headless).
# Screenshots of each screen go to build/web-test-shots/.
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."

tools/build/ensure_packages.sh chromium
command -v npm >/dev/null || tools/build/ensure_packages.sh nodejs npm
tools/build/web_build.sh

cd tests/browser
# The lock file pins playwright-core; its browsers are never downloaded.
if [[ ! -d node_modules/playwright-core || ! -d node_modules/axe-core ]]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
node web_page.test.js ../../build/web ../../build/web-test-shots
node phone.test.js ../../build/web ../../build/web-test-shots
node records_store.test.js ../../build/web
node sw_deploy.test.js ../../build/web
node serving.test.js ../../build/web
node loading.test.js ../../build/web

# The progress report the desktop program writes, from three fixture histories,
# read in Chromium: the figures a caregiver reads, the charts, print.
game=../../build/bin/tamsel_54
[[ -x $game ]] || { echo "test_web.sh: build the desktop program first (./test.sh does)" >&2; exit 1; }
shots=../../build/report-test-shots
mkdir -p "$shots"
for history in three_sessions ten_sessions rough_history; do
  "$game" --report --no-open --logs "../fixtures/report/$history" \
    --report-out "$shots/$history.html" >/dev/null
done
node report_page.test.js "$shots/three_sessions.html" "$shots" "$shots/ten_sessions.html" \
  "$shots/rough_history.html"
node typeface.test.js ../../build/web "$shots/ten_sessions.html" "$shots/rough_history.html"
(cd ../.. && node --test tests/report/)
