# shellcheck shell=bash
# --help for the project's scripts, printed from the script's own header (the
# comment block under its #! line), so that what --help says and what the
# header says cannot drift apart. Source it before the script does anything:
#
#   help_if_asked "$0" "$@"     prints the header and exits 0 when the first
#                               argument is -h or --help
#   script_help "$0"            prints the header

script_help() {
  awk 'NR == 1 { next } !/^#/ { exit } /^# shellcheck/ { next } { sub(/^# ?/, ""); print }' "$1"
}

help_if_asked() {
  local script=$1
  shift
  case "${1:-}" in
    -h | --help) script_help "$script"; exit 0 ;;
  esac
}
