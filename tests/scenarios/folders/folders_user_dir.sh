#!/usr/bin/env bash
# zorbsim --user-dir: the checker sees the same folders as the game. Over an unmarked game
# folder and over a marked one alike it vouches for the player's own copy of a support file
# (and warns, as it changed), runs from the game folder, and leaves nothing in the game
# folder, the caller's own player's folder or the player's folder.
source "$(dirname "$0")/../lib/common.bash"

has_game_program || fail "the game folder has no zorbalon (a build without SDL?)"
export HOME=$work/home XDG_DATA_HOME=$work/home/data
mkdir -p "$HOME"
for marked in no yes; do
  game=$(game_copy "game-$marked")
  [[ $marked == yes ]] && touch "$game/.shared-game-folder"
  before=$(ls -A "$game")
  user=$work/user-$marked
  mkdir "$user"
  # The player's own zorbalon.img replaces the shipped one, so the checker must warn.
  cp "$game/zorbalon.img" "$user/zorbalon.img"
  printf 'Z' | dd of="$user/zorbalon.img" bs=1 seek=700 conv=notrunc status=none
  out=$("$ZORBSIM" --dir "$game" --user-dir "$user" --frames 120 --text "$work/screen.txt" 2>&1) ||
    fail "marked=$marked: the start failed: $out"$'\n'"$(cat "$work/screen.txt")"
  grep -qx "ZORBALON.IMG" "$work/screen.txt" ||
    fail "marked=$marked: the checker did not see the player's zorbalon.img:"$'\n'"$(cat "$work/screen.txt")"
  grep -qx "Press any key to continue" "$work/screen.txt" ||
    fail "marked=$marked: the game did not read the checker's warning"
  [[ "$(ls -A "$game")" == "$before" ]] || fail "marked=$marked: the game folder changed: $(ls -A "$game")"
  [[ -z "$(ls -A "$HOME")" ]] || fail "marked=$marked: the caller's home got $(find "$HOME")"
  [[ "$(ls -A "$user")" == "zorbalon.img" ]] || fail "marked=$marked: the player's folder holds $(ls -A "$user")"
done
echo "folders_user_dir: ok"
