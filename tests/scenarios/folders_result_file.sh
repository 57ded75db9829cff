#!/usr/bin/env bash
# The checker's result file is written only as a plain file of the folder: a link planted in
# its place is refused by name and its target left alone.
source "$(dirname "$0")/lib/common.bash"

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
  grep -qF "59.301 is a link, not a plain file of the folder: not written." "$work/err.txt" ||
    fail "$kind link: the file is not named: $(cat "$work/err.txt")"
  grep -qF "Path/File access error in module TALLYR" "$work/err.txt" || fail "$kind link: no report"
done
rm "$game/59.301"

echo "folders_result_file: ok"
