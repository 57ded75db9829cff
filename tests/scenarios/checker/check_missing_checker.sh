#!/bin/bash
# Without the checker the game says so and ends at once, before anything else of the start-up.
source "$(dirname "$0")/../lib/common.bash"

game=$(game_copy game)
rm "$game/tallyr"
out=$("$ZORBSIM" --dir "$game" --frames 200 --text "$work/screen.txt")
[[ "$out" == ended*" 0" ]] || fail "expected the game to end by itself, got: $out"
expected=$'Wowsers... The file TALLYR.EXE is missing!\nTry unzipping a fresh copy of Zorbalon.'
[[ "$(head -2 "$work/screen.txt")" == "$expected" && -z "$(sed -n 3p "$work/screen.txt")" ]] || fail "unexpected screen:"$'\n'"$(cat "$work/screen.txt")"
echo "check_missing_checker: ok"
