#!/usr/bin/env bash
# Builds the browser copies of SDL2, FreeType and SDL2_ttf with Emscripten,
# from Debian's source packages (with Debian's patches), as static libraries
# installed into a cache folder outside the repository:
#
#   ${TAMSEL_DEPS_CACHE:-$HOME/.cache/tamsel_54}/web-<versions>/prefix
#
# The prefix path is the last line of stdout; everything else goes to stderr:
#
#   prefix=$(tools/web_deps.sh | tail -n1)
#
# A second run with the same versions finds the stamp in the prefix and exits
# at once, without touching the network.
#
#   tools/web_deps.sh --refresh-sdl2-cache
#       also configures SDL2 without the saved check results (slow, ~5 min)
#       and rewrites tools/sdl2_emscripten_initial_cache.cmake from them.
#
# Environment:
#   TAMSEL_DEPS_CACHE      cache root (default $HOME/.cache/tamsel_54)
#   TAMSEL_BUILD_LOCK      lock file shared by every build on this machine
#                          (default /tmp/tamsel_build.lock); set it to an
#                          empty string when the caller already holds it.
#
# Never uses Emscripten's ports (-sUSE_SDL=2 and friends): they download from
# the internet, which this machine cannot reach.
set -euo pipefail

# Keep stdout for the one line callers read; all chatter goes to stderr.
exec 3>&1 1>&2

tools_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/deb_sources.sh
. "$tools_dir/deb_sources.sh"
initial_cache=$tools_dir/sdl2_emscripten_initial_cache.cmake
cache_root=${TAMSEL_DEPS_CACHE:-$HOME/.cache/tamsel_54}
build_lock=${TAMSEL_BUILD_LOCK-/tmp/tamsel_build.lock}
# Bump when the build flags below change, so that an old prefix is not reused.
recipe=1

refresh_sdl2_cache=0
for arg in "$@"; do
    case $arg in
        --refresh-sdl2-cache) refresh_sdl2_cache=1 ;;
        -h|--help) sed -n '2,26p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&3; exit 0 ;;
        *) echo "web_deps: unknown argument: $arg" >&2; exit 2 ;;
    esac
done

started=$SECONDS
log() { printf 'web_deps [%3ds]: %s\n' "$((SECONDS - started))" "$*" >&2; }
die() { log "error: $*"; exit 1; }

# Heavy steps (configure, compile) take the machine-wide build lock so that
# only one build runs at a time on this 2-core machine.
heavy() {
    if [[ -n $build_lock ]]; then
        flock "$build_lock" "$@"
    else
        "$@"
    fi
}

((EUID == 0)) || die "needs root (installs packages and adds an apt source)"

# --- 1. Tools ------------------------------------------------------------

install_missing emscripten dpkg-dev cmake make xz-utils

# Debian's emcc needs Debian's node modules (acorn) at -O1 and above; the
# machine's node may not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- 2. Source records -----------------------------------------------------

ensure_source_records libsdl2 libsdl2-ttf freetype

# --- 3. Versions and the prefix --------------------------------------------

sdl2_version=$(source_version libsdl2)
ttf_version=$(source_version libsdl2-ttf)
freetype_version=$(source_version freetype)
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)

key="sdl2-${sdl2_version}_ttf-${ttf_version}_ft-${freetype_version}_em-${emscripten_version}_r${recipe}"
key=${key//[^A-Za-z0-9._+-]/.}
work=$cache_root/web-$key
prefix=$work/prefix
stamp=$prefix/.tamsel-complete

use_built_prefix_or_lock "$work" "$prefix" "$stamp" "$refresh_sdl2_cache"

log "SDL2 $sdl2_version, SDL2_ttf $ttf_version, FreeType $freetype_version, Emscripten $emscripten_version"
log "prefix: $prefix"

# --- 4. Sources --------------------------------------------------------------

downloads=$cache_root/downloads
fetch_sources "$downloads" "libsdl2=$sdl2_version" "libsdl2-ttf=$ttf_version" \
    "freetype=$freetype_version"

rm -rf "$work/src" "$work/build" "$prefix"
mkdir -p "$work/src" "$work/build"
extract_source "$downloads" "$(dsc_name libsdl2 "$sdl2_version")" "$work/src/sdl2"
extract_source "$downloads" "$(dsc_name libsdl2-ttf "$ttf_version")" "$work/src/ttf"
extract_source "$downloads" "$(dsc_name freetype "$freetype_version")" "$work/src/freetype"

# --- 5. Builds ----------------------------------------------------------------

common=(
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DBUILD_SHARED_LIBS=OFF
    # Emscripten's toolchain file only searches the sysroot; ours comes first.
    -DCMAKE_FIND_ROOT_PATH="$prefix"
    -DCMAKE_PREFIX_PATH="$prefix"
)

build_and_install() {
    local dir=$1
    heavy emmake make -C "$dir" -j2 >"$dir.build.log" 2>&1 ||
        { tail -n 40 "$dir.build.log" >&2; die "build failed in $dir (log: $dir.build.log)"; }
    emmake make -C "$dir" install >>"$dir.build.log" 2>&1 ||
        { tail -n 40 "$dir.build.log" >&2; die "install failed in $dir"; }
}

configure() {
    local src=$1 dir=$2
    shift 2
    heavy emcmake cmake -S "$src" -B "$dir" "${common[@]}" "$@" >"$dir.configure.log" 2>&1 ||
        { tail -n 40 "$dir.configure.log" >&2; die "configure failed for $src (log: $dir.configure.log)"; }
}

log "FreeType: configure"
configure "$work/src/freetype" "$work/build/freetype" \
    -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
    -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
log "FreeType: build"
build_and_install "$work/build/freetype"

sdl2_flags=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF)

# The saved check results are only valid for the SDL2 and Emscripten they
# were taken with; the file's first line names both.
cache_header="# sdl2=$sdl2_version emscripten=$emscripten_version"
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
    log "SDL2: configure (running every check, about 5 minutes)"
    configure "$work/src/sdl2" "$work/build/sdl2" "${sdl2_flags[@]}"
    if ((refresh_sdl2_cache)); then
        save_initial_cache() {
            echo "$cache_header"
            echo "# SDL2's configure check results for Emscripten, saved by tools/web_deps.sh"
            echo "# --refresh-sdl2-cache and passed back with cmake -C: the configure then"
            echo "# takes seconds instead of minutes and writes the same SDL_config.h."
            sdl2_check_results "$work/build/sdl2"
        }
        save_initial_cache >"$initial_cache"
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

for lib in libSDL2.a libSDL2_ttf.a libfreetype.a; do
    [[ -f $prefix/lib/$lib ]] || die "missing $prefix/lib/$lib after the build"
done

# Build folders are large and no longer needed; the logs stay for reference.
mkdir -p "$work/logs"
mv "$work/build/"*.log "$work/logs/" 2>/dev/null || true
if ((refresh_sdl2_cache == 0)); then
    rm -rf "$work/build" "$work/src"
fi

cat >"$stamp" <<EOF
sdl2=$sdl2_version
sdl2-ttf=$ttf_version
freetype=$freetype_version
emscripten=$emscripten_version
recipe=$recipe
EOF
log "done"
echo "$prefix" >&3
