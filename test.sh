#!/usr/bin/env bash
# Builds everything and runs every test; exits non-zero when anything fails.
# First clang-format and shellcheck check the sources (tools/test/lint.sh).
# The suite runs twice: a normal build, then one under AddressSanitizer and
# UndefinedBehaviorSanitizer. Then the fuzzers, the browser tests, the Windows
# tests and the packages' tests run (tools/test/fuzz.sh, tools/test/test_*.sh); a script
# of these that is missing or not executable fails the run before anything is
# built. Builds and tests run TAMSEL_JOBS jobs at once (default: every core).
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/tools/dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")"
# shellcheck source=tools/build/build_lock.sh
. tools/build/build_lock.sh

extras=(tools/test/fuzz.sh tools/test/test_web.sh tools/test/test_windows.sh tools/test/test_packages.sh)
for extra in tools/test/lint.sh "${extras[@]}"; do
  [[ -x $extra ]] || { echo "test.sh: $extra is missing or not executable" >&2; exit 1; }
done

echo "== Style: clang-format and shellcheck"
tools/test/lint.sh

echo "== Packages the native build needs"
mapfile -t native_packages <tools/build/native_packages.txt
tools/build/ensure_packages.sh "${native_packages[@]}"

echo "== Build and test (build/, $build_jobs jobs)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAMSEL_WERROR=ON >/dev/null
locked cmake --build build -j"$build_jobs"
ctest --test-dir build --output-on-failure -j"$build_jobs"

echo "== Build and test under ASan and UBSan (build-sanitize/, $build_jobs jobs)"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTAMSEL_SANITIZE=ON -DTAMSEL_WERROR=ON >/dev/null
locked cmake --build build-sanitize -j"$build_jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$build_jobs"

for extra in "${extras[@]}"; do
  echo "== $extra"
  "$extra"
done
echo "All tests passed."
