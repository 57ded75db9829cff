#!/bin/bash
# A game lost with no hall-of-fame file: the file appears with the fifteen built-in rows,
# 690 bytes, the table is shown until a key, and the program starts afresh. A screenshot
# of the table goes to $FAME_SHOT_DIR.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$ZORB_GAME_DIR" "$work/game"
cp -r "$ZORB_GAME_DIR" "$work/game2"
rm -f "$work/game/zorbfame.scr" "$work/game2/zorbfame.scr"
tools="$ZORB_SOURCE_DIR/tests/gameplay/scenario_tools.py"

# The cannon parked in the open under the formation, where bombs find it soon.
{
  for r in 100 200 300 400 500 600; do echo "$r key enter"; done
  echo "610 down alt"
  echo "641 up alt"
} > "$work/script.txt"

# First pass: the last frame of play; the game then waits in its game-over caption.
"$ZORBSIM" --dir "$work/game" --script "$work/script.txt" --frames 12000 \
  --trace "$work/trace1.jsonl" > "$work/out1.txt"
last=$(python3 -c '
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
print(lines[-1]["refresh"] if lines else 0)' "$work/trace1.jsonl")
[ "$last" -gt 0 ] && [ "$last" -lt 11000 ] || { echo "FAIL: no game over in the first pass (last frame $last)"; exit 1; }
[ ! -e "$work/game/zorbfame.scr" ] || { echo "FAIL: the file was written before the hall of fame"; exit 1; }

# Second pass: once the cannon's explosion is over, a key for the caption (and one more in
# case an invader landed), the view, then a key that ends it.
{
  cat "$work/script.txt"
  echo "$((last + 450)) key enter"
  echo "$((last + 454)) key enter"
  echo "$((last + 1100)) key x"
} > "$work/script2.txt"
"$ZORBSIM" --dir "$work/game2" --script "$work/script2.txt" --frames $((last + 1700)) \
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
[ "$(stat -c %s "$work/game2/zorbfame.scr")" -eq 690 ] || { echo "FAIL: zorbfame.scr is not 690 bytes"; exit 1; }
cmp "$work/expected.scr" "$work/game2/zorbfame.scr" || { echo "FAIL: zorbfame.scr differs from the built-in table"; od -c "$work/game2/zorbfame.scr" | head -20; exit 1; }
ls -a "$work/game2" | grep -q '\.new$' && { echo "FAIL: a scratch file was left behind"; exit 1; }

# The view: names in 191 on the rows, the caption in 7; the fresh run's instructions after.
names=$(python3 "$tools" count "$work/view.png" 101 35 250 183 191)
caption=$(python3 "$tools" count "$work/view.png" 96 16 220 23 7)
[ "$names" -gt 300 ] && [ "$caption" -gt 50 ] || { echo "FAIL: the table is not on the screen ($names name pixels, $caption caption pixels)"; exit 1; }
grep -q "Use Right Alt and Ctrl keys to move." "$work/text.txt" || { echo "FAIL: the program did not start afresh:"; cat "$work/text.txt"; exit 1; }
[ -z "${FAME_SHOT_DIR:-}" ] || cp "$work/view.png" "$FAME_SHOT_DIR/hall_of_fame_view.png"
echo "ok"
