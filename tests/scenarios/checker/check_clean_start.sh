#!/bin/bash
# A fresh game folder: the checker runs at start, finds every file as shipped and leaves the
# screen clear, and the game goes straight to its instructions without a pause.
source "$(dirname "$0")/../lib/common.bash"

has_game_program || fail "the game folder has no zorbalon (a build without SDL?)"
game=$(game_copy game)
out=$("$ZORBSIM" --dir "$game" --frames 200 --text "$work/screen.txt")
[[ "$out" == "stopped 200" ]] || fail "expected the run to wait at the instructions, got: $out"

expected=$'\nUse Right Alt and Ctrl keys to move.\nUse space bar to Fire.\nPress any key to continue.'
[[ "$(head -4 "$work/screen.txt")" == "$expected" ]] || fail "unexpected screen:"$'\n'"$(cat "$work/screen.txt")"
grep -q "File Checker" "$work/screen.txt" && fail "the checker warned about shipped files"
[[ -e "$game/59.301" ]] && fail "the result file was left behind"
echo "check_clean_start: ok"
