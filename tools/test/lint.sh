#!/usr/bin/env bash
# Checks the sources' form, run first by ./test.sh: clang-format (the style
# in .clang-format) over every C and C++ file, shellcheck, following sourced
# files, over every shell script, and the libraries' directions
# (tools/test/check_layers.py: every include in the direction
# cmake/layers.cmake allows). Prints each file that fails; fix the C++ ones
# with `clang-format -i FILE`.
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."
tools/build/ensure_packages.sh clang-format shellcheck

# Build trees, the browser tests' modules and vendored code are not ours to
# format.
ours() {
  find . \( -path './build*' -o -path './.git' -o -name node_modules -o -name vendor \) -prune \
    -o -type f "$@" -print | sort
}
mapfile -t sources < <(ours \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \))
mapfile -t scripts < <(
  ours -name '*.sh'
  # Scripts without the ending, known by their first line.
  # shellcheck disable=SC2016 # the inner shell expands $1
  ours ! -name '*.*' -exec sh -c 'head -n1 "$1" | grep -qE "^#!.*(bash|/sh)"' _ {} \;
)

status=0
echo "== clang-format: ${#sources[@]} files" >&2
clang-format --dry-run --Werror "${sources[@]}" || status=1
echo "== shellcheck: ${#scripts[@]} scripts" >&2
shellcheck -x "${scripts[@]}" || status=1
/usr/bin/python3 tools/test/check_layers.py . || status=1
exit "$status"
