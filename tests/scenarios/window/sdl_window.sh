#!/bin/bash
# The real window under a virtual X server: the game's screens appear in it as the headless
# run draws them, keys typed into it reach the game (Right Alt and Right Ctrl held to move
# the cannon), Esc leads to the farewell, which is also printed to the terminal, and closing
# the window ends the program at once.
set -u

if ! command -v xvfb-run >/dev/null; then
  echo "skipped: xvfb-run is not installed (apt-get install xvfb xdotool imagemagick x11-apps)"
  exit 0
fi

# Inside the virtual X server.
if [ "${1:-}" = "--inside" ]; then
  source "$(dirname "$0")/../lib/window.bash"
  work=$2
  cd "$work" || exit 2
  # Waits up to tenths/10 s for the game to end (else kills it and fails with what), then
  # sets status to its exit status.
  await_end() {
    local tenths=$1 what=$2
    for _ in $(seq "$tenths"); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "$what"; }
    wait "$pid"
    status=$?
  }
  for tool in xdotool /usr/bin/import /usr/bin/convert /usr/bin/compare xlogo python3; do
    command -v "$tool" >/dev/null || fail "$tool is needed (apt-get install xdotool imagemagick x11-apps python3)"
  done

  # Sends the request a window manager's close button sends.
  close_window() {
    python3 "$(dirname "$0")/../lib/close_window.py" "$1"
  }

  start_game() {  # $1 folder, $2 name, $3 render driver (empty: SDL's choice), $4 ZORB_VIDEO; sets pid and wid
    (cd "$1" && exec env SDL_AUDIODRIVER=dummy ${3:+SDL_RENDER_DRIVER=$3} ${4:+ZORB_VIDEO=$4} ./zorbalon >"$work/$2.out" 2>"$work/$2.err") &
    pid=$!
    wid=$(wait_for_window '^Zorbalon$' 100)
    [ -n "$wid" ] || fail "no window appeared ($(cat "$work/$2.err"))"
    xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
  }

  # The program's open sockets: the window's pixels shared with the X server take a
  # connection of their own.
  sockets() { find "/proc/$pid/fd" -lname 'socket:*' 2>/dev/null | wc -l; }

  # How many pixels of the window differ clearly (by over 20 %) from the reference drawn
  # the way the window draws it: enlarged by whole multiples, then smoothly down to the
  # window. The text cursor (not in the headless pictures) accounts for a few dozen.
  differing_pixels() {  # $1 window shot, $2 reference
    local w h sw sh
    read -r w h < <(/usr/bin/convert "$work/win-$1.png" -format '%w %h' info:)
    read -r sw sh < <(/usr/bin/convert "$2" -format '%w %h' info:)
    /usr/bin/convert "$2" -filter point -resize "$((sw * ((w + sw - 1) / sw)))x$((sh * ((h + sh - 1) / sh)))!" \
      -filter triangle -resize "${w}x${h}!" "$work/ref-scaled.png"
    /usr/bin/compare -metric AE -fuzz 20% "$work/win-$1.png" "$work/ref-scaled.png" null: 2>&1
  }

  # Waits up to 15 s for the window to show the reference.
  expect_screen() {  # $1 name, $2 reference
    local d=-1
    for _ in $(seq 50); do
      shot "$1"
      d=$(differing_pixels "$1" "$2")
      [ "$d" -le 50 ] 2>/dev/null && { echo "ok: $1 matches its reference ($d pixels differ)"; return 0; }
      sleep 0.3
    done
    fail "$1: the window does not show the expected screen ($d pixels differ from $2; see $work/win-$1.png)"
  }

  press() { xdotool key --window "$wid" "$1"; }

  # Through the title and the get-ready caption into play.
  into_play() {
    local in_play=
    for _ in $(seq 40); do
      press Return
      sleep 0.4
      shot play
      x=$(cannon_x play)
      if [ "$x" -ge 0 ]; then in_play=1; break; fi
    done
    [ -n "$in_play" ] || fail "the game never reached play (see $work/win-play.png)"
    # The playfield is drawn under the get-ready caption already; one more key ends that.
    press Return
    sleep 0.5
  }

  # --- Run 1: through the screens into play, then Esc and the farewell. -----------------
  start_game "$work/run1" run1 ""
  read_window_size
  [ $((ww * 3)) -eq $((wh * 4)) ] || fail "the window is not 4:3 (${ww}x${wh})"

  if [ -f "$work/warning.png" ]; then
    expect_screen warning "$work/warning.png"
    press Return
  fi
  expect_screen instructions "$work/instructions.png"
  # The instructions are light grey on black where the text screen's second row is.
  row_mean=$(/usr/bin/convert "$work/win-instructions.png" -crop "$((ww * 36 / 80))x$((wh / 25))+0+$((wh / 25))" \
             -colorspace gray -format '%[fx:mean]' info:)
  rest_mean=$(/usr/bin/convert "$work/win-instructions.png" -crop "${ww}x$((wh * 15 / 25))+0+$((wh * 8 / 25))" \
              -colorspace gray -format '%[fx:mean]' info:)
  awk -v a="$row_mean" -v b="$rest_mean" 'BEGIN { exit !(a > 0.08 && a < 0.5 && b < 0.01) }' ||
    fail "instructions not light on black in their row (row mean $row_mean, below $rest_mean)"

  press Return
  expect_screen menu "$work/menu.png"

  into_play
  # Right Alt moves the cannon left, Right Ctrl right. A bomb may take the cannon in the
  # middle of it (it is missing while it explodes), so a few tries are allowed.
  moved=
  for try in 1 2 3; do
    shot play
    x0=$(cannon_x play)
    xdotool keydown 108; sleep 0.8; xdotool keyup 108   # Right Alt
    sleep 0.1
    shot after-alt
    x1=$(cannon_x after-alt)
    xdotool keydown 105; sleep 0.5; xdotool keyup 105   # Right Ctrl
    sleep 0.1
    shot after-ctrl
    x2=$(cannon_x after-ctrl)
    echo "try $try: cannon at $x0, after Right Alt $x1, after Right Ctrl $x2"
    if [ "$x0" -ge 0 ] && [ "$x1" -ge 0 ] && [ "$x2" -ge 0 ]; then
      [ "$x1" -lt $((x0 - 15)) ] || fail "Right Alt did not move the cannon left ($x0 -> $x1)"
      [ "$x2" -gt $((x1 + 10)) ] || fail "Right Ctrl did not move the cannon right ($x1 -> $x2)"
      moved=1
      break
    fi
    sleep 2
  done
  [ -n "$moved" ] || fail "the cannon was not on the screen through the moves (see $work/win-after-*.png)"

  press space

  press Escape
  expect_screen farewell "$work/farewell.png"
  press Return
  await_end 50 "the program did not end after the farewell key"
  [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/run1.err")"
  grep -q "^Thanks for playing Zorbalon!" "$work/run1.out" ||
    fail "the farewell was not printed to the terminal: $(head -3 "$work/run1.out")"
  echo "ok: the farewell screen was printed on leaving"

  # --- Run 2: a wide window, F11, and closing the window on the text screen; drawn by the
  # software renderer, which scales on the CPU.
  start_game "$work/run2" run2 software
  [ -f "$work/warning.png" ] && { expect_screen warning2 "$work/warning.png"; press Return; }
  expect_screen instructions2 "$work/instructions.png"
  # A wide window: the 4:3 picture in the middle, black bars at the sides.
  xdotool windowsize --sync "$wid" 800 480 || fail "cannot resize the window"
  sleep 1
  shot wide
  /usr/bin/convert "$work/win-wide.png" -crop 640x480+80+0 +repage "$work/win-wide-picture.png"
  d=$(differing_pixels wide-picture "$work/instructions.png")
  [ "$d" -le 50 ] || fail "the wide window does not show the picture in its middle ($d pixels differ)"
  for bar in 80x480+0+0 80x480+720+0; do
    m=$(/usr/bin/convert "$work/win-wide.png" -crop "$bar" -format '%[fx:maxima]' info:)
    [ "$m" = 0 ] || fail "the bar $bar beside the picture is not black"
  done
  echo "ok: the wide window is letterboxed"
  # F11 toggles full screen (without a window manager nothing can be seen of it) and is no
  # key for the game: the instructions still wait for theirs when the window is closed.
  press F11
  sleep 0.5
  press F11
  sleep 0.5
  close_window "$wid"
  await_end 30 "closing the window did not end the program within 3 s"
  [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status: $(cat "$work/run2.err")"
  grep -q "^Use Right Alt and Ctrl keys to move.$" "$work/run2.out" ||
    fail "after F11 and closing, the instructions were not the last text screen: $(cat "$work/run2.out")"
  echo "ok: F11 did not reach the game; closing the window ended the program"

  # --- Run 3: into play (software renderer), the focus lost while a key is held, then the
  # window closed in the middle of play.
  start_game "$work/run3" run3 software
  [ -f "$work/warning.png" ] && { expect_screen warning3 "$work/warning.png"; press Return; }
  expect_screen instructions3 "$work/instructions.png"
  press Return
  expect_screen menu3 "$work/menu.png"
  into_play
  # A key let go while another window has the focus never reaches the game: losing the
  # focus must let go of everything, or the cannon would drive on by itself once the focus
  # is back. Meanwhile the game is paused: nothing on the screen moves, which is dimmed.
  # (A bomb may take the cannon meanwhile, so a few tries are allowed.)
  xlogo -geometry 100x100+0+0 &
  other_pid=$!
  other=$(wait_for_window '^xlogo$' 50)
  [ -n "$other" ] || fail "no second window to move the focus to"
  stood=
  for try in 1 2 3; do
    xdotool windowfocus --sync "$wid"
    xdotool keydown 108
    sleep 0.3
    xdotool windowfocus --sync "$other"
    xdotool keyup 108
    sleep 0.3
    shot unfocused-1
    sleep 0.7
    shot unfocused-2
    still=$(/usr/bin/compare -metric AE -fuzz 5% "$work/win-unfocused-1.png" "$work/win-unfocused-2.png" null: 2>&1)
    [ "$still" = 0 ] || fail "the screen moved on while the window had no focus ($still pixels)"
    [ "$(cannon_x unfocused-1)" = -1 ] || fail "the paused picture is not dimmed"
    xdotool windowfocus --sync "$wid"
    sleep 0.3
    shot focused-1
    sleep 0.5
    shot focused-2
    u1=$(cannon_x focused-1)
    u2=$(cannon_x focused-2)
    echo "try $try: with the focus back the cannon stands at $u1, then $u2"
    if [ "$u1" -ge 0 ] && [ "$u2" -ge 0 ]; then
      [ "$u1" = "$u2" ] || fail "the cannon moved on after the focus was lost ($u1 -> $u2)"
      stood=1
      break
    fi
    sleep 2
  done
  kill "$other_pid"
  wait "$other_pid" 2>/dev/null
  [ -n "$stood" ] || fail "the cannon was not on the screen through the focus change"
  close_window "$wid"
  await_end 30 "closing the window did not end the program within 3 s"
  [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status: $(cat "$work/run3.err")"
  [ -s "$work/run3.out" ] && fail "closed in graphics mode, yet text was printed: $(head -2 "$work/run3.out")"
  echo "ok: closing the window in the middle of play ended the program"

  # --- Run 5: the window's pixels shared with the X server (SDL's choice here) through a
  # resize to a wide window; Run 6: the same through SDL's window surface.
  for run in 5 6; do
    way=""
    [ "$run" = 6 ] && way=sdl-surface
    start_game "$work/run$run" "run$run" "" "$way"
    [ -f "$work/warning.png" ] && { expect_screen "warning$run" "$work/warning.png"; press Return; }
    expect_screen "instructions$run" "$work/instructions.png"
    connections[$run]=$(sockets)
    press Return
    expect_screen "menu$run" "$work/menu.png"
    xdotool windowsize --sync "$wid" 800 480 || fail "cannot resize the window"
    sleep 1
    shot "wide$run"
    /usr/bin/convert "$work/win-wide$run.png" -crop 640x480+80+0 +repage "$work/win-wide$run-picture.png"
    d=$(differing_pixels "wide$run-picture" "$work/menu.png")
    [ "$d" -le 50 ] || fail "run $run: the wide window does not show the picture in its middle ($d pixels differ)"
    for bar in 80x480+0+0 80x480+720+0; do
      m=$(/usr/bin/convert "$work/win-wide$run.png" -crop "$bar" -format '%[fx:maxima]' info:)
      [ "$m" = 0 ] || fail "run $run: the bar $bar beside the picture is not black"
    done
    close_window "$wid"
    await_end 30 "closing the window did not end the program within 3 s"
    [ "$status" -eq 0 ] || fail "run $run ended with status $status: $(cat "$work/run$run.err")"
  done
  [ "${connections[5]}" -eq $((connections[6] + 1)) ] ||
    fail "the pixels were not shared with the X server by default, nor through SDL with ZORB_VIDEO=sdl-surface (${connections[5]} and ${connections[6]} sockets)"
  echo "ok: shared with the X server and through SDL's surface, the window shows the same screens"

  # --- Run 4: the palette is missing; the window is closed on the error report's key wait:
  # the program still ends as failed, with the report above the prompt.
  rm "$work/run4/default.pal"
  start_game "$work/run4" run4 ""
  reported=
  for _ in $(seq 40); do
    grep -q "Hit any key to return to system" "$work/run4.err" && { reported=1; break; }
    press Return  # past the checker's warning and the instructions
    sleep 0.5
  done
  [ -n "$reported" ] || fail "no error report for the missing palette: $(cat "$work/run4.err")"
  close_window "$wid"
  await_end 30 "closing the window did not end the program within 3 s"
  [ "$status" -ne 0 ] || fail "closed on an error report, the program ended with status 0"
  grep -q "^File not found in module ZORBALON at address " "$work/run4.out" ||
    fail "the error report was not printed to the terminal: $(cat "$work/run4.out")"
  echo "ok: closing the window on an error report ended the program as failed ($status)"
  # Its recording replays to the same report, at the refresh zorbsim ends such a run.
  recording=$(ls "$work/run4/recordings/"*.zrec 2>/dev/null | tail -1)
  [ -n "$recording" ] || fail "the run with the error report left no recording"
  replay=$(mktemp -d "$work/replay4.XXXX")
  "$ZORBSIM" --dir "$work/run4" --user-dir "$replay" --replay "$recording" >"$work/replay4.out" 2>&1
  replayed=$?
  [ "$replayed" -eq 1 ] && grep -q "^File not found in module ZORBALON at address " "$work/replay4.out" ||
    fail "the recording did not replay to the error report (status $replayed): $(cat "$work/replay4.out")"
  echo "ok: its recording replays to the same report ($(tail -1 "$work/replay4.out"))"
  exit 0
fi

# --- Outside: the reference screens from the headless game, then the window run. -----------
: "${ZORB_GAME_DIR:?}" "${ZORBSIM:?}"
work=$(mktemp -d)
# Without the settings a player may have left in the built folder: the defaults are tested.
for run in ref run1 run2 run3 run4 run5 run6; do cp -r "$ZORB_GAME_DIR" "$work/$run"; rm -f "$work/$run/zorbalon.cfg"; done

sim() {  # script text, frames, name: the screen and the text at the last refresh
  printf '%s\n' "$1" >"$work/$3.script"
  "$ZORBSIM" --dir "$work/ref" --script "$work/$3.script" --frames "$2" --shot "$2:$work/$3.png" \
    --text "$work/$3.txt" >/dev/null || { echo "FAIL: zorbsim could not draw the $3 reference" >&2; exit 1; }
  rm -f "$work/ref/zorbfame.scr"
}
sim "" 200 first
if grep -q "Use Right Alt and Ctrl keys to move." "$work/first.txt"; then
  mv "$work/first.png" "$work/instructions.png"
  skip_warning=""
else
  # The checker found something to warn about: that screen and its key come first.
  mv "$work/first.png" "$work/warning.png"
  skip_warning="200 key enter"
  sim "$skip_warning" 400 instructions
  grep -q "Use Right Alt and Ctrl keys to move." "$work/instructions.txt" ||
    { echo "FAIL: no instructions in the headless run" >&2; exit 1; }
fi
sim "$skip_warning
+200 key enter" 700 menu
keys="$skip_warning
+200 key enter"
for n in $(seq 12); do keys="$keys
+60 key enter"; done
sim "$keys
+100 key esc" 1700 farewell
grep -q "Thanks for playing Zorbalon!" "$work/farewell.txt" ||
  { echo "FAIL: the headless run did not reach the farewell" >&2; cat "$work/farewell.txt" >&2; exit 1; }

# A random first display number: two servers started at once by xvfb-run -a may
# otherwise pick the same one, and the loser's programs find no display.
xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1024x768x24 -ardelay 250 -arinterval 30" bash "$0" --inside "$work"
status=$?
# The screenshots stay for a look when something failed.
if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "screenshots and references kept in $work" >&2; fi
exit "$status"
