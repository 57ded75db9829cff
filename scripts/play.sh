#!/usr/bin/env bash
# Builds the game folder and starts the game in it. Needs only what the game needs: a first
# build here leaves the tests out (scripts/test.sh turns them on). It also builds what
# `cmake --install build` installs beside the folder (icons, manual pages), so that the
# README's install works right after it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --game
testing=()
[ -f "$root/build/CMakeCache.txt" ] || testing=(-DBUILD_TESTING=OFF)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${testing[@]}" >/dev/null
cmake --build "$root/build" --target game_folder install_files
cd "$root/build/game" && exec ./zorbalon
