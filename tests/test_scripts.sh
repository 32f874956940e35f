#!/usr/bin/env bash
# The scripts' own checks: --help on every script prints its header comment
# and starts nothing (no build, no package manager, no Wine); ./test.sh stops
# before building when a script it runs is missing or not executable.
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
  for extra in fuzz test_web test_windows test_packages; do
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

((failures == 0)) || exit 1
echo "scripts: ${#scripts[@]} scripts' --help and -h, test.sh's missing-script check"
