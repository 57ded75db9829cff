#!/usr/bin/env bash
# Builds the game for a browser into build-web/site and serves it on 127.0.0.1 (the URL is
# printed). With --build-only, only builds. The site is plain static files.
# ZORBTOOL, ZORBSIM, ZORB_GAME_DIR: a zorbtool, zorbsim and game folder already built for
# this machine (else ./build's are built);
# ZORB_WEB_BUILD: another build folder than build-web; ZORB_WERROR=ON: warnings as errors.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZORB_WEB_BUILD:-$root/build-web}"
"$root/scripts/install-deps.sh" web
# zorbtool, built for this machine, makes the support files and the checker's sums;
# zorbsim plays the game folder to shoot the first screen's still of the title.
zorbtool="${ZORBTOOL:-}" zorbsim="${ZORBSIM:-}" game_dir="${ZORB_GAME_DIR:-}"
if [ -z "$zorbtool" ] || [ -z "$zorbsim" ] || [ -z "$game_dir" ]; then
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" --target zorbtool zorbsim game_folder
  zorbtool="$root/build/tools/zorbtool" zorbsim="$root/build/tools/zorbsim" game_dir="$root/build/game"
fi
# Debian's emscripten optimizer finds its JavaScript parser here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZORB_HOST_ZORBTOOL="$zorbtool" -DZORB_HOST_ZORBSIM="$zorbsim" -DZORB_HOST_GAME_DIR="$game_dir" \
  ${ZORB_WERROR:+-DZORB_WERROR="$ZORB_WERROR"} >/dev/null
cmake --build "$build" --target site
site="$build/site"
echo "The site: $site"
[ "${1:-}" = "--build-only" ] && exit 0
port="${PORT:-8016}"
echo "Play at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
