#!/bin/bash
# The hall of fame reads clearly with either image set: on a screenshot of the table after a
# lost game, every text colour keeps a contrast of at least 4.5:1 against the dimmed colours
# of the tiles drawn there and of every invader the backdrop may be tiled with.
source "$(dirname "$0")/../lib/common.bash"
measure="$ZORB_SOURCE_DIR/tests/scenarios/fame/fame_contrast.py"

for set in VINTO.IMG zorbalon.img; do
  # The cannon parked in the open under the formation, where bombs find it soon.
  {
    echo "100 key enter"
    # The menu lists VINTO.IMG first, highlighted; zorbalon.img is one row down.
    [ "$set" = zorbalon.img ] && echo "150 key down"
    for r in 200 300 400 500 600; do echo "$r key enter"; done
    echo "610 down alt"
    echo "641 up alt"
  } > "$work/play.txt"
  "$ZORBSIM" --dir "$(game_copy "probe-$set")" --script "$work/play.txt" --frames 12000 \
    --trace "$work/trace.jsonl" > /dev/null
  last=$(last_refresh "$work/trace.jsonl")
  [ -n "$last" ] && [ "$last" -lt 11000 ] || fail "$set: no game over"

  # Once the explosion is over, a key for the caption (and one more in case an invader
  # landed); the table is up well before the picture.
  {
    cat "$work/play.txt"
    echo "$((last + 450)) key enter"
    echo "$((last + 454)) key enter"
  } > "$work/fame.txt"
  run_sim $((last + 900)) --dir "$(game_copy "game-$set")" --script "$work/fame.txt" \
    --shot "$((last + 800)):$work/fame-$set.png"
  echo "$set:"
  python3 "$measure" "$work/fame-$set.png" "$work/game-$set/$set" 4.5 || exit 1
done
echo "$scenario: ok"
