#!/usr/bin/env bash
# Builds the browser build and plays it in Debian's Chromium (headless).
# Screenshots of each screen go to build/web-test-shots/. Every test script
# runs, whatever the ones before it gave; each failure is named as it comes
# and again at the end, and the run then fails.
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
  echo "== npm ci (the browser tests' modules)"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
fi

failed=()
# Runs one test step named $1; a failure is noted and the run goes on.
step() {
  local name=$1
  shift
  echo "== $name"
  if ! "$@"; then
    echo "test_web.sh: FAILED: $name" >&2
    failed+=("$name")
  fi
}

step web_page.test.js node web_page.test.js ../../build/web ../../build/web-test-shots
step phone.test.js node phone.test.js ../../build/web ../../build/web-test-shots
step records_store.test.js node records_store.test.js ../../build/web
step sw_deploy.test.js node sw_deploy.test.js ../../build/web
step serving.test.js node serving.test.js ../../build/web
step loading.test.js node loading.test.js ../../build/web

# The progress report the desktop program writes, from three fixture histories,
# read in Chromium: the figures a caregiver reads, the charts, print.
game=../../build/bin/tamsel_54
shots=../../build/report-test-shots
write_reports() {
  [[ -x $game ]] || { echo "test_web.sh: build the desktop program first (./test.sh does)" >&2; return 1; }
  mkdir -p "$shots"
  local history
  for history in three_sessions ten_sessions rough_history; do
    "$game" --report --no-open --logs "../fixtures/report/$history" \
      --report-out "$shots/$history.html" >/dev/null || return 1
  done
}
if step "the fixture reports (tamsel_54 --report)" write_reports; then
  step report_page.test.js node report_page.test.js "$shots/three_sessions.html" "$shots" \
    "$shots/ten_sessions.html" "$shots/rough_history.html"
  step typeface.test.js node typeface.test.js ../../build/web "$shots/ten_sessions.html" \
    "$shots/rough_history.html"
else
  failed+=("report_page.test.js and typeface.test.js (not run: no fixture reports)")
fi
step "node --test tests/report/ tests/page/" bash -c 'cd ../.. && node --test tests/report/ tests/page/'

if ((${#failed[@]} > 0)); then
  echo "test_web.sh: ${#failed[@]} failed:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "test_web.sh: every browser test passed"
