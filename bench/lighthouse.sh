#!/usr/bin/env bash
# Lighthouse's performance score of the browser build, served as a real host
# serves it (tools/dev/serve_web.py: precompressed files, wasm type, cache
# headers), in Debian's Chromium: the median of RUNS runs (default 3) for the
# mobile profile (an upright phone on a slow network and CPU) and one for the
# desktop profile. Usage: bench/lighthouse.sh <build/web folder> [RUNS]
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../tools/dev/script_help.sh"
help_if_asked "$0" "$@"
web=$(cd "${1:?usage: bench/lighthouse.sh <build/web folder> [runs]}" && pwd)
runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/lighthouse"
[[ -x node_modules/.bin/lighthouse ]] || npm ci --no-audit --no-fund >/dev/null

out=$(mktemp -d)
SERVE_WEB_QUIET=1 python3 "$here/../tools/dev/serve_web.py" "$web" --port 0 >"$out/server.txt" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$out"' EXIT
for _ in $(seq 50); do grep -q http "$out/server.txt" 2>/dev/null && break; sleep 0.1; done
url=$(grep -o 'http://[^ ]*' "$out/server.txt")

# One Lighthouse run; prints "score lcp_ms tbt_ms".
run_once() {
  local preset=$1 report=$out/report.json
  local args=(--quiet --only-categories=performance --output=json --output-path="$report"
    --chrome-flags="--headless=new --no-sandbox --disable-gpu")
  [[ $preset == desktop ]] && args+=(--preset=desktop)
  CHROME_PATH=${CHROME_PATH:-/usr/bin/chromium} node_modules/.bin/lighthouse "$url" "${args[@]}" 2>/dev/null
  node -e '
    const r = require(process.argv[1]);
    const a = r.audits;
    console.log(Math.round(r.categories.performance.score * 100),
      Math.round(a["largest-contentful-paint"].numericValue),
      Math.round(a["total-blocking-time"].numericValue),
      Math.round(a["first-contentful-paint"].numericValue));
  ' "$report"
}

echo "Lighthouse $(node_modules/.bin/lighthouse --version), $url"
printf '%-8s %5s %9s %9s %9s\n' profile score 'LCP ms' 'TBT ms' 'FCP ms'
scores=()
for ((i = 1; i <= runs; i++)); do
  read -r score lcp tbt fcp < <(run_once mobile)
  printf '%-8s %5s %9s %9s %9s\n' mobile "$score" "$lcp" "$tbt" "$fcp"
  scores+=("$score")
done
median=$(printf '%s\n' "${scores[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
read -r score lcp tbt fcp < <(run_once desktop)
printf '%-8s %5s %9s %9s %9s\n' desktop "$score" "$lcp" "$tbt" "$fcp"
echo "Mobile performance, median of $runs: $median (goal: 90 or more)"
