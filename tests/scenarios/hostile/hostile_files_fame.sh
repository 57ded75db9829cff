#!/usr/bin/env bash
# A hostile hall-of-fame file met at the end of a real game: garbage, scores no number can
# beat, names of control and high bytes, a folder, a file far too long and one of a byte.
# The game shows or updates the table without an error report (a folder aside, which is an
# access error), and what it writes is 15 whole records, keeping what it must keep.
source "$(dirname "$0")/../lib/common.bash"
set +e  # every case runs; the failures are gathered
results=()

park_cannon_keys > "$work/startup.txt"

# play NAME: the game in $work/NAME to its game over, then "Zed" if a row opens; leaves
# NAME.out and NAME.status.
play() {
  local dir="$work/$1" last
  "$ZORBSIM" --dir "$dir" --script "$work/startup.txt" --frames 12000 --trace "$work/$1.trace" > /dev/null 2>&1
  last=$(last_refresh "$work/$1.trace" 2>/dev/null)
  [ -n "$last" ] && [ "$last" -lt 11000 ] || fail "$1: no game over in the probe run"
  { cat "$work/startup.txt"
    echo "$((last + 450)) key enter"; echo "$((last + 454)) key enter"
    echo "$((last + 600)) type Zed"; echo "$((last + 700)) key enter"; } > "$work/$1.keys"
  timeout 120 "$ZORBSIM" --dir "$dir" --script "$work/$1.keys" --frames $((last + 1500)) > "$work/$1.out" 2>&1
  echo $? > "$work/$1.status"
}

# make_table NAME KIND: writes the spoiled table into a fresh copy of the game folder.
make_table() {
  cp -r "$ZORB_GAME_DIR" "$work/$1"
  python3 - "$work/$1/zorbfame.scr" "$2" <<'EOF'
import random, sys
path, kind = sys.argv[1], sys.argv[2]
rng = random.Random(kind)
def rec(n, date, name, reserved, score):
    return f"{n:<3}".encode() + date + name.ljust(25, b" ")[:25] + reserved + score.ljust(6, b" ")
if kind == "garbage":  # random bytes, but a best score that stands, so no fresh table is written
    data = bytearray(rng.randbytes(690))
    data[40:46] = b"999999"
elif kind == "huge_scores":
    data = b"".join(rec(n, b"01/01/01", b"Big %d" % n, b"\0\0\0\0", b"1e999") for n in range(1, 16))
elif kind == "high_bytes_names":
    data = b"".join(rec(n, b"\x01\x02/\x7f\x80/\xfe\xff", bytes(rng.randrange(256) for _ in range(25)),
                        bytes([n, 255, 0, 7]), b"-%d" % n) for n in range(1, 16))
elif kind == "too_long":
    data = b"".join(rec(n, b"02/02/02", b"Long %d" % n, b"RSVD", b"-%d" % n) for n in range(1, 16)) + b"T" * 10000
elif kind == "one_byte":
    data = b"5"
open(path, "wb").write(data)
EOF
  cp "$work/$1/zorbfame.scr" "$work/$1.before"
}

expect_plays() {  # NAME: no error report, the run went on to its end
  [ "$(cat "$work/$1.status")" = 0 ] || fail "$1: $(cat "$work/$1.out")"
  [[ "$(tail -n 1 "$work/$1.out")" == stopped* ]] || fail "$1: $(tail -n 1 "$work/$1.out")"
}

# check NAME: the rules of the written table, in python.
check() {
  python3 - "$work/$1/zorbfame.scr" "$work/$1.before" "$1" <<'EOF' || fail "$3: the table is wrong"
import sys
new, old, kind = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), sys.argv[3]
rec = lambda d, n: d[(n - 1) * 46:n * 46]
def shifted_with_zed():
    assert rec(new, 1)[11:36] == b"Zed".ljust(25), rec(new, 1)
    for n in range(2, 16):
        assert rec(new, n)[3:36] == rec(old, n - 1)[3:36] and rec(new, n)[40:46] == rec(old, n - 1)[40:46], n
        assert rec(new, n)[:3] == rec(old, n)[:3] and rec(new, n)[36:40] == rec(old, n)[36:40], n
if kind in ("garbage", "huge_scores"):
    assert new == old, "a table no score beats must not be written"
elif kind == "high_bytes_names":
    assert len(new) == 690, len(new)
    shifted_with_zed()
elif kind == "too_long":
    # The 15 records change; whatever follows them is the player's and stays.
    assert len(new) == len(old) and new[690:] == old[690:], len(new)
    shifted_with_zed()
elif kind == "one_byte":
    names = ["Arlo Pike", "Bea Corwin", "Cal Dunmore", "Dara Fenwick", "Eli Grange", "Fay Holloway",
             "Gus Ingram", "Hana Jessop", "Ivo Kettering", "Jude Larkin", "Kit Morrow", "Lev Norcott",
             "Mae Oakley", "Ned Pell", "Opal Quade"]
    scores = [2000] * 4 + [1500] * 3 + [1450] * 3 + [1300] * 3 + [1200] * 2
    want = b"".join(f"{n:<3}12/11/95{names[n - 1]:<25}".encode() + bytes(4) + f"{scores[n - 1]:<6}".encode()
                    for n in range(1, 16))
    assert new == want, new[:100]
EOF
}

for kind in garbage huge_scores high_bytes_names too_long one_byte; do
  make_table "$kind" "$kind"
  play "$kind"
  expect_plays "$kind"
  check "$kind"
  results+=("$kind: no error report; table $(stat -c %s "$work/$kind/zorbfame.scr") bytes as expected")
done

cp -r "$ZORB_GAME_DIR" "$work/folder"
mkdir "$work/folder/zorbfame.scr"
play folder
[ "$(cat "$work/folder.status")" = 1 ] && grep -qF "Path/File access error in module ZORBALON" "$work/folder.out" ||
  fail "folder: expected an access error report, got: $(cat "$work/folder.out")"
[ -d "$work/folder/zorbfame.scr" ] || fail "folder: the folder was replaced"
results+=("a folder named zorbfame.scr: 'Path/File access error' report, folder left alone")

printf '%s\n' "${results[@]}"
echo "hostile hall-of-fame files: ok"
