#!/usr/bin/env bash
# The real game against a hostile disk at the hall of fame: a read-only table, a folder that
# refuses new files, a full disk, a missing checker. Each gives its stated behaviour and the
# old table is never lost. As root, permissions only bite for an unprivileged user, so those
# runs drop to uid 65534; the full disk is a 64 KB tmpfs in a private mount namespace.
source "$(dirname "$0")/../lib/common.bash"
set +e  # every case runs; the failures are gathered
chmod 755 "$work"
results=()

# A table of negative scores, so a game of 0 points takes row 1 and the game saves.
record() { printf '%-3s%-8s%-25s%-4s%-6s' "$1" "$2" "$3" "$4" "$5"; }
for n in $(seq 1 15); do record "$n" 12/11/95 "Old Player $n" "r$n" "-$n"; done > "$work/old.scr"

# The start-up keys and a short walk that brings the first game over quickly.
park_cannon_keys > "$work/startup.txt"

# game_over_keys LAST: the caption's key, "Zed" and Enter into the open row.
game_over_keys() {
  park_cannon_keys
  echo "$(($1 + 450)) key enter"
  echo "$(($1 + 454)) key enter"
  echo "$(($1 + 600)) type Zed"
  echo "$(($1 + 700)) key enter"
  # After the restart: the checker's pause, if it cannot write its result (a child's wait
  # passes in real time, so keys come at once).
  for r in 800 900 1000 1100 1200; do echo "$(($1 + r)) key enter"; done
}

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    as_user=(none)
  fi
fi

# play DIR NAME: probes for the frame of the game over, then plays the game to its save.
# Leaves $work/NAME.out, .status and .screen.
play() {
  local dir=$1 name=$2 last
  "${as_user[@]}" "$ZORBSIM" --dir "$dir" --script "$work/startup.txt" --frames 12000 \
    --trace "$work/$name.trace" > /dev/null 2>&1
  last=$(last_refresh "$work/$name.trace" 2>/dev/null)
  [ -n "$last" ] && [ "$last" -lt 11000 ] || fail "$name: no game over in the probe run"
  game_over_keys "$last" > "$work/$name.keys"
  "${as_user[@]}" "$ZORBSIM" --dir "$dir" --script "$work/$name.keys" --frames $((last + 1500)) \
    --text "$work/$name.screen" > "$work/$name.out" 2> "$work/$name.err"
  echo $? > "$work/$name.status"
}

# prepare NAME: a game folder owned by the user the runs use.
prepare() {
  local dir="$work/$1"
  cp -r "$ZORB_GAME_DIR" "$dir"
  cp "$work/old.scr" "$dir/zorbfame.scr"
  touch "$work/$1.trace" "$work/$1.screen"
  if [ ${#as_user[@]} -gt 0 ]; then chown -R 65534:65534 "$dir" "$work/$1.trace" "$work/$1.screen"; fi
  echo "$dir"
}

expect_report() {  # NAME TEXT
  [ "$(cat "$work/$1.status")" = 1 ] || fail "$1: expected an error report, zorbsim said: $(cat "$work/$1.out" "$work/$1.err")"
  grep -qF "$2 in module ZORBALON at address " "$work/$1.out" || fail "$1: no '$2' report in: $(cat "$work/$1.out")"
  [[ "$(tail -n 1 "$work/$1.out")" =~ ^error\ [0-9]+$ ]] || fail "$1: last line $(tail -n 1 "$work/$1.out")"
  grep -qF "$2 in module ZORBALON" "$work/$1.screen" || fail "$1: the report is not on the screen"
}

# The row the game took: "Zed" in row 1, the old rows 1-14 below it, row 15 gone.
expect_new_table() {  # NAME FILE
  python3 - "$2" "$work/old.scr" <<'EOF' || fail "$1: the saved table is not the old one with Zed on top"
import sys
new, old = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
rec = lambda d, n: d[(n - 1) * 46:n * 46]
assert len(new) == 690, len(new)
assert rec(new, 1)[11:36].rstrip() == b"Zed", rec(new, 1)
assert rec(new, 1)[40:46] == b"0     ", rec(new, 1)
for n in range(2, 16):
    # date, name and score move down; rank label and reserved bytes stay with the row
    assert rec(new, n)[3:36] == rec(old, n - 1)[3:36] and rec(new, n)[40:] == rec(old, n - 1)[40:], n
    assert rec(new, n)[:3] == rec(old, n)[:3] and rec(new, n)[36:40] == rec(old, n)[36:40], n
EOF
}

if [ "${as_user[0]:-}" = none ]; then
  echo "skip read-only table and read-only folder: cannot run as an unprivileged user"
else
  # 1. A read-only table: the record-mode open at the start of the hall of fame refuses it.
  dir=$(prepare readonly_table)
  chmod 444 "$dir/zorbfame.scr"
  play "$dir" readonly_table
  expect_report readonly_table "Path/File access error"
  cmp -s "$work/old.scr" "$dir/zorbfame.scr" || fail "readonly_table: the table changed"
  results+=("read-only zorbfame.scr: 'Path/File access error' report, table intact")

  # 2. A folder that takes no new file, with the table writable: the save goes in place.
  dir=$(prepare folder_refuses_new)
  chmod 555 "$dir"
  play "$dir" folder_refuses_new
  chmod 755 "$dir"
  [ "$(cat "$work/folder_refuses_new.status")" = 0 ] ||
    fail "folder_refuses_new: zorbsim said: $(cat "$work/folder_refuses_new.out")"
  [[ "$(tail -n 1 "$work/folder_refuses_new.out")" == stopped* ]] || fail "folder_refuses_new: did not play on"
  expect_new_table folder_refuses_new "$dir/zorbfame.scr"
  results+=("folder refusing new files, table writable: saved in place, Zed in row 1")

  # 3. The same folder without a table: the hall of fame cannot create one.
  dir=$(prepare readonly_folder_no_table)
  rm "$dir/zorbfame.scr"
  chmod 555 "$dir"
  play "$dir" readonly_folder_no_table
  chmod 755 "$dir"
  expect_report readonly_folder_no_table "Path/File access error"
  [ ! -e "$dir/zorbfame.scr" ] || fail "readonly_folder_no_table: a table appeared"
  results+=("read-only folder, no table: 'Path/File access error' report")
fi

# 4. A full disk: the new table does not fit; "Disk full", and the old one stays whole.
full_disk_run() {
  local dir=$1
  mount -t tmpfs -o size=64k tmpfs "$dir" || return 3
  # The programs stay outside (they would not fit); links find them as the game expects.
  ln -s "$ZORB_GAME_DIR/zorbalon" "$dir/zorbalon"
  ln -s "$ZORB_GAME_DIR/tallyr" "$dir/tallyr"
  cp "$ZORB_GAME_DIR"/{default.pal,zorbalon.fnt,zorbalon.img,VINTO.IMG} "$dir"/
  cp "$work/old.scr" "$dir/zorbfame.scr"
  head -c 1M /dev/zero > "$dir/filler" 2>/dev/null
  play "$dir" full_disk
  cp "$dir/zorbfame.scr" "$work/full_disk.scr"
  ls -a "$dir" > "$work/full_disk.ls"
  return 0
}
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  mkdir "$work/full_disk"
  export -f full_disk_run play game_over_keys park_cannon_keys startup_keys last_refresh fail
  export work scenario ZORBSIM ZORB_GAME_DIR
  unshare -m bash -c 'as_user=(); full_disk_run "$work/full_disk"'
  case $? in
    0) expect_report full_disk "Disk full"
       cmp -s "$work/old.scr" "$work/full_disk.scr" || fail "full_disk: the old table was not kept"
       ! grep -q '\.new$' "$work/full_disk.ls" || fail "full_disk: a scratch file was left: $(cat "$work/full_disk.ls")"
       results+=("full disk: 'Disk full' report, old table intact, no scratch file left") ;;
    3) echo "skip full disk: cannot mount a tmpfs here" ;;
    *) fail "full disk run failed" ;;
  esac
else
  echo "skip full disk: needs root and a private mount namespace"
fi

# 5. No checker: two lines and the end, before anything reads or writes the table.
dir="$work/no_checker"
cp -r "$ZORB_GAME_DIR" "$dir"
cp "$work/old.scr" "$dir/zorbfame.scr"
rm "$dir/tallyr"
out=$("$ZORBSIM" --dir "$dir" --script "$work/startup.txt" --frames 2000 --text "$work/no_checker.screen") ||
  fail "no_checker: zorbsim exit $?: $out"
[[ "$(tail -n 1 <<<"$out")" =~ ^ended\ [0-9]+\ 0$ ]] || fail "no_checker: expected the program to end, got: $out"
[ "$(sed -n 1p "$work/no_checker.screen")" = "Wowsers... The file TALLYR.EXE is missing!" ] &&
  [ "$(sed -n 2p "$work/no_checker.screen")" = "Try unzipping a fresh copy of Zorbalon." ] ||
  fail "no_checker: screen: $(cat "$work/no_checker.screen")"
cmp -s "$work/old.scr" "$dir/zorbfame.scr" || fail "no_checker: the table changed"
results+=("missing tallyr: the two lines, program ended with status 0, table intact")

printf '%s\n' "${results[@]}"
echo "faults: ok"
