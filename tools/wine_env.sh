# shellcheck shell=bash
# Wine set-up shared by the Windows scripts. Source it from bash, then call
# prepare_wine_prefix. It never touches ~/.wine: the prefix is our own,
#
#   ${TAMSEL_DEPS_CACHE:-$HOME/.cache/tamsel_54}/wine-<wine version>
#
# 64-bit, quiet, without the Mono and Gecko install dialogs, and with Wine's
# X11 driver set to unmanaged windows (Managed=N): without a window manager a
# managed window takes about two seconds to be destroyed.

wine_loader=/usr/lib/wine/wine64
[[ -x $wine_loader ]] || wine_loader=$(command -v wine64 || command -v wine || true)

export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=${TAMSEL_DEPS_CACHE:-$HOME/.cache/tamsel_54}/wine-$(dpkg-query -W -f='${Version}' wine64 2>/dev/null || echo unknown)
WINEPREFIX=${WINEPREFIX//[^A-Za-z0-9._+\/-]/.}
export WINEPREFIX

# Creates the prefix once (about 15 s); later calls only check the stamp.
prepare_wine_prefix() {
    [[ -n $wine_loader ]] || { echo "wine is not installed" >&2; return 1; }
    [[ -f $WINEPREFIX/.tamsel-ready ]] && return 0
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        # Two scripts creating the prefix at once would spoil it.
        flock 8
        [[ -f $WINEPREFIX/.tamsel-ready ]] && exit 0
        echo "Creating the Wine prefix $WINEPREFIX" >&2
        # No display is needed to create it.
        DISPLAY='' "$wine_loader" wineboot --init >/dev/null 2>&1 || true
        DISPLAY='' "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
            >/dev/null 2>&1
        wineserver -w
        DISPLAY='' "$wine_loader" reg query 'HKCU\Software\Wine\X11 Driver' /v Managed 2>/dev/null |
            grep -q 'Managed.*N' || { echo "could not set up $WINEPREFIX" >&2; exit 1; }
        touch "$WINEPREFIX/.tamsel-ready"
    ) 8>"$WINEPREFIX.lock"
}
