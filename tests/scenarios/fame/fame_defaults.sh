#!/bin/bash
# A game lost with no hall-of-fame file: the file appears with the fifteen built-in rows,
# 690 bytes, the table is shown until a key, and the program starts afresh. A screenshot
# of the table goes to $FAME_SHOT_DIR.
source "$(dirname "$0")/../lib/common.bash"
game=$(game_copy game)
game2=$(game_copy game2)
rm -f "$game/zorbfame.scr" "$game2/zorbfame.scr"

park_cannon_keys > "$work/script.txt"

# First pass: the last frame of play; the game then waits in its game-over caption.
"$ZORBSIM" --dir "$game" --script "$work/script.txt" --frames 12000 \
  --trace "$work/trace1.jsonl" > "$work/out1.txt"
last=$(last_refresh "$work/trace1.jsonl")
[ -n "$last" ] && [ "$last" -lt 11000 ] || fail "no game over in the first pass (last frame ${last:-none})"
[ ! -e "$game/zorbfame.scr" ] || fail "the file was written before the hall of fame"

# Second pass: once the cannon's explosion is over, a key for the caption (and one more in
# case an invader landed), the view, then a key that ends it.
{
  cat "$work/script.txt"
  echo "$((last + 450)) key enter"
  echo "$((last + 454)) key enter"
  echo "$((last + 1100)) key x"
} > "$work/script2.txt"
"$ZORBSIM" --dir "$game2" --script "$work/script2.txt" --frames $((last + 1700)) \
  --date 2026-03-07 --text "$work/text.txt" \
  --shot "$((last + 800)):$work/view.png" > "$work/out2.txt"
tail -n 1 "$work/out2.txt" | grep -q "^stopped $((last + 1700))\$" || { echo "FAIL: second pass:"; cat "$work/out2.txt"; exit 1; }

row() { printf '%-3s%-8s%-25s\0\0\0\0%-6s' "$1" 12/11/95 "$2" "$3"; }
{
  row 1 "Arlo Pike" 2000; row 2 "Bea Corwin" 2000; row 3 "Cal Dunmore" 2000
  row 4 "Dara Fenwick" 2000; row 5 "Eli Grange" 1500; row 6 "Fay Holloway" 1500
  row 7 "Gus Ingram" 1500; row 8 "Hana Jessop" 1450; row 9 "Ivo Kettering" 1450
  row 10 "Jude Larkin" 1450; row 11 "Kit Morrow" 1300; row 12 "Lev Norcott" 1300
  row 13 "Mae Oakley" 1300; row 14 "Ned Pell" 1200; row 15 "Opal Quade" 1200
} > "$work/expected.scr"
[ "$(stat -c %s "$game2/zorbfame.scr")" -eq 690 ] || fail "zorbfame.scr is not 690 bytes"
cmp "$work/expected.scr" "$game2/zorbfame.scr" || { echo "FAIL: zorbfame.scr differs from the built-in table"; od -c "$game2/zorbfame.scr" | head -20; exit 1; }
ls -a "$game2" | grep -q '\.new$' && fail "a scratch file was left behind"

# The view: names in 191 on the rows, the caption in 7; the fresh run's instructions after.
names=$(python3 "$tools" count "$work/view.png" 101 35 250 183 191)
caption=$(python3 "$tools" count "$work/view.png" 96 16 220 23 7)
[ "$names" -gt 300 ] && [ "$caption" -gt 50 ] || fail "the table is not on the screen ($names name pixels, $caption caption pixels)"
grep -q "Use Right Alt and Ctrl keys to move." "$work/text.txt" || { echo "FAIL: the program did not start afresh:"; cat "$work/text.txt"; exit 1; }
[ -z "${FAME_SHOT_DIR:-}" ] || cp "$work/view.png" "$FAME_SHOT_DIR/hall_of_fame_view.png"
echo "ok"
