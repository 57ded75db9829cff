#!/bin/bash
# The same script gives the same run, byte for byte, with the checker running at every
# start of a game: beside a CPU hog, with a checker that waits for a key (a support file
# is missing), and with a checker the host is slow to start (a wrapper that sleeps first).
source "$(dirname "$0")/../lib/common.bash"
hogs=()
cleanup() {
  for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null || true; done
  remove_work
}
trap cleanup EXIT
here=$(cd "$(dirname "$0")" && pwd)
frames=12000

# A folder for one run; its checker is the shipped one, or a wrapper that sleeps first.
folder() {
  local dir=$work/$1 checker=$2 missing=$3
  mkdir "$dir"
  cp "$ZORB_GAME_DIR"/{default.pal,zorbalon.fnt,zorbalon.img,VINTO.IMG} "$dir"/
  ln -s "$ZORB_GAME_DIR/zorbalon" "$dir/zorbalon"
  case $checker in
    shipped) ln -s "$ZORB_GAME_DIR/tallyr" "$dir/tallyr" ;;
    slow) printf '#!/bin/sh\nsleep 1\nexec "%s" "$@"\n' "$ZORB_GAME_DIR/tallyr" > "$dir/tallyr"
          chmod +x "$dir/tallyr" ;;
  esac
  [ -z "$missing" ] || rm "$dir/$missing"
  echo "$dir"
}

# Runs seed 4's soak game in a folder; prints what the run left, in one text. A checker
# that broke off virtual time ends the run with an error (no --allow-host-clock here), and
# such a run is said in the text, so that it never compares as the same.
run() {
  local dir=$1
  python3 "$here/../lib/soak_keys.py" 4 "$frames" > "$work/keys.txt"
  if ! "$ZORBSIM" --dir "$dir" --script "$work/keys.txt" --frames "$frames" --date 2026-12-20 \
    --trace "$dir/trace.jsonl" --text "$dir/screen.txt" --shot "$frames:$dir/last.png" \
    > "$dir/out.txt" 2> "$dir/err.txt"; then
    echo "zorbsim failed in $dir: $(cat "$dir/err.txt")"
    return
  fi
  [ ! -s "$dir/err.txt" ] || echo "zorbsim warned in $dir: $(cat "$dir/err.txt")"
  [ -s "$dir/trace.jsonl" ] || fail "no trace in $dir"
  for f in out.txt trace.jsonl screen.txt last.png zorbfame.scr; do
    [ -e "$dir/$f" ] && sha256sum < "$dir/$f" | cut -c1-16 || echo "$f: none"
  done
}

same() {
  local what=$1 first=$2 second=$3
  grep -q "^zorbsim \(failed\|warned\)" <<<"$first"$'\n'"$second" && fail "$what:"$'\n'"$first"$'\n'"$second"
  [ "$first" == "$second" ] || fail "$what: the runs differ"$'\n'"$first"$'\n'"$second"
  echo "same_run_twice: $what: same"
}

games() { python3 -c "
import sys, scenario_tools as tools
rows = tools.read_trace(sys.argv[1])
print(sum(1 for a, b in zip(rows, rows[1:]) if b['refresh'] != a['refresh'] + 1) + 1)" "$1"; }

plain=$(run "$(folder plain shipped '')")
[ "$(games "$work/plain/trace.jsonl")" -ge 3 ] || fail "the script should play several games"
same "twice" "$plain" "$(run "$(folder again shipped '')")"

for i in 1 2 3 4 5 6 7 8; do (while :; do :; done) & hogs+=($!); done
same "beside a CPU hog" "$plain" "$(run "$(folder hog shipped '')")"
for pid in "${hogs[@]}"; do kill "$pid"; done
hogs=()

same "a slow checker" "$plain" "$(run "$(folder slow slow '')")"

missing=$(run "$(folder missing shipped VINTO.IMG)")
# Each start waits for a key on the checker's warning, which moves the rest of the run.
[ "$(games "$work/missing/trace.jsonl")" -ge 3 ] || fail "the script should play several games without VINTO.IMG"
[ "$missing" != "$plain" ] || fail "the checker's key waits should have changed the run"
same "a checker waiting for a key" "$missing" "$(run "$(folder missing2 shipped VINTO.IMG)")"
same "a slow checker waiting for a key" "$missing" "$(run "$(folder missing3 slow VINTO.IMG)")"
echo "same_run_twice: ok"
