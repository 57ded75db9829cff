#!/bin/bash
# cmake --install into a scratch prefix: the programs and support files byte for byte as
# built (so the checker still vouches for them), a valid desktop entry, AppStream metainfo
# and manual pages, icons at the usual sizes; the installed checker, run from elsewhere,
# authenticates all five files and writes only into the player's folder; and a game played
# over the install leaves its hall of fame there too.
source "$(dirname "$0")/lib/common.bash"
build=$(dirname "$ZORB_GAME_DIR")
has_game_program || skip "a build without the game window"
for tool in desktop-file-validate appstreamcli groff; do
  command -v "$tool" >/dev/null || fail "$tool is needed (scripts/install-deps.sh installs it)"
done

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
shared=$prefix/lib/games/zorbalon
for f in zorbalon tallyr default.pal zorbalon.fnt zorbalon.img VINTO.IMG; do
  cmp -s "$ZORB_GAME_DIR/$f" "$shared/$f" || fail "$f is not installed as built"
done
[[ "$(readlink -f "$prefix/games/zorbalon")" == "$(readlink -f "$shared/zorbalon")" ]] || fail "games/zorbalon does not lead to the game"
[[ -x "$prefix/games/tallyr" ]] || fail "games/tallyr missing"

id=org.zorbalon.Zorbalon
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/as.txt" 2>&1 ||
  fail "the metainfo is not valid: $(cat "$work/as.txt")"
grep -q "<screenshot" "$prefix/share/metainfo/$id.metainfo.xml" || fail "the metainfo has no screenshot"
for page in zorbalon tallyr; do
  man=$prefix/share/man/man6/$page.6
  [[ -f "$man" ]] || fail "no manual page $page(6)"
  warnings=$(groff -man -Tutf8 -ww -z "$man" 2>&1)
  [[ -z "$warnings" ]] || fail "$page.6: $warnings"
  grep -q '@' "$man" && fail "$page.6 still holds a placeholder"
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
(cd "$work/elsewhere" && "$prefix/games/tallyr" L </dev/null >"$work/tallyr.txt") || fail "tallyr L failed"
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
echo "install_tree: ok"
