#!/usr/bin/env bash
# Builds the game and starts it.
#   ./play.sh           the desktop game (build/bin/tamsel_54)
#   ./play.sh --web     the browser build, served on 127.0.0.1
#   ./play.sh --windows the Windows build, packed into build/windows/ and
#                       started under Wine (tools/build/windows_build.sh --run)
#   ./play.sh --help    this text
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/tools/dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")"
# shellcheck source=tools/build/build_lock.sh
. tools/build/build_lock.sh

mode=desktop
case "${1:-}" in
  "") ;;
  --web) mode=web ;;
  --windows) mode=windows ;;
  *) echo "play.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
esac

if [[ $mode == desktop ]]; then
  echo "== Packages the build needs" >&2
  mapfile -t native_packages <tools/build/native_packages.txt
  tools/build/ensure_packages.sh "${native_packages[@]}"
  echo "== Configuring build/" >&2
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAMSEL_TESTS=OFF >/dev/null
  echo "== Building the game ($build_jobs jobs)" >&2
  locked cmake --build build -j"$build_jobs" --target tamsel_54
  echo "== Starting build/bin/tamsel_54" >&2
  exec build/bin/tamsel_54
elif [[ $mode == web ]]; then
  exec tools/build/web_build.sh --serve
else
  exec tools/build/windows_build.sh --run
fi
