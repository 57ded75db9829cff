#!/usr/bin/env bash
# A game played by keys in the real window, under a virtual X server, replayed in the page's
# test mode in a headless browser (tests/web/web_window_recording_test.py, which runs this
# script again with --inside for the window's game). Skipped (77) when the browser packages
# cannot be had, the virtual X server is not installed or the build has no window.

# Inside the virtual X server: the game in WORK/game played to the name "Pim" entered, the
# window's picture kept at the refreshes of HOLD_AT, the window closed on the next game.
if [ "${1:-}" = "--inside" ]; then
  set -u
  source "$(dirname "$0")/../lib/window.bash"
  work=$2
  cd "$work" || exit 2
  need_window_tools xdotool /usr/bin/import /usr/bin/convert python3
  start_held_game "$3"
  play_to_fame_entry Pim shift+p i m
  restart_and_close
  exit 0
fi

set -euo pipefail
[ -x "$ZORB_GAME_DIR/zorbalon" ] || { echo "SKIPPED: this build has no window"; exit 77; }
command -v xvfb-run >/dev/null || { echo "SKIPPED: xvfb-run is not installed"; exit 77; }
source "$(dirname "$0")/../lib/web_site.bash"
python3 "$ZORB_SOURCE_DIR/tests/web/web_window_recording_test.py" "$site" "$ZORBSIM" "$ZORB_GAME_DIR" \
  "$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
