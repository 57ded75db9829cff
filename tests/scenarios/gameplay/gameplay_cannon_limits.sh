#!/bin/bash
# Ctrl alone drives the cannon right until it stops at 239, Alt alone left until 60, and
# both held together leave it where it is.
source "$(dirname "$0")/../lib/common.bash"
s=$(action_start "$(play_start)")

{
  startup_keys
  echo "$s down ctrl"            # 221 -> 239 takes 18 frames
  echo "$((s + 60)) up ctrl"
  echo "$((s + 80)) down alt"    # 239 -> 60 takes 179 frames
  echo "$((s + 300)) up alt"
  echo "$((s + 320)) down rctrl"
  echo "$((s + 320)) down ralt"
  echo "$((s + 400)) up rctrl"
  echo "$((s + 400)) up ralt"
} > "$work/script.txt"
run_sim $((s + 420)) --dir "$(game_copy game)" --script "$work/script.txt" \
  --trace "$work/trace.jsonl" --shot "$((s + 410)):$work/end.png"

python3 - "$work/trace.jsonl" "$s" <<'PY'
import sys
import scenario_tools as tools
trace = tools.read_trace(sys.argv[1])
fail = lambda msg: sys.exit("FAIL: " + msg)
at = {r["refresh"]: r for r in trace}
s = int(sys.argv[2])
if any(r["lives"] != 3 for r in trace):
    fail("the cannon was lost; the key windows no longer line up")

def xs(first, last):
    return [at[r]["cannon_x"] for r in range(first, last + 1) if r in at]

if any(x != 221 for x in xs(trace[0]["refresh"], s - 1)):
    fail("the cannon moved before any key was held")
right = xs(s, s + 59)
if max(right) != 239 or right[-1] != 239 or right[25:] != [239] * len(right[25:]):
    fail(f"Ctrl alone: expected a stop at 239, saw {right}")
if any(b - a not in (0, 1) for a, b in zip(right, right[1:])):
    fail("Ctrl moved the cannon more than one pixel a frame")
left = xs(s + 80, s + 299)
if min(left) != 60 or left[-1] != 60 or left[190:] != [60] * len(left[190:]):
    fail(f"Alt alone: expected a stop at 60, saw {left[-30:]}")
if any(a - b not in (0, 1) for a, b in zip(left, left[1:])):
    fail("Alt moved the cannon more than one pixel a frame")
both = xs(s + 300, s + 410)
if both != [60] * len(both):
    fail(f"with both keys held the cannon moved: {both}")
print("stops at", max(right), "and", min(left))
PY

# The cannon is drawn at 60 and nothing is left of it at its start or at the right end.
at60=$(python3 "$tools" count "$work/end.png" 60 185 79 198)
at221=$(python3 "$tools" count "$work/end.png" 221 185 258 198)
[ "$at60" -gt 0 ] && [ "$at221" -eq 0 ] || fail "cannon pixels at 60: $at60, at 221..258: $at221"
echo "ok"
