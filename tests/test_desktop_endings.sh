#!/usr/bin/env bash
# The desktop program under a real X server (Xvfb), ended the ways a player's
# machine ends it. Each ending must leave the open session's row in the log:
#   - the X server killed (a lost display): status 1, one "stopped" row;
#   - SIGHUP (the terminal closed): status 0, one "stopped" row;
#   - an installed copy whose folder cannot be written: the row goes to the
#     user's data folder, and standard error says so;
#   - started with standard output closed: the game still opens and ends.
# Usage: test_desktop_endings.sh BUILD_DIR
# shellcheck source-path=SCRIPTDIR source=desktop_test_lib.sh
. "$(dirname "$0")/desktop_test_lib.sh" "$1"
passed=0
log_name=tamsel_54_time_based_prospective_sessions.csv

# Starts the game (extra redirections in "$@"), waits for its window and
# starts a session with Space; sets game_pid and window.
start_game() {
  open_game "$@"
  sleep 0.3
  xdotool key --window "$window" space
  sleep 0.5
}
# Waits up to 10 s for the game to end; sets status.
wait_status() {
  for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    kill -9 "$game_pid"
    fail "$1: the game did not end"
  fi
  status=0
  wait "$game_pid" || status=$?
}
stopped_rows() { grep -c ',stopped,' "$1" 2>/dev/null || true; }

# --- The display goes away -------------------------------------------------------
start_xvfb 1920x1080
start_game "$game" >"$tmp/out" 2>"$tmp/err"
stop_xvfb
wait_status "lost display"
((status == 1)) || fail "lost display: status $status, not 1 ($(cat "$tmp/err"))"
(($(stopped_rows "$tmp/game/session_logs/$log_name") == 1)) ||
  fail "lost display: no stopped row ($(cat "$tmp/err"))"
passed=$((passed + 1))

# --- SIGHUP ----------------------------------------------------------------------
rm -rf "$tmp/game/session_logs"
start_xvfb 1920x1080
start_game "$game" >"$tmp/out" 2>"$tmp/err"
kill -HUP "$game_pid"
wait_status "SIGHUP"
((status == 0)) || fail "SIGHUP: status $status ($(cat "$tmp/err"))"
(($(stopped_rows "$tmp/game/session_logs/$log_name") == 1)) || fail "SIGHUP: no stopped row"
passed=$((passed + 1))

# --- A folder the player cannot write ------------------------------------------
rm -rf "$tmp/game/session_logs"
echo x >"$tmp/game/session_logs"  # the folder cannot be made
XDG_DATA_HOME=$tmp/data start_game "$game" >"$tmp/out" 2>"$tmp/err"
kill -TERM "$game_pid"
wait_status "unwritable folder"
((status == 0)) || fail "unwritable folder: status $status ($(cat "$tmp/err"))"
fallback=$tmp/data/tamsel_54/session_logs/$log_name
(($(stopped_rows "$fallback") == 1)) || fail "unwritable folder: no row in $fallback ($(cat "$tmp/err"))"
grep -q "sessions are logged in $tmp/data/tamsel_54/session_logs" "$tmp/err" ||
  fail "unwritable folder: not said on standard error ($(cat "$tmp/err"))"
rm -f "$tmp/game/session_logs"
passed=$((passed + 1))

# --- Standard output closed ------------------------------------------------------
start_game "$game" >&- 2>"$tmp/err"
kill -TERM "$game_pid"
wait_status "closed stdout"
((status == 0)) || fail "closed stdout: status $status ($(cat "$tmp/err"))"
(($(stopped_rows "$tmp/game/session_logs/$log_name") == 1)) || fail "closed stdout: no stopped row"
passed=$((passed + 1))
stop_xvfb

echo "$passed passed, 0 failed"
