#!/usr/bin/env bash
# Twelve games started at once in one folder all start: none takes another's verdict of the
# checker, none meets a result file another has just deleted.
source "$(dirname "$0")/../lib/common.bash"

has_game_program || fail "the game folder has no zorbalon (a build without SDL?)"
game=$(game_copy game)
# Unchecked until the first key: every game must pass its check and reach the instructions.
games=12
# Three rounds: the race they once ran over one result file was lost about one round in three.
for round in 1 2 3; do
  for i in $(seq 1 $games); do
    "$ZORBSIM" --dir "$game" --frames 120 --text "$work/screen$i.txt" \
      > "$work/out$i.txt" 2> "$work/err$i.txt" &
  done
  wait
  for i in $(seq 1 $games); do
    out=$(cat "$work/out$i.txt")
    [[ "$out" == "stopped 120" ]] ||
      fail "round $round, game $i did not start: $out $(cat "$work/err$i.txt")"$'\n'"$(cat "$work/screen$i.txt")"
    grep -qx "Press any key to continue." "$work/screen$i.txt" ||
      fail "round $round, game $i shows no instructions:"$'\n'"$(cat "$work/screen$i.txt")"
  done
done
[[ -e "$game/59.301" ]] && fail "a result file was left in the folder"
ls -A "$game" | grep -q '^\.59\.301' && fail "a check's own folder was left: $(ls -A "$game")"
echo "folders_twelve_starts: ok"
