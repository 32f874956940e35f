#!/usr/bin/env bash
# Builds the Windows setup program from the Windows build's install rules:
#
#   tools/package/make_installer.sh OUTFILE.exe
#
# Run tools/build/windows_build.sh first (it builds build-windows/ and packs
# build/windows/). The setup program holds what `cmake --install` stages for
# the components game and setup (cmake/install.cmake) in build/setup/, and its
# uninstaller removes exactly those files. The script is
# tools/package/windows/installer.nsi (NSIS, from Debian's nsis package); the version
# comes from the VERSION file, the icon from tools/build/make_icons.sh.
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."
out=${1:?usage: make_installer.sh OUTFILE.exe}
[[ -f build/windows/tamsel_54.exe ]] || {
  echo "make_installer.sh: no build/windows/tamsel_54.exe (run tools/build/windows_build.sh)" >&2
  exit 1
}
tools/build/ensure_packages.sh nsis librsvg2-bin imagemagick fonts-nanum
version=$(head -n1 VERSION)
tools/build/make_icons.sh build/icons >/dev/null
# The picture beside the first and last pages (164 x 314, the size MUI
# expects): the bell on the icon's blue, with the game's name.
convert -size 164x314 xc:'#3f5a9a' build/icons/icon-128.png -geometry +18+56 -composite \
  -font /usr/share/fonts/truetype/nanum/NanumGothicBold.ttf -pointsize 30 -fill white \
  -gravity north -annotate +0+200 '솔가람' BMP3:build/icons/installer-side.bmp

stage=build/setup
rm -rf "$stage"
for component in game setup; do
  cmake --install build-windows --prefix "$stage" --component "$component" --strip >/dev/null
done
# The uninstaller's list: every staged file, then every staged folder, the
# deepest first (a folder still holding a player's own file stays).
uninstall_list=build/setup-uninstall.nsh
# shellcheck disable=SC2016 # $INSTDIR is NSIS's, not the shell's
{
  (cd "$stage" && find . -type f | sort) | sed -e 's|^\./||' -e 's|/|\\|g' \
    -e 's|.*|  Delete "$INSTDIR\\&"|'
  (cd "$stage" && find . -mindepth 1 -depth -type d) | sed -e 's|^\./||' -e 's|/|\\|g' \
    -e 's|.*|  RMDir "$INSTDIR\\&"|'
} >"$uninstall_list"
mkdir -p "$(dirname "$out")"
out_abs=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
# -WX: a warning (a text missing in one language, say) fails the build.
makensis -INPUTCHARSET UTF8 -V2 -WX \
  -DVERSION="$version" \
  -DSOURCE="$PWD/$stage" \
  -DUNINSTALL_LIST="$PWD/$uninstall_list" \
  -DICON="$PWD/build/icons/tamsel_54.ico" \
  -DSIDE_BITMAP="$PWD/build/icons/installer-side.bmp" \
  -DOUTFILE="$out_abs" \
  tools/package/windows/installer.nsi >&2
