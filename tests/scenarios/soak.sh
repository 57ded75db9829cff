#!/usr/bin/env bash
# Whole games in zorbsim, many in parallel, fixed by a seed: random keys, and in every
# fourth run a player that aims (soak_aim.py), whose games reach the late waves. Each run
# starts from its own hall of fame (soak_table.py); after it the rules of soak_check.py
# must hold (no error report, a trace, every game's effect on the table byte for byte,
# a score that never falls within a game, invaders, cannon and shot where they can be).
# Every run is recorded and replayed in a fresh folder: zero drift, so the replay's output,
# trace and table must be the run's, byte for byte.
#
# usage: soak.sh [RUNS]   (or SOAK_GAMES; default 40, small enough for CI)
# env:   SOAK_JOBS (parallel runs, default the cores), SOAK_SEED (first seed, default 1),
#        SOAK_ZORBSIM (the zorbsim to soak, default $ZORBSIM, e.g. a sanitizer build's),
#        SOAK_REFRESHES (a run's refreshes, default 20000; every tenth random run and every
#        aimed run is 8 times longer), SOAK_KEEP (a folder to copy failed runs into).
set -uo pipefail
runs=${1:-${SOAK_GAMES:-40}}
jobs=${SOAK_JOBS:-$(nproc)}
first_seed=${SOAK_SEED:-1}
sim=${SOAK_ZORBSIM:-$ZORBSIM}
refreshes=${SOAK_REFRESHES:-20000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[[ "$runs" =~ ^[0-9]+$ ]] && [ "$runs" -gt 0 ] || { echo "FAIL: runs must be a positive number, not '$runs'" >&2; exit 1; }

# One run: its own folder (support files copied, the programs linked), its own seed.
soak_one() {
  local seed=$1 dir="$work/run$1" frames=$refreshes aimed=() player=()
  [ $((seed % 10)) -eq 0 ] && frames=$((refreshes * 8))
  if [ $((seed % 4)) -eq 3 ]; then
    frames=$((refreshes * 8)) aimed=(--aimed) player=(--player "python3 $here/soak_aim.py $seed")
  fi
  mkdir "$dir"
  cp "$ZORB_GAME_DIR"/{default.pal,zorbalon.fnt,zorbalon.img,VINTO.IMG} "$dir"/
  ln -s "$ZORB_GAME_DIR/zorbalon" "$dir/zorbalon"
  ln -s "$ZORB_GAME_DIR/tallyr" "$dir/tallyr"
  python3 "$here/soak_table.py" "$seed" > "$dir/zorbfame.scr"
  python3 "$here/soak_keys.py" "$seed" "$frames" "${aimed[@]}" > "$dir/keys.txt"
  "$sim" --dir "$dir" --script "$dir/keys.txt" --frames "$frames" --date 2026-12-20 "${player[@]}" \
    --trace "$dir/trace.jsonl" --fame-log "$dir/fame.jsonl" --record "$dir/run.zrec" \
    > "$dir/out.txt" 2> "$dir/err.txt"
  local status=$?
  if ! replay_one "$dir" "$status" > "$dir/drift.txt"; then
    echo "seed $seed: the replay drifted: $(cat "$dir/drift.txt")" >&2
    [ -n "${SOAK_KEEP:-}" ] && mkdir -p "$SOAK_KEEP" && cp -r "$dir" "$SOAK_KEEP/"
    return 1
  fi
  if python3 "$here/soak_check.py" "$status" "$dir/out.txt" "$dir/trace.jsonl" "$dir/fame.jsonl" \
      "$dir/zorbfame.scr" 12/20/26 "$frames" "$dir/keys.txt" > "$dir/check.txt"; then
    sed "s/^{/{\"seed\": $seed, \"recording_bytes\": $(cat "$dir/recording_bytes.txt"), /" \
      "$dir/check.txt" > "$work/result$seed.json"
    rm -rf "$dir"
  else
    echo "seed $seed: $(cat "$dir/check.txt")" >&2
    [ -n "${SOAK_KEEP:-}" ] && mkdir -p "$SOAK_KEEP" && cp -r "$dir" "$SOAK_KEEP/"
    return 1
  fi
}
# The run's recording replayed in a folder of its own, with a player's folder of its own:
# the same status, output, trace and table as the run.
replay_one() {
  local dir=$1 status=$2 again="$1/replay"
  mkdir "$again" "$again/player"
  cp "$ZORB_GAME_DIR"/{default.pal,zorbalon.fnt,zorbalon.img,VINTO.IMG} "$again"/
  ln -s "$ZORB_GAME_DIR/zorbalon" "$again/zorbalon"
  ln -s "$ZORB_GAME_DIR/tallyr" "$again/tallyr"
  "$sim" --dir "$again" --user-dir "$again/player" --replay "$dir/run.zrec" \
    --trace "$again/trace.jsonl" > "$again/out.txt" 2> "$again/err.txt"
  local replay_status=$?
  [ "$replay_status" -eq "$status" ] ||
    { echo "status $replay_status, not $status: $(cat "$again/err.txt")"; return 1; }
  cmp -s "$dir/out.txt" "$again/out.txt" || { echo "its output differs"; return 1; }
  cmp -s "$dir/trace.jsonl" "$again/trace.jsonl" || { echo "its trace differs"; return 1; }
  cmp -s "$dir/zorbfame.scr" "$again/player/zorbfame.scr" || { echo "its table differs"; return 1; }
  wc -c < "$dir/run.zrec" > "$dir/recording_bytes.txt"
}
export -f soak_one replay_one
export work refreshes sim here ZORB_GAME_DIR

start=$(date +%s.%N)
seq "$first_seed" $((first_seed + runs - 1)) | xargs -P "$jobs" -I{} bash -c 'soak_one {}'
xargs_status=$?
wall=$(python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.1f}')" "$start" "$(date +%s.%N)")

python3 - "$work" "$runs" "$wall" "$jobs" <<'EOF'
import glob, json, sys
work, runs, wall, jobs = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
results = [json.load(open(p)) for p in glob.glob(work + "/result*.json")]
total = lambda key: sum(r[key] for r in results)
print(f"soak: {len(results)} of {runs} runs passed, {total('games')} games, {total('frames')} frames of play, "
      f"{total('refreshes')} refreshes, {total('esc')} ended by Esc, {total('table_changes')} changed the table, "
      f"{total('names_compared')} of them with the name compared to the keys typed, "
      f"most waves in a game {max((r['max_wave'] for r in results), default=0)}, "
      f"best score {max((r['max_score'] for r in results), default=0)}; {wall} s wall on {jobs} jobs")
minutes = total('refreshes') / 70.086 / 60
if len(results) == runs:
    print(f"soak: every run replayed with zero drift; recordings {total('recording_bytes')} bytes, "
          f"{total('recording_bytes') / minutes:.0f} bytes a minute of play")
EOF
[ $xargs_status -eq 0 ] || { echo "FAIL: soak runs failed (see above)" >&2; exit 1; }
echo "soak: ok"
