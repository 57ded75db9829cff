#!/bin/bash
# The mystery ship's first two passes in an untouched game: 15 s after the first frame of
# play, from x 300 to 1 one pixel every third frame, the bonus on frame 5 for one step,
# its tune every 3 s, the status strip hidden during the pass and drawn again after it,
# and the next pass 15 s after the end of the last.
source "$(dirname "$0")/../lib/common.bash"
game=$(game_copy game)
here=$(cd "$(dirname "$0")" && pwd)

# Through the instructions and the menu; the title's march cut short and its attract loop
# left before its own ship is due.
printf '10 key enter\n40 key enter\n80 key space\n150 key space\n' > "$work/script.txt"
# A first run finds the pass in the trace; the second takes pictures around it.
"$ZORBSIM" --dir "$game" --script "$work/script.txt" --frames 4700 \
  --wav "$work/game.wav" --trace "$work/trace.json" > "$work/out.txt"
grep -q '^stopped 4700$' "$work/out.txt" || fail "zorbsim: $(cat "$work/out.txt")"
read -r before during after < <(python3 - "$work/trace.json" <<'PY'
import sys, scenario_tools as tools
trace = tools.read_trace(sys.argv[1])
start = next((d["refresh"] for d in trace if d["ship_active"] == 1), None)
if start is None:
    sys.exit(f"no mystery ship in {len(trace)} frames of play")
end = next(d["refresh"] for d in trace if d["refresh"] > start and d["ship_active"] == 0)
print(start - 5, start + 60, end + 5)
PY
)
"$ZORBSIM" --dir "$(game_copy game2)" --script "$work/script.txt" --frames "$((after + 1))" \
  --shot "$before:$work/before.png" --shot "$during:$work/during.png" \
  --shot "$after:$work/after.png" > /dev/null
python3 "$here/sound_measure.py" "$work/game.wav" > "$work/tones.json"

python3 - "$work" <<'PY'
import math, sys
import scenario_tools as tools
work = sys.argv[1]
trace = tools.read_trace(f"{work}/trace.json")
tones = tools.read_json_lines(f"{work}/tones.json")
HZ = 70.086
failures = []
def check(cond, message):
    if not cond:
        failures.append(message)

if len({d["lives"] for d in trace}) != 1:
    sys.exit("a cannon was lost: the slot the ship shares with the explosion was re-armed")

if trace[0]["ship_x"] != 0:
    sys.exit("a pass from the title screen is still under way: the script's keys are off")
first = trace[0]["refresh"]
passes = []
i = 0
while i < len(trace):
    if trace[i]["ship_active"] == 1:
        j = i
        while j < len(trace) and trace[j]["ship_active"] == 1:
            j += 1
        # The frames of the pass (the last one shows ship_active 0 already: the pass ends
        # inside update_ship) and the frame after it, which clears up.
        passes.append(trace[i:j + 2])
        i = j
    i += 1
check(len(passes) == 2, f"{len(passes)} passes, expected 2")
if len(passes) >= 1:
    p = passes[0]
    active = p[:-1]
    check(abs((active[0]["refresh"] - first) / HZ - 15.0) < 0.1,
          f"the first pass starts {(active[0]['refresh'] - first) / HZ:.2f} s after the first frame")
    # The first pass of a run moves on its second frame, the later ones on their third.
    check(len(active) == 896, f"the first pass has {len(active)} frames")
    for k, d in enumerate(active):
        if d["ship_x"] != 300 - (k + 2) // 3:
            failures.append(f"frame {k} of the pass: ship_x {d['ship_x']}")
            break
    check(active[-1]["ship_x"] == 1, "the pass does not end at x 1")
    check(p[-1]["ship_x"] == 300, "ship_x not back at 300 after the pass")
    on = [d["refresh"] for d in active if d["ship_bonus"] == 1]
    check(on and abs((on[0] - active[0]["refresh"]) / HZ - 5.5) < 0.25,
          f"the bonus starts at {(on[0] - active[0]['refresh']) / HZ if on else None} s")
    check(on and abs(len(on) / HZ - 1.1) < 0.1, f"the bonus lasts {len(on) / HZ:.2f} s")
    check(on == list(range(on[0], on[0] + len(on))) if on else False, "the bonus comes and goes")
    check(all(d["ship_frame"] == 5 for d in active if d["ship_bonus"] == 1), "bonus off frame 5")
    # The tune (C of octave 0 first, 65 Hz) at the start and then about every 3 s.
    t0 = active[0]["refresh"] / HZ
    t1 = active[-1]["refresh"] / HZ
    starts = [t["start_s"] - t0 for t in tones
              if t["hz"] and abs(t["hz"] - 65.002) < 0.1 and t0 - 0.05 <= t["start_s"] <= t1]
    check(len(starts) == 5 and abs(starts[0]) < 0.03 and
          all(abs((b - a) - 3.0) < 0.1 for a, b in zip(starts, starts[1:])),
          f"the tune starts at {[round(s, 2) for s in starts]} s into the pass")
if len(passes) == 2:
    gap = (passes[1][0]["refresh"] - passes[0][-1]["refresh"]) / HZ
    check(abs(gap - 15.0) < 0.1, f"the next pass starts {gap:.2f} s after the last ended")
    check(len(passes[1]) - 1 == 897, f"the second pass has {len(passes[1]) - 1} frames")

before, during, after = (tools.pixels(f"{work}/{n}.png") for n in ("before", "during", "after"))
strip = range(1, 16)
check(any(any(before[y][1:300]) for y in strip), "no score or spare cannons before the pass")
# During the pass only the ship is in the strip, at x 280 or so after 60 frames.
check(all(not any(during[y][1:270]) for y in strip), "the strip is not cleared during the pass")
check(any(any(during[y][270:320]) for y in strip), "no ship in the strip")
check(all(before[y] == after[y] for y in strip), "the strip is not drawn again after the pass")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"passes at refresh {[p[0]['refresh'] for p in passes]}, first pass {len(passes[0]) - 1} frames")
# How close the tune's notes come to the timer chip's divided frequencies.
for hz in (65, 73, 82, 87, 98):
    want = 1193180 / math.floor(1193180 / hz)
    got = [t["hz"] for t in tones if t["hz"] and abs(t["hz"] - want) < want * 0.002]
    if got:
        e = [(g - want) / want * 1e6 for g in got]
        print(f"{hz} Hz (divided {want:.3f}): {len(got)} notes, error {min(e):+.0f} to {max(e):+.0f} ppm")
PY
