#!/usr/bin/env bash
# Runs a Windows program under Wine (see tools/test/wine_env.sh); the tests'
# CMAKE_CROSSCOMPILING_EMULATOR. Exits with the program's status. Under
# tools/test/test_windows.sh it runs in that run's prefix; started any other way
# it makes a prefix of its own for the one program and removes it after.
set -euo pipefail
# shellcheck source=tools/test/wine_env.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
if [[ -n ${TAMSEL_WINE_RUN:-} ]]; then
    WINEPREFIX=$TAMSEL_WINE_RUN exec "$wine_loader" "$@"
fi
tmp=$(mktemp -d)
trap 'end_own_wine_prefix; rm -rf "$tmp"' EXIT
use_own_wine_prefix "$tmp/prefix"
status=0
"$wine_loader" "$@" || status=$?
exit "$status"
