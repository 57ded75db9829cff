#!/bin/bash
# Shooting up one column of the formation: the trace's score and invaders_left follow the
# row points (5 for the bottom row up to 30 for the top), and the shot climbs 2 rows a frame.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$ZORB_GAME_DIR" "$work/game"
tools="$ZORB_SOURCE_DIR/tests/gameplay/scenario_tools.py"

# Through the instructions, the image-set menu, the title and the get-ready screen; then
# 31 frames of Alt bring the cannon from 221 to 190, out from under the bunkers.
{
  for r in 100 200 300 400 500 600; do echo "$r key enter"; done
  echo "610 down alt"
  echo "641 up alt"
  for r in $(seq 700 40 1100); do echo "$r key space"; done
} > "$work/script.txt"

"$ZORBSIM" --dir "$work/game" --script "$work/script.txt" --frames 1150 \
  --trace "$work/trace.jsonl" --shot 650:"$work/start.png" --shot 1140:"$work/end.png" > "$work/out.txt"
tail -n 1 "$work/out.txt" | grep -q '^stopped 1150$' || { echo "zorbsim did not run to the end:"; cat "$work/out.txt"; exit 1; }

python3 - "$work/trace.jsonl" "$tools" <<'PY'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("tools", sys.argv[2])
tools = importlib.util.module_from_spec(spec); spec.loader.exec_module(tools)
trace = tools.read_trace(sys.argv[1])
fail = lambda msg: sys.exit("FAIL: " + msg)
if not trace or trace[0]["refresh"] > 700:
    fail("play did not start before refresh 700")
if any(r["lives"] != 3 for r in trace):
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
print("points per hit:", kills)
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
PY

# 50 points: the tens digit (x 61) was redrawn, the ones digit (x 81) still shows 0.
tens=$(python3 "$tools" differ "$work/start.png" "$work/end.png" 61 1 80 14)
ones=$(python3 "$tools" differ "$work/start.png" "$work/end.png" 81 1 99 14)
[ "$tens" -gt 0 ] && [ "$ones" -eq 0 ] || { echo "FAIL: score digits: tens changed $tens px, ones $ones px"; exit 1; }
echo "ok"
