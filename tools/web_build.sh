#!/usr/bin/env bash
# Builds the browser build and assembles it as a static folder, build/web/:
# index.html, the page's script and style, tamsel_54.js, tamsel_54.wasm, the
# web font, the research notes the guide points to and the progress report.
#   tools/web_build.sh            build and assemble
#   tools/web_build.sh --serve    then serve build/web on 127.0.0.1 (PORT, default 8054)
set -euo pipefail
# shellcheck source=tools/script_help.sh
. "$(dirname "$0")/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/.."
# shellcheck source=tools/build_lock.sh
. tools/build_lock.sh
root=$PWD

serve=0
case "${1:-}" in
  "") ;;
  --serve) serve=1 ;;
  *) echo "web_build.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
esac

tools/ensure_packages.sh emscripten cmake make python3 python3-markdown python3-brotli librsvg2-bin
# Debian's emcc runs its tools with the machine's node, which does not look
# in Debian's module folder by itself.
export NODE_PATH=/usr/share/nodejs

# deps.sh takes the build lock itself, step by step.
prefix=$(tools/deps.sh web | tail -n1)
[[ -d $prefix ]] || { echo "web_build.sh: no dependency prefix" >&2; exit 1; }

tree=$root/build-web
locked emcmake cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release \
  -DTAMSEL_WERROR=ON \
  -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
  -DSDL2_ttf_DIR="$prefix/lib/cmake/SDL2_ttf" >/dev/null
locked cmake --build "$tree" -j2 --target tamsel_54 kelto_facts_js

out=$root/build/web
rm -rf "$out"
mkdir -p "$out"
cp tamsel_54/web/index.html tamsel_54/web/kelto_page.js tamsel_54/web/kelto_page.css \
  tamsel_54/web/kelto_records.js tamsel_54/web/manifest.webmanifest tamsel_54/web/icon.svg "$out/"
# The game's facts (log names and columns, canvas size, version), printed by
# the build from the game's C++ for the page's and the report's scripts.
cp "$tree/kelto_facts.js" "$out/"
# The progress report ("기록 보기"): the desktop report's page with its parts as
# files beside it, reading the logs from the page's storage.
report=tamsel_54/report
cp "$report/report.js" "$report/report.css" "$report/vendor/uplot/uPlot.iife.min.js" \
  "$report/vendor/uplot/uPlot.min.css" "$out/"
cp "$report/vendor/uplot/LICENSE" "$out/LICENSE-uPlot.txt"
sed -e 's|<!--@STYLES@-->|<link rel="stylesheet" href="uPlot.min.css"><link rel="stylesheet" href="report.css">|' \
  -e 's|<!--@DATA@-->||' \
  -e 's|<!--@SCRIPTS@-->|<script src="uPlot.iife.min.js"></script><script src="kelto_facts.js"></script><script src="kelto_records.js"></script><script src="report.js"></script>|' \
  "$report/report.html.in" >"$out/report.html"
grep -q 'src="report.js"' "$out/report.html" || { echo "web_build.sh: report page not made" >&2; exit 1; }
cp "$tree/bin/tamsel_54.js" "$tree/bin/tamsel_54.wasm" "$out/"
cp tamsel_54/assets/builtin/TamselGothic-Bold.ttf tamsel_54/RESEARCH_BASIS.md "$out/"
cp tamsel_54/assets/builtin/LICENSE* "$out/" 2>/dev/null || true
# The research notes as a readable page; the app icons from our own artwork.
/usr/bin/python3 tools/markdown_page.py tamsel_54/RESEARCH_BASIS.md "$out/research.html" \
  "솔가람 참고 연구 안내"
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" tamsel_54/web/icon.svg -o "$out/icon-$size.png"
done
# The service worker keeps every file of this build; its cache is named by
# the files' contents, so a new build replaces it.
mapfile -t files < <(cd "$out" && ls)
version=$(cd "$out" && cat "${files[@]}" | sha256sum | cut -c1-16)
list=$(printf '"./"'; for f in "${files[@]}"; do printf ', "%s"' "$f"; done)
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|[$list]|" tamsel_54/web/sw.js >"$out/sw.js"

echo "web_build.sh: built $out" >&2
for f in "$out"/*; do
  printf '  %-28s %8d bytes, %8d gzipped\n' "$(basename "$f")" "$(stat -c %s "$f")" \
    "$(gzip -9 -c "$f" | wc -c)" >&2
done

# Compressed copies for the web host to send as they are (see the README,
# "Serving the browser build"); made last, so neither the list above nor the
# service worker's list names them.
/usr/bin/python3 tools/precompress.py "$out"

if ((serve)); then
  exec /usr/bin/python3 tools/serve_web.py "$out" --port "${PORT:-8054}"
fi
