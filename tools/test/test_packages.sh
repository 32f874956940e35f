#!/usr/bin/env bash
# The distributables' tests, run by ./test.sh after ./package.sh has made them:
#
#   1. the Debian package: its files, its control data, its menu entry
#      (desktop-file-validate), lintian at the error level; unpacked with
#      dpkg -x into a temporary root and started from there under Xvfb: the
#      banner, a window, and a session's row in the player's data folder
#      (XDG_DATA_HOME), none beside the program;
#   2. the Windows setup program, under Wine in a fresh prefix: installed
#      silently (/S) for everyone, its files, shortcuts and "Apps" entry, the
#      program's icon and version resources; the installed game started
#      (banner says Windows, the window opens) and a session's row written to %APPDATA%\tamsel_54\session_logs, none in
#      Program Files; uninstalled silently, which removes the program, its
#      shortcuts and its entry and keeps the log; then installed and removed
#      again for the current user only (/CurrentUser);
#   3. the two zips: what they unpack to.
#
#   tools/test/test_packages.sh          package (./package.sh) and test
#   tools/test/test_packages.sh --no-build   test what build/dist/ holds
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."

fail() { echo "test_packages: FAILED: $*" >&2; exit 1; }
step() { echo "== $*" >&2; }

tools/build/ensure_packages.sh lintian desktop-file-utils wine wine64 xvfb xdotool unzip fonts-nanum \
  binutils-mingw-w64-x86-64
[[ ${1:-} == --no-build ]] || ./package.sh

version=$(head -n1 VERSION)
dist=build/dist
deb=$(ls "$dist"/tamsel-54_"$version"_*.deb)
setup=$dist/tamsel_54-$version-setup.exe
log_name=tamsel_54_time_based_prospective_sessions.csv

tmp=$(mktemp -d)
# shellcheck source=tools/test/xvfb.sh
. tools/test/xvfb.sh
game_pid=''
cleanup() {
  if [[ -n $game_pid ]]; then kill "$game_pid" 2>/dev/null || true; fi
  if [[ -n ${WINEPREFIX:-} && $WINEPREFIX == "$tmp"/* ]]; then wineserver -k 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$tmp"
}
trap cleanup EXIT

# Waits up to $2 tenths of a second for file $1 to hold a line matching $3.
wait_for_line() {
  for _ in $(seq 1 "$2"); do
    if [[ -f $1 ]] && grep -q "$3" "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Plays the start of a session in window $1 and stops it with Escape, twice: one
# "stopped" row must reach log file $2.
play_and_stop() {
  xdotool windowfocus --sync "$1"
  sleep 0.5
  xdotool key --window "$1" space
  sleep 1
  # Escape asks first; Escape in the question stops.
  xdotool key --window "$1" Escape Escape
  wait_for_line "$2" 100 ',stopped,' || fail "$3: no stopped row in $2"
  (($(grep -c ',stopped,' "$2") == 1)) || fail "$3: more than one row in $2"
}

start_xvfb 1920x1080

# --- 1. The Debian package --------------------------------------------------------

step "Debian package $(basename "$deb")"
listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for path in /usr/games/tamsel_54 /usr/lib/tamsel_54/tamsel_54 /usr/lib/tamsel_54/tamsel_54.installed \
  /usr/lib/tamsel_54/assets/builtin/TamselGothic-Bold.ttf /usr/lib/tamsel_54/RESEARCH_BASIS.md \
  /usr/share/applications/tamsel_54.desktop /usr/share/icons/hicolor/48x48/apps/tamsel_54.png \
  /usr/share/icons/hicolor/scalable/apps/tamsel_54.svg /usr/share/doc/tamsel-54/copyright \
  /usr/share/man/man6/tamsel_54.6.gz; do
  grep -qxF "$path" <<<"$listing" || fail "the package lacks $path"
done
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libc6; do
  [[ $depends == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done

root=$tmp/root
dpkg -x "$deb" "$root"
desktop_file=$root/usr/share/applications/tamsel_54.desktop
desktop-file-validate "$desktop_file" || fail "desktop-file-validate refused the menu entry"
grep -qx 'Name=솔가람' "$desktop_file" || fail "the menu entry is not named 솔가람"
grep -q '^Categories=Game;' "$desktop_file" || fail "the menu entry is not in the Games menu"
# The entry's own command (its first Exec line; the report action follows).
exec_path=$(sed -n 's/^Exec=//p' "$desktop_file" | head -n1)
[[ -x $root$exec_path ]] || fail "the menu entry starts $exec_path, which the package lacks"
grep -qx "Exec=$exec_path --report" "$desktop_file" || fail "the menu entry has no report action"
grep -q "SIL Open Font License" "$root/usr/share/doc/tamsel-54/copyright" ||
  fail "the copyright file lacks the font's licence"
grep -q "uPlot" "$root/usr/share/doc/tamsel-54/copyright" ||
  fail "the copyright file lacks the charting library's licence"

lintian --fail-on error "$deb" >"$tmp/lintian" 2>&1 ||
  fail "lintian found errors: $(cat "$tmp/lintian")"

# The unpacked program, started by its launcher, as a player would.
data=$tmp/data
XDG_DATA_HOME=$data SDL_AUDIODRIVER=dummy "$root/usr/games/tamsel_54" >"$tmp/deb.out" 2>"$tmp/deb.err" &
game_pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n1) ||
  fail "the packaged game opened no window ($(cat "$tmp/deb.err"))"
[[ $(tail -n1 "$tmp/deb.out") == "현재 플랫폼: Linux" ]] || fail "banner: $(cat "$tmp/deb.out")"
play_and_stop "$wid" "$data/tamsel_54/session_logs/$log_name" "Debian package"
[[ ! -e $root/usr/lib/tamsel_54/session_logs ]] || fail "the packaged game logged beside the program"
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=''
((status == 0)) || fail "the packaged game ended with status $status ($(cat "$tmp/deb.err"))"
# The menu's "기록 보기": the report is made from the player's own logs.
report=$(XDG_DATA_HOME=$data "$root/usr/games/tamsel_54" --report --no-open) ||
  fail "the packaged game made no report"
[[ $report == "$data/tamsel_54/session_logs/report.html" && -s $report ]] ||
  fail "the report is at '$report', not beside the player's logs"

# --- 2. The Windows setup program ---------------------------------------------------

step "Windows setup program $(basename "$setup") under Wine, in a fresh prefix"
# shellcheck source=tools/test/wine_env.sh
. tools/test/wine_env.sh
export WINEPREFIX=$tmp/prefix
DISPLAY='' "$wine_loader" wineboot --init >/dev/null 2>&1 || true
# Unmanaged windows end at once without a window manager (see wine_env.sh).
DISPLAY='' "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
  >/dev/null 2>&1
wineserver -w

drive_c=$WINEPREFIX/drive_c
program=$drive_c/Program\ Files/솔가람
start_menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/솔가람.lnk
desktop=$drive_c/users/Public/Desktop/솔가람.lnk
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tamsel_54'
# With the display: Wine's desktop process, started by the first program of a
# session, keeps that program's DISPLAY for every later window.
reg_value() { "$wine_loader" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v {print $3}'; }

"$wine_loader" "$setup" /S || fail "the silent install ended with status $?"
wineserver -w
for file in tamsel_54.exe uninstall.exe tamsel_54.installed README.txt RESEARCH_BASIS.md \
  LICENSE-NanumGothic.txt assets/builtin/TamselGothic-Bold.ttf; do
  [[ -f $program/$file ]] || fail "the install lacks $file"
done
# The program's resources: an icon group (type 14) and a version (type 16),
# the types at the top level of the resource directory.
resource_types=$(x86_64-w64-mingw32-objdump -p "$program/tamsel_54.exe" |
  sed -n '/The .rsrc Resource Directory/,$p' | sed -nE 's/^[0-9a-f]{3}   Entry: ID: (0x[0-9a-f]+),.*/\1/p')
for type in 0x00000e 0x000010; do
  grep -qx "$type" <<<"$resource_types" || fail "the installed program lacks resource type $type"
done
[[ -f $start_menu ]] || fail "no start-menu entry"
[[ -f ${start_menu%.lnk}\ 기록\ 보기.lnk ]] || fail "no start-menu entry for the progress report"
[[ -f $desktop ]] || fail "no desktop shortcut"
[[ $(reg_value "$uninstall_key" DisplayVersion) == "$version" ]] ||
  fail "no 'Apps' entry with version $version"
[[ $(reg_value "$uninstall_key" InstallMode) == AllUsers ]] || fail "not installed for everyone"

(
  cd "$tmp"
  status=0
  TAMSEL_NO_MESSAGE_BOX=1 "$wine_loader" "$program/tamsel_54.exe" >"$tmp/win.out" 2>"$tmp/win.err" || status=$?
  echo "$status" >"$tmp/win.status"
) &
game_pid=$!
wid=$(timeout 90 xdotool search --sync --onlyvisible --name '^솔가람$' | head -n1) ||
  fail "the installed game opened no window ($(cat "$tmp/win.err"))"
[[ $(tail -n1 "$tmp/win.out" | tr -d '\r') == "현재 플랫폼: Windows" ]] || fail "banner: $(cat "$tmp/win.out")"
appdata_log=$drive_c/users/$(id -un)/AppData/Roaming/tamsel_54/session_logs/$log_name
play_and_stop "$wid" "$appdata_log" "installed game"
[[ ! -e $program/session_logs ]] || fail "the installed game logged in Program Files"
xdotool key --window "$wid" alt+F4
wait_for_line "$tmp/win.status" 150 . || fail "the installed game did not end after Alt+F4"
game_pid=''
(($(cat "$tmp/win.status") == 0)) || fail "the installed game ended with status $(cat "$tmp/win.status")"

"$wine_loader" "$program/uninstall.exe" /S
# The uninstaller copies itself elsewhere and runs from there: wait for it.
wineserver -w
[[ ! -e $program ]] || fail "the uninstaller left $(find "$program")"
[[ ! -e $start_menu && ! -e $desktop && ! -e ${start_menu%.lnk}\ 기록\ 보기.lnk ]] ||
  fail "the uninstaller left a shortcut"
[[ -z $(reg_value "$uninstall_key" DisplayName) ]] || fail "the uninstaller left the 'Apps' entry"
(($(grep -c ',stopped,' "$appdata_log") == 1)) || fail "the uninstaller did not keep the log"

step "Windows setup program for the current user only"
"$wine_loader" "$setup" /S /CurrentUser || fail "the per-user install ended with status $?"
wineserver -w
user_program=$drive_c/users/$(id -un)/AppData/Local/Programs/솔가람
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\tamsel_54'
[[ -f $user_program/tamsel_54.exe && -f $user_program/tamsel_54.installed ]] ||
  fail "the per-user install is not in $user_program"
[[ ! -e $program ]] || fail "the per-user install wrote to Program Files"
[[ $(reg_value "$user_key" InstallMode) == CurrentUser ]] || fail "no per-user 'Apps' entry"
"$wine_loader" "$user_program/uninstall.exe" /S /CurrentUser
wineserver -w
[[ ! -e $user_program ]] || fail "the per-user uninstall left $(find "$user_program")"
[[ -z $(reg_value "$user_key" DisplayName) ]] || fail "the per-user uninstall left its entry"
[[ -s $appdata_log ]] || fail "the per-user uninstall removed the log"

# --- 3. The zips -------------------------------------------------------------------------

step "The Windows and browser zips"
zip_has() {
  local listing
  # Taken whole first: grep -q would close the pipe early (see test_windows.sh).
  listing=$(unzip -Z1 "$1")
  grep -qxF "$2" <<<"$listing" || fail "$(basename "$1") lacks $2"
}
for file in tamsel_54.exe README.txt RESEARCH_BASIS.md assets/builtin/TamselGothic-Bold.ttf; do
  zip_has "$dist/tamsel_54-$version-windows.zip" "tamsel_54/$file"
done
for file in index.html tamsel_54.js tamsel_54.wasm sw.js manifest.webmanifest icon-192.png \
  icon-512.png icon.svg RESEARCH_BASIS.md; do
  zip_has "$dist/tamsel_54-$version-web.zip" "tamsel_54-web/$file"
done

echo "Package tests passed." >&2
