#!/usr/bin/env bash
# Runs the desktop game under Xvfb for 10 s on the menu and 10 s on a question
# and prints the CPU it used, as a percentage of one core.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/bin/tamsel_54}
seconds=${CPU_SECONDS:-10}
tools/ensure_packages.sh xvfb xdotool >/dev/null

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
log_dir=$(mktemp -d)
cleanup() { kill "$game" "$xvfb" 2>/dev/null || true; rm -rf "$log_dir"; }
trap cleanup EXIT
sleep 1

DISPLAY=$display SDL_AUDIODRIVER=dummy "$exe" >/dev/null 2>&1 &
game=$!
# Wait for the window so the measurement starts in the frame loop.
for _ in $(seq 50); do
  DISPLAY=$display xdotool search --pid "$game" >/dev/null 2>&1 && break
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
window=$(DISPLAY=$display xdotool search --pid "$game" | head -n1)
DISPLAY=$display xdotool windowfocus --sync "$window" key space key space
sleep 0.5
question=$(measure)
printf 'CPU at 60 frames per second, %% of one core: menu %s, question %s\n' "$menu" "$question"
DISPLAY=$display xdotool key --window "$window" Escape || true
