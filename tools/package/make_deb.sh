#!/usr/bin/env bash
# Builds the Debian package from the native Release build (build/):
#
#   tools/package/make_deb.sh OUTDIR     writes OUTDIR/tamsel-54_<version>_<arch>.deb
#                                and prints its path as the last line
#
# The package holds
#   /usr/lib/tamsel_54/          the program with assets/ beside it (an installed
#                                copy, see docs/behaviour.md "Where the game
#                                finds its files"), RESEARCH_BASIS.md, and the marker
#                                tamsel_54.installed that sends the session logs
#                                to ~/.local/share/tamsel_54/session_logs
#   /usr/games/tamsel_54         the launcher on the PATH (a link to the program)
#   /usr/share/man/man6/         its manual page
#   /usr/share/applications/tamsel_54.desktop   the Games menu entry, "솔가람"
#   /usr/share/icons/hicolor/    the icon, as PNGs and as the SVG
#   /usr/share/doc/tamsel-54/    copyright (with the font's licence), changelog
#
# The package's files are what `cmake --install --component deb` stages in
# build/deb/root (cmake/install_deb.cmake); this script adds the control data
# and builds it with dpkg-deb. Its dependencies are what dpkg-shlibdeps finds
# the program linked with. The version comes from the VERSION file.
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."
out_dir=${1:?usage: make_deb.sh OUTDIR}
tools/build/ensure_packages.sh dpkg-dev librsvg2-bin imagemagick
# shellcheck source=tools/build/build_lock.sh
. tools/build/build_lock.sh

version=$(head -n1 VERSION)
arch=$(dpkg --print-architecture)
package=tamsel-54
[[ -x build/bin/tamsel_54 ]] || { echo "make_deb.sh: no build/bin/tamsel_54 (build build/ first)" >&2; exit 1; }

stage=build/deb
root=$stage/root
rm -rf "$stage"
mkdir -p "$root"
umask 022

# The package's files are the build's install rules (cmake/install_deb.cmake).
locked cmake --build build -j"$build_jobs" --target deb_files >/dev/null
cmake --install build --prefix "$root" --component deb >/dev/null
lib=$root/usr/lib/tamsel_54
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$lib/tamsel_54"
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
