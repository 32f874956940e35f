# shellcheck shell=bash
# Fetching Debian source packages, shared by the dependency scripts
# (tools/build/deps.sh). Source it from bash; the caller
# defines log MESSAGE and die MESSAGE first and sources
# tools/build/build_lock.sh (take_lock, with_lock).
#
#   ensure_source_records libsdl2 freetype ...
#   version=$(source_version libsdl2)
#   fetch_sources "$downloads" "libsdl2=$version" ...
#   extract_source "$downloads" "$(dsc_name libsdl2 "$version")" "$dest"
#
# The deb-src entry is derived at run time from the machine's own apt sources
# and written to /etc/apt/sources.list.d/tamsel-deb-src.sources; only that file
# is refreshed with apt-get update, and only when apt has no source records yet.

deb_src_file=/etc/apt/sources.list.d/tamsel-deb-src.sources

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

is_installed() {
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true) == installed ]]
}

# Installs the named packages that are missing, through the project's one
# installer (which waits while the package manager is busy).
install_missing() {
    "$(dirname "${BASH_SOURCE[0]}")/ensure_packages.sh" "$@"
}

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
    for pkg in "$@"; do
        [[ -n $(source_version "$pkg") ]] || return 1
    done
}

# Prints the machine's own binary entries for this release as deb-src entries
# in deb822 form. Reads deb822 (.sources) and one-line (.list) files alike;
# the archive addresses come from those files, never from this script.
derive_deb_src() {
    local codename files=()
    # shellcheck source=/dev/null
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

# Makes sure apt knows the source records of every named source package.
ensure_source_records() {
    have_source_records "$@" && return 0
    local entries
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
    have_source_records "$@" || die "still no source records for $*"
}

# The .dsc file name of a source package version; the file name drops the epoch.
dsc_name() { echo "${1}_${2#*:}.dsc"; }

# True when the .dsc and every file it lists are in the downloads folder.
source_downloaded() {
    local dsc=$1/$2 file
    [[ -f $dsc ]] || return 1
    # shellcheck disable=SC2013 # file names in a .dsc hold no spaces
    for file in $(awk '/^Files:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $3 }' "$dsc"); do
        [[ -f $1/$file ]] || return 1
    done
}

# fetch_sources DOWNLOADS NAME=VERSION...: downloads the source packages that
# are not complete in DOWNLOADS yet. Downloads are kept across versions and
# builds, so that a rebuild needs no network.
fetch_sources() {
    local downloads=$1 wanted missing=()
    shift
    mkdir -p "$downloads"
    for wanted in "$@"; do
        source_downloaded "$downloads" "$(dsc_name "${wanted%%=*}" "${wanted#*=}")" || missing+=("$wanted")
    done
    ((${#missing[@]})) || return 0
    log "downloading source packages: ${missing[*]}"
    # Every target's build shares the downloads; one fetches at a time. As
    # root, apt warns that _apt cannot write here and downloads unsandboxed.
    (cd "$downloads" && with_lock "$downloads/.lock" "the source downloads" \
        apt_retry apt-get source --download-only "${missing[@]}") ||
        die "apt-get source failed"
}

# extract_source DOWNLOADS DSC DEST: unpacks with Debian's patches applied.
extract_source() {
    log "extracting $2"
    # The signature cannot be checked without Debian's keyring for uploaders;
    # apt already checked the files against the signed archive index.
    dpkg-source -x "$1/$2" "$3" >/dev/null 2>"$3.extract.log" ||
        { cat "$3.extract.log" >&2; die "dpkg-source -x $2 failed"; }
}

# The results of SDL2's configure checks in a configured build folder, as
# `set(... CACHE INTERNAL "")` lines for cmake -C. They are the internal cache
# entries that are not CMake's own bookkeeping (CMAKE_*, _*, *-ADVANCED, the
# find_package messages), which hold paths of that build folder.
sdl2_check_results() {
    grep -E '^[A-Za-z][A-Za-z0-9_]*:INTERNAL=' "$1/CMakeCache.txt" |
        grep -vE '^(CMAKE_|FIND_PACKAGE_MESSAGE_DETAILS_)' | sort |
        sed -E 's/^([^:]*):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
}

# use_built_prefix_or_lock WORK PREFIX STAMP REFRESH: when PREFIX is complete
# (its STAMP exists) and no refresh was asked for, prints PREFIX on fd 3 and
# ends the script. Otherwise takes WORK's lock, so that two runs on the same
# versions do not trample each other's build folders: the second one waits
# and then finds the stamp.
use_built_prefix_or_lock() {
    local work=$1 prefix=$2 stamp=$3 refresh=$4
    if [[ -f $stamp && $refresh == 0 ]]; then
        log "up to date"
        echo "$prefix" >&3
        exit 0
    fi
    take_lock "$work/.lock" "the dependency build of ${work##*/}"
    if [[ -f $stamp && $refresh == 0 ]]; then
        log "built by another run meanwhile"
        echo "$prefix" >&3
        exit 0
    fi
}
