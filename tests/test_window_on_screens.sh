#!/usr/bin/env bash
# The installed desktop program on real X screens (Xvfb) of the sizes a
# player may have:
#   - 1366 x 768 and 1024 x 768: the whole window lies on the screen;
#   - 1920 x 1080 with the window resized to the whole screen: the picture
#     fills it by height and is centred (the top bar's edges at the scaled
#     places, not at the unscaled ones).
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
echo "1920x1080: picture from x $left to $right, top at $top" >&2
# Unscaled, the top bar would start at x 260 and y 16; scaled by 1.2 and
# centred, at 96 + 24 = 120 and 19.
((left >= 117 && left <= 123)) || fail "left edge at $left, not about 120"
((right >= 1796 && right <= 1802)) || fail "right edge at $right, not about 1799"
((top >= 17 && top <= 21)) || fail "top edge at $top, not about 19"
stop_all
passed=$((passed + 1))
echo "$passed passed, 0 failed"
