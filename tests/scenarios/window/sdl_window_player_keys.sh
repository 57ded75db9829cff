#!/bin/bash
# The real window under a virtual X server, played by keycode: Pause pauses a text screen,
# and no key reaches it meanwhile; Pause and P in play pause the game (the picture stands still
# and dimmed, then goes on after the key), keys bound in the
# player's settings file move the cannon in play and are themselves in the name entry, where
# P is a letter too; a bad line of the file is told and the game starts all the same.
set -u

if ! command -v xvfb-run >/dev/null; then
  echo "skipped: xvfb-run is not installed (apt-get install xvfb xdotool imagemagick)"
  exit 0
fi

# A table of negative scores: any game takes row 1, whose name begins at byte 11.
fame_table() {
  for n in $(seq 1 15); do printf '%-3s%-8s%-25s%-4s%-6s' "$n" 12/11/95 "Old $n" "" "-$n"; done
}
stored_name() { dd if="$1" bs=1 skip=11 count=25 status=none; }

if [ "${1:-}" = "--inside" ]; then
  source "$(dirname "$0")/../lib/window.bash"
  work=$2
  cd "$work" || exit 2
  need_window_tools

  (cd "$work/game" && exec env SDL_AUDIODRIVER=dummy ./zorbalon >"$work/game.out" 2>"$work/game.err") &
  pid=$!
  wid=$(wait_for_window '^Zorbalon$' 100)
  [ -n "$wid" ] || fail "no window appeared ($(cat "$work/game.err"))"
  xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
  grep -q "zorbalon.cfg, line 3: \"jump\" is no setting" "$work/game.err" ||
    fail "the bad line of the settings file was not told: $(cat "$work/game.err")"
  echo "ok: the bad line was told and the game started: $(cat "$work/game.err")"

  read_window_size
  differ() { /usr/bin/compare -metric AE -fuzz 5% "$work/win-$1.png" "$work/win-$2.png" null: 2>&1; }
  hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.1; }

  # --- Pause on a text screen: the caption comes and goes, and the instructions, which wait
  # for any key, see neither Pause nor the Return typed while paused. ---------------------
  sleep 0.5
  shot text-before
  xdotool key 127
  sleep 0.5
  shot text-paused
  xdotool key 36
  sleep 0.2
  xdotool key 127
  sleep 0.5
  shot text-after
  [ "$(differ text-before text-paused)" -gt 2000 ] || fail "Pause on the instructions showed no caption"
  [ "$(differ text-before text-after)" -lt 200 ] ||
    fail "after the pause the window no longer shows the instructions: a key reached the paused game"
  echo "ok: Pause paused the instructions, and no key reached them meanwhile"

  in_play=
  for _ in $(seq 40); do
    xdotool key 36  # Return
    sleep 0.4
    shot play
    if [ "$(cannon_x play)" -ge 0 ]; then in_play=1; break; fi
  done
  [ -n "$in_play" ] || fail "the game never reached play (see $work/win-play.png)"
  xdotool key 36  # the get-ready caption
  sleep 0.5

  # --- Pause (127), then P (33): the clock stops, and goes on after the same key. ----------
  for key in 127 33; do
    xdotool key "$key"
    sleep 0.3
    shot paused-1
    sleep 1.2
    shot paused-2
    [ "$(differ paused-1 paused-2)" = 0 ] || fail "key $key: the picture moved on while paused"
    [ "$(cannon_x paused-1)" = -1 ] || fail "key $key: the paused picture is not dimmed"
    xdotool key "$key"
    sleep 0.3
    shot going-1
    sleep 1.2
    shot going-2
    [ "$(differ going-1 going-2)" -gt 0 ] || fail "key $key: the game did not go on after the second press"
    echo "ok: key $key paused the game and went on"
  done

  # --- The bound keys: D (40) moves right, A (38) left, as Ctrl and Alt do. -----------------
  moved=
  for try in 1 2 3; do
    shot before
    x0=$(cannon_x before)
    hold 40 0.6
    shot after-d
    x1=$(cannon_x after-d)
    hold 38 0.9
    shot after-a
    x2=$(cannon_x after-a)
    echo "try $try: cannon at $x0, after D $x1, after A $x2"
    if [ "$x0" -ge 0 ] && [ "$x1" -ge 0 ] && [ "$x2" -ge 0 ]; then
      [ "$x1" -gt $((x0 + 10)) ] || fail "the bound D did not move the cannon right ($x0 -> $x1)"
      [ "$x2" -lt $((x1 - 15)) ] || fail "the bound A did not move the cannon left ($x1 -> $x2)"
      moved=1
      break
    fi
    sleep 2
  done
  [ -n "$moved" ] || fail "the cannon was not on the screen through the moves (see $work/win-after-*.png)"
  echo "ok: the bound keys moved the cannon"

  # --- The game over, then the name entry: P, A and D are letters there. -----------------
  wait_for_game_over
  xdotool key 36
  wait_for_name_entry
  for key in 33 38 40 36; do  # p a d Return
    xdotool key "$key"
    sleep 0.15
  done
  expected=$(printf '%-25s' 'pad')
  stored=
  for _ in $(seq 50); do
    [ "$(stored_name "$work/game/zorbfame.scr")" = "$expected" ] && { stored=1; break; }
    sleep 0.2
  done
  [ -n "$stored" ] || fail "the name entry stored \"$(stored_name "$work/game/zorbfame.scr")\", not \"pad\""
  echo "ok: P, A and D typed \"pad\" in the name entry"
  kill "$pid"
  wait "$pid" 2>/dev/null
  exit 0
fi

: "${ZORB_GAME_DIR:?}"
[ -x "$ZORB_GAME_DIR/zorbalon" ] || { echo "skipped: the game folder has no zorbalon"; exit 0; }
work=$(mktemp -d)
cp -r "$ZORB_GAME_DIR" "$work/game"
fame_table >"$work/game/zorbfame.scr"
printf '%s\n' "left = a" "right = d" "jump = w" >"$work/game/zorbalon.cfg"
xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1024x768x24 -ardelay 250 -arinterval 30" bash "$0" --inside "$work"
status=$?
if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "screenshots kept in $work" >&2; fi
exit "$status"
