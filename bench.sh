#!/usr/bin/env bash
# Prints the performance figures: frame cost of every screen against the
# floor (with the dummy video driver and on Xvfb), start-up time (against a
# program linking SDL2 alone, bench/sdl_reference), peak
# memory, idle CPU under Xvfb, and in headless Chromium the browser build's
# CPU and its times to the menu, the report and a download with a long
# stored history, its first state payload cold and warm (against a page
# with SDL2 alone, built with the same toolchain and prefix), its size, and
# Lighthouse's performance score (bench/lighthouse.sh).
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/tools/dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")"
# shellcheck source=tools/build/build_lock.sh
. tools/build/build_lock.sh
mapfile -t native_packages <tools/build/native_packages.txt
tools/build/ensure_packages.sh "${native_packages[@]}"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTAMSEL_BENCH=ON -DTAMSEL_TESTS=OFF >/dev/null
locked cmake --build build-bench -j"$build_jobs" --target frame_bench tamsel_54
echo "== Drawing alone (dummy video driver)"
SDL_VIDEODRIVER=dummy build-bench/bin/frame_bench --benchmark_min_time=0.5 --benchmark_color=false
echo
echo "== Drawing and presenting on an X server (Xvfb)"
tools/dev/frame_bench_x11.sh build-bench/bin/frame_bench --benchmark_min_time=0.5 --benchmark_color=false
echo
tools/dev/cpu_usage.sh build-bench/bin/tamsel_54
echo
echo "== The browser build in headless Chromium"
tools/build/web_build.sh >/dev/null
(cd tests/browser && { [[ -d node_modules/playwright-core ]] ||
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null; })
# The desktop report's cost, drawn in Chromium too.
bench/report_bench.sh build-bench/bin/tamsel_54
echo
NODE_PATH=tests/browser/node_modules node bench/browser_cpu.js build/web 10
echo
NODE_PATH=tests/browser/node_modules node bench/browser_store.js build/web
NODE_PATH=tests/browser/node_modules node bench/browser_store.js build/web --old-format
echo
# The reference page: SDL2 alone, with the same Emscripten and SDL2 prefix.
web_prefix=$(tools/build/deps.sh web 2>/dev/null | tail -n1)
NODE_PATH=/usr/share/nodejs locked emcmake cmake -S bench/sdl_reference -B build-bench-sdl-web \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH="$web_prefix" \
  -DSDL2_DIR="$web_prefix/lib/cmake/SDL2" >/dev/null
NODE_PATH=/usr/share/nodejs locked cmake --build build-bench-sdl-web >/dev/null
NODE_PATH=tests/browser/node_modules node bench/browser_first_payload.js build/web 5 \
  build-bench-sdl-web
echo
echo "== The browser build's size (what a host serving the precompressed files sends)"
for f in tamsel_54.wasm tamsel_54.js; do
  printf '  %-16s %9d bytes, %8d gzip, %8d Brotli\n' "$f" "$(stat -c %s "build/web/$f")" \
    "$(stat -c %s "build/web/$f.gz")" "$(stat -c %s "build/web/$f.br")"
done
echo "  Goal: the wasm 450 KB or less gzipped"
echo
bench/lighthouse.sh build/web 3
