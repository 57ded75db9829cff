#!/usr/bin/env bash
# The checker's result file: written only as a plain file of the folder (a link planted in
# its place is refused by name and its target left alone), and read by the game with a
# bound (a checker that leaves 4 GB there does not drive the game's memory up).
source "$(dirname "$0")/../lib/common.bash"

has_game_program || fail "the game folder has no zorbalon (a build without SDL?)"
game=$(game_copy game)

# The checker by hand, with links to a private file planted as its result file.
echo "private notes" > "$work/notes"
chmod 600 "$work/notes"
for kind in symbolic hard; do
  rm -f "$game/59.301"
  if [[ $kind == symbolic ]]; then ln -s "$work/notes" "$game/59.301"; else ln "$work/notes" "$game/59.301"; fi
  status=0
  (cd "$game" && "$TALLYR" </dev/null >"$work/out.txt" 2>"$work/err.txt") || status=$?
  [[ "$(cat "$work/notes")" == "private notes" ]] || fail "$kind link: the checker wrote through it"
  [[ $status -ne 0 ]] || fail "$kind link: the checker ended as if it had written its result"
  grep -qF "Link refused: 59.301 in module TALLYR" "$work/err.txt" ||
    fail "$kind link: the file is not named: $(cat "$work/err.txt")"
done
rm "$game/59.301"

# A checker that leaves a sparse 4 GB result file: the game starts in bounded memory,
# takes it for no verdict, and removes it.
mv "$game/tallyr" "$game/tallyr.real"
cat > "$game/tallyr" <<'SH'
#!/bin/sh
truncate -s 4G "${ZORB_RESULT_FOLDER:-.}/59.301"
SH
chmod +x "$game/tallyr"
# The address sanitizer reserves more address space than any such bound allows: under it the
# run has no bound, and shows only that the file is refused.
limit_kb=1000000
# (Read whole: grep -q ending the pipe early would fail it under pipefail.)
case "$(ldd "$ZORBSIM" 2>/dev/null)" in *libasan*) limit_kb=unlimited ;; esac
out=$( (ulimit -v "$limit_kb"; "$ZORBSIM" --dir "$game" --frames 120 --text "$work/screen.txt") 2>&1) ||
  fail "the game did not start with a 4 GB result file: $out"
[[ "$out" == "stopped 120" ]] || fail "expected the run to wait at the instructions, got: $out"
grep -qx "Press any key to continue." "$work/screen.txt" || fail "no instructions: $(cat "$work/screen.txt")"
[[ -e "$game/59.301" ]] && fail "the 4 GB result file was left"
echo "folders_result_file: ok"
