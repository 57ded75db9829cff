#!/bin/bash
# A lock on the hall of fame that another process holds for ever (flock ... sleep): the game
# waits for it a bounded time at its game over and at its save, says on the screen that it
# waits, ends its run as asked, and keeps the typed entry beside the table; the next game
# over, once the lock is free, brings the entry into the table.
source "$(dirname "$0")/../lib/common.bash"
command -v flock >/dev/null || skip "flock is not installed (util-linux)"
game=$(game_copy game)

# Rows 14 and 15 negative: a game of 0 points takes row 14.
record() { printf '%-3s%-8s%-25s%-4s%-6s' "$1" "$2" "$3" "" "$4"; }
for n in $(seq 1 15); do record "$n" 12/11/95 "Old $n" "$((n < 14 ? 9000 - n : 13 - n))"; done > "$work/old.scr"
cp "$work/old.scr" "$game/zorbfame.scr"

park_cannon_keys > "$work/probe.txt"
"$ZORBSIM" --dir "$(game_copy probe)" --script "$work/probe.txt" --frames 12000 \
  --trace "$work/probe.jsonl" > /dev/null
last=$(last_refresh "$work/probe.jsonl")
[ -n "$last" ] && [ "$last" -lt 11000 ] || fail "no game over in the probe (last frame '$last')"

# Each wait lasts 10 s of host time at 5 ms a refresh at most: the name comes after the
# first, and the run goes on past the second.
name_at=$((last + 3000)) frames=$((last + 6000))
script() {  # NAME
  cat "$work/probe.txt"
  echo "$((last + 450)) key enter"
  echo "$name_at type $1"
  echo "$((name_at + 20)) key enter"
}
script Zed > "$work/zed.txt"
script Amy > "$work/amy.txt"

# -o: the lock stays with flock alone, so that ending flock lets it go.
flock -o "$game/.zorbfame.scr.lock" sleep 150 &
holder=$!
sleeper=
for _ in $(seq 50); do
  sleeper=$(pgrep -P "$holder" || true)
  [ -n "$sleeper" ] && break
  sleep 0.1
done
# Either may be gone by then: a kill that finds nothing must not fail the run.
trap 'kill $holder $sleeper 2>/dev/null || true; remove_work' EXIT
start=$(date +%s.%N)
out=$("$ZORBSIM" --dir "$game" --script "$work/zed.txt" --frames "$frames" --date 2026-03-07 \
  --shot "$((last + 520)):$work/waits.png") || fail "the game failed: $out"
took=$(python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.1f}')" "$start" "$(date +%s.%N)")
[ "$out" = "stopped $frames" ] || fail "the run did not reach its end: $out"
python3 -c "import sys; sys.exit(not 20 <= float(sys.argv[1]) < 40)" "$took" ||
  fail "two waits of 10 s took $took s"
n=$(python3 "$tools" count "$work/waits.png" 0 187 319 199 7)
[ "$n" -gt 50 ] || fail "the screen did not say that the game waits ($n pixels)"

cmp -s "$work/old.scr" "$game/zorbfame.scr" || fail "the table changed without its lock"
kept=$game/.zorbfame.scr.1.entry
[ "$(stat -c %s "$kept" 2>/dev/null)" = 46 ] || fail "no entry kept beside the table: $(ls -A "$game")"
[ "$(head -c 36 "$kept" | tail -c 33)" = "03/07/26Zed                      " ] ||
  fail "the kept entry is $(od -c "$kept" | head -3)"

# The other process is gone: the next game lets Zed in, then takes its own row below.
kill "$holder" $sleeper
wait "$holder" 2>/dev/null || true
out=$("$ZORBSIM" --dir "$game" --script "$work/amy.txt" --frames "$frames" --date 2026-03-07) ||
  fail "the next game failed: $out"
python3 - "$game/zorbfame.scr" "$work/old.scr" <<'EOF' || fail "the kept entry did not come in"
import sys
data, old = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
rows = [data[n * 46:(n + 1) * 46] for n in range(15)]
if data[:13 * 46] != old[:13 * 46]:
    sys.exit("rows 1 to 13 changed")
if [r[3:36] for r in rows[13:]] != [b"03/07/26" + n.ljust(25) for n in (b"Zed", b"Amy")]:
    sys.exit(f"rows 14 and 15 are {rows[13:]}")
EOF
[ ! -e "$kept" ] || fail "the kept entry's file is still there"
echo "fame_lock_held: ok (two waits took $took s)"
