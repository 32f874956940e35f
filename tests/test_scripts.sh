#!/usr/bin/env bash
# The scripts' own checks: --help on every script prints its header comment
# and starts nothing (no build, no package manager, no Wine); ./test.sh stops
# before building when a script it runs is missing or not executable, checks
# the sources' form first and builds and tests with TAMSEL_JOBS jobs; a run
# that waits for a lock says for which and who holds it.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# Stand-ins for everything a script could start: each one only notes its call.
mkdir "$tmp/bin"
for tool in cmake apt-get dpkg-query sudo wine wine64 wineserver Xvfb emcc node npm \
  dpkg-deb makensis xdotool chromium; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\nexit 1\n' "$tool" "$tmp" >"$tmp/bin/$tool"
  chmod +x "$tmp/bin/$tool"
done

# Every executable script but tools/test/wine_run.sh, which hands its arguments to
# the Windows program it runs.
scripts=()
for script in "$repo"/*.sh "$repo"/tools/*/*.sh "$repo"/bench/*.sh; do
  [[ -x $script && $script != */tools/test/wine_run.sh ]] && scripts+=("$script")
done
((${#scripts[@]} >= 15)) || fail "found only ${#scripts[@]} scripts in $repo"

for script in "${scripts[@]}"; do
  for flag in --help -h; do
    name="${script#"$repo"/} $flag"
    rm -f "$tmp/calls"
    if ! out=$(cd "$tmp" && PATH="$tmp/bin:$PATH" "$script" "$flag" 2>"$tmp/err"); then
      fail "$name: exit status is not 0 ($(head -c 300 "$tmp/err"))"
      continue
    fi
    [[ -s $tmp/calls ]] && fail "$name: started $(head -n1 "$tmp/calls")"
    first=$(sed -n '2s/^# \{0,1\}//p' "$script")
    [[ -n $first && $(head -n1 <<<"$out") == "$first" ]] ||
      fail "$name: the first line is not the header's (got '$(head -n1 <<<"$out")')"
    # Only the header: every line printed is a comment line of the script.
    while IFS= read -r line; do
      grep -qxF -- "#${line:+ $line}" "$script" ||
        fail "$name: prints '$line', which is not in its header"
    done <<<"$out"
  done
done

help=$("$repo/play.sh" --help)
for option in --web --windows; do
  grep -q -- "$option" <<<"$help" || fail "play.sh --help does not list $option"
done

# ./test.sh in a copy of the repository's scripts where one listed script is
# missing, or is there but not executable.
for fault in missing not-executable; do
  tree="$tmp/tree-$fault"
  mkdir -p "$tree/tools/build" "$tree/tools/dev" "$tree/tools/test"
  cp "$repo/test.sh" "$tree/"
  cp "$repo"/tools/build/{build_lock.sh,native_packages.txt} "$tree/tools/build/"
  cp "$repo"/tools/dev/script_help.sh "$tree/tools/dev/"
  for extra in lint fuzz test_web test_windows test_packages; do
    printf '#!/bin/sh\necho "%s" >>"%s/calls"\n' "$extra" "$tmp" >"$tree/tools/test/$extra.sh"
    chmod +x "$tree/tools/test/$extra.sh"
  done
  printf '#!/bin/sh\necho "ensure_packages" >>"%s/calls"\n' "$tmp" >"$tree/tools/build/ensure_packages.sh"
  chmod +x "$tree/tools/build/ensure_packages.sh"
  case $fault in
    missing) rm "$tree/tools/test/test_windows.sh" ;;
    not-executable) chmod -x "$tree/tools/test/test_windows.sh" ;;
  esac
  rm -f "$tmp/calls"
  if PATH="$tmp/bin:$PATH" TAMSEL_BUILD_LOCK='' "$tree/test.sh" 2>"$tmp/err" >/dev/null; then
    fail "test.sh with test_windows.sh $fault: exit status 0"
  fi
  grep -q 'tools/test/test_windows.sh is missing or not executable' "$tmp/err" ||
    fail "test.sh with test_windows.sh $fault: says '$(cat "$tmp/err")'"
  [[ -s $tmp/calls ]] && fail "test.sh with test_windows.sh $fault: ran $(head -n1 "$tmp/calls")"
done

# ./test.sh in a copy whose steps all succeed: the style check comes first,
# and every build and test run takes TAMSEL_JOBS jobs (the cores when unset);
# a job count that is not a whole number above 0 stops it before anything runs.
tree="$tmp/tree-jobs"
mkdir -p "$tree/tools/build" "$tree/tools/dev" "$tree/tools/test" "$tmp/okbin"
cp "$repo/test.sh" "$tree/"
cp "$repo"/tools/build/{build_lock.sh,native_packages.txt} "$tree/tools/build/"
cp "$repo"/tools/dev/script_help.sh "$tree/tools/dev/"
for step in tools/test/lint tools/test/fuzz tools/test/test_web tools/test/test_windows \
  tools/test/test_packages tools/build/ensure_packages; do
  printf '#!/bin/sh\necho "%s" >>"%s/calls"\n' "${step##*/}" "$tmp" >"$tree/$step.sh"
  chmod +x "$tree/$step.sh"
done
for tool in cmake ctest; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$tmp" >"$tmp/okbin/$tool"
  chmod +x "$tmp/okbin/$tool"
done
for case in "3:-j3" ":-j$(nproc)" "0:refused" "two:refused"; do
  jobs=${case%%:*} want=${case#*:}
  rm -f "$tmp/calls"
  status=0
  PATH="$tmp/okbin:$tmp/bin:$PATH" TAMSEL_BUILD_LOCK='' TAMSEL_JOBS=$jobs "$tree/test.sh" \
    >/dev/null 2>"$tmp/err" || status=$?
  if [[ $want == refused ]]; then
    { ((status != 0)) && grep -q "TAMSEL_JOBS must be a whole number" "$tmp/err"; } ||
      fail "test.sh with TAMSEL_JOBS=$jobs: status $status, says '$(cat "$tmp/err")'"
    [[ -s $tmp/calls ]] && fail "test.sh with TAMSEL_JOBS=$jobs: ran $(head -n1 "$tmp/calls")"
    continue
  fi
  ((status == 0)) || fail "test.sh with TAMSEL_JOBS='$jobs': status $status ($(cat "$tmp/err"))"
  [[ $(head -n1 "$tmp/calls") == lint ]] || fail "test.sh did not check the style first"
  runs=$(grep -E '^(cmake --build|ctest) ' "$tmp/calls")
  (($(wc -l <<<"$runs") == 4)) || fail "test.sh with TAMSEL_JOBS='$jobs': builds and tests: $runs"
  other=$(grep -v -- " $want\( \|\$\)" <<<"$runs" || true)
  [[ -z $other ]] || fail "test.sh with TAMSEL_JOBS='$jobs' ran, not with $want: $other"
done
# A job count of a script's own instead of TAMSEL_JOBS's.
while IFS= read -r line; do
  fail "a job count of its own (use \$build_jobs): $line"
done < <(cd "$repo" && grep -nE 'nproc|-j ?[0-9]' ./*.sh tools/*/*.sh bench/*.sh |
  grep -v '^tools/build/build_lock.sh:')

# A run that waits for the build lock names the lock and its holder (from
# the lock file), says again while it waits, then notes itself as the holder.
# flock is a stand-in that finds the lock busy at first, then free.
mkdir "$tmp/flockbin"
cat >"$tmp/flockbin/flock" <<STUB
#!/bin/sh
echo "flock \$*" >>"$tmp/flock_calls"
[ "\$1" = -n ] && exit 1
[ "\$(grep -c -- -w "$tmp/flock_calls")" -ge 2 ]
STUB
chmod +x "$tmp/flockbin/flock"
# A note left by a process that has ended names no one.
lock=$tmp/build.lock
true &
ended=$!
wait "$ended"
for case in "$$:pid $$ in /elsewhere/checkout" "$ended:a run that does not say who it is"; do
  pid=${case%%:*} holder=${case#*:}
  echo "pid $pid in /elsewhere/checkout since 10:00:00: cmake --build build" >"$lock"
  rm -f "$tmp/flock_calls"
  out=$(PATH="$tmp/flockbin:$PATH" TAMSEL_BUILD_LOCK=$lock bash -c \
    '. "$1"; locked cat "$TAMSEL_BUILD_LOCK"' _ "$repo/tools/build/build_lock.sh" 2>"$tmp/err") ||
    fail "locked with a busy lock: status $? ($(cat "$tmp/err"))"
  for said in "Waiting for the build lock ($lock), held by $holder" \
    "Still waiting for the build lock after 60 s, held by $holder"; do
    grep -qF -- "$said" "$tmp/err" || fail "locked with a busy lock does not say '$said': $(cat "$tmp/err")"
  done
  [[ $out == "pid "*" in $repo since "*": cat $lock" ]] ||
    fail "the lock's holder, while the command runs: '$out'"
  [[ -s $lock ]] && fail "the lock still names a holder after the command: $(cat "$lock")"
done

# The layers' check on a small tree of two libraries: the upper may use the
# lower, never the other way, every file belongs somewhere, and no circle.
layers=$tmp/layers
mkdir -p "$layers/cmake" "$layers/tamsel_54/low" "$layers/tamsel_54/high"
echo 'add_executable(game tamsel_54/main.cpp)' >"$layers/CMakeLists.txt"
write_layers() {
  printf 'tamsel_layer(low DIR tamsel_54/low %s SOURCES a.cpp)\n' "$1" >"$layers/cmake/layers.cmake"
  printf 'tamsel_layer(high DIR tamsel_54/high DEPENDS low SOURCES b.cpp)\n' >>"$layers/cmake/layers.cmake"
}
check_layers() { /usr/bin/python3 "$repo/tools/test/check_layers.py" "$layers" 2>&1; }
echo '#include "a.h"' >"$layers/tamsel_54/high/b.cpp"
echo '#include "a.h"' >"$layers/tamsel_54/low/a.cpp"
touch "$layers/tamsel_54/low/a.h" "$layers/tamsel_54/high/b.h"
echo '#include "b.h"' >"$layers/tamsel_54/main.cpp"
write_layers ""
out=$(check_layers) || fail "the layers' check refuses a tree in order: $out"
echo '#include "b.h"' >>"$layers/tamsel_54/low/a.cpp"
out=$(check_layers) && fail "the layers' check lets the lower library include the upper"
[[ $out == *"tamsel_54/low/a.cpp:2: includes b.h of high, which low may not use"* ]] ||
  fail "the layers' check does not name the include against the direction: $out"
echo '#include "a.h"' >"$layers/tamsel_54/low/a.cpp"
touch "$layers/tamsel_54/stray.cpp"
out=$(check_layers) && fail "the layers' check lets a file belong to no library"
[[ $out == *"tamsel_54/stray.cpp: no library holds it"* ]] || fail "no owner not said: $out"
rm "$layers/tamsel_54/stray.cpp"
write_layers "DEPENDS high"
out=$(check_layers) && fail "the layers' check lets two libraries depend on each other"
[[ $out == *"circle: "* ]] || fail "the circle not said: $out"

((failures == 0)) || exit 1
echo "scripts: ${#scripts[@]} scripts' --help and -h, test.sh's missing-script check, its style" \
  "check and job count, the build lock's messages, the layers' check"
