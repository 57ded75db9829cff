#!/usr/bin/env bash
# The image-set menu in the real game: a player's own set among the shipped ones, hidden
# files and folders left out, the highlight following the keys, and the chosen set being
# the one the title screen draws from (Esc falls back to zorbalon.img).
source "$(dirname "$0")/../lib/common.bash"

look() { python3 "$ZORB_SOURCE_DIR/tests/scenarios/screens/screens_look.py" "$@"; }
# Row n of the list (y = 58 + 8n) in the highlight colour 199 or the plain 177, not both.
row_is() {
  local y=$((58 + 8 * $1)) other=177
  [ "$2" = 177 ] && other=199
  echo "has:89,$y,204,$((y + 7))=$2 none:89,$y,204,$((y + 7))=$other"
}

game=$(game_copy game)
# A player's set, lower case on the disk: every pixel of every sprite is colour 42.
python3 - "$game/aliens.img" <<'PY'
import struct, sys
data = (struct.pack('<hh', 160, 14) + bytes([42]) * 280 + b'\0\0') * 45
open(sys.argv[1], 'wb').write(bytes([0xFD]) + struct.pack('<HHH', 0, 0, len(data)) + data)
PY
cp "$game/VINTO.IMG" "$game/.spare.img"
mkdir "$game/folder.img"

# Listed: ALIENS.IMG, VINTO.IMG, ZORBALON.IMG. Down, Down, Up, Up, then Enter on row 1.
cat > "$work/keys.txt" <<'KEYS'
200 key space
300 key down
320 key down
340 key up
360 key up
380 key enter
KEYS
out=$("$ZORBSIM" --dir "$game" --script "$work/keys.txt" --frames 1200 \
      --shot 290:"$work/menu.png" --shot 330:"$work/row3.png" --shot 350:"$work/row2.png" \
      --shot 1100:"$work/title.png")
[ "$out" = "stopped 1200" ] || fail "expected the title screen to be waiting, got: $out"

# Three rows: the outer box (80,50)-(221,94), lit top and right, shaded left and bottom.
look "$work/menu.png" 150,50=184 221,70=184 80,70=177 150,94=177 150,95=0 79,70=0 \
     "box:84,90,205,90=180" "has:89,54,216,61=199" \
  || fail "the frame of a three-name menu"
# shellcheck disable=SC2046
look "$work/menu.png" $(row_is 1 199) $(row_is 2 177) $(row_is 3 177) || fail "row 1 lit"
# shellcheck disable=SC2046
look "$work/row3.png" $(row_is 1 177) $(row_is 2 177) $(row_is 3 199) || fail "row 3 lit"
# shellcheck disable=SC2046
look "$work/row2.png" $(row_is 1 177) $(row_is 2 199) $(row_is 3 177) || fail "row 2 lit"
# The title's invader at (95, 90) comes from the chosen set.
look "$work/title.png" "box:95,90,114,103=42" || fail "ALIENS.IMG was not the set loaded"

# Esc leaves with the default set, whatever is highlighted.
cat > "$work/keys.txt" <<'KEYS'
200 key space
300 key down
320 key esc
KEYS
out=$("$ZORBSIM" --dir "$game" --script "$work/keys.txt" --frames 1100 \
      --shot 1000:"$work/esc.png")
[ "$out" = "stopped 1100" ] || fail "after Esc: $out"
look "$work/esc.png" "none:95,90,114,103=42" "has:95,90,114,103=0" \
  || fail "Esc did not load zorbalon.img"
echo "screens_menu: ok"
