#!/usr/bin/env bash
# Installs the named Debian packages that are missing; does nothing (and needs
# no network) when all are present. The one place where the project's
# scripts install packages.
#
# On a fresh machine the package manager is often busy (automatic updates run
# at boot): this waits for its lock, saying so, instead of failing.
#   TAMSEL_APT_WAIT_SECONDS   how long to wait in all (default 900)
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../dev/script_help.sh"
help_if_asked "$0" "$@"
missing=()
for pkg in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
((${#missing[@]} == 0)) && exit 0
echo "Installing: ${missing[*]}" >&2
SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
wait_total=${TAMSEL_APT_WAIT_SECONDS:-900}
pause=$((wait_total < 10 ? 1 : 10))

# Runs an apt-get command; while another process holds apt's or dpkg's lock,
# waits and tries again. apt itself waits for dpkg's lock (DPkg::Lock::Timeout);
# the retry covers the package lists' lock, which that setting does not.
apt_waiting() {
  local waited=0 rc out
  out=$(mktemp)
  while true; do
    rc=0
    $SUDO apt-get -o DPkg::Lock::Timeout="$wait_total" "$@" 2>"$out" >&2 || rc=$?
    if ((rc == 0)) || ! grep -qiE 'could not get lock|unable to acquire|is another process using it' "$out"; then
      cat "$out" >&2
      rm -f "$out"
      return "$rc"
    fi
    if ((waited >= wait_total)); then
      cat "$out" >&2
      echo "The package manager stayed busy for ${wait_total} s; try again when it is done." >&2
      rm -f "$out"
      return "$rc"
    fi
    echo "Another program is installing packages; waiting for it to finish (${waited} s so far)..." >&2
    sleep "$pause"
    waited=$((waited + pause))
  done
}

# The package lists may be missing on a fresh machine; refresh them once.
if ! apt_waiting install -y -q --no-install-recommends "${missing[@]}"; then
  apt_waiting update -q
  apt_waiting install -y -q --no-install-recommends "${missing[@]}"
fi
