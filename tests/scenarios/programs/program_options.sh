#!/bin/bash
# --version and --help: every program prints and ends at once (the game without opening a
# window); anything else the game refuses; zorbsim warns about a --shot it will never take.
source "$(dirname "$0")/../lib/common.bash"
build=$(dirname "$ZORB_GAME_DIR")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

programs=("tallyr:$TALLYR" "zorbtool:$ZORBTOOL" "zorbsim:$ZORBSIM")
[[ -x "$ZORB_GAME_DIR/zorbalon" ]] && programs+=("zorbalon:$ZORB_GAME_DIR/zorbalon")
cd "$work"
for entry in "${programs[@]}"; do
  name=${entry%%:*} program=${entry#*:}
  out=$(env -u DISPLAY "$program" --version </dev/null) || fail "$name --version failed"
  [[ "$out" == "$name $version" ]] || fail "$name --version printed: $out"
  out=$(env -u DISPLAY "$program" --help </dev/null) || fail "$name --help failed"
  [[ "$out" == usage:* ]] || fail "$name --help printed: $out"
done
[[ -z "$(ls -A "$work")" ]] || fail "a program wrote files when asked for its version: $(ls -A "$work")"

if [[ -x "$ZORB_GAME_DIR/zorbalon" ]]; then
  status=0
  env -u DISPLAY "$ZORB_GAME_DIR/zorbalon" --fulscreen </dev/null 2>"$work/err.txt" || status=$?
  [[ $status -eq 2 ]] || fail "zorbalon --fulscreen ended with $status"
  grep -q "zorbalon: unknown option --fulscreen" "$work/err.txt" || fail "zorbalon --fulscreen said: $(cat "$work/err.txt")"
  [[ -z "$(ls -A "$work" | grep -v err.txt)" ]] || fail "a refused option wrote files: $(ls -A "$work")"
fi

game=$(game_copy game)
"$ZORBSIM" --dir "$game" --frames 100 --shot "300:$work/late.png" --shot "50:$work/early.png" \
  >/dev/null 2>"$work/sim.txt"
grep -q "warning: --shot 300:$work/late.png comes after the last refresh (--frames 100)" "$work/sim.txt" ||
  fail "zorbsim did not warn about the late shot: $(cat "$work/sim.txt")"
[[ $(grep -c warning "$work/sim.txt") -eq 1 ]] || fail "zorbsim warned about a shot it takes: $(cat "$work/sim.txt")"
[[ -f "$work/early.png" ]] || fail "the early shot was not taken"
echo "program_options: ok"
