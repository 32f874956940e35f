# shellcheck shell=bash
# Sourced by the cross builds. A CMake tree remembers where it found each
# library, so a tree configured against an older dependency prefix keeps
# linking that prefix's libraries after the prefix changes (a stale FreeType
# once made the browser's wasm 25 % bigger without a word). The tree's cache
# is dropped whenever the prefix it was configured for is not the current one.
# Usage: forget_tree_on_new_prefix <build tree> <prefix>
forget_tree_on_new_prefix() {
  local tree=$1 prefix=$2 stamp=$1/dependency-prefix.txt
  if [[ -f $tree/CMakeCache.txt && "$(cat "$stamp" 2>/dev/null)" != "$prefix" ]]; then
    rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
  fi
  mkdir -p "$tree"
  printf '%s\n' "$prefix" >"$stamp"
}
