#!/usr/bin/env bash
# Builds everything and runs every test; exits non-zero when anything fails.
# The suite runs twice: a normal build, then one under AddressSanitizer and
# UndefinedBehaviorSanitizer. Then the fuzzers, the browser tests, the Windows
# tests and the packages' tests run (tools/test/fuzz.sh, tools/test/test_*.sh); a script
# of these that is missing or not executable fails the run before anything is
# built.
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/tools/dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")"
# shellcheck source=tools/build/build_lock.sh
. tools/build/build_lock.sh

extras=(tools/test/fuzz.sh tools/test/test_web.sh tools/test/test_windows.sh tools/test/test_packages.sh)
for extra in "${extras[@]}"; do
  [[ -x $extra ]] || { echo "test.sh: $extra is missing or not executable" >&2; exit 1; }
done

mapfile -t native_packages <tools/build/native_packages.txt
tools/build/ensure_packages.sh "${native_packages[@]}"

echo "== Build and test (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAMSEL_WERROR=ON >/dev/null
locked cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

echo "== Build and test under ASan and UBSan (build-sanitize/)"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTAMSEL_SANITIZE=ON -DTAMSEL_WERROR=ON >/dev/null
locked cmake --build build-sanitize -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"

for extra in "${extras[@]}"; do
  echo "== $extra"
  "$extra"
done
echo "All tests passed."
