#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for a bounded time
# (FUZZ_SECONDS, 60 by default) on its corpus in fuzz/corpus/. New inputs go
# to a scratch folder, so the corpus kept in the repository stays as it is.
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."
# shellcheck source=tools/build/build_lock.sh
. tools/build/build_lock.sh
mapfile -t native_packages <tools/build/native_packages.txt
tools/build/ensure_packages.sh "${native_packages[@]}" clang libclang-rt-14-dev
seconds=${FUZZ_SECONDS:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAMSEL_SANITIZE=ON -DTAMSEL_FUZZ=ON -DTAMSEL_TESTS=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
mapfile -t fuzzers < <(cd fuzz && for f in fuzz_*.cpp; do echo "${f%.cpp}"; done)
locked cmake --build build-fuzz -j"$build_jobs" --target "${fuzzers[@]}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
for source in fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  scratch=$(mktemp -d)
  mkdir -p "fuzz/corpus/$name"
  echo "== $name for ${seconds}s"
  log="build-fuzz/$name.log"
  if ! "build-fuzz/bin/$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/$name-" "$scratch" "fuzz/corpus/$name" 2>"$log"; then
    status=1
    tail -n 40 "$log"
  fi
  grep -E 'stat::number_of_executed_units|cov:' "$log" | tail -n 2 || true
  rm -rf "$scratch"
done
exit "$status"
