#!/usr/bin/env bash
# The real-window test plays a live game in real time: on a loaded machine the invaders'
# bombs can end the game before its keys arrive. It is tried up to three times.
script=${1:-$(dirname "$0")/sdl_window.sh}
for attempt in 1 2 3; do
  bash "$script" && exit 0
  echo "$(basename "$script" .sh): attempt $attempt failed" >&2
done
exit 1
