#!/usr/bin/env bash
# The core records its game into recordings/ of the player's folder in the front end's save
# folder, and zorbsim replays it to the same end: the same pictures and hall of fame as the
# core's. A game that took a saved state in (a second core, here) leaves no recording, as none
# from power-on could replay it.
source "$(dirname "$0")/../lib/common.bash"

core=${ZORB_LIBRETRO_CORE:-}
front_end=${ZORB_RETRO_FRONT_END:-}
[ -n "$core" ] && [ -f "$core" ] || skip "this build has no libretro core (Debian: retroarch-dev)"

park_cannon_keys > "$work/keys.txt"
for r in $(seq 3000 400 9000); do printf '%s type Al\n+2 key enter\n' "$r"; done >> "$work/keys.txt"
frames=9500
shots=(700 1500 4000 9000)
front_end_shots=() zorbsim_shots=()
for r in "${shots[@]}"; do
  front_end_shots+=(--shot "$r:$work/core-$r.ppm")
  zorbsim_shots+=(--shot "$r:$work/replay-$r.png")
done

mkdir -p "$work/saves"
"$front_end" "$core" "$(game_copy core)/zorbalon.img" "$work/saves" --script "$work/keys.txt" \
  --frames $frames "${front_end_shots[@]}" --state-at 2400 > "$work/front_end.txt" ||
  { cat "$work/front_end.txt"; fail "the front end could not play the core"; }
recordings=("$work/saves/zorbalon/recordings/"*.zrec)
[ "${#recordings[@]}" -eq 1 ] && [ -f "${recordings[0]}" ] ||
  fail "expected one recording: $(ls -R "$work/saves")"
[ ! -e "$work/saves/second/zorbalon/recordings" ] ||
  fail "the core that loaded a state left a recording: $(ls "$work/saves/second/zorbalon/recordings")"
"$ZORBSIM" --info "${recordings[0]}" | grep -q "^edition: core$" ||
  fail "the header does not name the core: $("$ZORBSIM" --info "${recordings[0]}")"

mkdir "$work/player"
"$ZORBSIM" --dir "$(game_copy sim)" --user-dir "$work/player" --replay "${recordings[0]}" \
  "${zorbsim_shots[@]}" > "$work/replay.txt" 2>&1 || fail "the replay failed: $(cat "$work/replay.txt")"
[ "$(cat "$work/replay.txt")" = "stopped $frames" ] || fail "the replay said: $(cat "$work/replay.txt")"
cmp -s "$work/saves/zorbalon/zorbfame.scr" "$work/player/zorbfame.scr" ||
  fail "the replay's hall of fame is not the core's"
python3 - "$work" "${shots[@]}" <<'PY' || fail "the replay's pictures are not the core's"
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
    if ppm_rgba(f'{work}/core-{r}.ppm') != indexed_png_rgba(f'{work}/replay-{r}.png'):
        sys.exit(f'refresh {r}: the pictures differ')
PY
# A game left by Esc: the program's end is the recording's, as zorbsim counts it.
{ startup_keys; echo "700 key esc"; echo "1500 key enter"; } > "$work/esc.txt"
mkdir -p "$work/esc-saves" "$work/esc-player"
"$front_end" "$core" "$(game_copy esc)/zorbalon.img" "$work/esc-saves" --script "$work/esc.txt" \
  --frames 3000 > /dev/null || fail "the front end could not play the game left by Esc"
"$ZORBSIM" --dir "$(game_copy esc-sim)" --script "$work/esc.txt" --frames 3000 > "$work/esc-sim.txt"
grep -q "^ended " "$work/esc-sim.txt" || fail "Esc did not end zorbsim's run: $(cat "$work/esc-sim.txt")"
"$ZORBSIM" --dir "$(game_copy esc-replay)" --user-dir "$work/esc-player" \
  --replay "$work/esc-saves/zorbalon/recordings/"*.zrec > "$work/esc-replay.txt" 2>&1 ||
  fail "the replay of the game left by Esc failed: $(cat "$work/esc-replay.txt")"
cmp -s "$work/esc-sim.txt" "$work/esc-replay.txt" ||
  fail "the replay ended \"$(cat "$work/esc-replay.txt")\", zorbsim's run \"$(cat "$work/esc-sim.txt")\""
echo "libretro_recording: ok (${#shots[@]} pictures and the hall of fame as the core's)"
