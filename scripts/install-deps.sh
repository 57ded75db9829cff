#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing. With
# --game, only those that building and playing the game needs; with web, the browser
# build's set instead (the compiler to WebAssembly, a browser).
set -euo pipefail
game_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev libstb-dev libxcb1-dev
               libxcb-shm0-dev retroarch-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xauth xdotool x11-apps
               x11-utils imagemagick openbox desktop-file-utils appstream dpkg-dev file lintian
               man-db git retroarch dbus)
packages=("${game_packages[@]}")
[ "${1:-}" = "--game" ] || packages+=("${test_packages[@]}")
[ "${1:-}" = "web" ] && packages=(emscripten libstb-dev chromium python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}" >/dev/null
