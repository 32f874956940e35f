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
initial_cache=$tools_dir/sdl2_emscripten_initial_cache.cmake
cache_root=${TAMSEL_DEPS_CACHE:-$HOME/.cache/tamsel_54}
build_lock=${TAMSEL_BUILD_LOCK-/tmp/tamsel_build.lock}
deb_src_file=/etc/apt/sources.list.d/tamsel-deb-src.sources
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

# apt and dpkg have their own locks; when another process holds them, wait
# and try again instead of failing.
apt_retry() {
    local attempt out rc
    out=$(mktemp)
    for attempt in $(seq 1 60); do
        rc=0
        "$@" 2>"$out" || rc=$?
        cat "$out" >&2
        if ((rc == 0)) ||
            ! grep -qiE 'could not get lock|unable to acquire|is another process using it' "$out"; then
            rm -f "$out"
            return "$rc"
        fi
        log "apt is busy (attempt $attempt), waiting 10 s"
        sleep 10
    done
    rm -f "$out"
    return 1
}

((EUID == 0)) || die "needs root (installs packages and adds an apt source)"

# --- 1. Tools ------------------------------------------------------------

is_installed() {
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true) == installed ]]
}

needed=(emscripten dpkg-dev cmake make xz-utils)
missing=()
for pkg in "${needed[@]}"; do
    is_installed "$pkg" || missing+=("$pkg")
done
if ((${#missing[@]})); then
    log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt_retry apt-get install -y --no-install-recommends \
        -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi

# Debian's emcc needs Debian's node modules (acorn) at -O1 and above; the
# machine's node may not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- 2. Source records -----------------------------------------------------

# The highest version among the source records of a source package, or
# nothing when apt has no deb-src entry for it yet.
source_version() {
    local best='' v
    while read -r v; do
        if [[ -z $best ]] || dpkg --compare-versions "$v" gt "$best"; then
            best=$v
        fi
    done < <(apt-cache showsrc --only-source "$1" 2>/dev/null | awk '$1 == "Version:" { print $2 }')
    echo "$best"
}

have_source_records() {
    local pkg
    for pkg in libsdl2 libsdl2-ttf freetype; do
        [[ -n $(source_version "$pkg") ]] || return 1
    done
}

# Prints the machine's own binary entries for this release as deb-src entries
# in deb822 form. Reads deb822 (.sources) and one-line (.list) files alike;
# the archive addresses come from those files, never from this script.
derive_deb_src() {
    local codename files=()
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [[ -n $codename ]] || die "no VERSION_CODENAME in /etc/os-release"
    [[ -f /etc/apt/sources.list ]] && files+=(/etc/apt/sources.list)
    local f
    for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [[ -f $f && $f != "$deb_src_file" ]] && files+=("$f")
    done
    ((${#files[@]})) || die "no apt sources found"
    for f in "${files[@]}"; do
        if [[ $f == *.sources ]]; then
            # One stanza per paragraph; keep the fields, swap the type.
            awk -v codename="$codename" '
                BEGIN { RS = ""; FS = "\n" }
                {
                    types = ""; suites = ""; enabled = "yes"; body = ""
                    for (i = 1; i <= NF; i++) {
                        line = $i
                        if (line ~ /^#/) continue
                        if (line ~ /^[Tt]ypes:/) { types = line; sub(/^[^:]*:[ \t]*/, "", types); continue }
                        if (line ~ /^[Ee]nabled:/) { enabled = tolower(line); sub(/^[^:]*:[ \t]*/, "", enabled) }
                        if (line ~ /^[Ss]uites:/) { suites = line; sub(/^[^:]*:[ \t]*/, "", suites) }
                        body = body line "\n"
                    }
                    if (enabled == "no" || (" " types " ") !~ / deb /) next
                    n = split(suites, s, /[ \t]+/); ok = n > 0
                    for (j = 1; j <= n; j++)
                        if (s[j] != codename && index(s[j], codename "-") != 1) ok = 0
                    if (ok) printf "Types: deb-src\n%s\n", body
                }' "$f"
        else
            # deb [options] uri suite components...
            awk -v codename="$codename" '
                $1 != "deb" { next }
                {
                    opts = ""; k = 2
                    if ($2 ~ /^\[/) {
                        while (k <= NF) { opts = opts " " $k; if ($k ~ /\]$/) { k++; break } k++ }
                    }
                    uri = $k; suite = $(k + 1); comps = ""
                    for (j = k + 2; j <= NF; j++) { if ($j ~ /^#/) break; comps = comps (comps ? " " : "") $j }
                    if (suite != codename && index(suite, codename "-") != 1) next
                    printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uri, suite, comps
                    gsub(/[\[\]]/, "", opts)
                    m = split(opts, o, /[ \t]+/)
                    for (j = 1; j <= m; j++) {
                        if (o[j] ~ /^signed-by=/) { v = o[j]; sub(/^[^=]*=/, "", v); printf "Signed-By: %s\n", v }
                        if (o[j] ~ /^trusted=/)   { v = o[j]; sub(/^[^=]*=/, "", v); printf "Trusted: %s\n", v }
                    }
                    printf "\n"
                }' "$f"
        fi
    done
}

if ! have_source_records; then
    entries=$(derive_deb_src)
    [[ -n $entries ]] || die "found no Debian entries in the apt sources to derive deb-src from"
    if [[ ! -f $deb_src_file ]] || [[ $(cat "$deb_src_file") != "$entries" ]]; then
        log "adding deb-src entries in $deb_src_file"
        printf '%s\n' "$entries" >"$deb_src_file"
    fi
    # Refresh only our own entries: other sources stay as they are, and a
    # source the machine cannot reach does not get in the way.
    log "apt-get update (source indexes only)"
    apt_retry apt-get update -o Dir::Etc::SourceList="$deb_src_file" \
        -o Dir::Etc::SourceParts=/nonexistent -o APT::Get::List-Cleanup=0 \
        || die "apt-get update failed"
    have_source_records || die "still no source records for libsdl2, libsdl2-ttf, freetype"
fi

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

if [[ -f $stamp && $refresh_sdl2_cache == 0 ]]; then
    log "up to date"
    echo "$prefix" >&3
    exit 0
fi

mkdir -p "$work"
# Two runs of this script on the same versions would trample each other's
# build folders: the second one waits here and then finds the stamp.
exec 9>"$work/.lock"
flock 9
if [[ -f $stamp && $refresh_sdl2_cache == 0 ]]; then
    log "built by another run meanwhile"
    echo "$prefix" >&3
    exit 0
fi

log "SDL2 $sdl2_version, SDL2_ttf $ttf_version, FreeType $freetype_version, Emscripten $emscripten_version"
log "prefix: $prefix"

# --- 4. Sources --------------------------------------------------------------

# Downloads are kept across versions and builds: a rebuild needs no network.
downloads=$cache_root/downloads
mkdir -p "$downloads"

dsc_name() { echo "${1}_${2#*:}.dsc"; }  # the file name drops the epoch
sdl2_dsc=$(dsc_name libsdl2 "$sdl2_version")
ttf_dsc=$(dsc_name libsdl2-ttf "$ttf_version")
freetype_dsc=$(dsc_name freetype "$freetype_version")

# True when the .dsc and every file it lists are in the downloads folder.
downloaded() {
    local dsc=$downloads/$1 file
    [[ -f $dsc ]] || return 1
    for file in $(awk '/^Files:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $3 }' "$dsc"); do
        [[ -f $downloads/$file ]] || return 1
    done
}

if ! downloaded "$sdl2_dsc" || ! downloaded "$ttf_dsc" || ! downloaded "$freetype_dsc"; then
    log "downloading source packages"
    # As root, apt warns that _apt cannot write here and downloads unsandboxed.
    (cd "$downloads" && apt_retry apt-get source --download-only \
        "libsdl2=$sdl2_version" "libsdl2-ttf=$ttf_version" "freetype=$freetype_version")
fi

rm -rf "$work/src" "$work/build" "$prefix"
mkdir -p "$work/src" "$work/build"
extract() {
    log "extracting $1"
    # The signature cannot be checked without Debian's keyring for uploaders;
    # apt already checked the files against the signed archive index.
    dpkg-source -x "$downloads/$1" "$work/src/$2" >/dev/null 2>"$work/src/$2.extract.log" ||
        { cat "$work/src/$2.extract.log" >&2; die "dpkg-source -x $1 failed"; }
}
extract "$sdl2_dsc" sdl2
extract "$ttf_dsc" ttf
extract "$freetype_dsc" freetype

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
            # Results of check_* calls are the internal cache entries that
            # are not CMake's own bookkeeping (CMAKE_*, _*, *-ADVANCED, the
            # find_package messages), which hold paths of this build folder.
            grep -E '^[A-Za-z][A-Za-z0-9_]*:INTERNAL=' "$work/build/sdl2/CMakeCache.txt" |
                grep -vE '^(CMAKE_|FIND_PACKAGE_MESSAGE_DETAILS_)' | sort |
                sed -E 's/^([^:]*):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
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
