#!/usr/bin/env bash
# Builds everything and runs every test; exits non-zero when anything fails.
# The suite runs twice: a normal build, then one under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=tools/build_lock.sh
. tools/build_lock.sh

mapfile -t native_packages <tools/native_packages.txt
tools/ensure_packages.sh "${native_packages[@]}"

echo "== Build and test (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAMSEL_WERROR=ON >/dev/null
locked cmake --build build -j2
ctest --test-dir build --output-on-failure -j2

echo "== Build and test under ASan and UBSan (build-sanitize/)"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTAMSEL_SANITIZE=ON -DTAMSEL_WERROR=ON >/dev/null
locked cmake --build build-sanitize -j2
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j2

for extra in tools/fuzz.sh tools/test_web.sh tools/test_windows.sh tools/test_packages.sh; do
  if [[ -x $extra ]]; then
    echo "== $extra"
    "$extra"
  fi
done
echo "All tests passed."
