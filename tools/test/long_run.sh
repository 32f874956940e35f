#!/usr/bin/env bash
# The long random-input run: at least a million events over 200,000 frames,
# under AddressSanitizer and UndefinedBehaviorSanitizer. Prints its figures;
# a failure prints the seed to replay with TAMSEL_RANDOM_SEED.
set -euo pipefail
# shellcheck source=tools/dev/script_help.sh
. "$(dirname "$0")/../dev/script_help.sh"
help_if_asked "$0" "$@"
cd "$(dirname "$0")/../.."
# shellcheck source=tools/build/build_lock.sh
. tools/build/build_lock.sh
mapfile -t native_packages <tools/build/native_packages.txt
tools/build/ensure_packages.sh "${native_packages[@]}"
cmake -S . -B build-longrun -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMSEL_SANITIZE=ON >/dev/null
locked cmake --build build-longrun -j"$build_jobs" --target test_random_inputs
TAMSEL_RANDOM_FRAMES=${TAMSEL_RANDOM_FRAMES:-200000} \
TAMSEL_RANDOM_EVENTS=${TAMSEL_RANDOM_EVENTS:-1000000} \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  build-longrun/bin/test_random_inputs
