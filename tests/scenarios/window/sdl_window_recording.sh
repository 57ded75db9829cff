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

  start_held_game "$hold_at"
  play_to_fame_entry Rec shift+r e c
  restart_and_close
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
source "$(dirname "$0")/../lib/window.bash"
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
compared=0
while read -r refresh; do
  d=$(window_picture_difference "$work/held-$refresh.png" "$work/sim-$refresh.png" "$work/ref-scaled.png")
  [ "$d" -le 50 ] 2>/dev/null ||
    failed "refresh $refresh: the window's picture is not zorbsim's ($d pixels differ; held-$refresh.png, sim-$refresh.png)"
  compared=$((compared + 1))
done <"$work/held.txt"
[ "$compared" -ge 8 ] || failed "only $compared refreshes held and compared"
echo "ok: the window's pictures at $compared refreshes ($(tr '\n' ' ' <"$work/held.txt")) are zorbsim's"
rm -rf "$work"
