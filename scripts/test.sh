#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize, in a separate address- and
# undefined-behaviour-sanitized build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# The browser test's packages; without them that one test is reported as skipped.
"$root/scripts/install-deps.sh" web || echo "test.sh: the browser packages could not be installed"
build="$root/build"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON)
# In CI a warning is an error; a developer's build only shows it.
if [ "${CI:-}" = true ]; then flags+=(-DZORB_WERROR=ON); else flags+=(-DZORB_WERROR=OFF); fi
exclude=()
if [ "${1:-}" = "--sanitize" ]; then
  build="$root/build-sanitize"
  flags+=(-DZORB_SANITIZE=ON)
  # The real-window tests play in real time; slowed down by the sanitizers the game runs
  # ahead of the keys it sends. They run in the normal build, and so do the package test (a
  # real-time game too, and a package of a sanitized build is nobody's) and the browser
  # test, whose modules the sanitizers do not build; so do the save's planted faults, which
  # build a plain copy of their own; RetroArch cannot load a sanitized core (the sanitizer's
  # runtime must come first in a program, and RetroArch is not built with it).
  exclude=(-E '^scenario_(sdl_window|web_page|debian_package|libretro_retroarch)|^save_fault_plants$')
fi
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "${exclude[@]}"
