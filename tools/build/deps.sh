#!/usr/bin/env bash
# Builds the libraries the game links for another target, from Debian's
# source packages (with Debian's patches), as static libraries installed into
# a cache folder outside the repository:
#
#   tools/build/deps.sh web        SDL2, FreeType and SDL2_ttf with Emscripten
#   tools/build/deps.sh windows    the same and SDL2main and GoogleTest (from the
#                            googletest package's /usr/src copy) with MinGW-w64
#
#   ${TAMSEL_DEPS_CACHE:-$HOME/.cache/tamsel_54}/<target>-<versions>/prefix
#
# The prefix path is the last line of stdout; everything else goes to stderr:
#
#   prefix=$(tools/build/deps.sh web | tail -n1)
#
# A second run with the same versions finds the stamp in the prefix and exits
# at once, without touching the network.
#
#   tools/build/deps.sh TARGET --refresh-sdl2-cache
#       also configures SDL2 without the saved check results (slow, ~5 min)
#       and rewrites the target's tools/sdl2_*_initial_cache.cmake from them.
#
# What differs between the targets is described in tools/build/deps/TARGET.sh.
#
# Environment:
#   TAMSEL_DEPS_CACHE      cache root (default $HOME/.cache/tamsel_54)
#   TAMSEL_BUILD_LOCK      lock file shared by every build on this machine
#                          (default /tmp/tamsel_build.lock); set it to an
#                          empty string when the caller already holds it.
#
# Every configure and compile runs under the build lock, at the lowest CPU
# priority, with TAMSEL_JOBS jobs (tools/build/build_lock.sh). The cache is
# shared by every checkout: two runs for the same versions wait for each
# other (the lock in the versions' folder), and the second one finds the
# prefix made. Never uses Emscripten's ports (-sUSE_SDL=2 and friends): they
# download from the internet, which this machine cannot reach.
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../dev/script_help.sh"
help_if_asked "$0" "$@"

# Keep stdout for the one line callers read; all chatter goes to stderr.
exec 3>&1 1>&2

tools_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck disable=SC2034  # read by tools/build/deps/windows.sh
repo_dir=$(cd "$tools_dir/../.." && pwd)

target=${1:-}
case $target in
    web | windows) shift ;;
    *) echo "deps.sh: name the target, web or windows (try --help)" >&2; exit 2 ;;
esac
refresh_sdl2_cache=0
for arg in "$@"; do
    case $arg in
        --refresh-sdl2-cache) refresh_sdl2_cache=1 ;;
        -h | --help) script_help "$tools_dir/deps.sh" >&3; exit 0 ;;
        *) echo "deps.sh: unknown argument: $arg" >&2; exit 2 ;;
    esac
done

started=$SECONDS
log() { printf '%s_deps [%3ds]: %s\n' "$target" "$((SECONDS - started))" "$*" >&2; }
die() { log "error: $*"; exit 1; }

# shellcheck source=tools/build/deb_sources.sh
. "$tools_dir/deb_sources.sh"
# shellcheck source=tools/build/build_lock.sh
. "$tools_dir/build_lock.sh"
# shellcheck source=tools/build/deps/web.sh
. "$tools_dir/deps/$target.sh"
initial_cache=$tools_dir/$target_initial_cache
cache_root=${TAMSEL_DEPS_CACHE:-$HOME/.cache/tamsel_54}

((EUID == 0)) || die "needs root (installs packages and adds an apt source)"

# --- 1. Tools and versions -----------------------------------------------------

install_missing "${target_packages[@]}" dpkg-dev cmake make xz-utils
target_setup
ensure_source_records libsdl2 libsdl2-ttf freetype

sdl2_version=$(source_version libsdl2)
ttf_version=$(source_version libsdl2-ttf)
freetype_version=$(source_version freetype)
target_versions

# Bump when the build flags change, so that an old prefix is not reused.
recipe=1
key="sdl2-${sdl2_version}_ttf-${ttf_version}_ft-${freetype_version}${target_key}_r${recipe}"
key=${key//[^A-Za-z0-9._+-]/.}
work=$cache_root/$target-$key
prefix=$work/prefix
stamp=$prefix/.tamsel-complete

use_built_prefix_or_lock "$work" "$prefix" "$stamp" "$refresh_sdl2_cache"

log "SDL2 $sdl2_version, SDL2_ttf $ttf_version, FreeType $freetype_version, $target_versions_note"
log "prefix: $prefix"

# --- 2. Sources --------------------------------------------------------------

downloads=$cache_root/downloads
fetch_sources "$downloads" "libsdl2=$sdl2_version" "libsdl2-ttf=$ttf_version" \
    "freetype=$freetype_version"

rm -rf "$work/src" "$work/build" "$prefix"
mkdir -p "$work/src" "$work/build"
extract_source "$downloads" "$(dsc_name libsdl2 "$sdl2_version")" "$work/src/sdl2"
extract_source "$downloads" "$(dsc_name libsdl2-ttf "$ttf_version")" "$work/src/ttf"
extract_source "$downloads" "$(dsc_name freetype "$freetype_version")" "$work/src/freetype"

# --- 3. Builds ----------------------------------------------------------------

target_prefix_args
common=("${target_cmake_args[@]}"
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DBUILD_SHARED_LIBS=OFF
)

# The output of each step goes to a log beside its build folder; while a step
# runs, a line every half minute says it is still running.
configure() {
    local src=$1 dir=$2
    shift 2
    locked run_logged "${target}_deps: configure ${dir##*/}" "$dir.configure.log" \
        nice -n 19 "${target_cmake[@]}" -S "$src" -B "$dir" "${common[@]}" "$@" ||
        { tail -n 40 "$dir.configure.log" >&2; die "configure failed for $src (log: $dir.configure.log)"; }
}

build_and_install() {
    local dir=$1
    locked run_logged "${target}_deps: build ${dir##*/}" "$dir.build.log" \
        nice -n 19 "${target_make[@]}" -C "$dir" -j"$build_jobs" ||
        { tail -n 40 "$dir.build.log" >&2; die "build failed in $dir (log: $dir.build.log)"; }
    "${target_make[@]}" -C "$dir" install >>"$dir.build.log" 2>&1 ||
        { tail -n 40 "$dir.build.log" >&2; die "install failed in $dir"; }
}

target_freetype_setup "$work/src/freetype"
log "FreeType: configure"
configure "$work/src/freetype" "$work/build/freetype" \
    -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
    -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
log "FreeType: build"
build_and_install "$work/build/freetype"

sdl2_flags=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF "${target_sdl2_flags[@]}")

# The saved check results are only valid for the SDL2 and the compiler they
# were taken with; the file's first line names them.
use_initial_cache=0
if [[ $refresh_sdl2_cache == 0 && -f $initial_cache ]]; then
    if [[ $(head -n1 "$initial_cache") == "$target_cache_header" ]]; then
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
    log "SDL2: configure (running every check, about 5 minutes)"
    configure "$work/src/sdl2" "$work/build/sdl2" "${sdl2_flags[@]}"
    if ((refresh_sdl2_cache)); then
        {
            echo "$target_cache_header"
            echo "# SDL2's configure check results for $target_compiler, saved by tools/build/deps.sh"
            echo "# $target --refresh-sdl2-cache and passed back with cmake -C: the configure"
            echo "# then takes seconds instead of minutes and writes the same SDL_config.h."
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

target_more_builds

for lib in libSDL2.a libSDL2_ttf.a libfreetype.a "${target_more_libs[@]}"; do
    [[ -f $prefix/lib/$lib ]] || die "missing $prefix/lib/$lib after the build"
done

# Build folders are large and no longer needed; the logs stay for reference.
mkdir -p "$work/logs"
mv "$work/build/"*.log "$work/logs/" 2>/dev/null || true
if ((refresh_sdl2_cache == 0)); then
    rm -rf "$work/build" "$work/src"
fi

{
    echo "sdl2=$sdl2_version"
    echo "sdl2-ttf=$ttf_version"
    echo "freetype=$freetype_version"
    printf '%s\n' "${target_stamp[@]}"
    echo "recipe=$recipe"
} >"$stamp"
log "done"
echo "$prefix" >&3
