#!/bin/bash
# cpack -G DEB: zorbalon_VERSION_amd64.deb with its real dependencies, which apt accepts
# and lintian passes without an error or a warning (what the package does on purpose is
# overridden, with the reason, in packaging/lintian-overrides); the maintainer the build
# was given, the programs in /usr/games and the menu starting them there; unpacked into a
# scratch root (the machine's own system is left alone), the installed
# checker authenticates the installed files, and the installed game, started in a real
# window from a player's home folder, starts without a warning and leaves its hall of fame
# in the player's own folder after a game.
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "${1:-}" = "--inside" ]; then
  source "$(dirname "$0")/../lib/window.bash"
  work=$2 root=$3
  export HOME=$work/home
  unset XDG_DATA_HOME
  user=$HOME/.local/share/zorbalon
  cd "$HOME" || exit 2
  start_game() {  # $1 name; sets pid and wid
    local try
    for try in 1 2 3; do
      # (X11 libraries leak a little at exit, which a sanitized build would report.)
      env SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$root/usr/games/zorbalon" >"$work/$1.out" 2>"$work/$1.err" &
      pid=$!
      wid=$(wait_for_window '^Zorbalon$' 100)
      [ -n "$wid" ] && break
      # Only a display that did not answer the game either (a loaded machine's X server)
      # is worth another try; a game that refused a display that answers is a fault.
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      grep -q 'no display to open a window on' "$work/$1.err" && ! xdotool getdisplaygeometry >/dev/null 2>&1 ||
        break
      echo "debian_package: the display did not answer (try $try), trying again" >&2
      sleep 2
    done
    [ -n "$wid" ] || fail "no window appeared ($(cat "$work/$1.err"))"
    xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
  }
  # The request a window manager's close button sends; the game then prints its text
  # screen to the terminal.
  close_window() {
    python3 "$(dirname "$0")/../lib/close_window.py" "$wid"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "the window did not close"; }
    wait "$pid"
  }

  # Run 1: the start as far as the instructions, which wait for a key: no warning before.
  start_game start
  sleep 2
  close_window
  grep -q "Press any key to continue" "$work/start.out" || fail "no instructions: $(cat "$work/start.out" "$work/start.err")"
  grep -q "File Checker" "$work/start.out" && fail "the checker warned about the installed files"
  grep -qi "error" "$work/start.err" && fail "errors at the start: $(cat "$work/start.err")"
  [ -d "$user" ] || fail "the player's folder $user was not made"

  # Run 2: through the menu and the title into play, the cannon parked where bombs find
  # it; Enter now and then passes the game-over caption. Then the hall of fame is there.
  start_game play
  for _ in $(seq 12); do xdotool key --window "$wid" Return; sleep 0.4; done
  xdotool keydown --window "$wid" 64; sleep 0.45; xdotool keyup --window "$wid" 64  # Left Alt
  for _ in $(seq 150); do
    [ -f "$user/zorbfame.scr" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended: $(cat "$work/play.err")"
    xdotool key --window "$wid" Return
    sleep 1
  done
  [ -f "$user/zorbfame.scr" ] || fail "no hall of fame in $user after a game"
  close_window
  [ "$(stat -c %s "$user/zorbfame.scr")" -eq 690 ] || fail "the hall of fame is not 690 bytes"
  [ -e "$root/usr/lib/games/zorbalon/zorbfame.scr" ] && fail "the game wrote into the install"
  echo "ok: the installed game played in $user"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$(dirname "$ZORB_GAME_DIR")
[[ -x "$ZORB_GAME_DIR/zorbalon" ]] || { echo "skipped: a build without the game window"; exit 0; }
for tool in cpack dpkg-deb dpkg-shlibdeps apt-get lintian xvfb-run xdotool python3; do
  command -v "$tool" >/dev/null || fail "$tool is needed (scripts/install-deps.sh installs it)"
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.txt" 2>&1) ||
  fail "cpack failed: $(cat "$work/cpack.txt")"
deb=$work/package/zorbalon_${version}_amd64.deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/package")"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libsdl2-2.0-0* ]] || fail "the package does not depend on the SDL2 runtime: $depends"
# apt resolves it (a dry run: nothing on this machine changes).
apt-get install -s "$deb" >"$work/apt.txt" 2>&1 || fail "apt would not install it: $(cat "$work/apt.txt")"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
  fail "lintian: $(grep -E '^[EW]: ' "$work/lintian.txt" || cat "$work/lintian.txt")"
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$(cache_value ZORB_MAINTAINER)" ] ||
  fail "the maintainer is not the build's ZORB_MAINTAINER: $(dpkg-deb -f "$deb" Maintainer)"
[ "$(dpkg-deb -f "$deb" Homepage)" = "$(cache_value ZORB_HOMEPAGE_URL)" ] ||
  fail "the homepage is not the build's ZORB_HOMEPAGE_URL: $(dpkg-deb -f "$deb" Homepage)"

root=$work/root
dpkg -x "$deb" "$root"
shared=$root/usr/lib/games/zorbalon
for f in zorbalon tallyr default.pal zorbalon.fnt zorbalon.img VINTO.IMG; do
  cmp -s "$ZORB_GAME_DIR/$f" "$shared/$f" || fail "$f is not packaged as built"
done
for program in zorbalon tallyr; do
  [ "$(readlink "$root/usr/games/$program")" = "../lib/games/zorbalon/$program" ] ||
    fail "/usr/games/$program does not lead to the installed $program"
done
menu_exec=$(python3 "$(dirname "$0")/../lib/desktop_exec.py" "$root/usr/share/applications/org.zorbalon.Zorbalon.desktop") ||
  fail "no Exec to read: $menu_exec"
[ "$menu_exec" = /usr/games/zorbalon ] || fail "the menu starts $menu_exec, not /usr/games/zorbalon"
mkdir -p "$work/home"
(cd "$work/home" && HOME=$work/home XDG_DATA_HOME= "$root/usr/games/tallyr" L </dev/null >"$work/tallyr.txt") ||
  fail "the installed tallyr failed"
[ "$(grep -c '\.\.\. Authenticated' "$work/tallyr.txt")" -eq 5 ] || fail "tallyr L: $(cat "$work/tallyr.txt")"
rm -rf "$work/home/.local"

# A random first display number: two servers started at once by xvfb-run -a may
# otherwise pick the same one, and the loser's programs find no display.
xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1024x768x24 -ardelay 250 -arinterval 30" bash "$0" --inside "$work" "$root" || exit 1
echo "debian_package: ok"
