#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over the project's sources, using the
# compile commands of ./build (which it configures and builds first, since the checker's
# sources include a generated file). Arguments narrow the run to paths matching any of
# them, as regular expressions: scripts/tidy.sh gameplay/ platform/pc
# The findings, one line each, are counted by check at the end and kept in build/tidy.log.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
if ! command -v run-clang-tidy >/dev/null || ! command -v clang-tidy >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq clang-tidy >/dev/null
fi
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

folders='(assets|bench|checker|gameplay|halloffame|platform|screens|shell|tests|tools)'
patterns=("$@")
[ ${#patterns[@]} -eq 0 ] && patterns=("^$root/$folders/")
log="$build/tidy.log"
status=0
run-clang-tidy -p "$build" -quiet -j "$(nproc)" "${patterns[@]}" 2>/dev/null |
  sed -r 's/\x1b\[[0-9;]*m//g' >"$log" || status=$?

# A header's findings come once for every file that includes it: report each once.
findings=$(grep -E '^/.*: (warning|error): ' "$log" | sed "s|^$root/||" | sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings"
  echo
  echo "$findings" | grep -oE '\[[a-z0-9.,-]+\]$' | sort | uniq -c | sort -rn
fi
echo "$(printf '%s' "$findings" | grep -c . || true) findings; the full output is in $log"
exit "$status"
