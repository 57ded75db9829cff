#!/bin/bash
# Two games in one folder save their entries at the same moment, and both are kept: the real
# programs, not the lock class alone. The script holds the table's lock until both games
# wait for it at their game over, so that both go on at once; the table carries 32 MB past
# its records (kept by every save), so that each save lasts long enough to overlap the
# other's if the lock did not keep them apart. Each game's name is in the table as typed.
source "$(dirname "$0")/../lib/common.bash"
command -v flock >/dev/null || skip "flock is not installed (util-linux)"
game=$(game_copy game)

# Rows 14 and 15 with negative scores, so that a game of 0 points takes row 14, and another
# row 15 below it (rows 1 to 13 stay; a 0 in row 1 would read as no table at all).
record() { printf '%-3s%-8s%-25s%-4s%-6s' "$1" "$2" "$3" "" "$4"; }
for n in $(seq 1 15); do record "$n" 12/11/95 "Old $n" "$((n < 14 ? 9000 - n : 13 - n))"; done > "$work/old.scr"
head -c $((32 << 20)) /dev/zero | tr '\0' 'x' > "$work/tail"
cat "$work/old.scr" "$work/tail" > "$game/zorbfame.scr"

park_cannon_keys > "$work/probe.txt"
"$ZORBSIM" --dir "$(game_copy probe)" --script "$work/probe.txt" --frames 12000 \
  --trace "$work/probe.jsonl" > /dev/null
last=$(last_refresh "$work/probe.jsonl")
[ -n "$last" ] && [ "$last" -lt 11000 ] || fail "no game over in the probe (last frame '$last')"

# The caption's key at once; the name long after the longest wait for the lock (10 s of
# host time at 5 ms a refresh), so no key is lost to the wait.
name_at=$((last + 3000)) frames=$((last + 9000))
for who in Ann Bob; do
  {
    cat "$work/probe.txt"
    echo "$((last + 450)) key enter"
    echo "$name_at type $who"
    echo "$((name_at + 20)) key enter"
  } > "$work/$who.txt"
done

# The lock held until both games wait at their game over (the picture of a refresh inside
# the wait appears only once a game is there).
flock "$game/.zorbfame.scr.lock" sh -c "while [ ! -e '$work/go' ]; do sleep 0.02; done" &
holder=$!
for who in Ann Bob; do
  "$ZORBSIM" --dir "$game" --script "$work/$who.txt" --frames "$frames" --date 2026-03-07 \
    --shot "700:$work/$who-plays.png" --shot "$((last + 520)):$work/$who-waits.png" \
    > "$work/$who.out" 2> "$work/$who.err" &
  eval "pid_$who=$!"
  # One at a time through the start-up check, whose result file both would share.
  for _ in $(seq 600); do [ -e "$work/$who-plays.png" ] && break; sleep 0.05; done
done
for _ in $(seq 300); do [ -e "$work/Ann-waits.png" ] && [ -e "$work/Bob-waits.png" ] && break; sleep 0.05; done
[ -e "$work/Ann-waits.png" ] && [ -e "$work/Bob-waits.png" ] || fail "the games did not both wait for the lock"
touch "$work/go"
wait "$holder"
for who in Ann Bob; do
  eval "pid=\$pid_$who"
  wait "$pid" || fail "$who's game failed: $(cat "$work/$who.out" "$work/$who.err")"
  tail -n 1 "$work/$who.out" | grep -q "^stopped $frames\$" || fail "$who's game: $(cat "$work/$who.out")"
done

# Both saved: Ann and Bob in rows 14 and 15, typed byte for byte, the rows above as they
# were, the tail as it was, and nothing left beside the table.
python3 - "$game/zorbfame.scr" "$work/old.scr" "$((32 << 20))" <<'EOF' || fail "the table lost an entry"
import sys
data, old, tail = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), int(sys.argv[3])
rows = [data[n * 46:(n + 1) * 46] for n in range(15)]
names = sorted(r[11:36] for r in rows[13:])
if names != [b"Ann".ljust(25), b"Bob".ljust(25)]:
    sys.exit(f"rows 14 and 15 hold {[r[11:36] for r in rows[13:]]}, not Ann and Bob")
if any(r[3:11] != b"03/07/26" or r[40:] != b"0     " for r in rows[13:]):
    sys.exit(f"rows 14 and 15 are {rows[13:]}")
if data[:13 * 46] != old[:13 * 46]:
    sys.exit("rows 1 to 13 changed")
if len(data) != 690 + tail or data[690:] != b"x" * tail:
    sys.exit(f"the bytes past the table changed ({len(data)} bytes)")
EOF
leftovers=$(cd "$game" && ls -A | grep -E '^\.zorbfame\.scr\.(new|[0-9]+\.entry)$' || true)
[ -z "$leftovers" ] || fail "left beside the table: $leftovers"
python3 "$tools" count "$work/Ann-waits.png" 0 187 319 199 7 | { read -r n; [ "$n" -gt 50 ]; } ||
  fail "the screen did not say that the game waits"
echo "fame_two_games: ok"
