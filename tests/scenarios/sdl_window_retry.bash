#!/usr/bin/env bash
# The real-window test plays a live game in real time: on a loaded machine the invaders'
# bombs can end the game before its keys arrive. It is tried up to three times.
for attempt in 1 2 3; do
  bash "$(dirname "$0")/sdl_window.sh" && exit 0
  echo "sdl_window: attempt $attempt failed" >&2
done
exit 1
