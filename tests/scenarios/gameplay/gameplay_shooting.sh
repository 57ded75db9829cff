#!/bin/bash
# Shooting up one column of the formation: the trace's score and invaders_left follow the
# row points (5 for the bottom row up to 30 for the top), the shot climbs 2 rows a frame,
# and the status strip shows the score.
source "$(dirname "$0")/../lib/common.bash"
s=$(action_start "$(play_start)")

# 31 frames of Alt bring the cannon from 221 to 190, out from under the bunkers and under
# the formation's fifth column; then a shot every 40 frames.
{
  startup_keys
  echo "$s down alt"
  echo "$((s + 31)) up alt"
  for i in $(seq 0 5); do echo "$((s + 90 + 40 * i)) key space"; done
} > "$work/script.txt"
picture=$((s + 380))
run_sim $((s + 390)) --dir "$(game_copy game)" --script "$work/script.txt" \
  --trace "$work/trace.jsonl" --shot "$s:$work/start.png" --shot "$picture:$work/end.png"

score=$(python3 - "$work/trace.jsonl" "$picture" <<'PY'
import sys
import scenario_tools as tools
trace = tools.read_trace(sys.argv[1])
picture = int(sys.argv[2])
def fail(msg):
    print("FAIL: " + msg, file=sys.stderr)
    sys.exit(1)
if any(r["lives"] != 3 for r in trace) or trace[-1]["refresh"] < picture + 5:
    fail("the cannon was lost; the run no longer shows a clean climb up one column")

kills = []
for before, after in zip(trace, trace[1:]):
    lost = before["invaders_left"] - after["invaders_left"]
    if lost not in (0, 1):
        fail(f"invaders_left jumped by {lost} at refresh {after['refresh']}")
    if lost == 1:
        kills.append(after["score"] - before["score"])
    elif after["score"] != before["score"]:
        fail(f"score changed without a hit at refresh {after['refresh']}")
print("points per hit:", kills, file=sys.stderr)
if len(kills) < 4:
    fail(f"only {len(kills)} invaders were hit")
# One column from the bottom up: 5, 10, 15, ... points.
if kills != [5 * (i + 1) for i in range(len(kills))]:
    fail(f"points {kills} do not climb one row at a time from the bottom")
last = trace[-1]
if last["score"] != sum(kills) or last["invaders_left"] != 36 - len(kills):
    fail(f"final score {last['score']} / invaders_left {last['invaders_left']} do not add up")

# Each shot starts at y 184 over the cannon's middle and climbs 2 rows a frame.
flights = 0
for before, after in zip(trace, trace[1:]):
    if after["shot_active"] and not before["shot_active"]:
        flights += 1
        if (after["shot_x"], after["shot_y"]) != (200, 184):
            fail(f"shot started at {after['shot_x']},{after['shot_y']}, not 200,184")
    elif after["shot_active"] and before["shot_active"]:
        if after["shot_y"] != before["shot_y"] - 2 or after["shot_x"] != 200:
            fail(f"shot moved from {before['shot_y']} to {after['shot_y']} at {after['refresh']}")
if flights < len(kills):
    fail(f"{flights} shots for {len(kills)} hits")

around = {r["score"] for r in trace if abs(r["refresh"] - picture) <= 5}
if len(around) != 1:
    fail("the score changed around the picture's refresh")
print(around.pop())
PY
)

# A digit's place differs from the start's "0" exactly when that digit of the score is not 0.
for place in 0 1 2 3 4; do
  digit=$(( score / 10 ** (4 - place) % 10 ))
  x=$(( 1 + 20 * place ))
  changed=$(python3 "$tools" differ "$work/start.png" "$work/end.png" $x 1 $((x + 18)) 14)
  if { [ "$digit" -eq 0 ] && [ "$changed" -ne 0 ]; } || { [ "$digit" -ne 0 ] && [ "$changed" -eq 0 ]; }; then
    echo "FAIL: score $score: digit $digit at x $x, $changed pixels changed"; exit 1
  fi
done
echo "ok: score $score"
