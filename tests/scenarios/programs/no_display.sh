#!/bin/bash
# Started with no display to show a window on (none set, or one that does not answer), the
# game says so, tells how to play without a screen (with the path of zorbsim where a build
# made one beside it, and no path where none is), and ends as failed instead of playing on
# where nobody sees it. A driver without a window asked for by name is still used.
source "$(dirname "$0")/../lib/common.bash"

has_game_program || skip "the game folder has no zorbalon (a build without SDL)"
game=$(game_copy game)
cd "$game"
# The sanitized build: the video drivers' own libraries leak a little at start-up.
export ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy

for display in "" ":97"; do
  status=0
  if [ -n "$display" ]; then which_display=(DISPLAY="$display"); else which_display=(-u DISPLAY); fi
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${which_display[@]}" \
    timeout 20 ./zorbalon >"$work/out" 2>"$work/err" </dev/null || status=$?
  what="DISPLAY=${display:-(unset)}"
  [ "$status" -ne 124 ] || fail "$what: the game played on for 20 s with no window"
  [ "$status" -ne 0 ] || fail "$what: the game ended with status 0"
  grep -q "zorbalon: there is no display to open a window on" "$work/err" || fail "$what: no plain message: $(cat "$work/err")"
  grep -q "zorbsim" "$work/err" || fail "$what: the message does not say how to play headless"
  grep -q "tools/zorbsim" "$work/err" && fail "$what: sent to a zorbsim that is not there: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$what: the game printed to the terminal: $(head -3 "$work/out")"
  [ ! -e "$game/59.301" ] || fail "$what: the checker was run although the game never started"
  echo "ok: $what ends with status $status and says so"
done

# In a build's own layout (tools/ beside game/) the message names the zorbsim that is there.
mkdir -p "$work/build/tools"
cp -r "$game" "$work/build/game"
cp "$ZORBSIM" "$work/build/tools/zorbsim"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$work/build/game/zorbalon" \
  >/dev/null 2>"$work/err" </dev/null && fail "a build's game played with no display"
grep -qF "$work/build/tools/zorbsim --dir $work/build/game " "$work/err" ||
  fail "the build's zorbsim is not named: $(cat "$work/err")"
echo "ok: a build's game names its own zorbsim"

# Asked for by name, the offscreen driver is the player's choice: the game starts on it and
# waits at its instructions until stopped.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen timeout 3 ./zorbalon >"$work/out" 2>"$work/err" </dev/null || status=$?
[ "$status" -eq 124 ] || fail "SDL_VIDEODRIVER=offscreen: the game did not run (status $status): $(cat "$work/err")"
grep -q "no display" "$work/err" && fail "SDL_VIDEODRIVER=offscreen was refused"
echo "ok: SDL_VIDEODRIVER=offscreen is used when asked for"
