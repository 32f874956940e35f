#!/usr/bin/env bash
# Builds the Windows setup program from the packed Windows folder:
#
#   tools/make_installer.sh OUTFILE.exe
#
# Run tools/windows_build.sh first (it packs build/windows/). The script is
# tools/windows/installer.nsi (NSIS, from Debian's nsis package); the version
# comes from the VERSION file, the icon from tools/make_icons.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: make_installer.sh OUTFILE.exe}
[[ -f build/windows/tamsel_54.exe ]] || {
  echo "make_installer.sh: no build/windows/tamsel_54.exe (run tools/windows_build.sh)" >&2
  exit 1
}
tools/ensure_packages.sh nsis librsvg2-bin imagemagick
version=$(head -n1 VERSION)
tools/make_icons.sh build/icons >/dev/null
mkdir -p "$(dirname "$out")"
out_abs=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
# -WX: a warning (a text missing in one language, say) fails the build.
makensis -INPUTCHARSET UTF8 -V2 -WX \
  -DVERSION="$version" \
  -DSOURCE="$PWD/build/windows" \
  -DICON="$PWD/build/icons/tamsel_54.ico" \
  -DOUTFILE="$out_abs" \
  tools/windows/installer.nsi >&2
