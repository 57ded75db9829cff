#!/bin/bash
# The window's size and scaling, seen in screenshots of the real window: --scale 2 with
# integer scaling opens 640 x 480 and shows the game's pixels as whole 2 x 2 blocks (the text
# screen's as 1 x 1), centred between black borders; the choice is remembered in the
# player's settings file, so the next start without options opens the same; --scale 3 with
# sharp scaling opens 960 x 720 with the 4:3 picture filling it, and rewrites only the
# window's lines of the file.
set -u

if ! command -v xvfb-run >/dev/null; then
  echo "skipped: xvfb-run is not installed (apt-get install xvfb xdotool imagemagick)"
  exit 0
fi

if [ "${1:-}" = "--inside" ]; then
  source "$(dirname "$0")/../lib/window.bash"
  work=$2
  cd "$work" || exit 2
  need_window_tools

  start_game() {  # $1 name, then the options; sets pid, wid, ww and wh
    local name=$1
    shift
    (cd "$work/game" && exec env SDL_AUDIODRIVER=dummy ./zorbalon "$@" >"$work/$name.out" 2>"$work/$name.err") &
    pid=$!
    wid=$(wait_for_window '^Zorbalon$' 100)
    [ -n "$wid" ] || fail "$name: no window appeared ($(cat "$work/$name.err"))"
    xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
    sleep 0.5
    read_window_size
  }
  stop_game() { kill "$pid"; wait "$pid" 2>/dev/null; }
  # Pixels of the shot's box (WxH+X+Y) that differ from the reference enlarged by whole
  # multiples only, with no smoothing: 0 but for the text cursor when pixel-perfect.
  whole_difference() {  # $1 shot, $2 reference, $3 times, $4 box
    /usr/bin/convert "$2" -filter point -resize "$(($3 * 100))%" "$work/ref-whole.png"
    /usr/bin/convert "$work/win-$1.png" -crop "$4" +repage "$work/crop.png"
    /usr/bin/compare -metric AE -fuzz 10% "$work/crop.png" "$work/ref-whole.png" null: 2>&1
  }
  black() { [ "$(/usr/bin/convert "$work/win-$1.png" -crop "$2" -format '%[fx:maxima]' info:)" = 0 ]; }
  # Waits for a shot whose box matches the reference enlarged by whole multiples.
  expect_whole() {  # $1 name, $2 reference, $3 times, $4 box
    local d=-1
    for _ in $(seq 40); do
      shot "$1"
      d=$(whole_difference "$1" "$2" "$3" "$4")
      [ "$d" -le 50 ] 2>/dev/null && { echo "ok: $1 is $2 at $3 x $3 in $4 ($d pixels differ)"; return 0; }
      sleep 0.3
    done
    fail "$1: the window does not show $2 at $3 x $3 in $4 ($d pixels differ; see $work/win-$1.png)"
  }

  # --- Integer scaling at scale 2. --------------------------------------------------------
  start_game integer --scale 2 --scaling integer
  [ "${ww}x${wh}" = 640x480 ] || fail "--scale 2 opened ${ww}x${wh}, not 640x480"
  expect_whole instructions "$work/instructions.png" 1 640x400+0+40
  xdotool key 36
  expect_whole menu "$work/menu.png" 2 640x400+0+40
  black menu 640x40+0+0 && black menu 640x40+0+440 || fail "the borders above and below the picture are not black"
  echo "ok: integer scaling shows whole 2 x 2 pixels between black borders"
  stop_game
  grep -qx "scale = 2" "$work/game/zorbalon.cfg" && grep -qx "scaling = integer" "$work/game/zorbalon.cfg" ||
    fail "the choice was not remembered: $(cat "$work/game/zorbalon.cfg")"
  grep -qx "left = a # mine" "$work/game/zorbalon.cfg" || fail "the player's own line was lost: $(cat "$work/game/zorbalon.cfg")"

  # --- Remembered: the next start without options opens the same (on this screen the
  # largest multiple of 640 x 480 that fits, 1920 x 1440, would be the default). ------------
  start_game remembered
  [ "${ww}x${wh}" = 640x480 ] || fail "the remembered scale opened ${ww}x${wh}, not 640x480"
  xdotool key 36
  expect_whole menu-again "$work/menu.png" 2 640x400+0+40
  stop_game
  echo "ok: the next start remembered scale 2 and integer scaling"

  # --- Sharp scaling at scale 3: the 4:3 picture fills the window. -------------------------
  start_game sharp --scale 3 --scaling sharp
  [ "${ww}x${wh}" = 960x720 ] || fail "--scale 3 opened ${ww}x${wh}, not 960x720"
  xdotool key 36
  d=-1
  for _ in $(seq 40); do
    shot sharp
    # Enlarged by whole multiples to 960 x 800, then smoothly down to the window, as the window does.
    /usr/bin/convert "$work/menu.png" -filter point -resize 960x800! -filter triangle -resize 960x720! "$work/ref-sharp.png"
    d=$(/usr/bin/compare -metric AE -fuzz 20% "$work/win-sharp.png" "$work/ref-sharp.png" null: 2>&1)
    [ "$d" -le 50 ] 2>/dev/null && break
    sleep 0.3
  done
  [ "$d" -le 50 ] 2>/dev/null || fail "sharp scaling does not fill the 960 x 720 window with the menu ($d pixels differ)"
  stop_game
  grep -qx "scale = 3" "$work/game/zorbalon.cfg" && grep -qx "scaling = sharp" "$work/game/zorbalon.cfg" ||
    fail "the new choice was not remembered: $(cat "$work/game/zorbalon.cfg")"
  echo "ok: sharp scaling at scale 3 fills 960 x 720, and the file says so"
  exit 0
fi

: "${ZORB_GAME_DIR:?}" "${ZORBSIM:?}"
[ -x "$ZORB_GAME_DIR/zorbalon" ] || { echo "skipped: the game folder has no zorbalon"; exit 0; }
work=$(mktemp -d)
cp -r "$ZORB_GAME_DIR" "$work/game"
cp -r "$ZORB_GAME_DIR" "$work/ref"
rm -f "$work/game/zorbalon.cfg" "$work/ref/zorbalon.cfg"  # a player's, left in the built folder
printf '%s\n' "# the player's own" "left = a # mine" >"$work/game/zorbalon.cfg"
sim() {  # script text, frames, name: the screen at the last refresh
  printf '%s\n' "$1" >"$work/$3.script"
  "$ZORBSIM" --dir "$work/ref" --script "$work/$3.script" --frames "$2" --shot "$2:$work/$3.png" \
    --text "$work/$3.txt" >/dev/null || { echo "FAIL: zorbsim could not draw the $3 reference" >&2; exit 1; }
}
sim "" 200 instructions
grep -q "Use Right Alt and Ctrl keys to move." "$work/instructions.txt" ||
  { echo "FAIL: the fresh game folder does not start on the instructions" >&2; exit 1; }
sim "200 key enter" 700 menu
xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 2048x1536x24" bash "$0" --inside "$work"
status=$?
if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "screenshots kept in $work" >&2; fi
exit "$status"
