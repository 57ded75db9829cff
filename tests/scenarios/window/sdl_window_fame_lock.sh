#!/bin/bash
# The real window while another process holds the hall of fame's lock for ever: at the game
# over the foot of the window says that the game waits, and closing the window ends the
# program at once, the table untouched; the window's recording replays in zorbsim to the same
# end, still waiting for the lock at its last refresh, though nothing holds the replay's.
set -u

if ! command -v xvfb-run >/dev/null || ! command -v flock >/dev/null; then
  echo "skipped: xvfb-run or flock is not installed"
  exit 0
fi

if [ "${1:-}" = "--inside" ]; then
  here=$(cd "$(dirname "$0")" && pwd)
  source "$here/../lib/window.bash"
  work=$2
  cd "$work" || exit 2
  for tool in xdotool /usr/bin/import /usr/bin/convert python3; do
    command -v "$tool" >/dev/null || fail "$tool is needed (apt-get install xdotool imagemagick python3)"
  done
  flock -o "$work/game/.zorbfame.scr.lock" sleep 300 &
  holder=$!
  sleep 0.2
  sleeper=$(pgrep -P "$holder" || true)
  trap 'kill $holder $sleeper 2>/dev/null' EXIT

  (cd "$work/game" && exec env SDL_AUDIODRIVER=dummy ./zorbalon >"$work/game.out" 2>"$work/game.err") &
  pid=$!
  wid=$(wait_for_window '^Zorbalon$' 100)
  [ -n "$wid" ] || fail "no window appeared ($(cat "$work/game.err"))"
  xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
  press() { xdotool key --window "$wid" "$1"; }

  # Through the instructions, the menu, the title and the get-ready caption, then the cannon
  # walked left into the open under the formation, where bombs soon find it.
  for _ in $(seq 8); do press Return; sleep 0.6; done
  xdotool keydown 108; sleep 0.45; xdotool keyup 108   # Right Alt

  # Bright grey pixels in the middle of the window's foot: the notice (play shows none
  # there; the track's end marks are at its sides).
  notice_pixels() {
    /usr/bin/import -window "$wid" "$work/win.png" 2>/dev/null || { echo 0; return; }
    read -r w h < <(/usr/bin/convert "$work/win.png" -format '%w %h' info:)
    /usr/bin/convert "$work/win.png" -crop "$((w / 2))x$((h * 12 / 200))+$((w / 4))+$((h * 188 / 200))" txt:- |
      awk -F'[ ,:()]+' 'NR > 1 { mx = $3; mn = $3; for (i = 4; i <= 5; i++) { if ($i > mx) mx = $i; if ($i < mn) mn = $i }
                                 if (mx > 120 && mx - mn < 40) n++ } END { print n + 0 }'
  }
  # The caption's key whenever it comes; the wait for the lock follows it.
  seen=
  for _ in $(seq 180); do
    kill -0 "$pid" 2>/dev/null || fail "the game ended by itself: $(cat "$work/game.err")"
    n=$(notice_pixels)
    [ "$n" -gt 200 ] && { seen=1; break; }
    press Return
    sleep 0.5
  done
  [ -n "$seen" ] || fail "the window never said that the game waits (see $work/win.png)"
  cp "$work/win.png" "$work/win-waits.png"
  [ -n "${FAME_SHOT_DIR:-}" ] && cp "$work/win.png" "$FAME_SHOT_DIR/window_fame_lock_wait.png"
  echo "ok: the window says the game waits ($n pixels of the notice)"

  python3 "$here/../lib/close_window.py" "$wid"
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "closing the window while the game waits did not end it within 3 s"; }
  echo "ok: closing the window ended the game while it waited for the lock"
  [ ! -e "$work/game/zorbfame.scr" ] || [ ! -s "$work/game/zorbfame.scr" ] ||
    fail "the table was written without its lock"
  exit 0
fi

: "${ZORB_GAME_DIR:?}" "${ZORBSIM:?}"
[ -x "$ZORB_GAME_DIR/zorbalon" ] || { echo "skipped: the game folder has no zorbalon"; exit 0; }
work=$(mktemp -d)
cp -r "$ZORB_GAME_DIR" "$work/game"
cp -r "$ZORB_GAME_DIR" "$work/sim"
xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1024x768x24" bash "$0" --inside "$work"
status=$?
# The session's recording, written as the window closed.
if [ "$status" -eq 0 ]; then
  recording=$(ls "$work/game/recordings/"*.zrec 2>/dev/null | head -1)
  last=$([ -n "$recording" ] && "$ZORBSIM" --info "$recording" | sed -n 's/^refreshes: //p')
  if [ -z "$last" ]; then
    echo "FAIL: no recording of the session: $(ls -R "$work/game")" >&2
    status=1
  elif ! "$ZORBSIM" --dir "$work/sim" --user-dir "$(mktemp -d "$work/replay.XXXX")" \
      --replay "$recording" --shot "$last:$work/replay-last.png" >"$work/replay.out" 2>&1; then
    echo "FAIL: the replay did not come to the window's end: $(cat "$work/replay.out")" >&2
    status=1
  else
    here=$(cd "$(dirname "$0")" && pwd)
    n=$(python3 "$here/../lib/scenario_tools.py" count "$work/replay-last.png" 0 187 319 199 7)
    if [ "$n" -gt 50 ]; then
      echo "ok: the replay ends as the window did, waiting for the lock ($n pixels of the notice)"
    else
      echo "FAIL: the replay's last refresh does not wait for the lock ($n pixels)" >&2
      status=1
    fi
  fi
fi
if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "screenshots kept in $work" >&2; fi
exit "$status"
