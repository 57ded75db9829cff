#!/bin/bash
# Esc in the first wave: the farewell text on the 80-column screen, then a key ends the game.
source "$(dirname "$0")/../lib/common.bash"

has_game_program || fail "the game folder has no zorbalon (a build without SDL?)"
game=$(game_copy game)
# Instructions, image-set menu, title screen (a key cuts the march short, one more ends it),
# get-ready screen, then Esc in play and a key for the farewell.
cat > "$work/keys.txt" <<'KEYS'
10 key enter
+60 key enter
+60 key enter
+60 key enter
+200 key enter
+200 key enter
+400 key esc
+100 key space
KEYS
out=$("$ZORBSIM" --dir "$game" --script "$work/keys.txt" --frames 3000 --text "$work/screen.txt")
[[ "$out" == ended*" 0" ]] || fail "expected the game to end after the farewell, got: $out"
row() { screen_row "$work/screen.txt" "$1"; }
[[ "$(row 0)" == "Thanks for playing Zorbalon!" ]] || fail "no farewell:"$'\n'"$(cat "$work/screen.txt")"
[[ "$(row 6)" == "Send donations to:" ]] || fail "row 7 wrong"
[[ "$(row 12)" == "Be sure to include your e-mail address." ]] || fail "row 13 wrong"
[[ "$(row 14)" == "Questions or comments :" ]] || fail "row 15 wrong"
[[ -n "$(row 16)" && -z "$(row 17)" ]] || fail "the contact lines are not the last two"
echo "check_farewell: ok"
