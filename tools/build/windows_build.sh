#!/usr/bin/env bash
# Cross-compiles the game for 64-bit Windows and packs the distribution:
#
#   build/windows/                 tamsel_54.exe, assets/, LICENSE-*.txt,
#                                  RESEARCH_BASIS.md, README.txt (in Korean, UTF-8)
#   build/tamsel_54-windows.zip    the same folder, zipped
#
#   tools/build/windows_build.sh          build and pack
#   tools/build/windows_build.sh --run    build, pack, and start the packed game under
#                                   Wine on the current display
#
# The folder is what `cmake --install --component game` stages (see
# cmake/install.cmake). The libraries come from tools/build/deps.sh windows (built
# once, then cached); the CMake build tree is build-windows/, configured with
# the tests too, so that tools/test/test_windows.sh shares it.
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."

run=0
case "${1:-}" in
    "") ;;
    --run) run=1 ;;
    *) echo "windows_build.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
esac

# shellcheck source=tools/build/build_lock.sh
. tools/build/build_lock.sh

tools/build/ensure_packages.sh zip
# Long the first time; deps.sh takes the build lock itself, step by step.
echo "== Libraries for Windows (tools/build/deps.sh windows)" >&2
prefix=$(tools/build/deps.sh windows | tail -n1)

build_dir=build-windows
# shellcheck source=tools/build/tree_for_prefix.sh
. tools/build/tree_for_prefix.sh
forget_tree_on_new_prefix "$build_dir" "$prefix"
echo "== Configuring $build_dir/" >&2
locked cmake -S . -B "$build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-toolchain.cmake" \
    -DTAMSEL_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/tools/test/wine_run.sh" \
    -DCMAKE_BUILD_TYPE=Release -DTAMSEL_WERROR=ON -DTAMSEL_TESTS=ON >/dev/null
echo "== Building the Windows program ($build_jobs jobs)" >&2
locked cmake --build "$build_dir" -j"$build_jobs" --target tamsel_54

# The distribution folder is made anew each time, so nothing stale travels;
# what it holds is the build's install rules (cmake/install.cmake). Packing
# takes this checkout's packing lock (not the machine's build lock), so that
# another run in this checkout never copies a half-made folder.
dist=build/windows
zip_file=build/tamsel_54-windows.zip
pack() {
    rm -rf "$dist"
    cmake --install "$build_dir" --prefix "$dist" --component game --strip >/dev/null
    rm -f "$zip_file"
    # Unpacks into a folder of its own; -X leaves out Unix owners and times.
    (cd build && rm -rf tamsel_54 && cp -r windows tamsel_54 &&
        zip -qrX "$(basename "$zip_file")" tamsel_54 && rm -rf tamsel_54)
}
with_lock "$windows_pack_lock" "this checkout's Windows packing lock" pack
echo "Packed: $dist/ and $zip_file ($(du -h "$zip_file" | cut -f1))" >&2

if ((run)); then
    [[ -n ${DISPLAY:-} ]] || { echo "windows_build.sh: no DISPLAY to show the game on" >&2; exit 1; }
    tools/build/ensure_packages.sh wine wine64
    # shellcheck source=tools/test/wine_env.sh
    . tools/test/wine_env.sh
    # A prefix of its own, so a test run at the same time does not meet it.
    tmp=$(mktemp -d)
    trap 'end_own_wine_prefix; rm -rf "$tmp"' EXIT
    use_own_wine_prefix "$tmp/prefix"
    cd "$dist"
    "$wine_loader" tamsel_54.exe
fi
