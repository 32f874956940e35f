#!/usr/bin/env bash
# The installed desktop program on real X screens (Xvfb) of the sizes a
# player may have:
#   - 1366 x 768 and 1024 x 768: the whole window lies on the screen;
#   - 1920 x 1080 with the window resized to the whole screen: the picture
#     fills it by height and is centred (the top bar's edges at the scaled
#     places, not at the unscaled ones);
#   - 1920 x 1080 without a window manager: --fullscreen and F11 cover the
#     whole screen with the whole picture, and F11 again gives the window
#     back; the window keeps its minimum size; the legacy title (WM_NAME)
#     reads "솔가람" with LANG unset;
#   - no display at all: the message is Korean, with the cause after it.
# Usage: test_window_on_screens.sh BUILD_DIR
# shellcheck source-path=SCRIPTDIR source=desktop_test_lib.sh
. "$(dirname "$0")/desktop_test_lib.sh" "$1"
passed=0

start_game() {
  open_game "$game" >/dev/null 2>"$tmp/err"
  sleep 0.5
}
stop_all() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=''
  stop_xvfb
}
# The window's place and size are these four numbers.
expect_geometry() {
  local what=$1
  shift
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [[ "$X $Y $WIDTH $HEIGHT" == "$*" ]] ||
    fail "$what: the window is ${WIDTH}x${HEIGHT} at $X,$Y, not $*"
  echo "$what: window ${WIDTH}x${HEIGHT} at $X,$Y" >&2
}
to_first_question() {
  xdotool key --window "$window" space
  sleep 0.8
  xdotool key --window "$window" space
  sleep 0.8
}
# On a 1920 x 1080 screen showing a question, the picture fills the screen by
# height and is centred: unscaled, the top bar would start at x 260 and y 16;
# scaled by 1.2 and centred, at 96 + 24 = 120 and 19.
check_whole_picture() {
  local what=$1 left right top
  import -window root -depth 8 "$tmp/shot.ppm"
  [[ -n ${KEEP_SHOT:-} ]] && cp "$tmp/shot.ppm" "$KEEP_SHOT"
  # The first and last columns and the first row that are not the background.
  read -r left right top < <(/usr/bin/python3 - "$tmp/shot.ppm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
pixels = parts[4]
bg = bytes((248, 250, 253))
def px(x, y):
    i = (y * w + x) * 3
    return pixels[i:i + 3]
row = 60  # through the top bar
cols = [x for x in range(w) if px(x, row) != bg]
top = next(y for y in range(h) if px(w // 2, y) != bg)
print(cols[0], cols[-1], top)
PY
  )
  echo "1920x1080, $what: picture from x $left to $right, top at $top" >&2
  ((left >= 117 && left <= 123)) || fail "$what: left edge at $left, not about 120"
  ((right >= 1796 && right <= 1802)) || fail "$what: right edge at $right, not about 1799"
  ((top >= 17 && top <= 21)) || fail "$what: top edge at $top, not about 19"
}

for screen in 1366x768 1024x768; do
  start_xvfb "$screen"
  start_game
  eval "$(xdotool getwindowgeometry --shell "$window")"
  sw=${screen%x*} sh=${screen#*x}
  ((X >= 0 && Y >= 0 && X + WIDTH <= sw && Y + HEIGHT <= sh)) ||
    fail "$screen: the window ${WIDTH}x${HEIGHT} at $X,$Y leaves the screen"
  echo "$screen: window ${WIDTH}x${HEIGHT} at $X,$Y" >&2
  stop_all
  passed=$((passed + 1))
done

start_xvfb 1920x1080
start_game
xdotool windowmove "$window" 0 0 windowsize "$window" 1920 1080
sleep 0.3
xdotool key --window "$window" space
sleep 0.8
xdotool key --window "$window" space
sleep 0.8
check_whole_picture "resized to the screen"
stop_all
passed=$((passed + 1))

# --- Full screen without a window manager ------------------------------------
start_xvfb 1920x1080
open_game env -u LANG -u LC_ALL -u LC_CTYPE "$game" --fullscreen >/dev/null 2>"$tmp/err"
sleep 0.5
expect_geometry "--fullscreen" 0 0 1920 1080
title=$(LC_ALL=C.UTF-8 xprop -id "$window" WM_NAME)
[[ $title == 'WM_NAME(UTF8_STRING) = "솔가람"' ]] || fail "WM_NAME with LANG unset: $title"
to_first_question
check_whole_picture "--fullscreen"
stop_all
passed=$((passed + 1))

start_xvfb 1920x1080
start_game
eval "$(xdotool getwindowgeometry --shell "$window")"
windowed="$X $Y $WIDTH $HEIGHT"
xdotool key --window "$window" F11
sleep 0.5
expect_geometry "F11" 0 0 1920 1080
to_first_question
check_whole_picture "F11"
xdotool key --window "$window" F11
sleep 0.5
# shellcheck disable=SC2086  # the four numbers are four arguments
expect_geometry "F11 again" $windowed
# The smallest text (34 px on the 1440 x 900 layout) stays at 16 px or more.
xdotool windowsize "$window" 200 120
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
((WIDTH >= 678 && HEIGHT >= 424)) || fail "the window shrank to ${WIDTH}x${HEIGHT}"
echo "1920x1080: 200x120 asked, the window is ${WIDTH}x${HEIGHT}" >&2
stop_all
passed=$((passed + 1))

# --- No display ---------------------------------------------------------------
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" >/dev/null 2>"$tmp/err" || status=$?
((status == 1)) || fail "no display: status $status"
grep -q '화면을 열 수 없어서 게임을 시작하지 못했습니다.*(no display could be opened' "$tmp/err" ||
  fail "no display: $(cat "$tmp/err")"
passed=$((passed + 1))
echo "$passed passed, 0 failed"
