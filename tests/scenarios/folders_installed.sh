#!/usr/bin/env bash
# The installed game started as a player starts it (the real program, on SDL's dummy video
# and audio drivers, ended after a moment): the checker it runs is always the installed one,
# and a relative HOME names one player's folder for the game and its checker alike.
source "$(dirname "$0")/lib/common.bash"
build=$(dirname "$ZORB_GAME_DIR")
has_game_program || skip "a build without the game window"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
chmod -R a-w "$prefix/lib/games/zorbalon"
mkdir "$work/tmp"

# Runs the installed game for a moment in folder $1 (the environment as given before it);
# its text screen, printed when it ends, goes to $work/screen.txt, its stderr to $work/err.txt.
play_a_moment() {
  local status=0
  (cd "$1" && TMPDIR=$work/tmp SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 4 "$prefix/games/zorbalon" </dev/null >"$work/screen.txt" 2>"$work/err.txt") || status=$?
  [[ $status -eq 124 ]] || fail "the game ended ($status) instead of waiting at its instructions:"$'\n'"$(cat "$work/screen.txt" "$work/err.txt")"
  grep -q "in module" "$work/err.txt" && fail "an error report: $(cat "$work/err.txt")"
  grep -qx "Press any key to continue." "$work/screen.txt" ||
    fail "no instructions on the screen:"$'\n'"$(cat "$work/screen.txt")"
  [[ -z "$(ls -A "$work/tmp")" ]] || fail "a stand-in folder was left: $(ls -A "$work/tmp")"
}

# Programs planted in the player's folder never run, whatever their name.
user=$work/data/zorbalon
mkdir -p "$user"
for name in tallyr TALLYR.EXE; do
  printf '#!/bin/sh\ntouch "%s/ran-%s"\n' "$work" "$name" > "$user/$name"
  chmod +x "$user/$name"
done
mkdir "$work/start"
XDG_DATA_HOME=$work/data play_a_moment "$work/start"
ls "$work" | grep -q '^ran-' && fail "a program of the player's folder ran: $(ls "$work" | grep '^ran-')"
# ... even when the game is started inside that folder.
XDG_DATA_HOME=$work/data play_a_moment "$user"
ls "$work" | grep -q '^ran-' && fail "a program of the player's folder ran when started there"
[[ -e "$user/59.301" ]] && fail "the checker's result was left in the player's folder"

# A relative HOME: one player's folder, absolute, which the checker is handed; its verdict
# is read there (none is left anywhere, in particular not in a folder nested again).
mkdir "$work/rel"
(unset XDG_DATA_HOME; HOME=relhome play_a_moment "$work/rel")
[[ -d "$work/rel/relhome/.local/share/zorbalon" ]] || fail "no player's folder under the relative HOME"
left=$(find "$work/rel" -name 59.301)
[[ -z "$left" ]] || fail "the checker's result was not read: $left"
[[ -e "$work/rel/relhome/.local/share/zorbalon/relhome" ]] && fail "the checker made a second player's folder"

echo "folders_installed: ok"
