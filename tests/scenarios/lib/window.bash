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
