# Shared by the real-window scripts (sourced inside their X server).

# Prints the id of the first window whose title matches the pattern, waiting up to TRIES
# tenths of a second for it to appear; prints nothing when none did.
wait_for_window() {  # PATTERN TRIES
  local id=
  for _ in $(seq "$2"); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

fail() { echo "FAIL: $*" >&2; exit 1; }

# Fails unless every tool named is on the PATH; the default set drives and reads the window.
need_window_tools() {  # [TOOL ...]
  local tools=("$@")
  [ ${#tools[@]} -gt 0 ] || tools=(xdotool /usr/bin/import /usr/bin/convert /usr/bin/compare)
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || fail "$tool is needed (apt-get install xdotool x11-utils x11-apps imagemagick)"
  done
}

# The helpers below read the game's window $wid, keep shots in $work, and know the window's
# size in ww and wh once read_window_size has run.

shot() { /usr/bin/import -window "$wid" "$work/win-$1.png" 2>/dev/null || fail "screenshot $1 failed"; }

read_window_size() {
  read -r ww wh < <(/usr/bin/import -window "$wid" png:- | /usr/bin/convert - -format '%w %h\n' info:)
}

# The cannon's middle in shot $1: the mean x of its bright green in its rows, in picture
# pixels (320 across); -1 when it is not on the screen.
cannon_x() {
  /usr/bin/convert "$work/win-$1.png" -crop "x$((wh * 9 / 200))+0+$((wh * 188 / 200))" txt:- |
    awk -F'[ ,:()]+' -v w="$ww" 'NR > 1 && $3 < 100 && $4 > 180 && $5 < 110 { s += $1; n++ }
                                 END { if (n < 20) print -1; else printf "%d\n", s / n * 320 / w }'
}

# Waits for the game over of the game $pid: the cannon gone for good (twelve shots running).
wait_for_game_over() {
  local gone=0
  for _ in $(seq 400); do
    shot waiting
    if [ "$(cannon_x waiting)" -lt 0 ]; then gone=$((gone + 1)); else gone=0; fi
    [ "$gone" -ge 12 ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the game ended in play: $(cat "$work/game.err")"
    sleep 0.5
  done
  fail "no game over within the wait (see $work/win-waiting.png)"
}

# Waits for the name entry to open in row 1: its cursor pulses red.
wait_for_name_entry() {
  local red
  for _ in $(seq 60); do
    shot entry
    red=$(/usr/bin/convert "$work/win-entry.png" -crop "$((8 * ww / 320))x$((10 * wh / 200))+$((100 * ww / 320))+$((36 * wh / 200))" txt:- |
          awk -F'[ ,:()]+' 'NR > 1 && $3 > 90 && $4 < 50 && $5 < 50 { n++ } END { print n + 0 }')
    [ "$red" -gt 0 ] && return 0
    sleep 0.3
  done
  fail "the name entry did not open in row 1 (see $work/win-entry.png)"
}

# --- A whole recorded game, for the scripts that replay the window's recordings. ------------
# The game in $work/game, its picture kept at the refreshes it holds, played by keys to a
# name entered in row 1 of a table that any score enters, then restarted until its recording
# is written and the window closed.

# Starts the game in $work/game, holding each refresh of HOLD_AT (N,N,...) for its picture,
# which a taker keeps as $work/held-REFRESH.png, listed in $work/held.txt; sets pid, wid
# (focused), ww, wh and taker.
start_held_game() {  # HOLD_AT
  (cd "$work/game" && exec env SDL_AUDIODRIVER=dummy ZORB_HOLD_AT="$1" \
    ZORB_HOLD_FILE="$work/hold" ./zorbalon >"$work/game.out" 2>"$work/game.err") &
  pid=$!
  wid=$(wait_for_window '^Zorbalon$' 100)
  [ -n "$wid" ] || fail "no window appeared ($(cat "$work/game.err"))"
  xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
  read_window_size
  (
    while kill -0 "$pid" 2>/dev/null; do
      if [ -f "$work/hold" ]; then
        refresh=$(cat "$work/hold")
        /usr/bin/import -window "$wid" "$work/held-$refresh.png" 2>/dev/null && echo "$refresh" >>"$work/held.txt"
        rm -f "$work/hold"
      fi
      sleep 0.02
    done
  ) &
  taker=$!
}

# The name row 1 of a table holds (25 characters, as stored).
stored_name() { dd if="$1" bs=1 skip=11 count=25 status=none; }

# Through the instructions, the menu, the title and the get-ready caption, then a few shots
# and the cannon walked left into the open under the formation, where bombs soon find it;
# at the game over the name typed by KEYS (xdotool's names) and Return, until the table in
# $work/game holds NAME in row 1.
play_to_fame_entry() {  # NAME KEY...
  local name=$1 key stored=
  shift
  for _ in $(seq 8); do xdotool key --window "$wid" Return; sleep 0.6; done
  xdotool keydown 65; sleep 1.5; xdotool keyup 65  # Space
  xdotool keydown 108; sleep 0.45; xdotool keyup 108  # Right Alt
  wait_for_game_over
  xdotool key --window "$wid" Return
  wait_for_name_entry
  for key in "$@" Return; do xdotool key --window "$wid" "$key"; sleep 0.15; done
  for _ in $(seq 50); do
    [ "$(stored_name "$work/game/zorbfame.scr")" = "$(printf '%-25s' "$name")" ] && { stored=1; break; }
    sleep 0.2
  done
  [ -n "$stored" ] || fail "the window stored \"$(stored_name "$work/game/zorbfame.scr")\", not \"$name\""
}

# Out of the hall of fame until the game's recording is written (as the next game passes a
# refresh), then the window closed on the next game's screens; waits for the program (which
# writes the session's recording) and the picture taker.
restart_and_close() {
  local recorded=
  for _ in $(seq 60); do
    xdotool key --window "$wid" Return
    sleep 0.5
    ls "$work/game/recordings/"*-01.zrec >/dev/null 2>&1 && { recorded=1; break; }
  done
  [ -n "$recorded" ] || fail "no recording of the game in $work/game/recordings after its restart"
  sleep 1
  python3 "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "$wid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "closing the window did not end the program"; }
  wait "$pid"
  wait "$taker"
}

# How many pixels of the window's picture differ clearly (by over 20 %) from a headless
# picture (320 x 200) drawn the way the window draws it: enlarged by whole multiples, then
# smoothly down to the window. The text cursor (not in headless pictures) accounts for a few
# dozen. The scaled picture is left in SCALED.
window_picture_difference() {  # WINDOW_PNG HEADLESS_PNG SCALED_PNG
  local w h sw sh
  read -r w h < <(/usr/bin/convert "$1" -format '%w %h' info:)
  read -r sw sh < <(/usr/bin/convert "$2" -format '%w %h' info:)
  /usr/bin/convert "$2" -alpha off -filter point -resize "$((sw * ((w + sw - 1) / sw)))x$((sh * ((h + sh - 1) / sh)))!" \
    -filter triangle -resize "${w}x${h}!" "$3"
  /usr/bin/compare -metric AE -fuzz 20% "$1" "$3" null: 2>&1
}
