#!/bin/bash
# cmake --install into a scratch prefix whose name needs quoting: the programs and support
# files byte for byte as built (so the checker still vouches for them), the programs linked
# into the prefix's bin, the libretro core with the sums of its installed file, a valid
# desktop entry whose Exec starts the installed game,
# AppStream metainfo, compressed manual pages, icons at the usual sizes; the installed
# checker, run from elsewhere, authenticates all five files and writes only into the
# player's folder; a game played over the install leaves its hall of fame there too;
# without a display the installed game names no program the install does not have; and an
# install into a prefix with a folder the installer may not write is refused untouched.
source "$(dirname "$0")/../lib/common.bash"
build=$(dirname "$ZORB_GAME_DIR")
has_game_program || skip "a build without the game window"
for tool in desktop-file-validate appstreamcli groff; do
  command -v "$tool" >/dev/null || fail "$tool is needed (scripts/install-deps.sh installs it)"
done

prefix="$work/a pre\$fix"
cmake --install "$build" --prefix "$prefix" >/dev/null
shared=$prefix/lib/games/zorbalon
programs=$(sed -n 's/^ZORB_PROGRAM_DIR:STRING=//p' "$build/CMakeCache.txt")
[[ "$programs" == /* ]] || programs=$prefix/$programs
for f in zorbalon tallyr default.pal zorbalon.fnt zorbalon.img VINTO.IMG; do
  cmp -s "$ZORB_GAME_DIR/$f" "$shared/$f" || fail "$f is not installed as built"
done
for program in zorbalon tallyr; do
  [[ "$(readlink -f "$programs/$program")" == "$(readlink -f "$shared/$program")" ]] ||
    fail "$programs/$program does not lead to the installed $program"
done
# The libretro core as built for the install, with its checker's sums beside it: the sums of
# that very file, which the core's checker sums as the game.
if [ -n "${ZORB_LIBRETRO_SHIPPED_CORE:-}" ]; then
  core=$(find "$prefix/lib" -path '*/libretro/zorbalon_libretro.so' | head -1)
  [ -n "$core" ] || fail "no libretro core installed"
  cmp -s "$ZORB_LIBRETRO_SHIPPED_CORE" "$core" || fail "the libretro core is not installed as built"
  "$ZORBTOOL" sum --table ZORBALON.EXE="$core" DEFAULT.PAL="$shared/default.pal" \
    ZORBALON.FNT="$shared/zorbalon.fnt" VINTO.IMG="$shared/VINTO.IMG" \
    ZORBALON.IMG="$shared/zorbalon.img" > "$work/core.sums"
  cmp -s "$work/core.sums" "${core%.so}.sums" ||
    fail "the installed sums are not those of the installed core: $(cat "${core%.so}.sums")"
fi

id=org.zorbalon.Zorbalon
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/as.txt" 2>&1 ||
  fail "the metainfo is not valid: $(cat "$work/as.txt")"
grep -q "@" "$prefix/share/metainfo/$id.metainfo.xml" && fail "the metainfo still holds a placeholder"
# The menu's command, unquoted as a desktop environment does, is the installed game.
exec_line=$(python3 "$(dirname "$0")/../lib/desktop_exec.py" "$prefix/share/applications/$id.desktop") ||
  fail "no Exec to read: $exec_line"
[[ "$exec_line" == "$programs/zorbalon" ]] || fail "the desktop entry starts '$exec_line', not $programs/zorbalon"
"$exec_line" --version | grep -q "^zorbalon " || fail "the desktop entry's program does not run"
for page in zorbalon tallyr; do
  man=$prefix/share/man/man6/$page.6.gz
  [[ -f "$man" ]] || fail "no compressed manual page $page(6)"
  warnings=$(zcat "$man" | groff -man -Tutf8 -ww -z 2>&1)
  [[ -z "$warnings" ]] || fail "$page.6: $warnings"
  zcat "$man" | grep -q '@' && fail "$page.6 still holds a placeholder"
done
python3 - "$prefix/share/icons/hicolor" "$id" <<'PY' || fail "the icons are not right"
import struct, sys, zlib
root, app = sys.argv[1], sys.argv[2]
for size in (16, 24, 32, 48, 64, 128, 256):
    data = open(f"{root}/{size}x{size}/apps/{app}.png", "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", size
    w, h = struct.unpack(">II", data[16:24])
    assert (w, h) == (size, size), (size, w, h)
    assert b"tRNS" in data, f"{size}: no clear ground"
PY

# The checker run by hand from another folder: all five authenticated, the result in the
# player's folder, the install untouched (and read-only, as a packaged one is).
chmod -R a-w "$shared"
before=$(ls -A "$shared")
export XDG_DATA_HOME=$work/data
user=$XDG_DATA_HOME/zorbalon
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && "$programs/tallyr" L </dev/null >"$work/tallyr.txt") || fail "tallyr L failed"
[[ $(grep -c '\.\.\. Authenticated' "$work/tallyr.txt") -eq 5 ]] || fail "tallyr L: $(cat "$work/tallyr.txt")"
[[ -f "$user/59.301" ]] || fail "the result file is not in the player's folder"
[[ "$(ls -A "$shared")" == "$before" ]] || fail "the checker wrote into the install"
[[ -z "$(ls -A "$work/elsewhere")" ]] || fail "the checker wrote into the folder it was started in"
rm "$user/59.301"

# The game over the install, headless: no warning at the start, the checker's result read
# and deleted, and the hall of fame written into the player's folder after a game over.
{
  park_cannon_keys
  for r in $(seq 1000 150 12000); do echo "$r key enter"; done
} >"$work/script.txt"
out=$("$ZORBSIM" --dir "$shared" --user-dir "$user" --script "$work/script.txt" --frames 12000)
[[ "$out" == "stopped 12000" ]] || fail "the game ended early: $out"
[[ -f "$user/zorbfame.scr" ]] || fail "no hall of fame in the player's folder"
[[ $(stat -c %s "$user/zorbfame.scr") -eq 690 ]] || fail "the hall of fame is not 690 bytes"
[[ "$(ls -A "$shared")" == "$before" ]] || fail "the game wrote into the install"
[[ -e "$user/59.301" ]] && fail "the result file was left behind"
"$ZORBSIM" --dir "$shared" --user-dir "$user" --frames 200 --text "$work/start.txt" >/dev/null
grep -q "File Checker" "$work/start.txt" && fail "the checker warned about the installed files"
grep -q "Press any key to continue" "$work/start.txt" || fail "no instructions: $(cat "$work/start.txt")"

# No display: the installed game says so, and sends the player to no program it lacks.
status=0
(cd "$work/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS=detect_leaks=0 timeout 20 "$programs/zorbalon" </dev/null >/dev/null 2>"$work/no_display.txt") || status=$?
[[ $status -ne 0 && $status -ne 124 ]] || fail "without a display the installed game ended with status $status"
grep -q "no display" "$work/no_display.txt" || fail "no plain message: $(cat "$work/no_display.txt")"
grep -q "tools/zorbsim" "$work/no_display.txt" && fail "the installed game names a zorbsim it lacks: $(cat "$work/no_display.txt")"

# A folder of the prefix that the installer may not write: refused before anything is
# copied. Root may write anywhere, so as root the install runs as nobody.
as_user=()
locked=$work/locked
mkdir -p "$locked/share"
chmod 555 "$locked/share"
if [[ $(id -u) -eq 0 ]]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chmod 755 "$work"
  chown nobody "$locked"
fi
if "${as_user[@]}" test -r "$build/cmake_install.cmake"; then
  "${as_user[@]}" cmake --install "$build" --prefix "$locked" >"$work/locked.txt" 2>&1 &&
    fail "an install into a folder that may not be written went through"
  grep -q "may not be written" "$work/locked.txt" || fail "the refusal does not say why: $(cat "$work/locked.txt")"
  [[ "$(cd "$locked" && find . -mindepth 1)" == "./share" ]] ||
    fail "a refused install left: $(cd "$locked" && find . -mindepth 1 | head)"
else
  echo "not tried: nobody may not read the build to install from it"
fi
echo "install_tree: ok"
