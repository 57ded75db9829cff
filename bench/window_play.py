#!/usr/bin/env python3
"""What a player sees and pays for: the game in its real X11 window, played by keys typed
by keycode, for each way of showing the picture. Run under a virtual X server:

  xvfb-run -a -s "-screen 0 1024x768x24" python3 bench/window_play.py build/game [runs] [seconds]

For each way it reports, as min / median / max over the runs: the game process's CPU share
in play (all its threads, from /proc/PID/task/*/schedstat, read every 10 ms so that a
thread that ends meanwhile, a sound device put to sleep, still counts), wake-ups a second
(its threads' voluntary and involuntary context switches), the same two for the main thread
alone (the refresh, without the sound device's threads), the refresh period's mean and p99
deviation from 1/70.086 s (from ZORB_REFRESH_LOG), resident memory at the end of play and
at its peak, the time from exec to the first picture in the window (the instructions; the
checker's run included), and the X server's CPU share over the same seconds."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

REFRESH_S = 1 / 70.086
# Environment for each way of showing the picture.
WAYS = [
    ("surface (chosen here)", {"ZORB_VIDEO": "surface"}),
    ("surface through SDL", {"ZORB_VIDEO": "sdl-surface"}),
    ("SDL software renderer", {"SDL_RENDER_DRIVER": "software"}),
    ("OpenGL (llvmpipe here)", {"ZORB_VIDEO": "gl"}),
]
RIGHT_ALT, RIGHT_CTRL = "108", "105"


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def close_window(wid):
    """Sends what a window manager's close button sends; the game ends as when closed."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "scenarios", "lib", "close_window.py")
    subprocess.run([sys.executable, script, str(wid)], check=True)


def tasks(pid):
    try:
        return os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return []


def cpu_s(pid):
    """Run time of all the process's threads, in seconds."""
    total = 0
    for t in tasks(pid):
        try:
            with open(f"/proc/{pid}/task/{t}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total * 1e-9


class TaskMeter:
    """The CPU time and context switches of all of a process's threads, those that end
    meanwhile included: polled every 10 ms, the last reading of each thread is kept."""

    def __init__(self, pid):
        self.pid = pid
        self.last = {}
        self.lock = threading.Lock()
        self.done = threading.Event()
        self.poller = threading.Thread(target=self.poll, daemon=True)
        self.poller.start()

    def read(self):
        for t in tasks(self.pid):
            try:
                with open(f"/proc/{self.pid}/task/{t}/schedstat") as f:
                    cpu = int(f.read().split()[0])
                sw = 0
                with open(f"/proc/{self.pid}/task/{t}/status") as f:
                    for line in f:
                        if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                            sw += int(line.split()[1])
            except (FileNotFoundError, ProcessLookupError, IndexError, ValueError):
                continue
            self.last[t] = (cpu, sw)

    def poll(self):
        while not self.done.wait(0.01):
            with self.lock:
                self.read()

    def totals(self):
        """CPU seconds and context switches so far, of all threads and of the main one."""
        with self.lock:
            self.read()
            main_cpu, main_sw = self.last.get(str(self.pid), (0, 0))
            return (sum(c for c, _ in self.last.values()) * 1e-9,
                    sum(s for _, s in self.last.values()), main_cpu * 1e-9, main_sw)

    def close(self):
        self.done.set()
        self.poller.join()


def memory_kb(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(("VmRSS", "VmHWM")):
                values[line.split(":")[0]] = int(line.split()[1])
    return values["VmRSS"], values["VmHWM"]


def x_server_pid():
    display = os.environ.get("DISPLAY", "")
    out = subprocess.run(["pgrep", "-f", f"Xvfb {display}( |$)"], capture_output=True, text=True).stdout.split()
    return int(out[0]) if out else None


def play(game_dir, env_extra, seconds):
    work = tempfile.mkdtemp()
    folder = os.path.join(work, "game")
    shutil.copytree(game_dir, folder)
    log = os.path.join(work, "refresh.log")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", ZORB_REFRESH_LOG=log, **env_extra)
    for name in ("ZORB_VIDEO", "SDL_RENDER_DRIVER"):
        if name not in env_extra:
            env.pop(name, None)
    started = time.time()
    game = subprocess.Popen(["./zorbalon"], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    wid = ""
    for _ in range(100):
        wid = xdotool("search", "--name", "^Zorbalon$")
        if wid:
            break
        time.sleep(0.05)
    if not wid:
        game.kill()
        raise RuntimeError("no window appeared: " + game.stderr.read().decode())
    wid = wid.split()[0]
    xdotool("windowfocus", "--sync", wid)
    time.sleep(1.0)
    # Through the instructions, the menu, the title and the get-ready caption.
    for _ in range(8):
        xdotool("key", "--window", wid, "Return")
        time.sleep(0.5)
    time.sleep(1.0)
    xserver = x_server_pid()
    meter = TaskMeter(game.pid)
    cpu0, sw0, main_cpu0, main_sw0 = meter.totals()
    wall0 = time.monotonic()
    x0 = cpu_s(xserver) if xserver else 0
    play_from = time.time()
    # Back and forth, firing at every turn.
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for key in (RIGHT_ALT, RIGHT_CTRL):
            xdotool("keydown", key)
            time.sleep(0.35)
            xdotool("keyup", key)
            xdotool("key", "--window", wid, "space")
            time.sleep(0.1)
    cpu1, sw1, main_cpu1, main_sw1 = meter.totals()
    wall1 = time.monotonic()
    meter.close()
    x1 = cpu_s(xserver) if xserver else 0
    play_to = time.time()
    rss, hwm = memory_kb(game.pid)
    close_window(wid)
    game.wait(timeout=10)
    wall = wall1 - wall0
    origin, first_picture, periods = read_log(log, play_from, play_to)
    shutil.rmtree(work)
    deviations = sorted(abs(p - REFRESH_S) for p in periods)
    return {
        "cpu %": 100 * (cpu1 - cpu0) / wall,
        "wake-ups/s": (sw1 - sw0) / wall,
        "main thread cpu %": 100 * (main_cpu1 - main_cpu0) / wall,
        "main wake-ups/s": (main_sw1 - main_sw0) / wall,
        "period mean ms": 1e3 * statistics.fmean(periods),
        "p99 deviation ms": 1e3 * deviations[int(0.99 * (len(deviations) - 1))],
        "VmRSS MB": rss / 1024,
        "VmHWM MB": hwm / 1024,
        "exec to picture ms": 1e3 * (origin + first_picture - started),
        "X server cpu %": 100 * (x1 - x0) / wall,
    }


def read_log(path, play_from, play_to):
    origin = first = 0.0
    times = []
    with open(path) as f:
        for line in f:
            word, *rest = line.split()
            if word == "origin_unix_s":
                origin = float(rest[0])
            elif word == "first_picture_s":
                first = float(rest[0])
            elif word == "refresh" and play_from <= origin + float(rest[1]) <= play_to:
                times.append(float(rest[1]))
    return origin, first, [b - a for a, b in zip(times, times[1:])]


def main():
    game_dir = sys.argv[1] if len(sys.argv) > 1 else "build/game"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 6.0
    only = os.environ.get("WAYS")
    for title, env in WAYS:
        if only and not any(w in title for w in only.split(",")):
            continue
        results = [play(game_dir, env, seconds) for _ in range(runs)]
        print(f"{title}: {runs} runs of {seconds:g} s of play, min / median / max")
        for key in results[0]:
            values = sorted(r[key] for r in results)
            print(f"  {key:20s} {values[0]:8.2f} {statistics.median(values):8.2f} {values[-1]:8.2f}")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
