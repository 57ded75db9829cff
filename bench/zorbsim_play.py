#!/usr/bin/env python3
"""How many times faster than real time zorbsim plays: whole games of play with their game
overs, the hall of fame and the restarts (the checker run again at each), run as players of
the headless game run it, as a process. Best measured on an optimised build:

  python3 bench/zorbsim_play.py build-release/tools/zorbsim build-release/game [runs] [refreshes]

The script passes the screens with Enter every half second and never fires, so the
invaders land and each game ends; a first run with a trace counts the games. For each run
it reports the wall time, the CPU time of zorbsim and its children (the checker), and the
times real time, as min / median / max over the runs."""
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REFRESH_HZ = 70.086


def script(refreshes):
    lines = [f"{r} key enter" for r in range(40, 401, 60)]
    lines += [f"{r} key enter" for r in range(420, refreshes, 35)]
    return "\n".join(lines) + "\n"


def run(zorbsim, game_dir, script_path, refreshes, work, trace=None):
    folder = os.path.join(work, "game")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(game_dir, folder)
    command = [zorbsim, "--dir", folder, "--script", script_path, "--frames", str(refreshes)]
    if trace:
        command += ["--trace", trace]
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    wall = time.monotonic() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    zorbsim = sys.argv[1] if len(sys.argv) > 1 else "build/tools/zorbsim"
    game_dir = sys.argv[2] if len(sys.argv) > 2 else "build/game"
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    refreshes = int(sys.argv[4]) if len(sys.argv) > 4 else 100_000
    work = tempfile.mkdtemp()
    try:
        script_path = os.path.join(work, "keys.txt")
        with open(script_path, "w") as f:
            f.write(script(refreshes))
        trace = os.path.join(work, "trace.jsonl")
        run(zorbsim, game_dir, script_path, refreshes, work, trace)
        games, played = set(), 0
        with open(trace) as f:
            for line in f:
                games.add(json.loads(line)["game"])
                played += 1
        results = [run(zorbsim, game_dir, script_path, refreshes, work) for _ in range(runs)]
    finally:
        shutil.rmtree(work)
    game_s = refreshes / REFRESH_HZ
    print(f"{refreshes} refreshes ({game_s:.0f} s of game time), {len(games)} games, "
          f"{played} refreshes of play; {runs} runs, min / median / max")
    for title, values in (("wall, s", [w for w, _ in results]),
                          ("CPU with the checker, s", [c for _, c in results]),
                          ("times real time", [game_s / w for w, _ in results])):
        v = sorted(values)
        print(f"  {title:24s} {v[0]:9.3f} {statistics.median(v):9.3f} {v[-1]:9.3f}")


if __name__ == "__main__":
    main()
