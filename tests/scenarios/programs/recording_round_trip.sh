#!/bin/bash
# A run recorded by zorbsim and replayed: the same trace, screenshots, WAV, text screen and
# hall of fame, byte for byte, for a scripted run, an aimed player's and a run whose checker
# waits for a key. --verify finds a named entry's row in the player's table; --info shows
# the header; and a recording cut short, changed, of another version or made on other game
# files is refused with a message, as is input of a replay's own and the recording of a
# checker that went by the host clock.
source "$(dirname "$0")/../lib/common.bash"
here=$(cd "$(dirname "$0")" && pwd)

# The hall of fame a run left in its folder, if any.
table_of() { if [ -e "$1/zorbfame.scr" ]; then cat "$1/zorbfame.scr"; else echo "no table"; fi; }

# Records a run in a fresh copy (NAME), with the outputs compared later in $work/NAME.out/.
record() {
  local name=$1 frames=$2
  shift 2
  local dir out=$work/$name.out
  dir=$(game_copy "$name")
  mkdir "$out"
  [ -z "${TABLE:-}" ] || cp "$TABLE" "$dir/zorbfame.scr"
  [ -z "${CHANGE:-}" ] || printf x >> "$dir/$CHANGE"
  "$ZORBSIM" --dir "$dir" --frames "$frames" --date 2026-12-20 --record "$work/$name.zrec" \
    --trace "$out/trace.jsonl" --wav "$out/sound.wav" --text "$out/screen.txt" \
    --shot "90:$out/90.png" --shot "300:$out/300.png" --shot "$((frames / 2)):$out/half.png" --shot "$frames:$out/last.png" \
    "$@" > "$out/stdout.txt" || fail "$name: the recorded run failed: $(cat "$out/stdout.txt")"
  table_of "$dir" > "$out/zorbfame.scr"
}

# Replays NAME's recording in another fresh copy and compares everything the run left.
replay_same() {
  local name=$1 frames=$2 dir player out=$work/$1.replay
  dir=$(game_copy "$name-replay")
  player=$work/$name-player
  mkdir "$out" "$player"
  "$ZORBSIM" --dir "$dir" --user-dir "$player" --replay "$work/$name.zrec" \
    --trace "$out/trace.jsonl" --wav "$out/sound.wav" --text "$out/screen.txt" \
    --shot "90:$out/90.png" --shot "300:$out/300.png" --shot "$((frames / 2)):$out/half.png" \
    --shot "$frames:$out/last.png" > "$out/stdout.txt" 2> "$out/stderr.txt" ||
    fail "$name: the replay failed: $(cat "$out/stdout.txt" "$out/stderr.txt")"
  [ ! -s "$out/stderr.txt" ] || fail "$name: the replay warned: $(cat "$out/stderr.txt")"
  table_of "$player" > "$out/zorbfame.scr"
  for f in stdout.txt trace.jsonl sound.wav screen.txt 90.png 300.png half.png last.png zorbfame.scr; do
    cmp -s "$work/$name.out/$f" "$out/$f" || fail "$name: the replay's $f differs from the run's"
  done
  echo "recording_round_trip: $name: replayed the same ($(wc -c < "$work/$name.zrec") bytes)"
}

python3 "$here/../soak/soak_table.py" 4 > "$work/soak_table.scr"
python3 "$here/../lib/soak_keys.py" 4 12000 > "$work/keys.txt"
TABLE=$work/soak_table.scr record scripted 12000 --script "$work/keys.txt"
replay_same scripted 12000
grep -q '"game":2' "$work/scripted.out/trace.jsonl" || fail "the scripted run should play more than one game"

{
  for r in 350 450 550 650 750 850; do echo "$r key enter"; done
  for r in $(seq 1500 600 9000); do printf '%s key enter\n%s up ctrl\n%s up alt\n' "$r" "$r" "$r"; done
} > "$work/aim_keys.txt"
record aimed 9000 --script "$work/aim_keys.txt" --player "python3 $here/../lib/soak_aim.py 1"
replay_same aimed 9000

# With the game's program changed, the checker shows its warning and waits for a key; the
# replay's folder is whole, and its stand-in gives the recorded verdict all the same.
startup_keys > "$work/startup.txt"
CHANGE=zorbalon record waiting 3000 --script "$work/startup.txt"
replay_same waiting 3000
python3 - "$work/waiting.replay/90.png" "$work/scripted.replay/90.png" <<'PY' ||
import sys, scenario_tools as tools
sys.exit(0 if tools.screen_digest(sys.argv[1]) != tools.screen_digest(sys.argv[2]) else 1)
PY
  fail "waiting: the replay did not show the checker's warning"
# A recording on a folder without one of its image sets is another game.
other=$(game_copy other)
rm "$other/VINTO.IMG"
refused() {
  local what=$1 expected=$2
  shift 2
  if "$ZORBSIM" "$@" > "$work/refused.txt" 2>&1; then fail "$what: accepted"; fi
  grep -qF -- "$expected" "$work/refused.txt" || fail "$what: said $(cat "$work/refused.txt")"
}
refused "other game files" "was recorded on other game files than" \
  --dir "$other" --replay "$work/waiting.zrec"
grep -qF "VINTO.IMG is missing" "$work/refused.txt" ||
  fail "other game files: the file is not named: $(cat "$work/refused.txt")"

# A score that takes row 1 and a name typed into it (as in fame_entry.sh).
names=("Arlo Pike" "Bea Corwin" "Cal Dunmore" "Dara Fenwick" "Eli Grange" "Fay Holloway"
       "Gus Ingram" "Hana Jessop" "Ivo Kettering" "Jude Larkin" "Kit Morrow" "Lev Norcott"
       "Mae Oakley" "Ned Pell" "Opal Quade")
for n in $(seq 1 15); do printf '%-3s%-8s%-25s%-4s%-6s' "$n" 12/11/95 "${names[n-1]}" "r$n" "-$n"; done \
  > "$work/low.scr"
park_cannon_keys > "$work/park.txt"
probe=$(game_copy probe)
cp "$work/low.scr" "$probe/zorbfame.scr"
"$ZORBSIM" --dir "$probe" --script "$work/park.txt" --frames 12000 --trace "$work/probe.jsonl" > /dev/null
last=$(last_refresh "$work/probe.jsonl")
# The same start-up keys: the warning's wait for a key put the waiting run's play later.
[ "$(first_refresh "$work/waiting.out/trace.jsonl")" -gt "$(first_refresh "$work/probe.jsonl")" ] ||
  fail "waiting: the checker's warning did not hold the start back"
t=$((last + 600))
{
  cat "$work/park.txt"
  echo "$((last + 450)) key enter"
  echo "$((last + 454)) key enter"
  echo "$t type Zed"
  echo "$((t + 100)) key enter"
} > "$work/named.txt"
TABLE=$work/low.scr record named $((t + 400)) --script "$work/named.txt"
replay_same named $((t + 400))
played=$work/named  # the recorded run's folder, whose table shows the entry
"$ZORBSIM" --dir "$played" --verify "$work/named.zrec" > "$work/verify.txt" ||
  fail "verify: $(cat "$work/verify.txt")"
grep -q "^game 1: score [0-9]*, row 1 of the hall of fame (12/20/26 Zed [0-9]*); the hall of fame in $played shows it at row 1\$" \
  "$work/verify.txt" || fail "verify: $(cat "$work/verify.txt")"
grep -q "^the replay came to the recorded end: stopped $((t + 400))\$" "$work/verify.txt" ||
  fail "verify: no end: $(cat "$work/verify.txt")"
cmp -s "$work/low.scr" "$played/zorbfame.scr" && fail "verify: the table should hold the entry"
other=$(game_copy other_table)
cp "$work/low.scr" "$other/zorbfame.scr"
"$ZORBSIM" --dir "$other" --verify "$work/named.zrec" > "$work/verify2.txt"
grep -q "the hall of fame in $other does not show it\$" "$work/verify2.txt" ||
  fail "verify on another table: $(cat "$work/verify2.txt")"
cmp -s "$work/low.scr" "$other/zorbfame.scr" || fail "verify wrote the player's table"

"$ZORBSIM" --info "$work/named.zrec" > "$work/info.txt"
for line in "Zorbalon recording" "version: 2" "edition: zorbsim" "date: 2026-12-20" \
    "clock: 12:00:00.00" "refreshes: $((t + 400))" "end: stopped $((t + 400))" \
    "checker: virtual time" "file: VINTO.IMG "; do
  grep -q "^$line" "$work/info.txt" || fail "--info has no \"$line\": $(cat "$work/info.txt")"
done

rec=$work/named.zrec
size=$(wc -c < "$rec")
head -c $((size - 7)) "$rec" > "$work/cut.zrec"
refused "cut short" "cut short" --dir "$played" --replay "$work/cut.zrec"
python3 - "$rec" "$work/changed.zrec" "$work/v3.zrec" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
changed = bytearray(data)
changed[len(data) - 3] ^= 0x20
open(sys.argv[2], "wb").write(changed)
open(sys.argv[3], "wb").write(data.replace(b"version: 2\n", b"version: 3\n", 1))
PY
refused "a changed byte" "changed or damaged" --dir "$played" --replay "$work/changed.zrec"
refused "another version" "of version 3, and this build reads versions 1 to 2" --info "$work/v3.zrec"
refused "a player's folder with a table" "holds a hall of fame already" \
  --dir "$played" --user-dir "$played" --replay "$rec"
refused "a script with a replay" "--script cannot be used with --replay" \
  --dir "$played" --replay "$rec" --script "$work/park.txt"
refused "no such recording" "cannot be read" --dir "$played" --replay "$work/none.zrec"
# A checker that breaks off the key-wait handshake goes by the host clock: its recording
# says so, and a replay of it is refused rather than made up.
slow=$(game_copy slow)
rm "$slow/tallyr"
printf '#!/bin/sh\nsleep 2\nexec "%s" "$@"\n' "$ZORB_GAME_DIR/tallyr" > "$slow/tallyr"
chmod +x "$slow/tallyr"
"$ZORBSIM" --dir "$slow" --script "$work/startup.txt" --frames 900 --checker-timeout 1 \
  --allow-host-clock --record "$work/slow.zrec" > /dev/null 2>&1 || fail "slow: the run failed"
"$ZORBSIM" --info "$work/slow.zrec" | grep -q "^checker: host clock$" ||
  fail "slow: the header does not say the host clock: $("$ZORBSIM" --info "$work/slow.zrec")"
refused "a host-clock checker" "its checker went by the host clock, so it cannot be replayed" \
  --dir "$(game_copy slow-replay)" --replay "$work/slow.zrec"
echo "recording_round_trip: ok"
