# shellcheck shell=bash
# The one build lock: every script that builds runs its compiler under it, so
# that two builds never share the machine's two cores. Source it, then
#
#   locked cmake --build ...
#
# TAMSEL_BUILD_LOCK names the lock file (default /tmp/tamsel_build.lock); an
# empty value means the caller holds it already.
build_lock=${TAMSEL_BUILD_LOCK-/tmp/tamsel_build.lock}
locked() {
  if [[ -n $build_lock ]]; then flock "$build_lock" "$@"; else "$@"; fi
}
