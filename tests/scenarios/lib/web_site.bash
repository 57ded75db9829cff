# The browser tests' site, built here from this build's zorbtool and zorbsim into the build
# folder's web/ (warnings as errors, as the desktop build in CI). Sets $site; exits 77 (skipped)
# only when the browser packages cannot be had.
have_web_tools() { command -v emcc >/dev/null && { [ -x /usr/lib/chromium/chromium ] || command -v chromium >/dev/null; }; }
if ! have_web_tools; then
  "$ZORB_SOURCE_DIR/scripts/install-deps.sh" web >/dev/null 2>&1 || true
  have_web_tools || { echo "SKIPPED: emscripten or chromium cannot be installed"; exit 77; }
fi
web_build="$(dirname "$ZORB_GAME_DIR")/web"
mkdir -p "$web_build"
if ! ZORB_WERROR=ON ZORB_WEB_BUILD="$web_build" "$ZORB_SOURCE_DIR/scripts/web.sh" --build-only >"$web_build/build.log" 2>&1; then
  cat "$web_build/build.log"
  exit 1
fi
site="$web_build/site"
