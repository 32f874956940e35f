# shellcheck shell=bash
# How the scripts share the machine: the job count, the locks and the signs
# of life during long steps. Source it, then
#
#   locked cmake --build build -j"$build_jobs" ...
#
# build_jobs is the one job count of every build and test run: TAMSEL_JOBS,
# a whole number of at least 1, or by default the machine's cores.
#
# The build lock is machine-wide on purpose: two builds never run at once,
# whichever checkouts they come from. TAMSEL_BUILD_LOCK names its file
# (default /tmp/tamsel_build.lock); an empty value means the caller holds it
# already. Locks that guard one checkout's folders live in that checkout, and
# those that guard a shared cache live in the cache (see with_lock).
#
# Whoever waits for a lock says so, naming the lock and the run that holds it
# (its process, its checkout, since when, its command), and says so again
# every minute; a step whose output goes to a log says every 30 s that it
# still runs (TAMSEL_HEARTBEAT_SECONDS).
build_lock=${TAMSEL_BUILD_LOCK-/tmp/tamsel_build.lock}
tamsel_checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# Guards build/windows/ and its zip while they are packed or copied.
# shellcheck disable=SC2034 # read by the Windows scripts
windows_pack_lock=$tamsel_checkout/build/.windows-pack.lock

build_jobs=${TAMSEL_JOBS:-$(nproc)}
if [[ ! $build_jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "TAMSEL_JOBS must be a whole number of jobs, at least 1 (it is '$build_jobs')" >&2
  exit 2
fi

# take_lock FILE WHAT: waits for the lock FILE (WHAT names it in messages),
# then notes this run as its holder in the file. The lock's descriptor is
# left in lock_fd; it is held until that descriptor is closed or the script
# ends. A lock this run holds already (TAMSEL_HELD_LOCKS) is not taken again.
take_lock() {
  local file=$1 what=$2 waited=0 patience=60 started=$SECONDS
  lock_fd=''
  [[ ":${TAMSEL_HELD_LOCKS:-}:" == *":$file:"* ]] && return 0
  mkdir -p "$(dirname "$file")"
  exec {lock_fd}>>"$file"
  if ! flock -n "$lock_fd"; then
    echo "Waiting for $what ($file), held by $(lock_holder "$file")" >&2
    until flock -w "$patience" "$lock_fd"; do
      waited=$((waited + patience))
      echo "Still waiting for $what after $waited s, held by $(lock_holder "$file")" >&2
    done
    echo "Done waiting for $what, after $((SECONDS - started)) s" >&2
  fi
  printf 'pid %s in %s since %s: %s\n' "$BASHPID" "$tamsel_checkout" "$(date +%T)" \
    "${lock_command:-${0##*/}}" >"$file" 2>/dev/null || true
}

# Who holds the lock FILE, as its holder noted it. A note whose process has
# ended is left from an earlier holder: the lock is then held by a run that
# notes nothing (an older script, or a plain flock).
lock_holder() {
  local holder pid
  holder=$(head -n1 "$1" 2>/dev/null) || true
  pid=${holder#pid }
  pid=${pid%% *}
  if [[ -n $holder && $pid =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null; then
    echo "$holder"
  else
    echo "a run that does not say who it is"
  fi
}

# with_lock FILE WHAT COMMAND...: runs COMMAND holding the lock FILE. The
# command does not inherit the lock's descriptor (a server it starts, such
# as wineserver, must not keep the lock), but knows that the lock is held,
# so the scripts it runs take it without waiting for themselves.
with_lock() {
  local file=$1 what=$2 lock_fd status=0
  shift 2
  lock_command="$*" take_lock "$file" "$what"
  if [[ -z $lock_fd ]]; then
    "$@" || status=$?
  else
    TAMSEL_HELD_LOCKS="${TAMSEL_HELD_LOCKS:-}:$file" "$@" {lock_fd}>&- || status=$?
    : >"$file" 2>/dev/null || true
    exec {lock_fd}>&-
  fi
  return "$status"
}

locked() {
  if [[ -n $build_lock ]]; then with_lock "$build_lock" "the build lock" "$@"; else "$@"; fi
}

# run_logged LABEL LOG COMMAND...: runs COMMAND with its output in LOG, and
# while it runs prints "LABEL: still running" every half minute.
run_logged() {
  local label=$1 log=$2 every=${TAMSEL_HEARTBEAT_SECONDS:-30} fd status waited=0 rc
  shift 2
  exec {fd}< <(
    rc=0
    "$@" >"$log" 2>&1 </dev/null || rc=$?
    echo "$rc"
  )
  while true; do
    rc=0
    read -r -t "$every" status <&"$fd" || rc=$?
    ((rc > 128)) || break
    waited=$((waited + every))
    echo "$label: still running after $waited s (output in $log)" >&2
  done
  exec {fd}<&-
  return "${status:-1}"
}
