#!/bin/bash
# A score that beats a row: the row opens at the top of the table, the player types a name
# (with a slip taken back), and the file holds it with today's date while the rows below
# move down and the last one drops out. Screenshots of the entry go to $FAME_SHOT_DIR.
source "$(dirname "$0")/../lib/common.bash"
game=$(game_copy game)
game2=$(game_copy game2)

# A table of negative scores, so even a game of 0 points takes row 1.
names=("Arlo Pike" "Bea Corwin" "Cal Dunmore" "Dara Fenwick" "Eli Grange" "Fay Holloway"
       "Gus Ingram" "Hana Jessop" "Ivo Kettering" "Jude Larkin" "Kit Morrow" "Lev Norcott"
       "Mae Oakley" "Ned Pell" "Opal Quade")
record() { printf '%-3s%-8s%-25s%-4s%-6s' "$1" "$2" "$3" "$4" "$5"; }
for n in $(seq 1 15); do record "$n" 12/11/95 "${names[n-1]}" "r$n" "-$n"; done > "$work/old.scr"
cp "$work/old.scr" "$game/zorbfame.scr"
cp "$work/old.scr" "$game2/zorbfame.scr"

park_cannon_keys > "$work/script.txt"

# First pass: the last frame of play.
"$ZORBSIM" --dir "$game" --script "$work/script.txt" --frames 12000 \
  --trace "$work/trace1.jsonl" > "$work/out1.txt"
read -r last score < <(python3 -c '
import sys, scenario_tools as tools
lines = tools.read_trace(sys.argv[1])
print(lines[-1]["refresh"], lines[-1]["score"]) if lines else print(0, 0)' "$work/trace1.jsonl")
[ "$last" -gt 0 ] && [ "$last" -lt 11000 ] || fail "no game over in the first pass (last frame $last)"

# Second pass: the caption's key, then "Zex", Backspace, "d", Enter into the open row.
t=$((last + 600))
{
  cat "$work/script.txt"
  echo "$((last + 450)) key enter"
  echo "$((last + 454)) key enter"
  echo "$t type Zex"
  echo "$((t + 20)) key backspace"
  echo "$((t + 40)) type d"
  echo "$((t + 100)) key enter"
} > "$work/script2.txt"
"$ZORBSIM" --dir "$game2" --script "$work/script2.txt" --frames $((t + 400)) --date 2026-03-07 \
  --shot "$((t - 50)):$work/open.png" --shot "$((t + 10)):$work/typed.png" \
  --shot "$((t + 45)):$work/named.png" > "$work/out2.txt"
tail -n 1 "$work/out2.txt" | grep -q "^stopped $((t + 400))\$" || { echo "FAIL: second pass:"; cat "$work/out2.txt"; exit 1; }

# Row 1 new; rows 2-15 the old rows 1-14 with their dates, names and scores, while every
# row keeps its own rank label and reserved bytes; the old row 15 is gone.
{
  record 1 03/07/26 Zed r1 "$score"
  for n in $(seq 2 15); do record "$n" 12/11/95 "${names[n-2]}" "r$n" "-$((n - 1))"; done
} > "$work/expected.scr"
cmp "$work/expected.scr" "$game2/zorbfame.scr" || {
  echo "FAIL: zorbfame.scr is not as expected"; od -c "$game2/zorbfame.scr" | head -12; exit 1; }

# On the screen: the cursor's colour in the open row before typing; "Zex" drawn in 191,
# then "Zed" with the "x" taken back.
cursor=$(python3 "$tools" count "$work/open.png" 101 36 107 44 255)
typed=$(python3 "$tools" count "$work/typed.png" 101 36 118 44 191)
x_gone=$(python3 "$tools" differ "$work/typed.png" "$work/named.png" 113 36 119 44)
[ "$cursor" -gt 0 ] || fail "no cursor in the open row"
[ "$typed" -gt 20 ] || fail "the typed letters are not on the screen ($typed pixels)"
[ "$x_gone" -gt 0 ] || fail "the taken-back letter did not change on the screen"

if [ -n "${FAME_SHOT_DIR:-}" ]; then
  cp "$work/open.png" "$FAME_SHOT_DIR/hall_of_fame_entry_open.png"
  cp "$work/named.png" "$FAME_SHOT_DIR/hall_of_fame_entry.png"
fi
echo "ok"
