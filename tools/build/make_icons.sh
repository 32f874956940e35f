#!/usr/bin/env bash
# Exports the game's icon (tamsel_54/web/icon.svg, drawn for this game) to the
# sizes each platform needs:
#
#   tools/build/make_icons.sh OUTDIR
#
#   OUTDIR/icon-N.png     N = 16 24 32 48 64 128 256 512 (the hicolor theme's
#                         sizes and the web app manifest's 192 and 512 too)
#   OUTDIR/tamsel_54.ico  16, 24, 32, 48, 64 and 256 pixels in one file, for
#                         the Windows program's resources and its setup program
#
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../dev/script_help.sh"
help_if_asked "$0" "$@"
out=${1:?usage: make_icons.sh OUTDIR}
svg=$(cd "$(dirname "$0")/../.." && pwd)/tamsel_54/web/icon.svg
mkdir -p "$out"
for size in 16 24 32 48 64 128 192 256 512; do
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$out/icon-$size.png"
done
ico_parts=()
for size in 16 24 32 48 64 256; do ico_parts+=("$out/icon-$size.png"); done
# Written whole under another name first, so that a failed run leaves no
# half-made icon for the build to take as current.
convert "${ico_parts[@]}" "ico:$out/tamsel_54.ico.part"
mv "$out/tamsel_54.ico.part" "$out/tamsel_54.ico"
