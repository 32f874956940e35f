# shellcheck shell=bash
# Starting and stopping a private X server (Xvfb) for scripts and tests.
# Source it; the caller defines fail MESSAGE first.
#
#   start_xvfb 1920x1080     sets DISPLAY and xvfb_pid
#   stop_xvfb
#   trap xvfb_cleanup EXIT   at the end: kills the program in game_pid (if
#                            any), stops the server, removes the folder tmp
#
# The server picks a free display number itself (-displayfd), so two runs
# never collide.

xvfb_pid=''
game_pid=''

start_xvfb() {
  local size=$1 number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$number_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [[ -s $number_file ]] && break
    sleep 0.1
  done
  [[ -s $number_file ]] || { rm -f "$number_file"; fail "Xvfb did not start"; }
  DISPLAY=:$(head -n1 "$number_file")
  export DISPLAY
  rm -f "$number_file"
}

stop_xvfb() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    # A server stopped on purpose (a test of a hung display) takes the
    # signal only once it runs again.
    kill -CONT "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=''
}

xvfb_cleanup() {
  if [[ -n $game_pid ]]; then kill "$game_pid" 2>/dev/null || true; fi
  stop_xvfb
  if [[ -n ${tmp:-} ]]; then rm -rf "$tmp"; fi
}
