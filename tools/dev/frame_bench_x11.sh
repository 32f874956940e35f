#!/usr/bin/env bash
# Runs the frame benchmark on a real X server (Xvfb), where presenting a frame
# copies it to the server as it would on a player's desktop.
#   tools/dev/frame_bench_x11.sh [FRAME_BENCH] [benchmark flags...]
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."
bench=${1:-build-bench/bin/frame_bench}
shift || true
tools/build/ensure_packages.sh xvfb >/dev/null

fail() { echo "frame_bench_x11.sh: $*" >&2; exit 1; }
# shellcheck source=tools/test/xvfb.sh
. tools/test/xvfb.sh
trap stop_xvfb EXIT
start_xvfb 1920x1080

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bench" "$@"
