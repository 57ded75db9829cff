#!/usr/bin/env bash
# The page on a phone: touch, layout, offline (tests/web/web_phone_test.py), in a real headless
# browser on a site built here from this build's zorbtool. Skipped (77) only when the browser
# packages cannot be had.
set -euo pipefail
source "$(dirname "$0")/../lib/web_site.bash"
python3 "$ZORB_SOURCE_DIR/tests/web/web_phone_test.py" "$site" "$ZORBSIM" "$ZORB_GAME_DIR"
