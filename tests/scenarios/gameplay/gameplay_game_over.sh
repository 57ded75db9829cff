#!/bin/bash
# Losing the last cannon: "Game Over" over the frozen playfield until a key, then the hall
# of fame, then the program starts afresh with its instructions on the text screen.
source "$(dirname "$0")/../lib/common.bash"
s=$(action_start "$(play_start)")

# The cannon parked in the open at x 190 under the formation, where bombs find it soon.
{
  startup_keys
  echo "$s down alt"
  echo "$((s + 31)) up alt"
} > "$work/script.txt"

# First pass: find the last frame of play; the game then waits in its game-over caption.
run_sim 8000 --dir "$(game_copy game)" --script "$work/script.txt" --trace "$work/trace1.jsonl"
last=$(python3 - "$work/trace1.jsonl" <<'PY'
import sys
import scenario_tools as tools
trace = tools.read_trace(sys.argv[1])
fail = lambda msg: sys.exit("FAIL: " + msg)
if not trace:
    fail("no frame of play")
lives = [r["lives"] for r in trace]
if lives[0] != 3 or lives[-1] != 1 or sorted(set(lives)) != [1, 2, 3]:
    fail(f"expected lives 3, 2, 1 before the end, saw {sorted(set(lives))}")
if trace[-1]["refresh"] > 7000:
    fail("play went on to refresh %d: the last cannon was not lost" % trace[-1]["refresh"])
print(trace[-1]["refresh"])
PY
)
echo "last frame of play: $last"

# Second pass, the same run: pictures of the caption, then a key for it and one for the
# hall of fame, and the text screen of the fresh run at the end.
{
  cat "$work/script.txt"
  echo "$((last + 450)) key enter"
  echo "$((last + 900)) key enter"
} > "$work/script2.txt"
run_sim $((last + 1400)) --dir "$(game_copy game2)" --script "$work/script2.txt" \
  --trace "$work/trace2.jsonl" --text "$work/text.txt" \
  --shot "$last:$work/play.png" --shot "$((last + 350)):$work/over1.png" \
  --shot "$((last + 440)):$work/over2.png" --shot "$((last + 800)):$work/fame.png"
cmp -s "$work/trace1.jsonl" "$work/trace2.jsonl" || fail "the second pass played differently"

caption=$(python3 "$tools" count "$work/over1.png" 125 90 197 97 190)
before=$(python3 "$tools" count "$work/play.png" 125 90 197 97 190)
[ "$caption" -gt 30 ] && [ "$before" -lt "$caption" ] || fail "\"Game Over\" pixels: $before before, $caption after"
outside=$(python3 "$tools" differ "$work/over1.png" "$work/over2.png" 0 0 319 199)
[ "$outside" -eq 0 ] || fail "the playfield was not frozen under the caption ($outside pixels changed)"
fame=$(python3 "$tools" differ "$work/over2.png" "$work/fame.png" 0 0 319 199)
[ "$fame" -gt 5000 ] || fail "no hall of fame after the caption's key ($fame pixels changed)"
grep -q "Use Right Alt and Ctrl keys to move." "$work/text.txt" || { echo "FAIL: the program did not start afresh:"; cat "$work/text.txt"; exit 1; }
echo "ok"
