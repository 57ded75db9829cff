#!/usr/bin/env bash
# Builds the game for a browser into build-web/site and serves it on 127.0.0.1 (the URL is
# printed). With --build-only, only builds. The site is plain static files.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/install-deps.sh" web
# zorbtool, built for this machine, makes the support files and the checker's sums.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target zorbtool
# Debian's emscripten optimizer finds its JavaScript parser here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$root/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZORB_HOST_ZORBTOOL="$root/build/tools/zorbtool" >/dev/null
cmake --build "$root/build-web" --target site
site="$root/build-web/site"
echo "The site: $site"
[ "${1:-}" = "--build-only" ] && exit 0
port="${PORT:-8016}"
echo "Play at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
