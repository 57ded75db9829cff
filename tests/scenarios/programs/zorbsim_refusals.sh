#!/usr/bin/env bash
# zorbsim refuses bad input before starting the game, saying what is wrong.
source "$(dirname "$0")/../lib/common.bash"
set +e  # a refusal exits non-zero: its status is read, not fatal
game=$(game_copy game)
expect_refusal() {  # expected-text, args...
  local want=$1; shift
  local err status
  err=$(timeout 60 "$ZORBSIM" "$@" 2>&1 >/dev/null); status=$?
  [ $status -ne 124 ] || fail "still running after 60 s: $*"
  [ $status -ne 0 ] || fail "accepted: $*"
  grep -q -- "$want" <<<"$err" || fail "for '$*' expected '$want' in: $err"
}
expect_refusal 'unknown option "--bogus"' --dir "$game" --bogus
expect_refusal "no such folder" --dir "$work/nowhere"
printf '10 key space\n20 key nosuch\n' > "$work/bad.txt"
expect_refusal "line 2" --dir "$game" --script "$work/bad.txt"
printf '\x89PNG\x01\xff\xfe\x00garbage\n\x02\x03\n' > "$work/garbage.txt"
expect_refusal "line 1" --dir "$game" --script "$work/garbage.txt"
printf '99999999999 key a\n' > "$work/huge.txt"
expect_refusal "too large" --dir "$game" --script "$work/huge.txt"
# Runaway scripts are refused before the run, not played out of memory.
python3 -c "print('1 type ' + 'A' * 10_000_000)" > "$work/capitals.txt"
expect_refusal "more than 4000000 key events" --dir "$game" --script "$work/capitals.txt"
head -c 17000000 /dev/zero | tr '\0' '\n' > "$work/long.txt"
expect_refusal "longer than 16777216 bytes" --dir "$game" --script "$work/long.txt"
# A script is read from a regular file only: a FIFO nobody writes to would block for ever.
mkfifo "$work/fifo"
expect_refusal "not a regular file" --dir "$game" --script "$work/fifo"
expect_refusal "not a regular file" --dir "$game" --script /dev/zero
[ ! -e "$game/zorbfame.scr" ] || fail "a refused run touched the game folder"
echo "zorbsim refusals: ok"
