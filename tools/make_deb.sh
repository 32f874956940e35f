#!/usr/bin/env bash
# Builds the Debian package from the native Release build (build/):
#
#   tools/make_deb.sh OUTDIR     writes OUTDIR/tamsel-54_<version>_<arch>.deb
#                                and prints its path as the last line
#
# The package holds
#   /usr/lib/tamsel_54/          the program with assets/ beside it (an installed
#                                copy, see README "Where the game finds its
#                                files"), RESEARCH_BASIS.md, and the marker
#                                tamsel_54.installed that sends the session logs
#                                to ~/.local/share/tamsel_54/session_logs
#   /usr/games/tamsel_54         the launcher on the PATH (a link to the program)
#   /usr/share/man/man6/         its manual page
#   /usr/share/applications/tamsel_54.desktop   the Games menu entry, "솔가람"
#   /usr/share/icons/hicolor/    the icon, as PNGs and as the SVG
#   /usr/share/doc/tamsel-54/    copyright (with the font's licence), changelog
#
# The package is staged in build/deb/ and built with dpkg-deb; its dependencies
# are what dpkg-shlibdeps finds the program linked with. The version comes
# from the VERSION file.
set -euo pipefail
# shellcheck source=tools/script_help.sh
. "$(dirname "$0")/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/.."
out_dir=${1:?usage: make_deb.sh OUTDIR}
tools/ensure_packages.sh dpkg-dev librsvg2-bin imagemagick
# shellcheck source=tools/build_lock.sh
. tools/build_lock.sh

version=$(head -n1 VERSION)
arch=$(dpkg --print-architecture)
package=tamsel-54
exe=build/bin/tamsel_54
[[ -x $exe ]] || { echo "make_deb.sh: no $exe (build build/ first)" >&2; exit 1; }

stage=build/deb
root=$stage/root
rm -rf "$stage"
mkdir -p "$root"
umask 022

lib=$root/usr/lib/tamsel_54
install -d "$lib" "$root/usr/games" "$root/usr/share/applications" "$root/usr/share/doc/$package" \
  "$root/usr/share/man/man6"
install -m 755 "$exe" "$lib/tamsel_54"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$lib/tamsel_54"
cp -r tamsel_54/assets "$lib/assets"
install -m 644 tamsel_54/RESEARCH_BASIS.md "$lib/"
printf 'Installed by the Debian package: session logs are kept in ~/.local/share/tamsel_54/session_logs.\n' \
  >"$lib/tamsel_54.installed"
ln -s ../lib/tamsel_54/tamsel_54 "$root/usr/games/tamsel_54"
gzip -9n <tools/linux/tamsel_54.6 >"$root/usr/share/man/man6/tamsel_54.6.gz"
install -m 644 tools/linux/tamsel_54.desktop "$root/usr/share/applications/"

tools/make_icons.sh build/icons >/dev/null
for size in 16 24 32 48 64 128 256 512; do
  install -D -m 644 "build/icons/icon-$size.png" \
    "$root/usr/share/icons/hicolor/${size}x${size}/apps/tamsel_54.png"
done
install -D -m 644 tamsel_54/web/icon.svg "$root/usr/share/icons/hicolor/scalable/apps/tamsel_54.svg"

doc=$root/usr/share/doc/$package
{
  cat <<'EOF'
솔가람 (tamsel_54), a reminder-memory training game for older adults.

Copyright: the 솔가람 developers.

The built-in font, /usr/lib/tamsel_54/assets/builtin/TamselGothic-Bold.ttf,
is under the SIL Open Font License 1.1; its notice follows in full.

EOF
  cat tamsel_54/assets/builtin/LICENSE-NanumGothic.txt
  cat <<'EOF'

The progress report (tamsel_54 --report) carries the charting library uPlot,
compiled into the program, under the MIT licence; its notice follows.

EOF
  cat tamsel_54/report/vendor/uplot/LICENSE
} >"$doc/copyright"
# A native package's changelog, one entry for this version, dated by the last
# commit so that the same sources give the same package.
date=$(git log -1 --format=%cD 2>/dev/null || date -R)
cat <<EOF | gzip -9n >"$doc/changelog.gz"
$package ($version) stable; urgency=medium

  * Release $version: the game with its menu entry, icon and launcher.

 -- 솔가람 developers <tamsel54@example.org>  $date
EOF
chmod 644 "$doc/copyright" "$doc/changelog.gz" "$root/usr/share/man/man6/tamsel_54.6.gz"
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f ! -path "$lib/tamsel_54" -exec chmod 644 {} +

# dpkg-shlibdeps reads debian/control from its working directory.
mkdir -p "$stage/src/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" \
  >"$stage/src/debian/control"
depends=$(cd "$stage/src" && dpkg-shlibdeps -O -e"../root/usr/lib/tamsel_54/tamsel_54" |
  sed -n 's/^shlibs:Depends=//p')
[[ -n $depends ]] || { echo "make_deb.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

install -d "$root/DEBIAN"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/md5sums"
cat >"$root/DEBIAN/control" <<EOF
Package: $package
Version: $version
Architecture: $arch
Maintainer: 솔가람 developers <tamsel54@example.org>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Recommends: fonts-noto-cjk | fonts-nanum
Section: games
Priority: optional
Description: reminder-memory training game for older adults (Korean)
 솔가람 trains time-based prospective memory: a study screen lists one to
 three promises ("at question N, do errand E"); easy four-option questions
 follow, and at each promised question the player presses the reminder
 button instead of answering. Twenty levels, all text in Korean, large
 type, keyboard, mouse and touch.
 .
 Each session adds one row to a CSV log in the player's own data folder,
 ~/.local/share/tamsel_54/session_logs.
EOF

mkdir -p "$out_dir"
deb=$out_dir/${package}_${version}_${arch}.deb
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >&2
echo "$deb"
