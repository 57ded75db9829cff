#!/bin/bash
# A result file left from an earlier run is read and deleted when this start's checker
# writes none (it stopped at a missing file): its 0 still brings the pause.
source "$(dirname "$0")/../lib/common.bash"

has_game_program || fail "the game folder has no zorbalon (a build without SDL?)"
game=$(game_copy game)
rm "$game/VINTO.IMG"
printf '0\r\n' > "$game/59.301"
echo "60 key enter" > "$work/keys.txt"  # for the checker's own key wait
out=$("$ZORBSIM" --dir "$game" --script "$work/keys.txt" --frames 200 --text "$work/screen.txt")
[[ "$out" == "stopped 200" ]] || fail "expected the run to wait at the pause, got: $out"
row() { screen_row "$work/screen.txt" "$1"; }
[[ "$(row 0)" == "Wowsers... The file VINTO.IMG is missing!" ]] || fail "no missing-file report:"$'\n'"$(cat "$work/screen.txt")"
[[ "$(row 4)" == "Press any key to continue." ]] || fail "the checker's own key prompt is missing"
[[ "$(row 5)" == "Press any key to continue" ]] || fail "the stale 0 did not bring the pause:"$'\n'"$(cat "$work/screen.txt")"
[[ -e "$game/59.301" ]] && fail "the stale result file was not deleted"
echo "check_stale_result: ok"
