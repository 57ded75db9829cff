#!/usr/bin/env bash
# Whatever the checker does, zorbsim ends: at --frames, or with an error saying what the
# checker did not do, within a bounded host time, without spinning, and with nothing the
# checker started left running. Each hostile checker is a small script put in the place of
# the game folder's tallyr; each notes its process ids in the folder's `pids`.
source "$(dirname "$0")/../lib/common.bash"
set +e  # every case runs; the failures are gathered
failures=()
note() { failures+=("$*"); echo "FAIL: $*" >&2; }
echo '1 key a' > "$work/keys.txt"  # a key in the ring from the first refresh on
frames=300
limit=3  # --checker-timeout, seconds

# The checkers. Python, as the handshake's descriptor 3 is easiest to hold and close there.
preamble='import os, sys, time
open("pids", "a").write(f"{os.getpid()}\n")'
declare -A checker
checker[sleeps]="$preamble
os.write(3, b'H')
time.sleep(300)"
checker[closes_channel]="$preamble
os.write(3, b'H')
os.close(3)
time.sleep(300)"
checker[closes_channel_unsaid]="$preamble
os.close(3)
time.sleep(300)"
# Each wait is for a key while the key sent is still unread: time must move all the same.
checker[floods_waits]="$preamble
import socket
channel = socket.socket(fileno=3)
channel.sendall(b'H')
while True:
    channel.sendall(b'W' * 64)
    try:
        channel.recv(4096, socket.MSG_DONTWAIT)
    except BlockingIOError:
        pass"
checker[reads_input]="$preamble
os.write(3, b'H')
sys.stdin.buffer.read()"
checker[prints_forever]="$preamble
os.write(3, b'H')
os.execvp('yes', ['yes', 'the checker'])"
checker[forks_and_exits]="$preamble
if os.fork() == 0:
    open('pids', 'a').write(f'{os.getpid()}\n')
    time.sleep(300)
os._exit(0)"
# The real checker, started later than the limit allows before its hello.
checker[slow_hello]="$preamble
time.sleep($limit + 1)
os.execv('$ZORB_GAME_DIR/tallyr', ['tallyr'])"

# run CASE [OPTIONS...]: zorbsim on a copy of the game folder with that checker, under a
# timeout; sets status, out, err, wall_s, cpu_s (zorbsim's and its children's).
run() {
  local name=$1; shift
  dir=$(game_copy "$name$*")
  { echo '#!/usr/bin/env python3'; echo "${checker[$name]}"; } > "$dir/tallyr"
  chmod +x "$dir/tallyr"
  read -r status wall_s cpu_s < <(python3 - "$dir" "$@" <<EOF
import resource, subprocess, sys, time
dir = sys.argv[1]
start = time.monotonic()
with open(f"{dir}/out.txt", "wb") as out, open(f"{dir}/err.txt", "wb") as err:
    try:
        status = subprocess.run(["$ZORBSIM", "--dir", dir, "--script", "$work/keys.txt",
                                 "--frames", "$frames", "--checker-timeout", "$limit"]
                                + sys.argv[2:], stdout=out, stderr=err, timeout=60).returncode
    except subprocess.TimeoutExpired:
        status = 124
use = resource.getrusage(resource.RUSAGE_CHILDREN)
print(status, round(time.monotonic() - start, 2), round(use.ru_utime + use.ru_stime, 2))
EOF
)
  out=$(cat "$dir/out.txt"); err=$(cat "$dir/err.txt")
  what="$name${*:+ $*}"
  [ "$status" != 124 ] || note "$what: zorbsim still ran after 60 s"
  # Whatever it started is gone (a zombie waiting for its reaper is gone too).
  sleep 0.2
  local pid state
  for pid in $(cat "$dir/pids" 2>/dev/null); do
    state=$(sed -n 's/^[0-9]* (.*) \([A-Z]\) .*/\1/p' "/proc/$pid/stat" 2>/dev/null)
    if [ -n "$state" ] && [ "$state" != Z ]; then
      note "$what: process $pid of the checker still runs ($state)"
      kill -9 "$pid" 2>/dev/null
    fi
  done
}

# stopped_at_frames CASE [OPTIONS...]: the run reached --frames.
stopped_at_frames() {
  run "$@"
  [ "$status" = 0 ] && [ "$(tail -n 1 <<<"$out")" = "stopped $frames" ] ||
    note "$what: expected 'stopped $frames', got exit $status: ${out: -200} ${err: -300}"
}
# refused CASE TEXT: the run ended with exit 2 and TEXT in the error.
refused() {
  run "$1"
  [ "$status" = 2 ] && grep -qF -- "zorbsim: the checker tallyr $2" <<<"$err" ||
    note "$what: expected exit 2 and '$2', got exit $status: ${out: -200} ${err: -300}"
}
# idle: the run waited out the limit asleep, not polling (a spin costs about a core).
idle() {
  awk -v w="$wall_s" -v c="$cpu_s" -v l="$limit" 'BEGIN { exit !(w >= l && c < l / 6) }' ||
    note "$what: ${cpu_s} s of CPU in ${wall_s} s: a busy wait"
}

refused sleeps "did not wait for a key or end within $limit s"
refused reads_input "did not wait for a key or end within $limit s"
refused prints_forever "did not wait for a key or end within $limit s"
refused closes_channel "closed its key-wait channel and did not end within $limit s"
idle
refused closes_channel_unsaid "closed its key-wait channel without a hello and did not end"
idle
refused slow_hello "did not say hello within $limit s"
stopped_at_frames floods_waits
stopped_at_frames forks_and_exits

# Allowed onto the host clock, each goes on, is paced by it (output a share a refresh) and
# ends at --frames; never silently.
for name in slow_hello sleeps prints_forever; do
  stopped_at_frames "$name" --allow-host-clock
  grep -qF "it goes on by the host clock, so this run may not repeat" <<<"$err" ||
    note "$what: no warning that the run may not repeat: ${err: -300}"
done

[ ${#failures[@]} -eq 0 ] || fail "${#failures[@]} cases failed:"$'\n'"$(printf '  %s\n' "${failures[@]}")"
echo "zorbsim_hostile_checkers: ok"
