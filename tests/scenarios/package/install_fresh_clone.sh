#!/bin/bash
# The README's install as a new player follows it: a fresh clone, scripts/play.sh alone (no
# display here, so the game says so and ends), then cmake --install build --prefix ~/.local
# in a home of its own. A Debian user's login shell then finds zorbalon on its PATH and
# man finds its page; the menu's Exec is the installed program. And a build that lacks a
# file the install needs stops the install before anything is copied.
source "$(dirname "$0")/../lib/common.bash"
has_game_program || skip "a build without the game window"
git -C "$ZORB_SOURCE_DIR" rev-parse --git-dir >/dev/null 2>&1 || skip "the source is not a git clone"
for tool in git man python3; do
  command -v "$tool" >/dev/null || fail "$tool is needed (scripts/install-deps.sh installs it)"
done
# What a new Debian user's home starts with: the profile that puts ~/.local/bin on PATH.
[[ -f /etc/skel/.profile ]] || skip "no /etc/skel/.profile to make a user's home from"

src=$work/src
# The committed source, as a clone has it (the source may be another user's checkout).
git -c safe.directory='*' clone -q "$ZORB_SOURCE_DIR" "$src" || fail "cannot clone $ZORB_SOURCE_DIR"
export HOME=$work/home
mkdir "$HOME"
cp /etc/skel/.profile "$HOME/"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
  CMAKE_BUILD_PARALLEL_LEVEL=4 timeout 480 "$src/scripts/play.sh" </dev/null >"$work/play.txt" 2>&1 ||
  status=$?
[[ $status -ne 124 ]] || fail "scripts/play.sh took more than 8 minutes"
grep -q "no display to open a window on" "$work/play.txt" ||
  fail "scripts/play.sh did not build and start the game (status $status): $(tail -20 "$work/play.txt")"

(cd "$src" && cmake --install build --prefix ~/.local) >"$work/install.txt" 2>&1 ||
  fail "the README's install failed after play.sh: $(tail -5 "$work/install.txt")"

login() { env -i HOME="$HOME" TERM=dumb bash -lc "$1" 2>&1; }
found=$(login 'command -v zorbalon' || true)
[[ "$found" == "$HOME/.local/bin/zorbalon" ]] || fail "a login shell finds zorbalon at '$found'"
login 'zorbalon --version' | grep -q '^zorbalon ' || fail "zorbalon on the PATH does not run"
login 'tallyr --version' | grep -q '^tallyr ' || fail "tallyr on the PATH does not run"
page=$(login 'man -w zorbalon' || true)
[[ "$page" == "$HOME/.local/share/man/man6/zorbalon.6.gz" ]] || fail "man -w zorbalon gave '$page'"
menu_exec=$(python3 "$(dirname "$0")/../lib/desktop_exec.py" \
  "$HOME/.local/share/applications/org.zorbalon.Zorbalon.desktop") || fail "no Exec to read: $menu_exec"
[[ "$menu_exec" == "$HOME/.local/bin/zorbalon" ]] || fail "the menu starts '$menu_exec'"
env -i HOME="$HOME" PATH=/usr/bin:/bin "$menu_exec" --version | grep -q '^zorbalon ' ||
  fail "the menu's program does not run on a bare PATH"

# An install from a build that never made an icon: refused, and nothing half installed.
rm "$src/build/install-files/icons/32x32/org.zorbalon.Zorbalon.png"
(cd "$src" && cmake --install build --prefix "$work/broken") >"$work/broken.txt" 2>&1 &&
  fail "an install without its icon went through"
grep -q "has not been built" "$work/broken.txt" || fail "the refusal does not say why: $(cat "$work/broken.txt")"
[[ ! -e "$work/broken" ]] || fail "a refused install left: $(cd "$work/broken" && find . | head)"
echo "install_fresh_clone: ok"
