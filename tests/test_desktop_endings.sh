#!/usr/bin/env bash
# The desktop program under a real X server (Xvfb), ended the ways a player's
# machine ends it. Each ending must leave the open session's row in the log:
#   - the X server killed (a lost display): status 1, one "stopped" row;
#   - the X server killed just after answers: the session row counts exactly
#     the answers in the per-answer log;
#   - SIGHUP (the terminal closed): status 0, one "stopped" row;
#   - SIGTERM while another program keeps the log locked: the game is gone
#     well within 5 s (it must take under 2 s), status 1, the row on
#     standard error;
#   - SIGTERM while the X server hangs (stopped): gone within 5 s, one row;
#   - an installed copy whose folder cannot be written: the row goes to the
#     user's data folder, and standard error says so;
#   - started with standard output closed: the game still opens and ends.
# Usage: test_desktop_endings.sh BUILD_DIR
# shellcheck source-path=SCRIPTDIR source=desktop_test_lib.sh
. "$(dirname "$0")/desktop_test_lib.sh" "$1"
passed=0
log_name=tamsel_54_time_based_prospective_sessions.csv
trial_name=tamsel_54_time_based_prospective_trials.csv

# Starts the game (extra redirections in "$@"), waits for its window and
# starts a session with Space; sets game_pid and window. A session's start
# makes the log folder: where there is none yet, the test waits for it, so
# that a busy machine's slow first frames cannot leave the session unopened.
start_game() {
  local folder=$tmp/game/session_logs
  local made_by_game=1
  [[ -e $folder ]] && made_by_game=0
  open_game "$@"
  xdotool key --window "$window" space
  if ((made_by_game)) && [[ -z ${XDG_DATA_HOME:-} ]]; then
    for _ in $(seq 1 300); do
      [[ -d $folder ]] && return 0
      sleep 0.1
    done
    fail "no session began ($(cat "$tmp/err" 2>/dev/null))"
  fi
  sleep 0.5
}
# Presses Space until the per-answer log holds $1 rows (its header aside):
# a press during the study screen's guard or a toast's first frames does
# nothing, so the presses go on until the answer is in.
answer_until() {
  local rows
  for _ in $(seq 1 300); do
    rows=$(($(wc -l <"$tmp/game/session_logs/$trial_name" 2>/dev/null || echo 1) - 1))
    ((rows >= $1)) && return 0
    xdotool key --window "$window" space
    sleep 0.2
  done
  fail "the answers did not reach $1 ($(cat "$tmp/err"))"
}
# Milliseconds since the epoch.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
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
# Sends SIGTERM and waits for the end; fails when it took 5 s or more (the
# game must end within 2 s; the margin is for a loaded machine).
term_within_5s() {
  local began took
  began=$(now_ms)
  kill -TERM "$game_pid"
  wait_status "$1"
  took=$(($(now_ms) - began))
  ((took < 5000)) || fail "$1: the game took $took ms to end"
  echo "$1: ended $took ms after SIGTERM"
}

# --- The display goes away -------------------------------------------------------
start_xvfb 1920x1080
start_game "$game" >"$tmp/out" 2>"$tmp/err"
stop_xvfb
wait_status "lost display"
((status == 1)) || fail "lost display: status $status, not 1 ($(cat "$tmp/err"))"
(($(stopped_rows "$tmp/game/session_logs/$log_name") == 1)) ||
  fail "lost display: no stopped row ($(cat "$tmp/err"))"
passed=$((passed + 1))

# --- The display goes away just after answers -------------------------------------
# Three answers, the last one given a moment before the X server ends: the
# session row and the per-answer log must tell the same story.
rm -rf "$tmp/game/session_logs"
start_xvfb 1920x1080
start_game "$game" >"$tmp/out" 2>"$tmp/err"
answer_until 2
# More presses, the last a moment before the display goes: whatever they
# did, the row must count what the answers log holds.
for _ in 1 2 3 4; do
  xdotool key --window "$window" space
  sleep 0.3
done
xdotool key --window "$window" space
sleep 0.05
stop_xvfb
wait_status "lost display after answers"
((status == 1)) || fail "lost display after answers: status $status ($(cat "$tmp/err"))"
session_row=$(grep ',stopped,' "$tmp/game/session_logs/$log_name") ||
  fail "lost display after answers: no stopped row ($(cat "$tmp/err"))"
IFS=, read -r _ _ started _ _ _ _ correct wrong _ <<<"$session_row"
answers=$(grep -c "^$started," "$tmp/game/session_logs/$trial_name" || true)
((answers >= 2 && answers == correct + wrong)) ||
  fail "lost display after answers: $answers answers logged, the session row counts $correct + $wrong"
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

# --- SIGTERM while the log is locked by another program ---------------------------
rm -rf "$tmp/game/session_logs"
mkdir -p "$tmp/game/session_logs"
: >"$tmp/game/session_logs/$log_name"
# The holder is the process itself (exec), so that killing it lets go, and
# keeps no stream of this script open.
(
  exec 9>>"$tmp/game/session_logs/$log_name"
  flock 9
  exec sleep 60
) </dev/null >/dev/null 2>&1 &
holder=$!
until ! flock -n "$tmp/game/session_logs/$log_name" true; do sleep 0.05; done
start_game "$game" >"$tmp/out" 2>"$tmp/err"
term_within_5s "locked log"
kill "$holder"
wait "$holder" 2>/dev/null || true
((status == 1)) || fail "locked log: status $status, not 1 ($(cat "$tmp/err"))"
grep -q 'a finished session could not be written.*locked.*,stopped,' "$tmp/err" ||
  fail "locked log: the row is not on standard error ($(cat "$tmp/err"))"
[[ ! -s $tmp/game/session_logs/$log_name ]] || fail "locked log: written through the lock"
passed=$((passed + 1))

# --- SIGTERM while the X server hangs -------------------------------------------
rm -rf "$tmp/game/session_logs"
start_game "$game" >"$tmp/out" 2>"$tmp/err"
kill -STOP "$xvfb_pid"
term_within_5s "hung display"
kill -CONT "$xvfb_pid"
((status == 0)) || fail "hung display: status $status ($(cat "$tmp/err"))"
(($(stopped_rows "$tmp/game/session_logs/$log_name") == 1)) ||
  fail "hung display: no stopped row ($(cat "$tmp/err"))"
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
