# The opening every scenario shares (sourced, not run): strict mode, a work folder removed at
# exit, fail and skip, copies of the game folder, the keys through the start-up screens, and
# scenario_tools.py importable from Python.
set -euo pipefail
scenario=$(basename "$0" .sh)
scenario_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tools="$scenario_lib/scenario_tools.py"
export PYTHONPATH="$scenario_lib${PYTHONPATH:+:$PYTHONPATH}"
export PYTHONDONTWRITEBYTECODE=1  # no cache files in the source tree
work=$(mktemp -d)
# Whatever a scenario made read-only inside it, the work folder goes. A scenario with more to
# clean up sets its own trap and calls remove_work last.
remove_work() { chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"; }
trap remove_work EXIT

fail() { echo "FAIL ($scenario): $*" >&2; exit 1; }
skip() { echo "skipped: $*"; exit 0; }

# A build without SDL has no game program in its folder.
has_game_program() { [[ -x "$ZORB_GAME_DIR/zorbalon" ]]; }

# A new copy of the game folder at $work/NAME, one per run so no run sees another's files;
# prints its path.
game_copy() {
  rm -rf "${work:?}/$1"
  cp -r "$ZORB_GAME_DIR" "$work/$1"
  rm -f "$work/$1/zorbalon.cfg"  # the settings a player may have left in the built folder
  echo "$work/$1"
}

# Enter through the instructions, the image-set menu, the title and the get-ready screen.
startup_keys() {
  for r in 100 200 300 400 500 600; do echo "$r key enter"; done
}

# The start-up keys, then the cannon walked left into the open under the formation, where
# bombs find it soon: the quickest way to a game over.
park_cannon_keys() {
  startup_keys
  echo "610 down alt"
  echo "641 up alt"
}

# The refresh of a trace's first or last frame of play ("" for none).
first_refresh() { head -n 1 "$1" | sed -n 's/^{"refresh":\([0-9]*\),.*/\1/p'; }
last_refresh() { tail -n 1 "$1" | sed -n 's/^{"refresh":\([0-9]*\),.*/\1/p'; }

# Row N (from 0) of a text screen zorbsim wrote with --text.
screen_row() { sed -n "$(($2 + 1))p" "$1"; }

# The refresh of the first frame of play, from a run with the start-up keys only.
play_start() {
  startup_keys > "$work/startup.txt"
  "$ZORBSIM" --dir "$(game_copy probe)" --script "$work/startup.txt" --frames 1500 \
    --trace "$work/probe.jsonl" > /dev/null
  local first
  first=$(first_refresh "$work/probe.jsonl")
  [ -n "$first" ] || fail "no frame of play within 1500 refreshes"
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
    fail "zorbsim did not run its $frames refreshes: $(cat "$work/out.txt")"
}
