#!/usr/bin/env bash
# The installed game started as a player starts it (the real program, on SDL's dummy video
# and audio drivers, ended after a moment): the checker it runs is always the installed one,
# a relative HOME names one player's folder for the game and its checker alike, and a
# player's folder that cannot be used is said to be so while the game plays read-only.
source "$(dirname "$0")/../lib/common.bash"
build=$(dirname "$ZORB_GAME_DIR")
has_game_program || skip "a build without the game window"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
chmod -R a-w "$prefix/lib/games/zorbalon"
mkdir "$work/tmp"

# Runs the installed game for a moment in folder $1 (the environment as given before it);
# its text screen, printed when it ends, goes to $work/screen.txt, its stderr to $work/err.txt.
# A loaded machine may keep it from its instructions for the first moment: then a longer one.
play_a_moment() {
  local status seconds
  for seconds in 3 10; do
    status=0
    (cd "$1" && TMPDIR=$work/tmp SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
      timeout "$seconds" "$prefix/bin/zorbalon" </dev/null >"$work/screen.txt" 2>"$work/err.txt") ||
      status=$?
    grep -qx "Press any key to continue." "$work/screen.txt" && break
  done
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

# A player's folder that is a file, or a link to nothing: said plainly, and the game plays.
mkdir -p "$work/as-file" "$work/as-link"
echo "my notes" > "$work/as-file/zorbalon"
ln -s "$work/nowhere" "$work/as-link/zorbalon"
for data in as-file as-link; do
  XDG_DATA_HOME=$work/$data play_a_moment "$work/start"
  case $data in
    as-file) why="$work/as-file/zorbalon is a file, not a folder." ;;
    as-link) why="$work/as-link/zorbalon is a link to nothing." ;;
  esac
  grep -qxF "zorbalon: The player's folder cannot be used: $why" "$work/err.txt" ||
    fail "$data: the folder's fault is not said: $(cat "$work/err.txt")"
  grep -qxF "zorbalon: Playing read-only: the hall of fame will not be kept." "$work/err.txt" ||
    fail "$data: read-only play is not said"
  tr -d '\n' < "$work/screen.txt" | grep -qF "The player's folder cannot be used: $why" ||
    fail "$data: the screen does not say it:"$'\n'"$(cat "$work/screen.txt")"
done
[[ "$(cat "$work/as-file/zorbalon")" == "my notes" ]] || fail "the file in the folder's place changed"
[[ -L "$work/as-link/zorbalon" && ! -e "$work/nowhere" ]] || fail "the dangling link changed"
echo "folders_installed: ok"
