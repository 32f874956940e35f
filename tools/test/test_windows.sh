#!/usr/bin/env bash
# The Windows build's tests, run by ./test.sh:
#   1. the unit tests (tests/), cross-compiled and run under Wine on SDL's
#      dummy video driver;
#   2. a smoke test of the packed game (build/windows/) under Wine on a
#      1920x1080 Xvfb screen, copied into a folder with Korean letters in its
#      name: the banner, the window size, a game started with Space and
#      stopped with Escape twice (one "stopped" row, CRLF, in session_logs beside
#      the .exe), and Alt+F4 ending the program with status 0.
#
# The first run builds the libraries for Windows (tools/build/deps.sh windows, about
# 8 minutes on 2 cores) and creates our Wine prefix; later runs reuse both.
# Each run works in a copy of that prefix, with a wineserver of its own, so
# two runs at once both pass.
# TAMSEL_WINDOWS_SCREENSHOT=FILE.png also saves a picture of the menu.
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."

# shellcheck source=tools/build/build_lock.sh
. tools/build/build_lock.sh
fail() { echo "test_windows: FAILED: $*" >&2; exit 1; }

tools/build/ensure_packages.sh wine wine64 xvfb xdotool zip unzip fonts-nanum

# --- 1. Unit tests under Wine ------------------------------------------------

# Built and packed, and the packed game copied, under this checkout's packing
# lock: another run packing at the same moment never hands this one a
# half-made folder. The compiles take the build lock themselves.
with_lock "$windows_pack_lock" "this checkout's Windows packing lock" tools/build/windows_build.sh
locked cmake --build build-windows -j"$build_jobs"
# shellcheck source=tools/test/xvfb.sh
. tools/test/xvfb.sh
# shellcheck source=tools/test/wine_env.sh
. tools/test/wine_env.sh
tmp=$(mktemp -d)
with_lock "$windows_pack_lock" "this checkout's Windows packing lock" \
    cp -r build/windows build/tamsel_54-windows.zip "$tmp/"
cleanup() {
    if [[ -n $game_pid ]]; then kill "$game_pid" 2>/dev/null || true; fi
    game_pid=''
    end_own_wine_prefix
    xvfb_cleanup
}
trap cleanup EXIT
use_own_wine_prefix "$tmp/prefix"
echo "== Windows unit tests under Wine" >&2
# Wine lists the host's fonts in its registry: NanumGothic is one of them.
# The Python tool's tests have nothing to do with Windows; the native run has them.
TAMSEL_TEST_SYSTEM_FONT=nanumgothic TAMSEL_NO_MESSAGE_BOX=1 \
    ctest --test-dir build-windows --output-on-failure -j"$build_jobs" -E font_subset_tool
# The unit tests' Wine server, started without a display, lingers a few
# seconds; a game started while it lives cannot open its window.
wineserver -w

# --- 2. Smoke test of the packed game ---------------------------------------

# The distribution carries the research notes that the guide points to.
for where in "$tmp/windows" "$tmp/tamsel_54-windows.zip"; do
    if [[ -d $where ]]; then
        [[ -s $where/RESEARCH_BASIS.md ]] || fail "no RESEARCH_BASIS.md in $where"
    else
        # The listing is taken whole first: grep -q would close the pipe early
        # and pipefail would count unzip's broken pipe as a failure.
        listing=$(unzip -l "$where")
        grep -q ' tamsel_54/RESEARCH_BASIS.md$' <<<"$listing" ||
            fail "no RESEARCH_BASIS.md in $where"
    fi
done

echo "== Smoke test of build/windows/tamsel_54.exe under Wine and Xvfb" >&2
start_xvfb 1920x1080

game_dir="$tmp/솔가람 게임"
mv "$tmp/windows" "$game_dir"
(
    cd "$game_dir"
    status=0
    "$wine_loader" tamsel_54.exe >"$tmp/stdout" 2>"$tmp/stderr" || status=$?
    echo "$status" >"$tmp/status"
) &
game_pid=$!

wid=$(timeout 90 xdotool search --sync --onlyvisible --name '^솔가람$' | head -n1) ||
    fail "no window named 솔가람 appeared (stderr: $(cat "$tmp/stderr"))"
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window $wid: ${WIDTH}x${HEIGHT}" >&2
# With Managed=N Wine draws the window's frame itself, inside the X window:
# Wine 8's default metrics give 4-pixel borders and a 19-pixel caption
# around the 1440x900 client area.
frame_w=8 frame_h=27
((WIDTH == 1440 + frame_w && HEIGHT == 900 + frame_h)) ||
    fail "window is ${WIDTH}x${HEIGHT} with its frame, not 1440x900 inside"

# The banner is flushed before the window opens.
mapfile -t banner < <(tr -d '\r' <"$tmp/stdout")
((${#banner[@]} == 5)) || fail "the banner has ${#banner[@]} lines, not 5: $(cat "$tmp/stdout")"
[[ ${banner[4]} == "현재 플랫폼: Windows" ]] || fail "last banner line: '${banner[4]}'"
[[ ${banner[1]} == "솔가람" ]] || fail "title line: '${banner[1]}'"

xdotool windowfocus --sync "$wid"
sleep 1
if [[ -n ${TAMSEL_WINDOWS_SCREENSHOT:-} ]]; then
    import -display "$DISPLAY" -window root "$TAMSEL_WINDOWS_SCREENSHOT"
    echo "screenshot: $TAMSEL_WINDOWS_SCREENSHOT" >&2
fi

log="$game_dir/session_logs/tamsel_54_time_based_prospective_sessions.csv"
xdotool key --window "$wid" space
sleep 1
if [[ -e $log ]] && grep -q ',stopped,' "$log"; then
    fail "a row was written before the game stopped"
fi
# Escape asks first; Escape in the question stops.
xdotool key --window "$wid" Escape Escape
for _ in $(seq 1 50); do
    [[ -s $log ]] && break
    sleep 0.1
done
[[ -s $log ]] || fail "no session log beside the .exe after Escape ($log)"
rows=$(grep -c ',stopped,' "$log" || true)
((rows == 1)) || fail "$rows stopped rows instead of 1: $(cat "$log")"
if grep -qv $'\r$' "$log"; then
    fail "a line of the log does not end in CRLF: $(od -c "$log" | tail -n 5)"
fi

xdotool key --window "$wid" alt+F4
for _ in $(seq 1 150); do
    [[ -s $tmp/status ]] && break
    sleep 0.1
done
[[ -s $tmp/status ]] || fail "the game did not end after Alt+F4"
game_pid=''
status=$(cat "$tmp/status")
((status == 0)) || fail "exit status $status after Alt+F4 (stderr: $(cat "$tmp/stderr"))"
rows=$(grep -c ',stopped,' "$log" || true)
((rows == 1)) || fail "closing the window on the menu added a row"

echo "Windows tests passed." >&2
