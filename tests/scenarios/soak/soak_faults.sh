#!/usr/bin/env bash
# The soak's checks can fail: one real run passes soak_check.py, and every fault planted in
# a copy of its files (a table deleted or spoilt, an empty trace, a score falling to a fresh
# game's values without a restart, a game's score left out of the table, a name that is not
# the one typed ...) fails it, naming what is wrong.
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
seed=3 frames=60000
run=$work/run
mkdir "$run"
cp "$ZORB_GAME_DIR"/{default.pal,zorbalon.fnt,zorbalon.img,VINTO.IMG} "$run"/
ln -s "$ZORB_GAME_DIR/zorbalon" "$run/zorbalon"
ln -s "$ZORB_GAME_DIR/tallyr" "$run/tallyr"
python3 "$here/soak_table.py" "$seed" > "$run/zorbfame.scr"
python3 "$here/../lib/soak_keys.py" "$seed" "$frames" --aimed > "$run/keys.txt"
"$ZORBSIM" --dir "$run" --script "$run/keys.txt" --frames "$frames" --date 2026-12-20 \
  --player "python3 $here/../lib/soak_aim.py $seed" --trace "$run/trace.jsonl" --fame-log "$run/fame.jsonl" > "$run/out.txt"
status=$?

check() {  # folder
  python3 "$here/soak_check.py" "$status" "$1/out.txt" "$1/trace.jsonl" "$1/fame.jsonl" "$1/zorbfame.scr" \
    12/20/26 "$frames" "$1/keys.txt"
}
figures=$(check "$run") || fail "the real run fails its check: $figures"
python3 -c 'import json, sys; f = json.loads(sys.argv[1]); sys.exit(0 if f["games"] >= 2 and f["table_changes"] >= 1 and f["names_compared"] >= 1 else 1)' \
  "$figures" || fail "the run should play two games, change the table and compare a typed name: $figures"

# edit FILE PYTHON: runs PYTHON with `lines` (the file's lines) or `data` (its bytes) to change.
edit_lines() { python3 -c "import json, sys
p = sys.argv[1]; lines = [json.loads(l) for l in open(p)]
$2
open(p, 'w').write(''.join(json.dumps(l, separators=(',', ':')) + '\n' for l in lines))" "$1"; }
edit_bytes() { python3 -c "import sys
p = sys.argv[1]; data = bytearray(open(p, 'rb').read())
$2
open(p, 'wb').write(data)" "$1"; }

# edit_table PYTHON: changes `data`, the table after the first game that changed it.
edit_table() { python3 -c "import json, sys
p = sys.argv[1]; lines = [json.loads(l) for l in open(p)]
t = [l for l in lines if 'start' in l]; data = bytearray.fromhex(t[$changed]['table'])
$1
t[$changed]['table'] = data.hex()
open(p, 'w').write(''.join(json.dumps(l, separators=(',', ':')) + '\n' for l in lines))" "$d/fame.jsonl"; }

# The first game that changed the table, for the faults about a game's effect on it.
changed=$(python3 -c 'import json, sys
log = [json.loads(l) for l in open(sys.argv[1])]
t = {e["start"]: e["table"] for e in log if "start" in e}
print(next(k for k in sorted(t) if k + 1 in t and t[k + 1] != t[k]))' "$run/fame.jsonl")

# name | how to plant it | what the check must say
faults=(
  "table deleted|rm \$d/zorbfame.scr|the hall of fame is missing"
  "table cut short|edit_bytes \$d/zorbfame.scr 'del data[-1]'|zorbfame.scr is 689 bytes"
  "a table changed by an unfinished game|edit_bytes \$d/zorbfame.scr 'data[46 * 14 + 11:46 * 14 + 14] = b\"Zed\"'|which had no game over"
  "junk in reserved bytes|edit_table 'data[46 * 4 + 37] ^= 1'|rank label or reserved bytes changed"
  "a rank label|edit_table 'data[46 * 9:46 * 9 + 3] = b\"9  \"'|rank label"
  "a backspace in a name|edit_table 'data[46 * 2 + 12] = 8'|name"
  "a name of another row|edit_table 'data[46 * 14 + 11] ^= 1'|expected"
  "rows out of order|edit_table 'data[46 * 14 + 40:46 * 15] = b\"999999\"'|rows out of order"
  "empty trace|: > \$d/trace.jsonl|the trace is empty"
  "score to a fresh game's without a restart|edit_lines \$d/trace.jsonl 'f = lines[len(lines) // 3]; f.update(score=0, lives=3, wave=1, invaders_left=36, invaders=lines[0][\"invaders\"])'|score fell"
  "a restart left unmarked|edit_lines \$d/trace.jsonl '[l.update(game=1) for l in lines]'|score fell"
  "a restart in mid-game|edit_lines \$d/trace.jsonl '[l.update(game=l[\"game\"] + 1) for l in lines[len(lines) // 2:]]'|a new game starts with score"
  "a beaten row left out|edit_lines \$d/fame.jsonl 't = [l for l in lines if \"start\" in l]; t[$changed][\"table\"] = t[$changed - 1][\"table\"]'|expected"
  "a wrong date in the new row|edit_table 'i = next(r for r in range(15) if data[r * 46 + 3:r * 46 + 11] == b\"12/20/26\"); data[i * 46 + 4] ^= 1'|expected"
  "a wrong score in the new row|edit_table 'i = next(r for r in range(15) if data[r * 46 + 3:r * 46 + 11] == b\"12/20/26\"); g = next(l for l in lines if l.get(\"game_over\") == $changed); data[i * 46 + 40:i * 46 + 46] = str(g[\"score\"] + 5).ljust(6).encode()'|expected"
  "a name not the one typed|edit_table 'i = next(r for r in range(15) if data[r * 46 + 3:r * 46 + 11] == b\"12/20/26\"); data[i * 46 + 11] = ord(\"Q\") if data[i * 46 + 11] != ord(\"Q\") else ord(\"R\")'|was typed"
  "a final score lower than the last frame's|edit_lines \$d/fame.jsonl 'g = next(l for l in lines if \"game_over\" in l); g[\"score\"] -= 5'|ended with"
  "a game over left out|edit_lines \$d/fame.jsonl 'lines[:] = [l for l in lines if \"game_over\" not in l]'|without a game over"
)
for entry in "${faults[@]}"; do
  IFS='|' read -r name plant want <<<"$entry"
  d=$work/fault
  rm -rf "$d" && cp -a "$run" "$d"
  eval "$plant" || fail "$name: could not plant the fault"
  said=$(check "$d") && fail "$name: the check passed: $said"
  grep -qF -- "$want" <<<"$said" || fail "$name: expected '$want' in: $said"
  printf 'soak_faults: %-42s caught: %s\n' "$name" "${said:0:110}"
done
echo "soak_faults: ok (${#faults[@]} faults)"
