#!/usr/bin/env bash
# Recordings across the page and zorbsim (tests/web/web_recording_test.py): a game played in a
# real headless browser replays in zorbsim, and one recorded by zorbsim replays in the page.
# Skipped (77) only when the browser packages cannot be had.
set -euo pipefail
source "$(dirname "$0")/../lib/web_site.bash"
python3 "$ZORB_SOURCE_DIR/tests/web/web_recording_test.py" "$site" "$ZORBSIM" "$ZORB_GAME_DIR"
