#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize, in a separate address- and
# undefined-behaviour-sanitized build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# The browser test's packages; without them that one test is reported as skipped.
"$root/scripts/install-deps.sh" web || echo "test.sh: the browser packages could not be installed"
build="$root/build"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
exclude=()
if [ "${1:-}" = "--sanitize" ]; then
  build="$root/build-sanitize"
  flags+=(-DZORB_SANITIZE=ON)
  # The real-window test plays in real time; slowed down by the sanitizers the game runs
  # ahead of the keys it sends. It runs in the normal build.
  exclude=(-E '^scenario_sdl_window$')
fi
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "${exclude[@]}"
