#!/bin/bash
# Bombs wear the bunkers away: pixels in the bunker boxes only ever turn black (or show a
# bomb passing through), and after twenty seconds of bombing some of them have.
source "$(dirname "$0")/../lib/common.bash"
p=$(play_start)

startup_keys > "$work/script.txt"
run_sim $((p + 1450)) --dir "$(game_copy game)" --script "$work/script.txt" \
  --trace "$work/trace.jsonl" --shot "$((p + 5)):$work/start.png" --shot "$((p + 1400)):$work/end.png"

python3 - "$work" <<'PY'
import sys
import scenario_tools as tools
fail = lambda msg: sys.exit("FAIL: " + msg)
trace = tools.read_trace(sys.argv[1] + "/trace.jsonl")
if any(r["shot_active"] for r in trace):
    fail("a shot was fired; only bombs should wear the bunkers here")
_, _, start = tools.read_png(sys.argv[1] + "/start.png")
_, _, end = tools.read_png(sys.argv[1] + "/end.png")
bomb_colour = 138
total_bitten = 0
for left in (80, 150, 220):
    whole = bitten = 0
    for y in range(170, 184):
        for x in range(left, left + 20):
            a, b = start[y][x], end[y][x]
            whole += a != 0
            if a == 0 and b not in (0, bomb_colour):
                fail(f"pixel {x},{y} turned from black to {b}")
            if a != 0 and b != a and b not in (0, bomb_colour):
                fail(f"pixel {x},{y} changed colour from {a} to {b}")
            bitten += a != 0 and b == 0
    if whole == 0:
        fail(f"no bunker drawn at x {left}")
    print(f"bunker at {left}: {bitten} of {whole} pixels worn")
    total_bitten += bitten
if total_bitten < 5:
    fail("the bombs wore away fewer than 5 bunker pixels")
PY
echo "ok"
