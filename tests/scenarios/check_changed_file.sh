#!/bin/bash
# One changed byte in a support file: the checker's warning stays on the screen with the
# game's pause under it; a key clears it and the start-up goes on.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_changed_file: $*" >&2; exit 1; }

[[ -x "$ZORB_GAME_DIR/zorbalon" ]] || fail "the game folder has no zorbalon (a build without SDL?)"
cp -r "$ZORB_GAME_DIR" "$work/game"
printf '\x2a' | dd of="$work/game/zorbalon.fnt" bs=1 seek=500 conv=notrunc status=none

# No key: the run stays at the pause.
out=$("$ZORBSIM" --dir "$work/game" --frames 200 --text "$work/pause.txt")
[[ "$out" == "stopped 200" ]] || fail "expected the run to wait at the pause, got: $out"
row() { sed -n "$(($2 + 1))p" "$1"; }
[[ "$(row "$work/pause.txt" 0)" == "File Checker Ver 1" ]] || fail "no warning:"$'\n'"$(cat "$work/pause.txt")"
[[ "$(row "$work/pause.txt" 9)" == "ZORBALON.FNT" ]] || fail "the file list is not shown"
[[ "$(row "$work/pause.txt" 13)" == "Please obtain a fresh copy of this proqram." ]] || fail "no closing lines"
[[ "$(row "$work/pause.txt" 15)" == "Press any key to continue" ]] || fail "no pause:"$'\n'"$(cat "$work/pause.txt")"
[[ -e "$work/game/59.301" ]] && fail "the result file was not deleted"

# A key at the pause: the screen is cleared and the instructions follow.
echo "150 key space" > "$work/keys.txt"
out=$("$ZORBSIM" --dir "$work/game" --script "$work/keys.txt" --frames 300 --text "$work/after.txt")
[[ "$out" == "stopped 300" ]] || fail "expected the run to wait at the instructions, got: $out"
[[ "$(row "$work/after.txt" 1)" == "Use Right Alt and Ctrl keys to move." ]] ||
  fail "the pause did not give way to the instructions:"$'\n'"$(cat "$work/after.txt")"
grep -q "File Checker" "$work/after.txt" && fail "the warning was not cleared"
echo "check_changed_file: ok"
