#!/usr/bin/env bash
# Start-up as a player sees it: the instructions on the text screen, a key, the graphics
# screen (the image-set menu), then Esc through to the farewell and the end with status 0.
source "$(dirname "$0")/../lib/common.bash"
game=$(game_copy game)

# Before the key: the instructions, and still the text screen.
out=$("$ZORBSIM" --dir "$game" --frames 200 --text "$work/before.txt" --shot 150:"$work/text.png")
[ "$out" = "stopped 200" ] || fail "expected the run to wait for a key, got: $out"
grep -qx "Use Right Alt and Ctrl keys to move." "$work/before.txt" || fail "instructions missing"
grep -qx "Use space bar to Fire." "$work/before.txt" || fail "second instruction line missing"
grep -qx "Press any key to continue." "$work/before.txt" || fail "key prompt missing"
[ "$(python3 "$tools" size "$work/text.png")" = "640 400" ] || fail "the text screen is not 640 x 400"

# A key: the graphics screen; then Esc through every screen to the farewell.
cat > "$work/keys.txt" <<'KEYS'
200 key space      # instructions
260 key esc        # image-set menu: the default set
400 key x          # title march
500 key x          # attract loop
800 key esc        # the first frame of play... or the get-ready caption
1200 key esc       # play: leave
1400 key space     # farewell
KEYS
out=$("$ZORBSIM" --dir "$game" --script "$work/keys.txt" --frames 3000 \
      --shot 230:"$work/graphics.png" --text "$work/after.txt")
[ "$(python3 "$tools" size "$work/graphics.png")" = "320 200" ] ||
  fail "after the key the screen is not 320 x 200 graphics"
case "$out" in
  "ended "*" 0") ;;
  *) fail "expected the program to end with status 0, got: $out" ;;
esac
grep -q "Thanks for playing Zorbalon!" "$work/after.txt" || fail "no farewell after Esc"
echo "startup: ok ($out)"
