#!/usr/bin/env bash
# The title screen and the get-ready caption in the real game: the march from the right,
# the fades that only a full march earns, the attract loop that waits for its own key, and
# the caption that blinks for four seconds, or until a key, before the first frame of play.
source "$(dirname "$0")/../lib/common.bash"
look() { python3 "$ZORB_SOURCE_DIR/tests/scenarios/screens/screens_look.py" "$@"; }
game=$(game_copy game)

# --- A march left to run, the fades, the attract loop, a caption left to time out -------
# The menu takes Enter at refresh 230, so march step s shows at refresh 230 + s, x = 301 - s.
cat > "$work/keys.txt" <<'KEYS'
200 key space
230 key enter
1100 key space
KEYS
shots=(--shot 330:"$work/march.png" --shot 456:"$work/fading.png" --shot 1000:"$work/title.png")
for r in $(seq 1101 5 1406); do shots+=(--shot "$r:$work/ready_$r.png"); done
out=$("$ZORBSIM" --dir "$game" --script "$work/keys.txt" --frames 1500 \
      --clock 10:00:00.00 --trace "$work/trace.jsonl" "${shots[@]}")
[ "$out" = "stopped 1500" ] || fail "run A: $out"

# Step 100: the invader at x 201, nothing left of it, the name trailing from x 221.
look "$work/march.png" "box:0,88,200,105=0" "has:221,90,232,98=155" "none:0,0,319,85=155" \
  || fail "the march is not at x 201 after 100 refreshes"
# The final screen: caption, credits and instructions, each in its colour.
look "$work/title.png" "has:115,90,220,98=155" "has:60,120,260,128=155" "has:60,130,260,138=187" \
     "has:60,140,260,148=187" "has:50,160,270,168=170" "has:60,50,270,58=154" "has:95,60,230,68=154" \
  || fail "the finished title screen"
read -r _ g_fading _ < <(look --palette "$work/fading.png" 155)
read -r _ g_final _ < <(look --palette "$work/title.png" 155)
[ "$g_fading" -lt "$g_final" ] || fail "colour 155 not fading after the march ($g_fading vs $g_final)"

# The caption: shown at once, blinking, gone when play starts about 4 s after the key.
start=$(first_refresh "$work/trace.jsonl")
[ -n "$start" ] || fail "no frame of play in run A"
lasted=$((start - 1100))
[ "$lasted" -ge 272 ] && [ "$lasted" -le 290 ] || fail "the caption lasted $lasted refreshes, not about 280"
caption_shots=()
for r in $(seq 1101 5 $((start - 1))); do caption_shots+=("$work/ready_$r.png"); done
read -r changes shown_first < <(look --changes "has:130,80,190,96=190" "${caption_shots[@]}")
[ "$shown_first" = 1 ] || fail "caption not shown at once"
[ "$changes" -ge 7 ] && [ "$changes" -le 10 ] || fail "the caption changed $changes times in 4 s"
after=$(( (start + 4) / 5 * 5 + 1 ))
look "$work/ready_$after.png" "none:120,75,220,100=190" || fail "caption left on the playfield"

# --- A key in the march: everything at once, no fades; a second key leaves; a third -----
# ends the caption at once.
cat > "$work/keys.txt" <<'KEYS'
200 key space
230 key enter
300 key x
400 key x
450 key x
KEYS
out=$("$ZORBSIM" --dir "$game" --script "$work/keys.txt" --frames 600 \
      --clock 10:00:00.00 --trace "$work/trace_b.jsonl" \
      --shot 302:"$work/cut.png" --shot 399:"$work/still.png" --shot 1:"$work/first.png")
[ "$out" = "stopped 600" ] || fail "run B: $out"
look "$work/cut.png" "has:115,90,220,98=155" "has:60,120,260,128=155" "has:60,50,270,58=154" \
  || fail "after a key in the march the title is not complete at once"
look "$work/still.png" "has:60,50,270,58=154" || fail "the march's key left the title screen"
for shot in cut still; do
  [ "$(look --palette "$work/$shot.png" 155)" = "$(look --palette "$work/title.png" 155)" ] \
    || fail "colour 155 faded after a key in the march ($shot)"
  [ "$(look --palette "$work/$shot.png" 154)" = "$(look --palette "$work/title.png" 154)" ] \
    || fail "colour 154 faded after a key in the march ($shot)"
done
start=$(first_refresh "$work/trace_b.jsonl")
[ "$start" = 450 ] || [ "$start" = 451 ] || fail "a key did not end the caption at once (play from $start)"
echo "screens_title_ready: ok"
