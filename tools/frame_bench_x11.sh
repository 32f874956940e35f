#!/usr/bin/env bash
# Runs the frame benchmark on a real X server (Xvfb), where presenting a frame
# copies it to the server as it would on a player's desktop.
#   tools/frame_bench_x11.sh [FRAME_BENCH] [benchmark flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${1:-build-bench/bin/frame_bench}
shift || true
tools/ensure_packages.sh xvfb >/dev/null

display=:$((80 + RANDOM % 9))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done

DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bench" "$@"
