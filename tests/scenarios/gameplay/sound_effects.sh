#!/bin/bash
# A scripted game's speaker, measured from its WAV: the march beat (effect 1) and the
# invader hits (effect 4), each at the timer chip's divided frequency and for its number of
# ticks. Whether a shot meets a bomb in a game is up to play, so that meeting's tone is
# checked where it is set up (the collision tests) and rendered (the speaker's tests).
source "$(dirname "$0")/../lib/common.bash"
game=$(game_copy game)
here=$(cd "$(dirname "$0")" && pwd)

# Through the instructions, the menu and the title; then a shot every 25 refreshes.
{
  printf '10 key enter\n40 key enter\n80 key space\n150 key space\n'
  for r in $(seq 440 25 1200); do echo "$r key space"; done
} > "$work/script.txt"
"$ZORBSIM" --dir "$game" --script "$work/script.txt" --frames 1200 \
  --wav "$work/game.wav" --trace "$work/trace.json" > "$work/out.txt"
grep -q '^stopped 1200$' "$work/out.txt" || fail "zorbsim: $(cat "$work/out.txt")"
python3 "$here/sound_measure.py" "$work/game.wav" > "$work/tones.json"

python3 - "$work/tones.json" "$work/trace.json" <<'PY'
import math, sys
import scenario_tools as tools
tones = tools.read_json_lines(sys.argv[1])
trace = tools.read_trace(sys.argv[2])
TICK = 2048 / 1193180
failures = []

def divided(hz):
    return 1193180 / math.floor(1193180 / hz)

def check(cond, message):
    if not cond:
        failures.append(message)

def length_ok(t, ticks):
    return abs((t["end_s"] - t["start_s"]) - ticks * TICK) < 0.0002

errors = {}
def note_error(hz, measured):
    errors.setdefault(hz, []).append((measured - divided(hz)) / divided(hz) * 1e6)

# Effect 1: 60 Hz for 3 ticks, shorter than half a period: one click, no flip inside.
beats = [t for t in tones if t["edges"] == 0 and length_ok(t, 3)]
check(len(beats) >= 10, f"only {len(beats)} march beats of 3 ticks")

# Effect 4: after every invader hit in the trace, the six notes 110 123 65 123 65 110 Hz,
# 15 ticks each, one every 16 ticks. The second note is the anchor: a rest always comes
# before it, while the first may follow a march beat with no gap and run on from it.
hits = [d["refresh"] for p, d in zip(trace, trace[1:]) if d["score"] != p["score"]]
check(len(hits) >= 3, f"only {len(hits)} hits in the trace")
def near_hz(t, hz):
    return t["hz"] is not None and abs(t["hz"] - divided(hz)) < divided(hz) * 0.0005
for refresh in hits:
    t0 = refresh / 70.086
    second = [t for t in tones if t0 <= t["start_s"] <= t0 + 0.1 and near_hz(t, 123)]
    if not second:
        failures.append(f"no 123 Hz note after the hit at refresh {refresh}")
        continue
    start = second[0]["start_s"] - 16 * TICK
    first = [t for t in tones if abs(t["end_s"] - (start + 15 * TICK)) < 0.0002]
    check(first and near_hz(first[0], 110), f"hit at {refresh}: no 110 Hz note before the 123")
    if first and first[0]["hz"]:
        note_error(110, first[0]["hz"])
    for k, hz in list(enumerate([110, 123, 65, 123, 65, 110]))[1:]:
        at = start + k * 16 * TICK
        near = [t for t in tones if abs(t["start_s"] - at) < 0.0002]
        if not near or near[0]["hz"] is None:
            failures.append(f"hit at {refresh}: note {k + 1} ({hz} Hz) missing at {at:.4f} s")
            continue
        t = near[0]
        check(near_hz(t, hz), f"hit at {refresh}: note {k + 1} is {t['hz']} Hz, not {divided(hz):.3f}")
        check(length_ok(t, 15), f"hit at {refresh}: note {k + 1} lasts {t['end_s'] - t['start_s']:.5f} s")
        note_error(hz, t["hz"])

for hz, e in sorted(errors.items()):
    print(f"{hz} Hz (divided {divided(hz):.3f}): {len(e)} tones, error {min(e):+.0f} to {max(e):+.0f} ppm")
print(f"{len(beats)} march beats, {len(hits)} hits")
if failures:
    print("\n".join(failures))
    sys.exit(1)
PY
