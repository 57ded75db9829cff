#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over the project's sources, using the
# compile commands of ./build (which it configures and builds first, since the checker's
# sources include a generated file). Arguments narrow the run to paths matching any of
# them, as regular expressions: scripts/tidy.sh gameplay/ pc/pc
# The findings, one line each, are counted by check at the end and kept in build/tidy.log.
#
#   scripts/tidy.sh --check [PATH-REGEX ...]  fails, naming them, on findings that
#                                             scripts/tidy-baseline.txt does not hold
#   scripts/tidy.sh --bless                   writes today's findings to the baseline
#
# The baseline holds a finding as its file, check and message, without line and column, so
# that an edit elsewhere in a file does not make its old findings look new; a file's second
# finding of the same kind is a line of its own. TIDY_JOBS sets the parallel runs (default
# the cores).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
baseline="$root/scripts/tidy-baseline.txt"
jobs="${TIDY_JOBS:-$(nproc)}"
mode=report
case "${1:-}" in
  --check) mode=check && shift ;;
  --bless) mode=bless && shift ;;
esac
if [ "$mode" = bless ] && [ $# -gt 0 ]; then
  echo "tidy.sh: --bless runs over every source; it takes no paths" >&2
  exit 2
fi
if ! command -v run-clang-tidy >/dev/null || ! command -v clang-tidy >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq clang-tidy >/dev/null
fi
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

folders='(assets|backends|bench|checker|devices|dos|gameplay|halloffame|host|keyscript|pc|screens|seam|services|settings|shell|state|tests|tools)'
patterns=("$@")
[ ${#patterns[@]} -eq 0 ] && patterns=("^$root/$folders/")
log="$build/tidy.log"
status=0
run-clang-tidy -p "$build" -quiet -j "$jobs" "${patterns[@]}" 2>/dev/null |
  sed -r 's/\x1b\[[0-9;]*m//g' >"$log" || status=$?

# A header's findings come once for every file that includes it, and again through its
# staged copy in build/include/LIBRARY/: report each once, under its source path.
findings=$(grep -E '^/.*: (warning|error): ' "$log" | sed "s|^$root/||; s|^build/include/[^/]*/||" |
  sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings"
  echo
  echo "$findings" | grep -oE '\[[a-z0-9.,-]+\]$' | sort | uniq -c | sort -rn
fi
echo "$(printf '%s' "$findings" | grep -c . || true) findings; the full output is in $log"

# FILE:LINE:COLUMN: SEVERITY: MESSAGE [CHECK] -> FILE: [CHECK] MESSAGE. The severity goes
# too: whether a compiler warning shows as an error depends on the build's -Werror.
keys() { sed -E 's/^([^:]+):[0-9]+:[0-9]+: (warning|error): (.*) (\[[^]]+\])$/\1: \4 \3/' | sort; }

case "$mode" in
  report) exit "$status" ;;
  bless)
    {
      echo "# Today's clang-tidy findings, kept by scripts/tidy.sh --bless; scripts/tidy.sh --check"
      echo "# fails on any finding not listed here. Lines: FILE: [CHECK] MESSAGE."
      printf '%s\n' "$findings" | grep . | keys || true
    } >"$baseline"
    echo "tidy.sh: the baseline now holds $(grep -vc '^#' "$baseline" || true) findings: $baseline"
    ;;
  check)
    [ -f "$baseline" ] || { echo "tidy.sh: no baseline at $baseline (make one with --bless)" >&2; exit 2; }
    current=$(printf '%s\n' "$findings" | grep . | keys || true)
    # comm pairs equal lines one for one, so a second finding of a kind counts as new.
    new=$(comm -13 <(grep -v '^#' "$baseline" | sort) <(printf '%s\n' "$current" | grep . || true))
    if [ -n "$new" ]; then
      echo
      echo "tidy.sh: findings the baseline does not hold: $(printf '%s\n' "$new" | grep -c .)"
      # Each new kind with the places it was found at.
      while IFS= read -r key; do
        echo "  $key"
        file=${key%%: *}
        rest=${key#*: }
        printf '%s\n' "$findings" |
          awk -v file="$file:" -v check="${rest%% *}" -v message="${rest#* }" \
            'index($0, file) == 1 && index($0, message) && index($0, check) { print "    at " $0 }' || true
      done < <(printf '%s\n' "$new" | uniq)
      exit 1
    fi
    echo "tidy.sh: no finding beyond the baseline"
    ;;
esac
