#!/usr/bin/env bash
# The game in a real headless browser (tests/web/web_page_test.py), on a site built here
# from this build's zorbtool. Skipped (77) only when the browser packages cannot be had.
set -euo pipefail
have_web_tools() { command -v emcc >/dev/null && { [ -x /usr/lib/chromium/chromium ] || command -v chromium >/dev/null; }; }
if ! have_web_tools; then
  "$ZORB_SOURCE_DIR/scripts/install-deps.sh" web >/dev/null 2>&1 || true
  have_web_tools || { echo "SKIPPED: emscripten or chromium cannot be installed"; exit 77; }
fi
build="$(dirname "$ZORB_GAME_DIR")/web"
mkdir -p "$build"
# Warnings as errors, as the desktop build in CI.
if ! ZORB_WERROR=ON ZORB_WEB_BUILD="$build" "$ZORB_SOURCE_DIR/scripts/web.sh" --build-only >"$build/build.log" 2>&1; then
  cat "$build/build.log"
  exit 1
fi
python3 "$ZORB_SOURCE_DIR/tests/web/web_page_test.py" "$build/site" "$ZORBSIM" "$ZORB_GAME_DIR"
