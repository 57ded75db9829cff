#!/bin/bash
# The first shot of a wave, fired from the cannon's start under bunker 3, with each shipped
# image set: it leaves the cannon through the arch at the bunker's foot, is drawn over rows
# 182 to 186 in the next frame, then wears one pixel from the bunker's underside, and the
# cannon keeps every pixel.
source "$(dirname "$0")/../lib/common.bash"
s=$(action_start "$(play_start)")

for set in VINTO.IMG zorbalon.img; do
  {
    echo "100 key enter"
    # The menu lists VINTO.IMG first, highlighted; zorbalon.img is one row down.
    [ "$set" = zorbalon.img ] && echo "150 key down"
    for r in 200 300 400 500 600; do echo "$r key enter"; done
    echo "$s key space"
  } > "$work/script.txt"
  shots=()
  for r in $(seq $((s - 1)) $((s + 13))); do shots+=(--shot "$r:$work/$set-$r.png"); done
  run_sim $((s + 15)) --dir "$(game_copy "game-$set")" --script "$work/script.txt" \
    --trace "$work/$set.jsonl" "${shots[@]}"

  python3 - "$work" "$set" "$s" <<'PY'
import sys
import scenario_tools as tools
work, image_set, start = sys.argv[1], sys.argv[2], int(sys.argv[3])
def fail(msg):
    sys.exit(f"FAIL ({image_set}): {msg}")
trace = {r["refresh"]: r for r in tools.read_trace(f"{work}/{image_set}.jsonl")}
# A frame traced at one refresh is on the screen that the next refresh captures.
screen = lambda frame: tools.read_png(f"{work}/{image_set}-{frame + 1}.png")[2]

fired = [r for r in sorted(trace) if trace[r]["shot_active"]]
if not fired:
    fail("no shot was fired")
f = fired[0]
if (trace[f]["cannon_x"], trace[f]["shot_x"], trace[f]["shot_y"]) != (221, 231, 184):
    fail(f"the shot did not start at 231,184 from the cannon at 221: {trace[f]}")
after = trace.get(f + 1)
if not after or not after["shot_active"] or after["shot_y"] != 182:
    fail(f"in the frame after firing the shot is not flying at row 182: {after}")

before = screen(start - 2)
drawn = screen(f + 1)
column = [drawn[y][231] for y in range(182, 187)]
if not all(48 <= c <= 63 for c in column):
    fail(f"the shot is not drawn over rows 182-186 of column 231: {column}")

# It flies on up the arch until it meets bunker material, which it wears away.
end = next((r for r in sorted(trace) if r > f and not trace[r]["shot_active"]), None)
if end is None or end + 2 > start + 12:
    fail("the shot did not end within the pictures")
last_y = trace[end - 1]["shot_y"]
material = [y for y in range(170, 184) if before[y][231] != 0]
lowest = max(material)
if last_y - 1 != lowest:
    fail(f"the shot flew at row {last_y}, but the bunker's lowest material in column 231 is {lowest}")
later = screen(end + 2)
worn = [(x, y) for y in range(170, 184) for x in range(220, 240)
        if before[y][x] != 0 and later[y][x] == 0]
if worn != [(231, lowest)]:
    fail(f"the shot should wear the one pixel 231,{lowest}; worn: {worn}")
if any(later[y][x] != before[y][x] for y in range(170, 184) for x in range(220, 240)
       if (x, y) != (231, lowest)):
    fail("bunker pixels other than the worn one changed")

# The cannon, rows 185 to 198 at x 221 to 240: its own pixels stay in every frame (the
# shot passes over its clear top rows), and once the shot is gone the box is as before.
cannon = [(x, y) for y in range(185, 199) for x in range(221, 241)]
for r in range(start - 2, start + 13):
    now = screen(r)
    changed = [(x, y) for x, y in cannon if before[y][x] != 0 and now[y][x] != before[y][x]]
    if changed:
        fail(f"cannon pixels changed at refresh {r}: {changed[:6]}")
if any(later[y][x] != before[y][x] for x, y in cannon):
    fail("the shot left pixels over the cannon")
print(f"{image_set}: fired at {f}, drawn at 182 at {f + 1}, wore 231,{lowest} at {end}")
PY
done
echo "ok"
