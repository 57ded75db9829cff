# Shared start of the gameplay scenarios (sourced, not run): a work folder with a copy of
# the game, the keys that get through the start-up screens, and the first frame of play.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tools="$ZORB_SOURCE_DIR/tests/gameplay/scenario_tools.py"

# New copies of the game folder, one per run, so no run sees another's files.
game_copy() {
  rm -rf "$work/$1"
  cp -r "$ZORB_GAME_DIR" "$work/$1"
  echo "$work/$1"
}

# Enter through the instructions, the image-set menu, the title and the get-ready screen.
startup_keys() {
  for r in 100 200 300 400 500 600; do echo "$r key enter"; done
}

# The refresh of the first frame of play, from a run with the start-up keys only.
play_start() {
  startup_keys > "$work/startup.txt"
  "$ZORBSIM" --dir "$(game_copy probe)" --script "$work/startup.txt" --frames 1500 \
    --trace "$work/probe.jsonl" > /dev/null
  local first
  first=$(head -n 1 "$work/probe.jsonl" | sed -n 's/^{"refresh":\([0-9]*\),.*/\1/p')
  [ -n "$first" ] || { echo "FAIL: no frame of play within 1500 refreshes" >&2; exit 1; }
  echo "$first"
}

# The first refresh for a scenario's own keys: in play, and after the start-up keys.
action_start() {
  local first=$1
  echo $(( (first > 600 ? first : 600) + 10 ))
}

# Runs zorbsim and checks that it ran out of frames rather than ending.
run_sim() {
  local frames=$1
  shift
  "$ZORBSIM" --frames "$frames" "$@" > "$work/out.txt"
  tail -n 1 "$work/out.txt" | grep -q "^stopped $frames\$" ||
    { echo "FAIL: zorbsim did not run its $frames refreshes:"; cat "$work/out.txt"; exit 1; }
}
