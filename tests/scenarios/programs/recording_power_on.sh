#!/bin/bash
# What the folder held at power-on beside the table, and the table's lock, recorded and
# replayed: a game that found an entry kept for later and a backup, and a game that found the
# lock held by another process for its whole run (it waits, gives up, keeps its entry), each
# replay to the same trace, screenshots and files as the run; a replay's folder that already
# holds such files, or a game folder with a backup the recording did not find, is refused.
source "$(dirname "$0")/../lib/common.bash"
command -v flock >/dev/null || skip "flock is not installed (util-linux)"

# Rows of negative scores: a game of 0 points takes row 1.
record_row() { printf '%-3s%-8s%-25s%-4s%-6s' "$1" "$2" "$3" "" "$4"; }
for n in $(seq 1 15); do record_row "$n" 12/11/95 "Old $n" "-$n"; done > "$work/low.scr"

park_cannon_keys > "$work/probe.txt"
probe=$(game_copy probe)
cp "$work/low.scr" "$probe/zorbfame.scr"
"$ZORBSIM" --dir "$probe" --script "$work/probe.txt" --frames 12000 --trace "$work/probe.jsonl" > /dev/null
last=$(last_refresh "$work/probe.jsonl")
[ -n "$last" ] && [ "$last" -lt 11000 ] || fail "no game over in the probe (last frame '$last')"

# NAME_AT FRAMES: the name typed at NAME_AT, the run stopped at FRAMES.
script() {
  cat "$work/probe.txt"
  echo "$((last + 450)) key enter"
  echo "$1 type Zed"
  echo "$(($1 + 20)) key enter"
}

# Records a run in the folder $2 (its files laid in already), then replays it in an empty
# player's folder and compares the outputs and the hall of fame's files the two left.
round_trip() {
  local name=$1 dir=$2 frames=$3 out=$work/$1.out replay=$work/$1.replay player=$work/$1-player
  mkdir "$out" "$replay" "$player"
  "$ZORBSIM" --dir "$dir" --script "$work/$name.txt" --frames "$frames" --date 2026-03-07 \
    --record "$work/$name.zrec" --trace "$out/trace.jsonl" --shot "$((last + 520)):$out/fame.png" \
    --shot "$frames:$out/last.png" > "$out/stdout.txt" || fail "$name: the run failed: $(cat "$out/stdout.txt")"
  local start
  start=$(date +%s)
  "$ZORBSIM" --dir "$(game_copy "$name-replay")" --user-dir "$player" --replay "$work/$name.zrec" \
    --trace "$replay/trace.jsonl" --shot "$((last + 520)):$replay/fame.png" \
    --shot "$frames:$replay/last.png" > "$replay/stdout.txt" 2> "$replay/stderr.txt" ||
    fail "$name: the replay failed: $(cat "$replay/stdout.txt" "$replay/stderr.txt")"
  replay_s=$(($(date +%s) - start))
  for f in stdout.txt trace.jsonl fame.png last.png; do
    cmp -s "$out/$f" "$replay/$f" || fail "$name: the replay's $f differs from the run's"
  done
  for f in zorbfame.scr zorbfame.bak .zorbfame.scr.1.entry .zorbfame.scr.2.entry; do
    if [ -e "$dir/$f" ] || [ -e "$player/$f" ]; then
      cmp -s "$dir/$f" "$player/$f" || fail "$name: the replay's $f differs from the run's"
    fi
  done
}

# A kept entry (Kim's 5 points) and a backup at power-on: the game over lets Kim in first.
found=$(game_copy found)
cp "$work/low.scr" "$found/zorbfame.scr"
printf 'an older table' > "$found/zorbfame.bak"
record_row "" 03/06/26 Kim 5 > "$found/.zorbfame.scr.1.entry"
script $((last + 600)) > "$work/found.txt"
round_trip found "$found" $((last + 1000))
[ ! -e "$found/.zorbfame.scr.1.entry" ] || fail "found: the kept entry was not let in"
[ "$(head -c 92 "$found/zorbfame.scr" | tail -c 89 | cut -c 1-11,47-57)" = "03/06/26Kim03/07/26Zed" ] ||
  fail "found: rows 1 and 2 are $(head -c 92 "$found/zorbfame.scr" | od -c | head -5)"
[ "$(cat "$work/found-player/zorbfame.bak")" = "an older table" ] || fail "found: no backup in the replay"

# The lock held by another process throughout: two waits of ten seconds of host time in the
# run, which the replay answers from the recording.
held=$(game_copy held)
cp "$work/low.scr" "$held/zorbfame.scr"
flock -o "$held/.zorbfame.scr.lock" sleep 150 &
holder=$!
sleeper=
for _ in $(seq 50); do
  sleeper=$(pgrep -P "$holder" || true)
  [ -n "$sleeper" ] && break
  sleep 0.1
done
trap 'kill $holder $sleeper 2>/dev/null || true; remove_work' EXIT
script $((last + 3000)) > "$work/held.txt"
round_trip held "$held" $((last + 6000))
kill "$holder" $sleeper 2>/dev/null || true
cmp -s "$work/low.scr" "$held/zorbfame.scr" || fail "held: the table changed without its lock"
[ -e "$held/.zorbfame.scr.1.entry" ] || fail "held: no entry kept: $(ls -A "$held")"
[ "$replay_s" -lt 10 ] || fail "held: the replay waited for the lock ($replay_s s)"
"$ZORBSIM" --info "$work/held.zrec" | grep -q "^version: 2$" || fail "held: not of version 2"

refused() {
  local what=$1 expected=$2
  shift 2
  if "$ZORBSIM" "$@" > "$work/refused.txt" 2>&1; then fail "$what: accepted"; fi
  grep -qF -- "$expected" "$work/refused.txt" || fail "$what: said $(cat "$work/refused.txt")"
}
busy=$work/busy-player
mkdir "$busy"
printf x > "$busy/.zorbfame.scr.9.entry"
refused "a player's folder with a kept entry" "holds files of a hall of fame already" \
  --dir "$(game_copy refused1)" --user-dir "$busy" --replay "$work/found.zrec"
with_backup=$(game_copy refused2)
printf x > "$with_backup/zorbfame.bak"
refused "a game folder with a backup" "the recording began with no zorbfame.bak" \
  --dir "$with_backup" --replay "$work/held.zrec"
echo "recording_power_on: ok"
