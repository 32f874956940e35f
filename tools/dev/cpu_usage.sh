#!/usr/bin/env bash
# Runs the desktop game under Xvfb for 10 s on the menu and 10 s on a question
# and prints the CPU it used, as a percentage of one core.
#   tools/dev/cpu_usage.sh [PROGRAM]     (default: build/bin/tamsel_54)
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."
exe=${1:-build/bin/tamsel_54}
seconds=${CPU_SECONDS:-10}
tools/build/ensure_packages.sh xvfb xdotool >/dev/null

fail() { echo "cpu_usage.sh: $*" >&2; exit 1; }
# shellcheck source=tools/test/xvfb.sh
. tools/test/xvfb.sh
game=''
cleanup() {
  if [[ -n $game ]]; then kill "$game" 2>/dev/null || true; fi
  stop_xvfb
}
trap cleanup EXIT
start_xvfb 1920x1080

SDL_AUDIODRIVER=dummy "$exe" >/dev/null 2>&1 &
game=$!
# Wait for the window so the measurement starts in the frame loop.
for _ in $(seq 50); do
  xdotool search --pid "$game" >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 1

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
measure() {
  local before after
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

menu=$(measure)
window=$(xdotool search --pid "$game" | head -n1)
xdotool windowfocus --sync "$window" key space key space
sleep 0.5
question=$(measure)
printf 'CPU at 60 frames per second, %% of one core: menu %s, question %s\n' "$menu" "$question"
xdotool key --window "$window" Escape || true
