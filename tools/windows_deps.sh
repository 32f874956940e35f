#!/usr/bin/env bash
# Builds the Windows copies of FreeType, SDL2 (with SDL2main), SDL2_ttf and
# GoogleTest with Debian's MinGW-w64, from Debian's source packages (with
# Debian's patches; GoogleTest from the googletest package's /usr/src copy),
# as static libraries installed into a cache folder outside the repository:
#
#   ${TAMSEL_DEPS_CACHE:-$HOME/.cache/tamsel_54}/windows-<versions>/prefix
#
# The prefix path is the last line of stdout; everything else goes to stderr:
#
#   prefix=$(tools/windows_deps.sh | tail -n1)
#
# A second run with the same versions finds the stamp in the prefix and exits
# at once, without touching the network.
#
#   tools/windows_deps.sh --refresh-sdl2-cache
#       also configures SDL2 without the saved check results (slow, ~5 min)
#       and rewrites tools/sdl2_mingw_initial_cache.cmake from them.
#
# Environment:
#   TAMSEL_DEPS_CACHE      cache root (default $HOME/.cache/tamsel_54)
#
# The builds run at the lowest CPU priority (nice 19) and do not take the
# machine's build lock: they are long, and the lock is for the game's builds.
set -euo pipefail

# Keep stdout for the one line callers read; all chatter goes to stderr.
exec 3>&1 1>&2

tools_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(dirname "$tools_dir")
# shellcheck source=tools/deb_sources.sh
. "$tools_dir/deb_sources.sh"
initial_cache=$tools_dir/sdl2_mingw_initial_cache.cmake
toolchain=$repo_dir/cmake/mingw-w64-toolchain.cmake
cache_root=${TAMSEL_DEPS_CACHE:-$HOME/.cache/tamsel_54}
gtest_src=/usr/src/googletest
# Bump when the build flags below change, so that an old prefix is not reused.
recipe=1

refresh_sdl2_cache=0
for arg in "$@"; do
    case $arg in
        --refresh-sdl2-cache) refresh_sdl2_cache=1 ;;
        -h|--help) sed -n '2,24p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&3; exit 0 ;;
        *) echo "windows_deps: unknown argument: $arg" >&2; exit 2 ;;
    esac
done

started=$SECONDS
log() { printf 'windows_deps [%3ds]: %s\n' "$((SECONDS - started))" "$*" >&2; }
die() { log "error: $*"; exit 1; }

((EUID == 0)) || die "needs root (installs packages and adds an apt source)"

# --- 1. Tools ------------------------------------------------------------

install_missing gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    mingw-w64-x86-64-dev googletest dpkg-dev cmake make xz-utils

# --- 2. Source records and versions ------------------------------------------

ensure_source_records libsdl2 libsdl2-ttf freetype

sdl2_version=$(source_version libsdl2)
ttf_version=$(source_version libsdl2-ttf)
freetype_version=$(source_version freetype)
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
gcc_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
crt_version=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)

key="sdl2-${sdl2_version}_ttf-${ttf_version}_ft-${freetype_version}_gtest-${gtest_version}"
key+="_gcc-${gcc_version}_crt-${crt_version}_r${recipe}"
key=${key//[^A-Za-z0-9._+-]/.}
work=$cache_root/windows-$key
prefix=$work/prefix
stamp=$prefix/.tamsel-complete

use_built_prefix_or_lock "$work" "$prefix" "$stamp" "$refresh_sdl2_cache"

log "SDL2 $sdl2_version, SDL2_ttf $ttf_version, FreeType $freetype_version, GoogleTest $gtest_version"
log "MinGW-w64 gcc $gcc_version, runtime $crt_version"
log "prefix: $prefix"

# --- 3. Sources --------------------------------------------------------------

downloads=$cache_root/downloads
fetch_sources "$downloads" "libsdl2=$sdl2_version" "libsdl2-ttf=$ttf_version" \
    "freetype=$freetype_version"

rm -rf "$work/src" "$work/build" "$prefix"
mkdir -p "$work/src" "$work/build"
extract_source "$downloads" "$(dsc_name libsdl2 "$sdl2_version")" "$work/src/sdl2"
extract_source "$downloads" "$(dsc_name libsdl2-ttf "$ttf_version")" "$work/src/ttf"
extract_source "$downloads" "$(dsc_name freetype "$freetype_version")" "$work/src/freetype"

# --- 4. Builds ----------------------------------------------------------------

common=(
    -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DTAMSEL_WINDOWS_PREFIX="$prefix"
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DBUILD_SHARED_LIBS=OFF
)

configure() {
    local src=$1 dir=$2
    shift 2
    nice -n 19 cmake -S "$src" -B "$dir" "${common[@]}" "$@" >"$dir.configure.log" 2>&1 ||
        { tail -n 40 "$dir.configure.log" >&2; die "configure failed for $src (log: $dir.configure.log)"; }
}

build_and_install() {
    local dir=$1
    nice -n 19 make -C "$dir" -j2 >"$dir.build.log" 2>&1 ||
        { tail -n 40 "$dir.build.log" >&2; die "build failed in $dir (log: $dir.build.log)"; }
    make -C "$dir" install >>"$dir.build.log" 2>&1 ||
        { tail -n 40 "$dir.build.log" >&2; die "install failed in $dir"; }
}

log "FreeType: configure"
configure "$work/src/freetype" "$work/build/freetype" \
    -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
    -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
log "FreeType: build"
build_and_install "$work/build/freetype"

sdl2_flags=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF)

# The saved check results are only valid for the SDL2, compiler and Windows
# headers they were taken with; the file's first line names all three.
cache_header="# sdl2=$sdl2_version mingw-gcc=$gcc_version mingw-crt=$crt_version"
use_initial_cache=0
if [[ $refresh_sdl2_cache == 0 && -f $initial_cache ]]; then
    if [[ $(head -n1 "$initial_cache") == "$cache_header" ]]; then
        use_initial_cache=1
    else
        log "warning: $initial_cache was saved for other versions; configuring SDL2 the slow way"
        log "         (run with --refresh-sdl2-cache to save new results)"
    fi
fi

if ((use_initial_cache)); then
    log "SDL2: configure (saved check results)"
    configure "$work/src/sdl2" "$work/build/sdl2" -C "$initial_cache" "${sdl2_flags[@]}"
else
    log "SDL2: configure (running every check, about 4 minutes)"
    configure "$work/src/sdl2" "$work/build/sdl2" "${sdl2_flags[@]}"
    if ((refresh_sdl2_cache)); then
        {
            echo "$cache_header"
            echo "# SDL2's configure check results for MinGW-w64, saved by tools/windows_deps.sh"
            echo "# --refresh-sdl2-cache and passed back with cmake -C: the configure then"
            echo "# takes seconds instead of minutes and writes the same SDL_config.h."
            sdl2_check_results "$work/build/sdl2"
        } >"$initial_cache"
        log "saved $(($(wc -l <"$initial_cache") - 4)) check results in $initial_cache"
    fi
fi
log "SDL2: build"
build_and_install "$work/build/sdl2"

log "SDL2_ttf: configure"
configure "$work/src/ttf" "$work/build/ttf" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
log "SDL2_ttf: build"
build_and_install "$work/build/ttf"

# GoogleTest's own source tree is read-only under /usr/src; it builds out of tree.
log "GoogleTest: configure"
configure "$gtest_src" "$work/build/googletest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
log "GoogleTest: build"
build_and_install "$work/build/googletest"

for lib in libSDL2.a libSDL2main.a libSDL2_ttf.a libfreetype.a libgtest.a libgtest_main.a; do
    [[ -f $prefix/lib/$lib ]] || die "missing $prefix/lib/$lib after the build"
done

# Build folders are large and no longer needed; the logs stay for reference.
mkdir -p "$work/logs"
mv "$work/build/"*.log "$work/logs/" 2>/dev/null || true
if ((refresh_sdl2_cache == 0)); then
    rm -rf "$work/build" "$work/src"
fi

cat >"$stamp" <<STAMP
sdl2=$sdl2_version
sdl2-ttf=$ttf_version
freetype=$freetype_version
googletest=$gtest_version
mingw-gcc=$gcc_version
mingw-crt=$crt_version
recipe=$recipe
STAMP
log "done"
echo "$prefix" >&3
