#!/usr/bin/env bash
# Builds the game for a browser into build-web/site and serves it on 127.0.0.1 (the URL is
# printed). With --build-only, only builds. The site is plain static files.
# ZORBTOOL: a zorbtool already built for this machine (else ./build's is built);
# ZORB_WEB_BUILD: another build folder than build-web; ZORB_WERROR=ON: warnings as errors.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZORB_WEB_BUILD:-$root/build-web}"
"$root/scripts/install-deps.sh" web
# zorbtool, built for this machine, makes the support files and the checker's sums.
zorbtool="${ZORBTOOL:-}"
if [ -z "$zorbtool" ]; then
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" --target zorbtool
  zorbtool="$root/build/tools/zorbtool"
fi
# Debian's emscripten optimizer finds its JavaScript parser here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZORB_HOST_ZORBTOOL="$zorbtool" ${ZORB_WERROR:+-DZORB_WERROR="$ZORB_WERROR"} >/dev/null
cmake --build "$build" --target site
site="$build/site"
echo "The site: $site"
[ "${1:-}" = "--build-only" ] && exit 0
port="${PORT:-8016}"
echo "Play at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
