#!/usr/bin/env bash
# The package installer, run against stand-ins for dpkg-query and apt-get:
# nothing happens when every package is there; a busy package manager is
# waited for, with a message, and apt is asked to wait for dpkg's lock.
set -euo pipefail
script="$(cd "$(dirname "$0")/.." && pwd)/tools/build/ensure_packages.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

mkdir "$tmp/bin"
# dpkg-query: the packages named in $tmp/installed are installed.
cat >"$tmp/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
pkg=${!#}
grep -qx "$pkg" "$FAKE_DIR/installed" && printf 'install ok installed'
FAKE
# apt-get: says the lock is held for the first $FAKE_BUSY calls, then works.
cat >"$tmp/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_DIR/calls"
count=$(wc -l <"$FAKE_DIR/calls")
if ((count <= FAKE_BUSY)); then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  exit 100
fi
FAKE
cat >"$tmp/bin/sudo" <<'FAKE'
#!/usr/bin/env bash
exec "$@"
FAKE
chmod +x "$tmp/bin/"*
export PATH="$tmp/bin:$PATH" FAKE_DIR=$tmp TAMSEL_APT_WAIT_SECONDS=3

echo present >"$tmp/installed"
: >"$tmp/calls"
FAKE_BUSY=0 "$script" present 2>"$tmp/err"
[[ ! -s $tmp/calls ]] || fail "apt-get ran although the package is installed"

: >"$tmp/calls"
FAKE_BUSY=2 "$script" present missing 2>"$tmp/err" || fail "a busy package manager was not waited for: $(cat "$tmp/err")"
grep -q 'waiting for it to finish' "$tmp/err" || fail "no message while waiting: $(cat "$tmp/err")"
(($(wc -l <"$tmp/calls") == 3)) || fail "expected 3 apt-get calls: $(cat "$tmp/calls")"
grep -q -- '-o DPkg::Lock::Timeout=3 install -y -q --no-install-recommends missing$' "$tmp/calls" ||
  fail "apt-get was not asked to wait for dpkg's lock: $(cat "$tmp/calls")"
! grep -q ' present' "$tmp/calls" || fail "an installed package was installed again"

: >"$tmp/calls"
if FAKE_BUSY=100 "$script" missing 2>"$tmp/err"; then fail "a lock held for ever was reported as success"; fi
grep -q 'stayed busy' "$tmp/err" || fail "no message when giving up: $(cat "$tmp/err")"
echo "ensure_packages: all cases passed"
