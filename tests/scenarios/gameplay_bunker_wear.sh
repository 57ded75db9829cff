#!/bin/bash
# Bombs wear the bunkers away: pixels in the bunker boxes only ever turn black (or show a
# bomb passing through), and after half a minute of bombing some of them have.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$ZORB_GAME_DIR" "$work/game"
tools="$ZORB_SOURCE_DIR/tests/gameplay/scenario_tools.py"

for r in 100 200 300 400 500 600; do echo "$r key enter"; done > "$work/script.txt"

"$ZORBSIM" --dir "$work/game" --script "$work/script.txt" --frames 2200 \
  --trace "$work/trace.jsonl" --shot 620:"$work/start.png" --shot 2150:"$work/end.png" > "$work/out.txt"
tail -n 1 "$work/out.txt" | grep -q '^stopped 2200$' || { echo "zorbsim did not run to the end:"; cat "$work/out.txt"; exit 1; }

python3 - "$work" "$tools" <<'PY'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("tools", sys.argv[2])
tools = importlib.util.module_from_spec(spec); spec.loader.exec_module(tools)
fail = lambda msg: sys.exit("FAIL: " + msg)
trace = tools.read_trace(sys.argv[1] + "/trace.jsonl")
if not trace or trace[0]["refresh"] > 620:
    fail("play did not start before refresh 620")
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
