#!/usr/bin/env bash
# RetroArch itself plays the libretro core under Xvfb: it loads the core and a game folder,
# runs a fixed number of frames and takes a screenshot that matches zorbsim's picture of the
# same refresh; saves and loads a state through its command interface; and plays, by keys
# sent to its window, to a game over whose hall of fame lands in its save folder.
source "$(dirname "$0")/../lib/common.bash"

core=${ZORB_LIBRETRO_CORE:-}
[ -n "$core" ] && [ -f "$core" ] || skip "this build has no libretro core (Debian: retroarch-dev)"
for tool in retroarch xvfb-run dbus-run-session xdotool python3; do
  command -v "$tool" >/dev/null ||
    fail "$tool is needed (apt-get install retroarch xvfb dbus xdotool python3)"
done

if [ "${1:-}" != --inside ]; then
  xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1024x768x24" bash "$0" --inside
  exit
fi

game=$(game_copy game)
ra=$work/ra
mkdir -p "$ra/saves" "$ra/states" "$ra/system" "$ra/shots" "$ra/cores" "$ra/info"
# As installed: the stripped core with its checker's sums in the front end's core folder, its
# info file beside the others (RetroArch offers save states only to a core whose info file it
# has read).
core=${ZORB_LIBRETRO_SHIPPED_CORE:-$core}
cp "$core" "${core%.so}.sums" "$ra/cores/"
cp "$ZORB_SOURCE_DIR/packaging/libretro/zorbalon_libretro.info" "$ra/info/"
core=$ra/cores/$(basename "$core")
port=$((20000 + RANDOM % 20000))
write_config() {  # FILE
  cat > "$1" <<CFG
audio_driver = "null"
video_driver = "gl"
gamemode_enable = "false"
savefile_directory = "$ra/saves"
savestate_directory = "$ra/states"
system_directory = "$ra/system"
screenshot_directory = "$ra/shots"
config_save_on_exit = "false"
network_cmd_enable = "true"
network_cmd_port = "$port"
video_gpu_screenshot = "false"
pause_nonactive = "false"
video_fullscreen = "false"
input_exit_emulator = "nul"
input_hold_fast_forward = "nul"
input_toggle_fast_forward = "nul"
input_pause_toggle = "nul"
input_menu_toggle = "f1"
libretro_directory = "$ra/cores"
libretro_info_path = "$ra/info"
fastforward_ratio = "0.0"
CFG
}
write_config "$ra/retroarch.cfg"
retroarch_run() { dbus-run-session -- retroarch --config "$ra/retroarch.cfg" -L "$core" "$game/zorbalon.img" "$@"; }

# 1. A fixed number of frames and the screenshot of the last, against zorbsim's: at a refresh
# when the text screen's blinking cursor is off, as zorbsim's screenshots leave it out.
frames=304
retroarch_run --max-frames=$frames --max-frames-ss --max-frames-ss-path="$work/retroarch.png" \
  > "$work/ra1.log" 2>&1 || { tail -20 "$work/ra1.log"; fail "retroarch did not run the core"; }
[ -s "$work/retroarch.png" ] || fail "retroarch wrote no screenshot"
"$ZORBSIM" --dir "$(game_copy sim)" --frames $frames --shot "$frames:$work/zorbsim.png" > /dev/null
python3 - "$work/zorbsim.png" "$work/retroarch.png" <<'PY' || fail "retroarch's frame is not zorbsim's"
import sys, os
sys.path.insert(0, os.path.join(os.environ['ZORB_SOURCE_DIR'], 'tests', 'web'))
from pictures import indexed_png_rgba, png_rgba
expected = indexed_png_rgba(sys.argv[1])
seen = png_rgba(open(sys.argv[2], 'rb').read())
if expected[:2] != seen[:2]:
    sys.exit(f'sizes differ: zorbsim {expected[:2]}, retroarch {seen[:2]}')
if expected[2] != seen[2]:
    sys.exit('the pictures differ')
PY
echo "frame $frames: retroarch's screenshot is zorbsim's picture"

# 2. A state saved and loaded through the command interface.
command() { python3 -c 'import socket,sys; s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM); s.settimeout(2); s.sendto(sys.argv[1].encode(),("127.0.0.1",int(sys.argv[2])))
try: print(s.recv(4096).decode().strip())
except OSError: pass' "$1" "$port"; }
retroarch_run --verbose > "$work/ra2.log" 2>&1 &
ra_pid=$!
trap 'kill $ra_pid 2>/dev/null || true; remove_work' EXIT
status=
for _ in $(seq 100); do
  status=$(command GET_STATUS)
  [[ $status == *PLAYING* ]] && break
  sleep 0.1
done
[[ $status == *PLAYING* ]] || fail "retroarch did not say it plays (status: $status)"
command SAVE_STATE > /dev/null
state=
for _ in $(seq 50); do
  state=$(find "$ra/states" -type f -name '*.state*' | head -1)
  [ -n "$state" ] && break
  sleep 0.1
done
[ -n "$state" ] || fail "no state file after SAVE_STATE"
command LOAD_STATE > /dev/null
sleep 1
kill -0 $ra_pid 2>/dev/null || { tail -20 "$work/ra2.log"; fail "retroarch stopped after LOAD_STATE"; }
command QUIT > /dev/null
for _ in $(seq 50); do kill -0 $ra_pid 2>/dev/null || break; sleep 0.1; done
kill $ra_pid 2>/dev/null || true
grep -q 'Loading state' "$work/ra2.log" || fail "retroarch did not load the state"
grep -qi "failed to load state\|state not loaded" "$work/ra2.log" && fail "retroarch could not load the state"
echo "a state saved ($(stat -c %s "$state") bytes) and loaded through the command interface"

# 3. Played by keys sent to RetroArch's window (Enter is the pad's Start and the keyboard's
# Enter at once, which the core takes as one key), fast-forwarded, to a game over: the cannon
# waits under the bombs, Enter passes the screens, the game over, the name entry and the
# hall of fame, whose table lands in RetroArch's save folder.
retroarch_run --verbose > "$work/ra3.log" 2>&1 &
ra_pid=$!
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --name RetroArch 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || fail "no RetroArch window"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
command FAST_FORWARD > /dev/null
table=$ra/saves/zorbalon/zorbfame.scr
for _ in $(seq 300); do
  [ -f "$table" ] && break
  xdotool key Return
  sleep 0.2
done
command QUIT > /dev/null
for _ in $(seq 50); do kill -0 $ra_pid 2>/dev/null || break; sleep 0.1; done
kill $ra_pid 2>/dev/null || true
[ -f "$table" ] || fail "no hall of fame in RetroArch's save folder after a minute of play"
[ "$(stat -c %s "$table")" = 690 ] || fail "the hall of fame is $(stat -c %s "$table") bytes, not 690"
echo "played to a game over: the hall of fame is in RetroArch's save folder"
