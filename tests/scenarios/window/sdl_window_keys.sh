#!/bin/bash
# The real window under a virtual X server with a window manager that binds Alt+Space to its
# window menu, as most desktops do. In play the game has the keyboard: Alt held (move left)
# and Space (fire) fire a shot and open no menu; with the focus elsewhere, and on every
# screen outside play, the desktop's shortcut works again. In the hall of fame, Shift+A, b,
# Shift+1, Caps Lock and a are stored as "Ab!A", the same bytes zorbsim stores for them.
set -u

for tool in xvfb-run openbox; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (apt-get install xvfb openbox xdotool imagemagick x11-apps x11-utils)"
    exit 0
  fi
done

# A table of negative scores: any game takes row 1, whose name begins at byte 11.
fame_table() {
  for n in $(seq 1 15); do printf '%-3s%-8s%-25s%-4s%-6s' "$n" 12/11/95 "Old $n" "" "-$n"; done
}
stored_name() { dd if="$1" bs=1 skip=11 count=25 status=none; }
expected_name=$(printf '%-25s' 'Ab!A')

# Inside the virtual X server.
if [ "${1:-}" = "--inside" ]; then
  source "$(dirname "$0")/../lib/window.bash"
  work=$2
  cd "$work" || exit 2
  need_window_tools xdotool xprop xwininfo xlogo /usr/bin/import /usr/bin/convert /usr/bin/compare

  openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "the window manager did not start"

  # The window manager's menu is an unnamed window of its own over the others.
  big_windows() { xwininfo -root -children | grep -v ' 1x1+' | grep -c '(has no name): ()  [0-9]*x[0-9]*+'; }
  alt_space() { xdotool keydown 64; sleep 0.1; xdotool key 65; sleep 0.1; xdotool keyup 64; sleep 0.5; }

  (cd "$work/game" && exec env SDL_AUDIODRIVER=dummy ./zorbalon >"$work/game.out" 2>"$work/game.err") &
  pid=$!
  wid=$(wait_for_window '^Zorbalon$' 100)
  [ -n "$wid" ] || fail "no window appeared ($(cat "$work/game.err"))"
  xdotool windowactivate --sync "$wid" || fail "cannot activate the window"
  sleep 0.5
  frames=$(big_windows)  # the window's frame, with nothing over it

  read_window_size
  # Pixels that differ clearly between two shots inside a box given in picture pixels.
  changed_in() {  # $1 $2 shots, $3 x0, $4 y0, $5 x1, $6 y1
    local geometry="$((($5 - $3) * ww / 320))x$((($6 - $4) * wh / 200))+$(($3 * ww / 320))+$(($4 * wh / 200))"
    /usr/bin/convert "$work/win-$1.png" -crop "$geometry" +repage "$work/crop-a.png"
    /usr/bin/convert "$work/win-$2.png" -crop "$geometry" +repage "$work/crop-b.png"
    /usr/bin/compare -metric AE -fuzz 20% "$work/crop-a.png" "$work/crop-b.png" null: 2>&1
  }

  # --- Outside play: the desktop's Alt+Space opens its menu over the instructions. --------
  alt_space
  [ "$(big_windows)" -gt "$frames" ] || fail "on the instructions Alt+Space opened no menu: the desktop did not have its keys"
  xdotool key Escape
  sleep 0.5
  [ "$(big_windows)" -eq "$frames" ] || fail "the window manager's menu did not close"
  kill -0 "$pid" 2>/dev/null || fail "the game ended on keys the menu had"
  echo "ok: outside play Alt+Space opens the desktop's menu"

  # --- Into play. ------------------------------------------------------------------------
  in_play=
  for _ in $(seq 40); do
    xdotool key Return
    sleep 0.4
    shot play
    if [ "$(cannon_x play)" -ge 0 ]; then in_play=1; break; fi
  done
  [ -n "$in_play" ] || fail "the game never reached play (see $work/win-play.png)"
  xdotool key Return  # the get-ready caption
  sleep 0.5

  # Left Alt held moves the cannon left, out from under the bunker; Space fires meanwhile.
  # A bomb may take the cannon (it is missing while it explodes), so a few tries are allowed.
  fired=
  for try in 1 2 3; do
    xdotool keydown 64
    sleep 0.5
    shot before-fire
    x0=$(cannon_x before-fire)
    xdotool key 65
    sleep 0.1
    shot fired
    xdotool keyup 64
    sleep 0.3
    x1=$(cannon_x fired)
    echo "try $try: cannon at $x0 when Space went down, then at $x1"
    if [ "$x0" -ge 25 ] && [ "$x1" -ge 0 ]; then
      [ "$(big_windows)" -eq "$frames" ] || fail "Alt+Space in play opened the window manager's menu"
      # The shot rises from the cannon's middle, where it stood when Space went down.
      lit=$(changed_in before-fire fired $((x0 - 20)) 110 $((x0 + 5)) 184)
      echo "$lit pixels lit above the cannon"
      [ "$lit" -gt 0 ] || fail "no shot rose above the cannon after Alt+Space (see $work/win-fired.png)"
      fired=1
      break
    fi
    sleep 3
  done
  [ -n "$fired" ] || fail "the cannon was not on the screen through Alt+Space"
  # The keys still reach the game: Right Ctrl moves the cannon right.
  moved=
  for try in 1 2 3; do
    shot before-ctrl
    x0=$(cannon_x before-ctrl)
    xdotool keydown 105; sleep 0.5; xdotool keyup 105
    sleep 0.1
    shot after-ctrl
    x1=$(cannon_x after-ctrl)
    if [ "$x0" -ge 0 ] && [ "$x1" -ge 0 ]; then
      [ "$x1" -gt $((x0 + 10)) ] || fail "after Alt+Space Right Ctrl did not move the cannon ($x0 -> $x1): a menu has the keys?"
      moved=1
      break
    fi
    sleep 3
  done
  [ -n "$moved" ] || fail "the cannon was not on the screen for Right Ctrl"
  echo "ok: in play Alt+Space fired and opened no menu; the keys stayed the game's"

  # With the focus on another window the game lets go of the keyboard.
  xlogo -geometry 100x100+0+0 &
  other_pid=$!
  other=$(wait_for_window '^xlogo$' 50)
  [ -n "$other" ] || fail "no second window to move the focus to"
  sleep 0.5
  frames=$(big_windows)
  xdotool windowactivate --sync "$other" || fail "cannot activate the other window"
  sleep 0.3
  alt_space
  [ "$(big_windows)" -gt "$frames" ] || fail "with the focus elsewhere, Alt+Space opened no menu: the game kept the keyboard"
  xdotool key Escape
  sleep 0.3
  kill "$other_pid"
  wait "$other_pid" 2>/dev/null
  sleep 0.3
  frames=$(big_windows)
  xdotool windowactivate --sync "$wid" || fail "cannot activate the window again"
  echo "ok: with the focus elsewhere the desktop has its keys"

  # --- The game over: the cannon is gone for good; the caption's key opens the entry. ------
  wait_for_game_over
  xdotool key Return
  wait_for_name_entry
  # By keycode: Shift (50) with a (38), b (56), Shift with 1 (10), Caps Lock (66) and a, Caps
  # Lock again, Return (36).
  for keys in "keydown 50" "key 38" "keyup 50" "key 56" "keydown 50" "key 10" "keyup 50" \
              "key 66" "key 38" "key 66" "key 36"; do
    xdotool $keys
    sleep 0.15
  done
  stored=
  for _ in $(seq 50); do
    [ "$(stored_name "$work/game/zorbfame.scr")" = "$expected_name" ] && { stored=1; break; }
    sleep 0.2
  done
  [ -n "$stored" ] || fail "the window stored \"$(stored_name "$work/game/zorbfame.scr")\", not \"$expected_name\""
  [ "$(stored_name "$work/game/zorbfame.scr")" = "$(stored_name "$work/sim/zorbfame.scr")" ] ||
    fail "the window and zorbsim stored different names for the same keys"
  echo "ok: the window stored \"Ab!A\", as zorbsim did"

  # --- After the restart, on the instructions, the desktop has its keys again. -------------
  sleep 2
  alt_space
  [ "$(big_windows)" -gt "$frames" ] || fail "after the game Alt+Space opened no menu: the keyboard was not given back"
  xdotool key Escape
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || fail "the game ended on keys the menu had"
  echo "ok: after the game the desktop has its keys back"
  kill "$pid"
  wait "$pid" 2>/dev/null
  kill "$wm_pid"
  exit 0
fi

# --- Outside: what zorbsim stores for the same keys, then the window run. --------------------
: "${ZORB_GAME_DIR:?}" "${ZORBSIM:?}"
work=$(mktemp -d)
for run in game sim; do
  cp -r "$ZORB_GAME_DIR" "$work/$run"
  rm -f "$work/$run/zorbalon.cfg"  # a player's settings left in the built folder
  fame_table >"$work/$run/zorbfame.scr"
done
# Into play, then no keys: the game ends when the last cannon is hit.
printf '%s\n' "100 key enter" "+100 key enter" "+100 key enter" "+100 key enter" "+100 key enter" \
  "+100 key enter" >"$work/play.script"
cp "$work/sim/zorbfame.scr" "$work/fame.scr"
"$ZORBSIM" --dir "$work/sim" --script "$work/play.script" --frames 30000 --trace "$work/trace.jsonl" >/dev/null
last=$(tail -n 1 "$work/trace.jsonl" | sed 's/.*"refresh":\([0-9]*\).*/\1/')
cp "$work/fame.scr" "$work/sim/zorbfame.scr"
{
  cat "$work/play.script"
  echo "$((last + 450)) key enter"
  echo "+150 key shift+a"
  echo "+5 key b"
  echo "+5 key shift+1"
  echo "+5 key capslock"
  echo "+5 key a"
  echo "+5 key capslock"
  echo "+5 key enter"
} >"$work/entry.script"
"$ZORBSIM" --dir "$work/sim" --script "$work/entry.script" --frames $((last + 1000)) >/dev/null ||
  { echo "FAIL: zorbsim could not play to the name entry" >&2; exit 1; }
[ "$(stored_name "$work/sim/zorbfame.scr")" = "$expected_name" ] ||
  { echo "FAIL: zorbsim stored \"$(stored_name "$work/sim/zorbfame.scr")\", not \"$expected_name\"" >&2; exit 1; }
echo "ok: zorbsim stored \"Ab!A\""

# A random first display number: two servers started at once by xvfb-run -a may
# otherwise pick the same one, and the loser's programs find no display.
xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1024x768x24 -ardelay 250 -arinterval 30" bash "$0" --inside "$work"
status=$?
# The screenshots stay for a look when something failed.
if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "screenshots kept in $work" >&2; fi
exit "$status"
