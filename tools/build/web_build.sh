#!/usr/bin/env bash
# Builds the browser build and assembles it as a static folder, build/web/:
# index.html, the page's script and style, tamsel_54.js, tamsel_54.wasm, the
# web font, the research notes the guide points to and the progress report.
#   tools/build/web_build.sh            build and assemble
#   tools/build/web_build.sh --serve    then serve build/web on 127.0.0.1 (PORT, default 8054)
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."
# shellcheck source=tools/build/build_lock.sh
. tools/build/build_lock.sh
root=$PWD

serve=0
case "${1:-}" in
  "") ;;
  --serve) serve=1 ;;
  *) echo "web_build.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
esac

tools/build/ensure_packages.sh emscripten cmake make python3 python3-markdown python3-brotli librsvg2-bin
# Debian's emcc runs its tools with the machine's node, which does not look
# in Debian's module folder by itself.
export NODE_PATH=/usr/share/nodejs

# deps.sh takes the build lock itself, step by step.
echo "== Libraries for the browser (tools/build/deps.sh web)" >&2
prefix=$(tools/build/deps.sh web | tail -n1)
[[ -d $prefix ]] || { echo "web_build.sh: no dependency prefix" >&2; exit 1; }

tree=$root/build-web
# shellcheck source=tools/build/tree_for_prefix.sh
. tools/build/tree_for_prefix.sh
forget_tree_on_new_prefix "$tree" "$prefix"
echo "== Configuring build-web/" >&2
locked emcmake cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release \
  -DTAMSEL_WERROR=ON \
  -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
  -DSDL2_ttf_DIR="$prefix/lib/cmake/SDL2_ttf" >/dev/null
echo "== Building the browser build ($build_jobs jobs)" >&2
locked cmake --build "$tree" -j"$build_jobs" --target tamsel_54 web_files

# The folder holds what the build's install rules say (cmake/install_web.cmake).
out=$root/build/web
rm -rf "$out"
cmake --install "$tree" --prefix "$out" --component web >/dev/null
grep -q 'src="report.js"' "$out/report.html" || { echo "web_build.sh: report page not made" >&2; exit 1; }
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

# Compressed copies for the web host to send as they are (see docs/browser.md,
# "Serving the browser build"); made last, so neither the list above nor the
# service worker's list names them.
/usr/bin/python3 tools/build/precompress.py "$out"

if ((serve)); then
  exec /usr/bin/python3 tools/dev/serve_web.py "$out" --port "${PORT:-8054}"
fi
