#!/bin/bash
# One changed byte in a support file: the checker's warning stays on the screen with the
# game's pause under it; a key clears it and the start-up goes on.
source "$(dirname "$0")/../lib/common.bash"

has_game_program || fail "the game folder has no zorbalon (a build without SDL?)"
game=$(game_copy game)
printf '\x2a' | dd of="$game/zorbalon.fnt" bs=1 seek=500 conv=notrunc status=none

# No key: the run stays at the pause.
out=$("$ZORBSIM" --dir "$game" --frames 200 --text "$work/pause.txt")
[[ "$out" == "stopped 200" ]] || fail "expected the run to wait at the pause, got: $out"
[[ "$(screen_row "$work/pause.txt" 0)" == "File Checker Ver 1" ]] || fail "no warning:"$'\n'"$(cat "$work/pause.txt")"
[[ "$(screen_row "$work/pause.txt" 9)" == "ZORBALON.FNT" ]] || fail "the file list is not shown"
[[ "$(screen_row "$work/pause.txt" 13)" == "Please obtain a fresh copy of this proqram." ]] || fail "no closing lines"
[[ "$(screen_row "$work/pause.txt" 15)" == "Press any key to continue" ]] || fail "no pause:"$'\n'"$(cat "$work/pause.txt")"
[[ -e "$game/59.301" ]] && fail "the result file was not deleted"

# A key at the pause: the screen is cleared and the instructions follow.
echo "150 key space" > "$work/keys.txt"
out=$("$ZORBSIM" --dir "$game" --script "$work/keys.txt" --frames 300 --text "$work/after.txt")
[[ "$out" == "stopped 300" ]] || fail "expected the run to wait at the instructions, got: $out"
[[ "$(screen_row "$work/after.txt" 1)" == "Use Right Alt and Ctrl keys to move." ]] ||
  fail "the pause did not give way to the instructions:"$'\n'"$(cat "$work/after.txt")"
grep -q "File Checker" "$work/after.txt" && fail "the warning was not cleared"
echo "check_changed_file: ok"
