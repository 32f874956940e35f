# shellcheck shell=bash
# shellcheck disable=SC2034  # game and window are for the tests that source this
# What the shell tests of the installed desktop program share. Source it with
# the build folder as its argument:
#
#   . "$(dirname "$0")/desktop_test_lib.sh" "$1"
#
# It installs the build into a temporary folder ($tmp/game, the program at
# $game), defines fail MESSAGE and the Xvfb helpers (tools/test/xvfb.sh), and
# removes everything at exit.
#
#   open_game "$game" >OUT 2>"$tmp/err"   starts the program, waits for its
#                                         window; sets game_pid and window
set -euo pipefail
build=$(cd "$1" && pwd)
fail() { echo "FAILED: $*" >&2; exit 1; }
# shellcheck source-path=SCRIPTDIR source=../tools/test/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/../tools/test/xvfb.sh"
tmp=$(mktemp -d)
trap xvfb_cleanup EXIT
# A program ended from inside Xlib, by a signal or by a kill has no clean end
# to check for leaks.
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
cmake --install "$build" --prefix "$tmp/game" >/dev/null
game=$tmp/game/tamsel_54

open_game() {
  "$@" &
  game_pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n1) ||
    fail "no window appeared ($(cat "$tmp/err" 2>/dev/null))"
}
