#!/usr/bin/env bash
# The desktop progress report's cost with the history's length: for 0,
# 10,000, 100,000 and 1,000,000 answer rows (about 170 a game), the time
# `tamsel_54 --report` takes, its peak resident memory, and the size of the
# page and of the spreadsheet copies written beside it. The histories are
# generated into a temporary folder. A benchmark, not a test: it prints.
#   bench/report_bench.sh [PROGRAM]   (default build-bench/bin/tamsel_54)
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../tools/dev/script_help.sh"
help_if_asked "$0" "$@"

game=${1:-build-bench/bin/tamsel_54}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A history as the game writes it: whole games of 17 questions a level,
# every fourth question promised, a day's games a few minutes apart.
generate() {
  python3 - "$1" "$2" <<'PY'
import sys, datetime
folder, rows = sys.argv[1], int(sys.argv[2])
sessions = open(folder + "/tamsel_54_time_based_prospective_sessions.csv", "w")
trials = open(folder + "/tamsel_54_time_based_prospective_trials.csv", "w")
sessions.write("game,status,started_at,ended_at,duration_seconds,language,levels_cleared,"
               "correct_actions,wrong_actions,hints_used,restarts,score\n")
trials.write("session_started_at,answered_at,level,question,questions_in_level,promise,errand,"
             "expected,chosen,correct,outcome,response_ms,input\n")
at = datetime.datetime(2020, 1, 1, 9, 0, 0)
written = 0
game = 0
while written < rows:
    start = at.strftime("%Y-%m-%dT%H:%M:%S")
    answers = min(170, rows - written)
    right = wrong = 0
    for a in range(answers):
        level, question = a // 17 + 1 if a // 17 < 20 else 20, a % 17 % 10 + 1
        promise = a % 4 == 0
        ok = (a + game) % 5 != 0
        if promise:
            outcome = "promise_kept" if ok else "promise_missed"
            row = (1, "약 먹기", "알림", "알림" if ok else "사과")
        else:
            outcome = "answer_right" if ok else "answer_wrong"
            row = (0, "", "사과", "사과" if ok else "배")
        right += ok
        wrong += not ok
        stamp = (at + datetime.timedelta(seconds=4 * a + 3)).strftime("%Y-%m-%dT%H:%M:%S")
        trials.write(f"{start},{stamp},{level},{question},10,{row[0]},{row[1]},{row[2]},{row[3]},"
                     f"{int(ok)},{outcome},{900 + (a * 37) % 2000},key\n")
    end = (at + datetime.timedelta(seconds=4 * answers + 5)).strftime("%Y-%m-%dT%H:%M:%S")
    sessions.write(f"tamsel_54_time_based_prospective,stopped,{start},{end},{4 * answers + 5},ko,"
                   f"{answers // 17},{right},{wrong},0,0,{right}\n")
    written += answers
    game += 1
    at += datetime.timedelta(hours=5)
PY
}

mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1e6 }'; }

echo "== The desktop report (--report --no-open) with the history's length"
printf '%-10s %-8s %-12s %-12s %-14s %s\n' rows games logs time peak_rss "page (copies beside it)"
for rows in 0 10000 100000 1000000; do
  logs="$work/logs-$rows"
  mkdir -p "$logs"
  if ((rows > 0)); then generate "$logs" "$rows"; fi
  games=0
  log_bytes=0
  if ((rows > 0)); then
    games=$(($(wc -l <"$logs/tamsel_54_time_based_prospective_sessions.csv") - 1))
    log_bytes=$(cat "$logs"/*.csv | wc -c)
  fi
  out="$work/out-$rows"
  /usr/bin/time -f '%e %M' -o "$work/time" \
    "$game" --report --no-open --logs "$logs" --report-out "$out/report.html" >/dev/null 2>&1
  read -r seconds rss_kb <"$work/time"
  page=$(wc -c <"$out/report.html")
  copies=0
  if compgen -G "$out/*.csv" >/dev/null; then copies=$(cat "$out"/*.csv | wc -c); fi
  printf '%-10s %-8s %-12s %-12s %-14s %s\n' "$rows" "$games" "$(mb "$log_bytes")" "${seconds} s" \
    "$((rss_kb / 1024)) MB" "$(mb "$page") ($(mb "$copies"))"
done
echo "  Goal: 1,000,000 rows within 2 s, a page under 10 MB"
# Each page opened in Chromium, where the browser tests' packages are.
if [[ -d tests/browser/node_modules/playwright-core && -x /usr/bin/chromium ]]; then
  echo "== The same pages drawn in headless Chromium"
  pages=()
  for rows in 0 10000 100000 1000000; do pages+=("$work/out-$rows/report.html"); done
  NODE_PATH=tests/browser/node_modules node bench/report_draw.js "${pages[@]}"
  echo "  Goal: 1,000,000 rows drawn within 3 s"
fi
