# shellcheck shell=bash
# Wine set-up shared by the Windows scripts. Source it from bash. It never
# touches ~/.wine, and no two runs share a prefix (nor so a wineserver: there
# is one per prefix), so that two test runs at once do not meet. Our template,
#
#   ${TAMSEL_DEPS_CACHE:-$HOME/.cache/tamsel_54}/wine-<wine version>
#
# is made once and never run in afterwards; each run works in a copy:
#
#   use_own_wine_prefix DIR    copies the template to DIR (about 2 s) and
#                              exports WINEPREFIX=DIR to the programs the run
#                              starts (TAMSEL_WINE_RUN=DIR tells
#                              tools/test/wine_run.sh to run in it too)
#   end_own_wine_prefix        ends the run's wineserver; then remove DIR
#
# 64-bit, quiet, without the Mono and Gecko install dialogs, and with Wine's
# X11 driver set to unmanaged windows (Managed=N): without a window manager a
# managed window takes about two seconds to be destroyed.

# shellcheck source=tools/build/build_lock.sh
. "$(dirname "${BASH_SOURCE[0]}")/../build/build_lock.sh"

wine_loader=/usr/lib/wine/wine64
[[ -x $wine_loader ]] || wine_loader=$(command -v wine64 || command -v wine || true)

export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
wine_template=${TAMSEL_DEPS_CACHE:-$HOME/.cache/tamsel_54}/wine-$(dpkg-query -W -f='${Version}' wine64 2>/dev/null || echo unknown)
wine_template=${wine_template//[^A-Za-z0-9._+\/-]/.}

# Creates the template once (about 15 s); later calls only check the stamp.
prepare_wine_template() {
    [[ -n $wine_loader ]] || { echo "wine is not installed" >&2; return 1; }
    [[ -f $wine_template/.tamsel-ready ]] && return 0
    mkdir -p "$(dirname "$wine_template")"
    (
        # Two scripts creating the template at once would spoil it; every
        # checkout shares it, as it shares the cache it lives in.
        take_lock "$wine_template.lock" "the Wine prefix template"
        [[ -f $wine_template/.tamsel-ready ]] && exit 0
        echo "Creating the Wine prefix $wine_template" >&2
        # No display is needed to create it.
        in_template() { DISPLAY='' WINEPREFIX=$wine_template "$@"; }
        in_template "$wine_loader" wineboot --init >/dev/null 2>&1 || true
        in_template "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
            >/dev/null 2>&1
        in_template wineserver -w
        in_template "$wine_loader" reg query 'HKCU\Software\Wine\X11 Driver' /v Managed 2>/dev/null |
            grep -q 'Managed.*N' || { echo "could not set up $wine_template" >&2; exit 1; }
        touch "$wine_template/.tamsel-ready"
    )
}

use_own_wine_prefix() {
    local dir=$1
    prepare_wine_template
    # cp -a keeps the times: Wine compares the prefix's stamp with its own
    # files' and would otherwise update the copy (slow) on its first start.
    cp -a "$wine_template" "$dir"
    rm -f "$dir/.tamsel-ready"
    export WINEPREFIX=$dir TAMSEL_WINE_RUN=$dir
}

# Only a prefix made by use_own_wine_prefix: never a WINEPREFIX from outside.
end_own_wine_prefix() {
    if [[ -n ${TAMSEL_WINE_RUN:-} && -d $TAMSEL_WINE_RUN ]]; then
        WINEPREFIX=$TAMSEL_WINE_RUN wineserver -k 2>/dev/null || true
    fi
}
