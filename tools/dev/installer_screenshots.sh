#!/usr/bin/env bash
# Pictures of the Windows setup program under Wine, into docs/screenshots/:
#
#   installer-welcome-ko.png    its first page on a Korean system
#   installer-welcome-en.png    its first page on any other
#   installer-users-ko.png      the second page: for everyone, or only for me
#
#   tools/dev/installer_screenshots.sh    (run ./package.sh windows first)
#
# Runs in a Wine prefix of its own, made afresh and removed at the end.
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."
fail() { echo "installer_screenshots: $*" >&2; exit 1; }

version=$(head -n1 VERSION)
setup=$PWD/build/dist/tamsel_54-$version-setup.exe
[[ -f $setup ]] || fail "no $setup (run ./package.sh windows)"
tools/build/ensure_packages.sh wine wine64 xvfb xdotool imagemagick fonts-nanum
out=docs/screenshots

tmp=$(mktemp -d)
# shellcheck source=tools/test/xvfb.sh
. tools/test/xvfb.sh
# shellcheck source=tools/test/wine_env.sh
. tools/test/wine_env.sh
export WINEPREFIX=$tmp/prefix
cleanup() {
  wineserver -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$tmp"
}
trap cleanup EXIT

DISPLAY='' "$wine_loader" wineboot --init >/dev/null 2>&1 || true
wineserver -w
start_xvfb 1024x768

# Saves the setup program's window as $1, cropped to it with a small margin.
# The window is found by its class (Wine names it after the program):
# Wine writes its Korean title into WM_NAME as question marks under the C
# locale, and xdotool may look there.
shoot_setup() {
  local found wid
  # Taken whole: head would close the pipe on xdotool when it finds more.
  found=$(timeout 60 xdotool search --sync --onlyvisible --class 'setup\.exe$') ||
    fail "no setup window"
  wid=$(head -n1 <<<"$found")
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  import -display "$DISPLAY" -window root -crop "$((WIDTH + 16))x$((HEIGHT + 16))+$((X - 8))+$((Y - 8))" \
    +repage -depth 8 "$1"
  echo "saved $1" >&2
}

# Wine takes the system's language from LANG; the setup program shows the
# texts of that language, or Korean when it has none of it.
for lang in ko en; do
  case $lang in
    ko) locale=ko_KR.UTF-8 ;;
    en) locale=en_US.UTF-8 ;;
  esac
  LANG=$locale LC_ALL=$locale "$wine_loader" "$setup" >/dev/null 2>&1 &
  setup_pid=$!
  shoot_setup "$out/installer-welcome-$lang.png"
  if [[ $lang == ko ]]; then
    xdotool key Return
    sleep 1
    shoot_setup "$out/installer-users-ko.png"
  fi
  kill "$setup_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wineserver -w
done
