#!/usr/bin/env bash
# zorbsim's own input is untrusted too: options, scripts and output paths that are wrong in
# every way are refused with a message (naming the line for a script), before the game runs
# or at least without a crash. All cases run; every failure is listed at the end.
source "$(dirname "$0")/../lib/common.bash"
set +e  # every case runs; the failures are gathered
game=$(game_copy game)
failures=()
note() { failures+=("$*"); echo "FAIL: $*" >&2; }

# refused TEXT ARGS...: exit 2 (not a crash, not a run) and TEXT in the message.
refused() {
  local want=$1; shift
  local err status
  err=$(timeout 60 "$ZORBSIM" --dir "$game" "$@" 2>&1 >"$work/out.txt"); status=$?
  if [ $status -ne 2 ]; then note "exit $status for: $* (${err:0:200})"; return; fi
  grep -qF -- "$want" <<<"$err" || note "for '$*' expected '$want' in: ${err:0:300}"
}
# script_refused TEXT: a script made by the caller in $work/s.txt.
script_refused() { refused "$1" --script "$work/s.txt" --frames 50; }

# Options.
refused 'not "99999999999999999999999"' --frames 99999999999999999999999
refused 'not "-5"' --frames -5
refused 'not "1e9"' --frames 1e9
refused 'not "100000001"' --frames 100000001
refused 'not ""' --frames ""
refused 'not "99999999999999999999"' --frames 50 --shot 99999999999999999999:x.png
refused 'N:FILE.png' --frames 50 --shot nocolon
refused 'HH:MM:SS.CC' --frames 50 --clock 24:00:00.00
refused 'YYYY-MM-DD' --frames 50 --date 2026-02-30x
refused "cannot read the script" --frames 50 --script "$work/nowhere/s.txt"
refused "cannot write" --frames 50 --trace "$work/nowhere/t.jsonl"
# A folder is no script: it must not run the game as if the script were empty.
mkdir "$work/a_folder"
refused "cannot read the script" --frames 50 --script "$work/a_folder"
# Output paths in a missing folder fail with a message, not an abort, whenever they are written.
refused "cannot write" --frames 50 --shot "20:$work/nowhere/x.png"
refused "cannot write" --frames 50 --text "$work/nowhere/t.txt"
refused "cannot write" --frames 50 --wav "$work/nowhere/t.wav"

# Scripts: bad counts, times that go back, names and verbs that do not exist, bytes that
# are not text, and lines long enough to hurt. Each is refused naming its line.
printf -- '-5 key a\n' > "$work/s.txt"; script_refused "line 1"
printf -- '10 key a\n+-3 key b\n' > "$work/s.txt"; script_refused "line 2"
printf -- '10 key a\n20 key b\n5 key c\n' > "$work/s.txt"; script_refused "line 3: refresh counts must not go back"
printf -- '10 key a\n+99999999999999999999 key b\n' > "$work/s.txt"; script_refused "line 2"
printf -- '18446744073709551617 key a\n' > "$work/s.txt"; script_refused "line 1"
printf -- '# fine\n10 key a\n10 smash a\n' > "$work/s.txt"; script_refused 'line 3: unknown verb "smash"'
printf -- '10 down f13\n' > "$work/s.txt"; script_refused 'line 1: unknown key "f13"'
printf -- '10 key a\n20 key a\x00b\n' > "$work/s.txt"; script_refused "line 2"
head -c 65536 /dev/urandom | tr '\n' 'x' > "$work/s.txt"; script_refused "line 1"
{ echo "10 key a"; python3 -c 'print("20 type " + "é" * 100000)'; } > "$work/s.txt"; script_refused "line 2"
{ echo "10 key a"; echo "20 key b"; python3 -c 'print("30 key " + "x" * 1000000)'; } > "$work/s.txt"; script_refused "line 3"

# Very long but valid lines and many events are taken, and the run still ends as it should.
{ python3 -c 'print("10 type " + "a" * 200000)'; python3 -c 'print("20 key b" + " " * 1000000)'; } > "$work/s.txt"
out=$(timeout 60 "$ZORBSIM" --dir "$game" --script "$work/s.txt" --frames 100 2>&1); status=$?
[ $status -eq 0 ] && [ "$(tail -n 1 <<<"$out")" = "stopped 100" ] || note "long valid lines: exit $status, ${out: -200}"

[ ! -e "$game/zorbfame.scr" ] || note "a refused run touched the game folder"
if [ ${#failures[@]} -ne 0 ]; then
  echo "zorbsim hostile input: ${#failures[@]} failure(s):" >&2
  printf '  %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "zorbsim hostile input: ok"
