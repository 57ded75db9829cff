#!/bin/bash
# A whole game played in the real window by keys, then its recordings replayed in zorbsim:
# the game's own (recordings/, written at its restart) and its hall-of-fame entry's (beside
# the table) give the table byte for byte (the backup found at power-on laid out again), the
# proof of the row the entry pushed out is removed and nothing else beside the table is
# touched, and the window's pictures at the refreshes it
# held (ZORB_HOLD_AT) are zorbsim's at the same refreshes, from the whole session's
# recording (written when the window was closed on the next game's screens).
set -u

if ! command -v xvfb-run >/dev/null; then
  echo "skipped: xvfb-run is not installed (apt-get install xvfb xdotool imagemagick)"
  exit 0
fi

# A table of negative scores: any game takes row 1, whose name begins at byte 11.
fame_table() {
  for n in $(seq 1 15); do printf '%-3s%-8s%-25s%-4s%-6s' "$n" 12/11/95 "Old $n" "" "-$n"; done
}
stored_name() { dd if="$1" bs=1 skip=11 count=25 status=none; }
expected_name=$(printf '%-25s' 'Rec')
# Refreshes the window holds for its picture: the start-up screens, play, the game over, the
# name entry and the hall of fame, whenever the keys brought them.
hold_at=60,300,500,700,900,1100,1300,1500,1700,1900,2100,2300,2600,2900,3200,3600,4000

# Inside the virtual X server.
if [ "${1:-}" = "--inside" ]; then
  here=$(cd "$(dirname "$0")" && pwd)
  source "$here/../lib/window.bash"
  work=$2
  cd "$work" || exit 2
  need_window_tools xdotool /usr/bin/import /usr/bin/convert python3

  (cd "$work/game" && exec env SDL_AUDIODRIVER=dummy ZORB_HOLD_AT="$hold_at" \
    ZORB_HOLD_FILE="$work/hold" ./zorbalon >"$work/game.out" 2>"$work/game.err") &
  pid=$!
  wid=$(wait_for_window '^Zorbalon$' 100)
  [ -n "$wid" ] || fail "no window appeared ($(cat "$work/game.err"))"
  xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
  read_window_size
  press() { xdotool key --window "$wid" "$1"; }

  # Takes the window's picture whenever it holds a refresh, and lets it go on.
  (
    while kill -0 "$pid" 2>/dev/null; do
      if [ -f "$work/hold" ]; then
        refresh=$(cat "$work/hold")
        /usr/bin/import -window "$wid" "$work/held-$refresh.png" 2>/dev/null && echo "$refresh" >>"$work/held.txt"
        rm -f "$work/hold"
      fi
      sleep 0.02
    done
  ) &
  taker=$!

  # Through the instructions, the menu, the title and the get-ready caption, then a few shots
  # and the cannon walked left into the open under the formation, where bombs soon find it.
  for _ in $(seq 8); do press Return; sleep 0.6; done
  xdotool keydown 65; sleep 1.5; xdotool keyup 65  # Space
  xdotool keydown 108; sleep 0.45; xdotool keyup 108  # Right Alt
  wait_for_game_over
  press Return
  wait_for_name_entry
  for key in shift+r e c Return; do press "$key"; sleep 0.15; done
  stored=
  for _ in $(seq 50); do
    [ "$(stored_name "$work/game/zorbfame.scr")" = "$expected_name" ] && { stored=1; break; }
    sleep 0.2
  done
  [ -n "$stored" ] || fail "the window stored \"$(stored_name "$work/game/zorbfame.scr")\", not \"Rec\""
  # Out of the hall of fame; the game's recording is written as the next one passes a refresh.
  recorded=
  for _ in $(seq 60); do
    press Return
    sleep 0.5
    ls "$work/game/recordings/"*-01.zrec >/dev/null 2>&1 && { recorded=1; break; }
  done
  [ -n "$recorded" ] || fail "no recording of the game in $work/game/recordings after its restart"
  sleep 1
  python3 "$here/../lib/close_window.py" "$wid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "closing the window did not end the program"; }
  wait "$pid"
  wait "$taker"
  exit 0
fi

# --- Outside: the window's game, then its recordings replayed. --------------------------------
: "${ZORB_GAME_DIR:?}" "${ZORBSIM:?}"
work=$(mktemp -d)
for run in game sim; do
  cp -r "$ZORB_GAME_DIR" "$work/$run"
  rm -f "$work/$run/zorbalon.cfg" "$work/$run/zorbfame.scr"
done
fame_table >"$work/game/zorbfame.scr"
printf 'an older table' >"$work/game/zorbfame.bak"
# Proofs of rows 1 and 15 (which the entry pushes out), a look-alike of someone else's, and a
# link in a proof's name to a file outside.
old_first=zorbfame-12-11-95--00001-Old_1.zrec old_last=zorbfame-12-11-95--00015-Old_15.zrec
link=zorbfame-01-01-99-000001-Gone.zrec
for f in "$old_first" "$old_last" "$link.txt"; do printf '%s' "$f" >"$work/game/$f"; done
printf 'outside' >"$work/outside"
ln -s "$work/outside" "$work/game/$link"
failed() { echo "FAIL: $*" >&2; echo "screenshots and recordings kept in $work" >&2; exit 1; }

xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1024x768x24 -ardelay 250 -arinterval 30" \
  bash "$0" --inside "$work" || failed "the window's game (see above)"

recordings=("$work/game/recordings/"*.zrec)
[ "${#recordings[@]}" -eq 2 ] || failed "expected the game's and the next one's recordings: ${recordings[*]}"
game_recording=${recordings[0]}
session_recording=${recordings[1]}
fame_recording=$(ls "$work/game/"zorbfame-*-Rec.zrec 2>/dev/null)
[ -n "$fame_recording" ] || failed "no recording beside the table for the entry of \"Rec\": $(ls "$work/game")"
cmp -s "$game_recording" "$fame_recording" || failed "the entry's recording is not the game's"
echo "ok: the game's recording in recordings/ and its entry's beside the table"
[ ! -e "$work/game/$old_last" ] || failed "the proof of the row pushed out is still there"
[ "$(cat "$work/game/$old_first")" = "$old_first" ] || failed "row 1's proof was changed or removed"
[ "$(cat "$work/game/$link.txt")" = "$link.txt" ] || failed "a look-alike file was changed or removed"
[ -L "$work/game/$link" ] && [ "$(cat "$work/outside")" = outside ] ||
  failed "the link in a proof's name, or its target, was touched"
echo "ok: the pushed-out row's proof removed, the others left as they were"

# The game's recording, and the entry's, replay to the window's table byte for byte.
for recording in "$game_recording" "$fame_recording"; do
  replay=$(mktemp -d "$work/replay.XXXX")
  "$ZORBSIM" --dir "$work/sim" --user-dir "$replay" --replay "$recording" >"$replay.out" 2>&1 ||
    failed "zorbsim could not replay $recording: $(cat "$replay.out")"
  cmp "$replay/zorbfame.scr" "$work/game/zorbfame.scr" ||
    failed "the replay of $(basename "$recording") ended with another table than the window's"
  cmp -s "$replay/zorbfame.bak" "$work/game/zorbfame.bak" ||
    failed "the replay of $(basename "$recording") did not start from the backup the window found"
done
echo "ok: both replay to the window's table byte for byte ($(tail -1 "$replay.out"))"

# The window's held pictures against zorbsim's at the same refreshes.
[ -s "$work/held.txt" ] || failed "the window held no refresh for its picture"
shots=()
while read -r refresh; do shots+=(--shot "$refresh:$work/sim-$refresh.png"); done <"$work/held.txt"
"$ZORBSIM" --dir "$work/sim" --user-dir "$(mktemp -d "$work/replay.XXXX")" --replay "$session_recording" \
  "${shots[@]}" >"$work/session.out" 2>&1 || failed "zorbsim could not replay the session: $(cat "$work/session.out")"
# How many pixels of the window's picture differ clearly (by over 20 %) from zorbsim's drawn
# the way the window draws it: enlarged by whole multiples, then smoothly down to the window.
# The text cursor (not in zorbsim's pictures) accounts for a few dozen.
differing_pixels() {  # window shot, zorbsim shot
  local w h sw sh
  read -r w h < <(/usr/bin/convert "$1" -format '%w %h' info:)
  read -r sw sh < <(/usr/bin/convert "$2" -format '%w %h' info:)
  /usr/bin/convert "$2" -filter point -resize "$((sw * ((w + sw - 1) / sw)))x$((sh * ((h + sh - 1) / sh)))!" \
    -filter triangle -resize "${w}x${h}!" "$work/ref-scaled.png"
  /usr/bin/compare -metric AE -fuzz 20% "$1" "$work/ref-scaled.png" null: 2>&1
}
compared=0
while read -r refresh; do
  d=$(differing_pixels "$work/held-$refresh.png" "$work/sim-$refresh.png")
  [ "$d" -le 50 ] 2>/dev/null ||
    failed "refresh $refresh: the window's picture is not zorbsim's ($d pixels differ; held-$refresh.png, sim-$refresh.png)"
  compared=$((compared + 1))
done <"$work/held.txt"
[ "$compared" -ge 8 ] || failed "only $compared refreshes held and compared"
echo "ok: the window's pictures at $compared refreshes ($(tr '\n' ' ' <"$work/held.txt")) are zorbsim's"
rm -rf "$work"
