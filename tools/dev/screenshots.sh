#!/usr/bin/env bash
# Remakes docs/screenshots/: builds the game, runs it under a virtual X
# display and saves each screen as a small PNG.
#
#   tools/dev/screenshots.sh [BUILD_DIR]      (default: build)
#
# Two sources: the installed desktop game itself, driven by key presses
# through xdotool (menu, study, question, toast, guide at 1440 x 900), and
# the save_screens helper, which draws every state directly, including the
# ones that take a whole game to reach, at 1440 x 900 and 1100 x 740.
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."
# shellcheck source=tools/build/build_lock.sh
. tools/build/build_lock.sh
build=${1:-build}
out=docs/screenshots

tools/build/ensure_packages.sh xvfb xdotool imagemagick x11-utils
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
locked cmake --build "$build" -j"$build_jobs" --target tamsel_54 save_screens

work=$(mktemp -d)
game_pid=""
fail() { echo "screenshots.sh: $*" >&2; exit 1; }
# shellcheck source=tools/test/xvfb.sh
. tools/test/xvfb.sh
cleanup() {
  if [[ -n $game_pid ]]; then kill "$game_pid" 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb 1920x1080

# Sets window to the game's window once it shows.
find_window() {
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --class tamsel_54 2>/dev/null | head -1 || true)
    [[ -n $window ]] && break
    sleep 0.1
  done
  [[ -n $window ]] || { echo "screenshots: the game window did not appear" >&2; exit 1; }
}

# 8-bit palettes keep the files small; the antialiased edges survive.
to_png() { /usr/bin/convert "$1" +dither -colors 256 -strip "PNG8:$2"; }

mkdir -p "$out"

# ---- The installed game, driven by keys ----------------------------------
# An installed copy keeps its session log beside itself, inside $work.
cmake --install "$build" --prefix "$work/game" >/dev/null
"$work/game/tamsel_54" >"$work/game.log" 2>&1 &
game_pid=$!
find_window
xdotool windowfocus "$window"
sleep 0.5
shoot() { import -window "$window" "$work/$1.bmp"; to_png "$work/$1.bmp" "$out/$1.png"; }
press() { xdotool key --delay 50 "$@"; sleep 0.4; }

shoot live-menu
press i;      shoot live-guide
press Escape; press space; shoot live-study
# A study screen takes no press in its first half second.
sleep 0.5
press space;  shoot live-question
press Right;  press space; shoot live-feedback
# The same window made as large as the screen, then in full screen (F11): the
# picture scaled to fill by height, centred.
shoot_root() { import -window root "$work/$1.bmp"; to_png "$work/$1.bmp" "$out/$1.png"; }
xdotool windowmove "$window" 0 0 windowsize "$window" 1920 1080
sleep 0.5
shoot_root window-maximised-1920x1080
press F11
sleep 0.5
shoot_root fullscreen-1920x1080
xdotool windowclose "$window" 2>/dev/null || kill "$game_pid"
wait "$game_pid" || true
game_pid=""

# A 1024 x 768 screen: the window fits it, the layout's 1100 x 740 scaled down.
stop_xvfb
start_xvfb 1024x768
"$work/game/tamsel_54" >"$work/game.log" 2>&1 &
game_pid=$!
find_window
sleep 0.5
press space; sleep 0.5; press space
shoot_root screen-1024x768
xdotool windowclose "$window" 2>/dev/null || kill "$game_pid"
wait "$game_pid" || true
game_pid=""

# ---- Every state, drawn directly -------------------------------------------
for size in 1440x900 1100x740; do
  "$build/bin/save_screens" "$work/$size" "${size%x*}" "${size#*x}"
  for bmp in "$work/$size"/*.bmp; do
    name=$(basename "$bmp" .bmp)
    to_png "$bmp" "$out/$name-$size.png"
  done
done
ls -l "$out"
