#!/bin/bash
# One seeded game of at least five waves, summed: the key script passes the start-up screens, then
# the aimed player (tests/scenarios/lib/soak_aim.py, through zorbsim's --player) walks, dodges
# and fires from what each frame's trace line shows. Its trace and last screen are digested
# and compared with waves.txt, so any change to how the game plays shows as a changed digest.
# The player answers what it sees, not a timetable, so a game whose rules change (four bombs,
# other points) still plays its waves and is re-blessed with the one command below.
# The seed comes from the clock when the menu is left, and every key waits for its refresh,
# so neither the host's speed nor how long the checker takes can change the run.
#
# After a change meant to alter the game, re-bless (and commit waves.txt with the change):
#   ZORB_BLESS=1 ctest --test-dir build -R '^golden_waves$'
source "$(dirname "$0")/../scenarios/lib/common.bash"
here=$(cd "$(dirname "$0")" && pwd)
golden="$here/waves.txt"
player_seed=1
frames=36000

{
  for r in 350 450 550 650 750 850; do echo "$r key enter"; done  # the start-up screens
  # Should a game end: Enter through the hall of fame and the next start-up, and the
  # player's keys let go of.
  for r in $(seq 1500 600 "$frames"); do printf '%s key enter\n%s up ctrl\n%s up alt\n' "$r" "$r" "$r"; done
} > "$work/keys.txt"
run_sim "$frames" --dir "$(game_copy game)" --script "$work/keys.txt" \
  --player "python3 $here/../scenarios/lib/soak_aim.py $player_seed" \
  --clock 12:00:00.00 --date 2026-12-20 --trace "$work/trace.jsonl" --shot "$frames:$work/last.png"

python3 - "$work/trace.jsonl" "$work/last.png" > "$work/waves.txt" <<'PY'
import hashlib, sys
import scenario_tools as tools
trace_path, shot_path = sys.argv[1:]
print("# The run of tests/golden/waves.sh; to re-bless after an intended change:")
print("#   ZORB_BLESS=1 ctest --test-dir build -R '^golden_waves$'")
trace = tools.read_trace(trace_path)
wave, reached = None, 0
for row in trace:
    if row["wave"] != wave:
        wave = row["wave"]
        print(f"wave {wave} from refresh {row['refresh']}: score {row['score']}, "
              f"{row['lives']} lives")
        if wave == reached + 1:  # a wave of the first game, not a later game's
            reached = wave
last = trace[-1]
print(f"reached wave {reached} in the first game")
print(f"last frame at refresh {last['refresh']}: wave {last['wave']}, score {last['score']}, "
      f"{last['lives']} lives, {last['invaders_left']} invaders left")
with open(trace_path, "rb") as f:
    print("trace sha256", hashlib.sha256(f.read()).hexdigest())
print("screen sha256", tools.screen_digest(shot_path))
PY

if [ "${ZORB_BLESS:-}" = 1 ]; then
  reached=$(sed -n 's/^reached wave \([0-9]*\) .*/\1/p' "$work/waves.txt")
  [ "$reached" -ge 5 ] || fail "the aimed player now reaches only wave $reached, too few to bless;"\
" a game this much harder needs a longer run (frames) or a better player (soak_aim.py):"$'\n'"$(cat "$work/waves.txt")"
  cp "$work/waves.txt" "$golden"
  echo "$scenario: blessed"
  cat "$golden"
  exit 0
fi
diff -u "$golden" "$work/waves.txt" >&2 ||
  fail "the game played differently from the blessed run (above); if that was meant, re-bless:"$'\n'"  ZORB_BLESS=1 ctest --test-dir build -R '^golden_waves\$'"
echo "$scenario: ok"
