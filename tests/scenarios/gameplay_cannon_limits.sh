#!/bin/bash
# Ctrl alone drives the cannon right until it stops at 239, Alt alone left until 60, and
# both held together leave it where it is.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$ZORB_GAME_DIR" "$work/game"
tools="$ZORB_SOURCE_DIR/tests/gameplay/scenario_tools.py"

{
  for r in 100 200 300 400 500 600; do echo "$r key enter"; done
  echo "700 down ctrl"   # 221 -> 239 takes 18 frames
  echo "760 up ctrl"
  echo "780 down alt"    # 239 -> 60 takes 179 frames
  echo "1000 up alt"
  echo "1020 down rctrl"
  echo "1020 down ralt"
  echo "1100 up rctrl"
  echo "1100 up ralt"
} > "$work/script.txt"

"$ZORBSIM" --dir "$work/game" --script "$work/script.txt" --frames 1120 \
  --trace "$work/trace.jsonl" --shot 1110:"$work/end.png" > "$work/out.txt"
tail -n 1 "$work/out.txt" | grep -q '^stopped 1120$' || { echo "zorbsim did not run to the end:"; cat "$work/out.txt"; exit 1; }

python3 - "$work/trace.jsonl" "$tools" <<'PY'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("tools", sys.argv[2])
tools = importlib.util.module_from_spec(spec); spec.loader.exec_module(tools)
trace = tools.read_trace(sys.argv[1])
fail = lambda msg: sys.exit("FAIL: " + msg)
at = {r["refresh"]: r for r in trace}
if not trace or trace[0]["refresh"] > 700:
    fail("play did not start before refresh 700")
if any(r["lives"] != 3 for r in trace):
    fail("the cannon was lost; the key windows no longer line up")

def xs(first, last):
    return [at[r]["cannon_x"] for r in range(first, last + 1) if r in at]

if any(x != 221 for x in xs(trace[0]["refresh"], 699)):
    fail("the cannon moved before any key was held")
right = xs(700, 759)
if max(right) != 239 or right[-1] != 239 or right[25:] != [239] * len(right[25:]):
    fail(f"Ctrl alone: expected a stop at 239, saw {right}")
if any(b - a not in (0, 1) for a, b in zip(right, right[1:])):
    fail("Ctrl moved the cannon more than one pixel a frame")
left = xs(780, 999)
if min(left) != 60 or left[-1] != 60 or left[190:] != [60] * len(left[190:]):
    fail(f"Alt alone: expected a stop at 60, saw {left[-30:]}")
if any(a - b not in (0, 1) for a, b in zip(left, left[1:])):
    fail("Alt moved the cannon more than one pixel a frame")
both = xs(1000, 1110)
if both != [60] * len(both):
    fail(f"with both keys held the cannon moved: {both}")
print("stops at", max(right), "and", min(left))
PY

# The cannon is drawn at 60 and nothing is left of it at its start or at the right end.
at60=$(python3 "$tools" count "$work/end.png" 60 185 79 198)
at221=$(python3 "$tools" count "$work/end.png" 221 185 258 198)
[ "$at60" -gt 0 ] && [ "$at221" -eq 0 ] || { echo "FAIL: cannon pixels at 60: $at60, at 221..258: $at221"; exit 1; }
echo "ok"
