#!/usr/bin/env bash
# Builds every distributable into build/dist/ (the version comes from VERSION):
#
#   tamsel_54-<version>-windows.zip    the Windows folder, unzip and run
#   tamsel_54-<version>-setup.exe      the Windows setup program (NSIS)
#   tamsel-54_<version>_<arch>.deb     the Debian package
#   tamsel_54-<version>-web.zip        the browser build, for any static web host
#
#   ./package.sh                 all four
#   ./package.sh deb windows     only those named (deb, windows, web); the
#                                Windows zip and setup program come together
#
# Installs what is missing, like ./test.sh. Every build runs under the
# machine's build lock (tools/build/build_lock.sh).
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/tools/dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")"
# shellcheck source=tools/build/build_lock.sh
. tools/build/build_lock.sh

kinds=("$@")
((${#kinds[@]})) || kinds=(deb windows web)
for kind in "${kinds[@]}"; do
  case $kind in
    deb | windows | web) ;;
    -h | --help) script_help "${0##*/}"; exit 0 ;; # the script's folder is current
    *) echo "package.sh: unknown kind '$kind' (try --help)" >&2; exit 2 ;;
  esac
done
wanted() { [[ " ${kinds[*]} " == *" $1 "* ]]; }

version=$(head -n1 VERSION)
dist=build/dist
mkdir -p "$dist"
made=()

if wanted deb; then
  mapfile -t native_packages <tools/build/native_packages.txt
  tools/build/ensure_packages.sh "${native_packages[@]}"
  # The same tree and options as ./test.sh, so neither rebuilds for the other.
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAMSEL_WERROR=ON >/dev/null
  locked cmake --build build -j"$build_jobs" --target tamsel_54
  rm -f "$dist"/tamsel-54_*.deb
  made+=("$(tools/package/make_deb.sh "$dist" | tail -n1)")
fi

if wanted windows; then
  tools/build/windows_build.sh
  rm -f "$dist"/tamsel_54-*-windows.zip "$dist"/tamsel_54-*-setup.exe
  cp build/tamsel_54-windows.zip "$dist/tamsel_54-$version-windows.zip"
  tools/package/make_installer.sh "$dist/tamsel_54-$version-setup.exe"
  made+=("$dist/tamsel_54-$version-windows.zip" "$dist/tamsel_54-$version-setup.exe")
fi

if wanted web; then
  tools/build/ensure_packages.sh zip
  tools/build/web_build.sh
  rm -f "$dist"/tamsel_54-*-web.zip
  # Unpacks into a folder of its own, like the Windows zip.
  web_zip=$PWD/$dist/tamsel_54-$version-web.zip
  staging=$(mktemp -d)
  cp -r build/web "$staging/tamsel_54-web"
  (cd "$staging" && zip -qrX "$web_zip" tamsel_54-web)
  rm -rf "$staging"
  made+=("$dist/tamsel_54-$version-web.zip")
fi

echo "package.sh: made, in $dist/:" >&2
for file in "${made[@]}"; do
  printf '  %-36s %9d bytes (%s)\n' "$(basename "$file")" "$(stat -c %s "$file")" \
    "$(du -h "$file" | cut -f1)" >&2
done
