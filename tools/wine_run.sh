#!/usr/bin/env bash
# Runs a Windows program under Wine in our own prefix (see tools/wine_env.sh);
# the tests' CMAKE_CROSSCOMPILING_EMULATOR. Exits with the program's status.
set -euo pipefail
# shellcheck source=tools/wine_env.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
prepare_wine_prefix
exec "$wine_loader" "$@"
