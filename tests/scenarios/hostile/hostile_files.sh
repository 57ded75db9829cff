#!/usr/bin/env bash
# The real game in folders whose support files lie, are cut short, empty, folders, unreadable
# or doubled in another case: each run ends in the error report naming the file (zorbsim exits
# 1, its last line "error REFRESH"), or plays on where the file is not needed; never a crash,
# and the folder's other files are left as they were.
source "$(dirname "$0")/../lib/common.bash"
set +e  # every case runs; the failures are gathered
chmod 755 "$work"

# Enter through the checker's pause, the instructions, the menu, the title and get-ready.
for r in $(seq 100 100 1500); do echo "$r key enter"; done > "$work/keys.txt"
chmod 644 "$work/keys.txt"

# set_length FILE N: the memory-image header's length field.
set_length() { python3 -c 'import sys
p, n = sys.argv[1], int(sys.argv[2]); d = bytearray(open(p, "rb").read()); d[5:7] = n.to_bytes(2, "little"); open(p, "wb").write(d)' "$1" "$2"; }
# set_sprite0 FILE WORD0 WORD1: sprite 0's two header words.
set_sprite0() { python3 -c 'import sys
p = sys.argv[1]; d = bytearray(open(p, "rb").read())
d[7:9] = int(sys.argv[2]).to_bytes(2, "little", signed=True); d[9:11] = int(sys.argv[3]).to_bytes(2, "little", signed=True)
open(p, "wb").write(d)' "$1" "$2" "$3"; }
# set_word FILE K VALUE: data word K of the image.
set_word() { python3 -c 'import sys
p, k = sys.argv[1], int(sys.argv[2]); d = bytearray(open(p, "rb").read())
d[7 + 2 * k:9 + 2 * k] = int(sys.argv[3]).to_bytes(2, "little", signed=True); open(p, "wb").write(d)' "$1" "$2" "$3"; }
cut_to() { head -c "$2" "$1" > "$1.cut" && mv "$1.cut" "$1"; }

# Each case: a name, how to spoil the copy (run in it), who runs the game ("" or "nobody"),
# and what must come out: "report:TEXT" for an error report, or "plays:TEXT" for a run that
# goes on to the end of its frames with TEXT on the text screen.
cases=(
  "length_too_big|set_length default.pal 65535||report:Bad file length: DEFAULT.PAL"
  "length_one_over|set_length zorbalon.fnt 8961||report:Bad file length: ZORBALON.FNT"
  "image_set_over|set_length VINTO.IMG 12871||report:Bad file length: VINTO.IMG"
  "shorter_than_header_says|cut_to zorbalon.fnt 100||report:File too short: ZORBALON.FNT"
  "image_set_cut|cut_to VINTO.IMG 12000||report:File too short: VINTO.IMG"
  "empty_file|: > default.pal||report:File too short: DEFAULT.PAL"
  "header_only_part|cut_to zorbalon.fnt 5||report:File too short: ZORBALON.FNT"
  "sprite0_0x0|set_sprite0 VINTO.IMG 0 0||report:Bad sprite size in image set: VINTO.IMG"
  "sprite0_255x255|set_sprite0 VINTO.IMG 2040 255||report:Bad sprite size in image set: VINTO.IMG"
  "sprite0_negative|set_sprite0 VINTO.IMG -160 14||report:Bad sprite size in image set: VINTO.IMG"
  # Only sprite 0 sets the geometry; another sprite's own header is checked where it is drawn.
  "cannon_sprite_huge|set_word VINTO.IMG 2002 2040 && set_word VINTO.IMG 2003 255||report:Illegal function call"
  # A consistent but short set: the sprites it lacks are empty, refused when first drawn.
  "image_set_ten_sprites|cut_to VINTO.IMG 2867 && set_length VINTO.IMG 2860||report:Illegal function call"
  "palette_is_a_folder|rm default.pal && mkdir default.pal||report:Path/File access error"
  # A pipe or a device would block or never end: the checker calls it missing, the game refuses it.
  "palette_is_a_pipe|rm default.pal && mkfifo default.pal||report:Path/File access error"
  "font_is_a_device|rm zorbalon.fnt && ln -s /dev/zero zorbalon.fnt||report:Path/File access error"
  "image_set_is_a_folder|rm zorbalon.img && mkdir zorbalon.img||plays:The file ZORBALON.IMG is missing!"
  "palette_unreadable|chmod 000 default.pal|nobody|report:Path/File access error"
  # The menu offers VINTO.IMG once; the exact spelling is the file loaded (and summed).
  "case_pair_upper_spoiled|cp VINTO.IMG vinto.img && set_sprite0 VINTO.IMG 0 0||report:Bad sprite size in image set: VINTO.IMG"
  "case_pair_lower_spoiled|cp VINTO.IMG vinto.img && set_sprite0 vinto.img 0 0||plays:Use space bar to Fire."
  "case_pair_mixed_spoiled|cp VINTO.IMG Vinto.img && set_sprite0 Vinto.img 0 0||plays:Use space bar to Fire."
  # An upper-case spelling shadows the shipped lower-case file: the menu's name finds it first.
  "case_shadow|rm VINTO.IMG && cp zorbalon.img ZORBALON.IMG && set_sprite0 ZORBALON.IMG 0 0||report:Bad sprite size in image set: ZORBALON.IMG"
)

can_drop=0
if [ "$(id -u)" -ne 0 ] || setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then can_drop=1; fi

summary=()
for entry in "${cases[@]}"; do
  IFS='|' read -r name spoil who want <<<"$entry"
  dir="$work/$name"
  cp -r "$ZORB_GAME_DIR" "$dir"
  (cd "$dir" && eval "$spoil") || fail "$name: could not prepare the folder"
  before=$(cd "$dir" && find . -type f ! -perm 000 -exec md5sum {} + | sort)
  run=(timeout 60 "$ZORBSIM" --dir "$dir" --script "$work/keys.txt" --frames 3000 --text "$dir.screen")
  if [ "$who" = nobody ]; then
    if [ "$(id -u)" -eq 0 ]; then
      [ $can_drop -eq 1 ] || { echo "skip $name: cannot run as an unprivileged user"; continue; }
      chown -R 65534:65534 "$dir"
      touch "$dir.screen" && chown 65534:65534 "$dir.screen"
      run=(setpriv --reuid=65534 --regid=65534 --clear-groups "${run[@]}")
    fi
  fi
  "${run[@]}" > "$dir.out" 2> "$dir.err"
  status=$?
  [ $status -ne 124 ] || fail "$name: the game hung"
  last=$(tail -n 1 "$dir.out")
  case "$want" in
    report:*)
      text=${want#report:}
      [ $status -eq 1 ] || fail "$name: zorbsim exit $status, expected 1 (error report); output: $(cat "$dir.out" "$dir.err")"
      [[ "$last" =~ ^error\ [0-9]+$ ]] || fail "$name: last line '$last'"
      grep -qF "$text in module ZORBALON at address " "$dir.out" || fail "$name: no report '$text' in: $(cat "$dir.out")"
      grep -qF "$text in module ZORBALON" "$dir.screen" || fail "$name: the report is not on the text screen"
      grep -qF "Hit any key to return to system" "$dir.screen" || fail "$name: no key prompt under the report"
      got=$(grep -F " in module ZORBALON" "$dir.out" | head -n 1) ;;
    plays:*)
      text=${want#plays:}
      [ $status -eq 0 ] || fail "$name: zorbsim exit $status: $(cat "$dir.out" "$dir.err")"
      [ "$last" = "stopped 3000" ] || fail "$name: last line '$last'"
      grep -qF "$text" "$dir.screen" || fail "$name: '$text' not on the text screen"
      got="plays on ($text)" ;;
  esac
  # Nothing written into the folder: the support files are as they were, no table appeared.
  after=$(cd "$dir" && find . -type f ! -perm 000 -exec md5sum {} + | sort)
  [ "$before" = "$after" ] || fail "$name: the folder's files changed"
  summary+=("$(printf '%-26s %s' "$name" "$got")")
done
printf '%s\n' "${summary[@]}"
echo "hostile files: ok (${#summary[@]} cases)"
