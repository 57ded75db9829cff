#!/usr/bin/env bash
# The libretro core through a front end of our own (dlopen, the callbacks, retro_run): the
# same key script gives the same pictures and the same sound as zorbsim, from power-on
# through the checker, the screens and play to a game over and its hall of fame; and a state
# saved in play goes on, in a second instance of the core, exactly as the unbroken run.
source "$(dirname "$0")/../lib/common.bash"

core=${ZORB_LIBRETRO_CORE:-}
front_end=${ZORB_RETRO_FRONT_END:-}
[ -n "$core" ] && [ -f "$core" ] || skip "this build has no libretro core (Debian: retroarch-dev)"

park_cannon_keys > "$work/keys.txt"
for r in $(seq 3000 400 9000); do printf '%s type Al\n+2 key enter\n' "$r"; done >> "$work/keys.txt"
frames=9500
# 50: the text screen, with its blinking cursor off (zorbsim's screenshots leave it out).
shots=(50 700 1500 4000 6000 9000)
front_end_shots=() zorbsim_shots=()
for r in "${shots[@]}"; do
  front_end_shots+=(--shot "$r:$work/core-$r.ppm")
  zorbsim_shots+=(--shot "$r:$work/zorbsim-$r.png")
done

mkdir -p "$work/saves"
"$front_end" "$core" "$(game_copy core)/zorbalon.img" "$work/saves" --script "$work/keys.txt" \
  --frames $frames "${front_end_shots[@]}" --wav "$work/core.wav" --state-at 2400 \
  > "$work/front_end.txt" || { cat "$work/front_end.txt"; fail "the front end could not play the core, or its state"; }
grep -q "state at refresh 2400: the same run" "$work/front_end.txt" ||
  fail "a state loaded into a second core did not play on as the first: $(cat "$work/front_end.txt")"
"$ZORBSIM" --dir "$(game_copy sim)" --script "$work/keys.txt" --frames $frames \
  "${zorbsim_shots[@]}" --wav "$work/zorbsim.wav" > /dev/null

cmp -s "$work/core.wav" "$work/zorbsim.wav" || fail "the core's sound is not zorbsim's"
python3 - "$work" "${shots[@]}" <<'PY' || fail "the core's pictures are not zorbsim's"
import os, sys
sys.path.insert(0, os.path.join(os.environ['ZORB_SOURCE_DIR'], 'tests', 'web'))
from pictures import indexed_png_rgba
work, shots = sys.argv[1], sys.argv[2:]
def ppm_rgba(path):
    data = open(path, 'rb').read()
    magic, size, depth, rgb = data.split(b'\n', 3)
    width, height = map(int, size.split())
    return width, height, b''.join(rgb[i:i + 3] + b'\xff' for i in range(0, len(rgb), 3))
for r in shots:
    core, sim = ppm_rgba(f'{work}/core-{r}.ppm'), indexed_png_rgba(f'{work}/zorbsim-{r}.png')
    if core != sim:
        sys.exit(f'refresh {r}: the core shows {core[:2]}, zorbsim {sim[:2]}, and they differ')
PY
cmp -s "$work/saves/zorbalon/zorbfame.scr" "$work/sim/zorbfame.scr" ||
  fail "the core's hall of fame is not zorbsim's"
echo "${#shots[@]} pictures, the sound and the hall of fame as zorbsim's"
