# Shared by the real-window scripts (sourced inside their X server).

# Prints the id of the first window whose title matches the pattern, waiting up to TRIES
# tenths of a second for it to appear; prints nothing when none did.
wait_for_window() {  # PATTERN TRIES
  local id=
  for _ in $(seq "$2"); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
