#!/usr/bin/env bash
# The core's checker runs inside the core and vouches for the core itself: the core as
# installed (stripped, its sums beside it) passes, the same core with one byte changed, or
# with its sum in the sums file changed, shows the checker's warning, however sound the game
# folder it plays; without its sums the game stops with an error report. The pictures are
# zorbsim's for a folder whose game is sound or changed.
# And a state saved while the checker waits on a missing file's report goes on, in a second
# instance of the core, as the unbroken run and as zorbsim's.
source "$(dirname "$0")/../lib/common.bash"

core=${ZORB_LIBRETRO_SHIPPED_CORE:-}
front_end=${ZORB_RETRO_FRONT_END:-}
[ -n "$core" ] && [ -f "$core" ] || skip "this build has no libretro core (Debian: retroarch-dev)"

printf '200 key space\n' > "$work/keys.txt"
shots=(30 90)  # the text cursor off, as zorbsim's pictures leave it

flip_middle_byte() {  # FILE
  python3 - "$1" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[len(data) // 2] ^= 0x01
open(sys.argv[1], 'wb').write(data)
PY
}

# The core and its sums, as installed, in a folder of their own.
core_copy() {  # NAME
  mkdir -p "$work/$1"
  cp "$core" "$work/$1/zorbalon_libretro.so"
  cp "${core%.so}.sums" "$work/$1/zorbalon_libretro.sums"
  echo "$work/$1/zorbalon_libretro.so"
}

play_core() {  # NAME CORE FOLDER SCRIPT [FRONT-END OPTIONS...]
  local name=$1 core_file=$2 folder=$3 script=$4
  shift 4
  local args=()
  for r in "${shots[@]}"; do args+=(--shot "$r:$work/$name-$r.ppm"); done
  mkdir -p "$work/$name-saves"
  "$front_end" "$core_file" "$folder/zorbalon.img" "$work/$name-saves" --script "$script" \
    --frames 400 "${args[@]}" "$@" > "$work/$name.txt" 2>&1 ||
    fail "the front end could not play $name: $(cat "$work/$name.txt")"
}

play_sim() {  # NAME FOLDER SCRIPT
  local name=$1 folder=$2 script=$3 args=()
  for r in "${shots[@]}"; do args+=(--shot "$r:$work/$name-$r.png"); done
  "$ZORBSIM" --dir "$folder" --script "$script" --frames 400 "${args[@]}" > /dev/null
}

same_pictures() {  # CORE-NAME SIM-NAME
  python3 - "$work" "$1" "$2" "${shots[@]}" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.environ['ZORB_SOURCE_DIR'], 'tests', 'web'))
from pictures import indexed_png_rgba
work, core, sim, shots = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
def ppm_rgba(path):
    data = open(path, 'rb').read()
    magic, size, depth, rgb = data.split(b'\n', 3)
    width, height = map(int, size.split())
    return width, height, b''.join(rgb[i:i + 3] + b'\xff' for i in range(0, len(rgb), 3))
for r in shots:
    if ppm_rgba(f'{work}/{core}-{r}.ppm') != indexed_png_rgba(f'{work}/{sim}-{r}.png'):
        sys.exit(f'refresh {r}: the core ({core}) does not show what zorbsim ({sim}) shows')
PY
}

# zorbsim on a sound folder, and on one whose game has one byte changed: no warning, and the
# warning (its pictures must differ, or the comparisons below could not tell the two apart).
sound=$(game_copy sound)
changed_game=$(game_copy changed-game)
flip_middle_byte "$changed_game/zorbalon"
play_sim sim-sound "$sound" "$work/keys.txt"
play_sim sim-warned "$changed_game" "$work/keys.txt"
cmp -s "$work/sim-sound-30.png" "$work/sim-warned-30.png" &&
  fail "zorbsim shows the same picture with and without the checker's warning"

content=$(game_copy content)
play_core as-built "$(core_copy as-built)" "$content" "$work/keys.txt"
same_pictures as-built sim-sound || fail "the core as installed does not pass its own check"

changed=$(core_copy changed)
flip_middle_byte "$changed"
play_core changed "$changed" "$content" "$work/keys.txt"
same_pictures changed sim-warned || fail "a core with one byte changed was not warned about"

resummed=$(core_copy resummed)
python3 - "${resummed%.so}.sums" <<'PY'
import re, sys
path = sys.argv[1]
lines = open(path).read().splitlines(True)
lines[0] = re.sub(r'(-?\d+)\}', lambda m: str(int(m.group(1)) + 1) + '}', lines[0])
open(path, 'w').write(''.join(lines))
PY
cmp -s "${resummed%.so}.sums" "${core%.so}.sums" && fail "the sums file was not changed"
play_core resummed "$resummed" "$content" "$work/keys.txt"
same_pictures resummed sim-warned || fail "a core whose sum was changed was not warned about"

# Without its sums the core cannot vouch for itself: the game neither passes the check nor
# shows the warning of a sum that differs, but stops with an error report.
unsummed=$(core_copy unsummed)
rm "${unsummed%.so}.sums"
play_core unsummed "$unsummed" "$content" "$work/keys.txt"
for r in "${shots[@]}"; do
  cmp -s "$work/unsummed-$r.ppm" "$work/as-built-$r.ppm" && fail "a core without its sums passed"
  cmp -s "$work/unsummed-$r.ppm" "$work/changed-$r.ppm" &&
    fail "a core without its sums showed the warning of a changed one"
done

# A support file missing: the checker reports it and waits for a key; a state saved in that
# wait is taken up by a second core, which goes on as the first, both as zorbsim.
missing=$(game_copy missing)
rm "$missing/VINTO.IMG"
printf '100 key space\n250 key enter\n' > "$work/missing-keys.txt"
shots=(30 90 120 310)
play_core core-missing "$(core_copy missing-core)" "$missing" "$work/missing-keys.txt" --state-at 60
grep -q "state at refresh 60: the same run" "$work/core-missing.txt" ||
  fail "a state saved in the checker's wait did not go on the same: $(cat "$work/core-missing.txt")"
missing_sim=$(game_copy missing-sim)
rm "$missing_sim/VINTO.IMG"
play_sim sim-missing "$missing_sim" "$work/missing-keys.txt"
same_pictures core-missing sim-missing || fail "the core's missing-file run is not zorbsim's"

echo "libretro_checker: the core vouches for itself, and saves in its checker's wait"
