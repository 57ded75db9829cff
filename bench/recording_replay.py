#!/usr/bin/env python3
"""What a recording costs: its bytes a minute of play, and how long zorbsim takes to replay
an hour of play. Best measured on an optimised build:

  python3 bench/recording_replay.py build-release/tools/zorbsim build-release/game [runs] [minutes]

It records an hour (or `minutes`) of the soak's random keys (tests/scenarios/soak_keys.py,
without its Esc presses: a constant fire, walks, Enter at every wait, names typed, other keys
at random; several times the key changes of a person's play), and five
minutes of the aimed player's (soak_aim.py, through --player: keys as play asks for them).
It prints each recording's bytes and bytes a minute, then replays the long one `runs`
times and reports the wall and CPU time of each replay as min / median / max, beside the
recorded run's own time."""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REFRESH_HZ = 70.086
HERE = os.path.dirname(os.path.abspath(__file__))
SCENARIOS = os.path.join(HERE, "..", "tests", "scenarios")


def game_copy(game_dir, folder):
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(game_dir, folder)
    settings = os.path.join(folder, "zorbalon.cfg")
    if os.path.exists(settings):
        os.remove(settings)
    return folder


def timed(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    wall = time.monotonic() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def record(zorbsim, game_dir, work, name, refreshes, keys_args, player=None):
    keys = os.path.join(work, name + ".txt")
    lines = subprocess.run([sys.executable, os.path.join(SCENARIOS, "soak_keys.py"), "7",
                            str(refreshes)] + keys_args, check=True, capture_output=True,
                           text=True).stdout.splitlines(keepends=True)
    with open(keys, "w") as f:
        # Without Esc, which would end the program before its hour.
        f.writelines(line for line in lines if " esc" not in line)
    folder = game_copy(game_dir, os.path.join(work, name))
    recording = os.path.join(work, name + ".zrec")
    command = [zorbsim, "--dir", folder, "--script", keys, "--frames", str(refreshes),
               "--record", recording]
    if player:
        command += ["--player", player]
    wall, cpu = timed(command)
    size = os.path.getsize(recording)
    # The run may end before its last refresh (Esc at the farewell): its own length counts.
    header = open(recording, "rb").read().split(b"\n\n", 1)[0].decode()
    fields = dict(line.split(": ", 1) for line in header.splitlines()[1:])
    ran = int(fields["refreshes"])
    minutes = ran / REFRESH_HZ / 60
    print(f"{name}: {minutes:.1f} min of play ({fields['end']}), recording {size} bytes, "
          f"{size / minutes:.0f} bytes a minute; recorded in {wall:.3f} s wall, {cpu:.3f} s CPU")
    return recording, ran


def main():
    zorbsim = sys.argv[1] if len(sys.argv) > 1 else "build/tools/zorbsim"
    game_dir = sys.argv[2] if len(sys.argv) > 2 else "build/game"
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    minutes = float(sys.argv[4]) if len(sys.argv) > 4 else 60
    refreshes = int(minutes * 60 * REFRESH_HZ)
    work = tempfile.mkdtemp()
    try:
        long_one, ran = record(zorbsim, game_dir, work, "random keys", refreshes, [])
        aim = f"{sys.executable} {os.path.join(SCENARIOS, 'soak_aim.py')} 7"
        record(zorbsim, game_dir, work, "aimed player", int(5 * 60 * REFRESH_HZ), ["--aimed"],
               aim)
        results = []
        for _ in range(runs):
            folder = game_copy(game_dir, os.path.join(work, "replay"))
            player = os.path.join(work, "player")
            shutil.rmtree(player, ignore_errors=True)
            os.mkdir(player)
            results.append(timed([zorbsim, "--dir", folder, "--user-dir", player,
                                  "--replay", long_one]))
    finally:
        shutil.rmtree(work)
    print(f"replay of {ran / REFRESH_HZ / 60:.1f} min of play ({ran} refreshes): {runs} runs, "
          f"min / median / max")
    for title, values in (("wall, s", [w for w, _ in results]),
                          ("CPU, s", [c for _, c in results])):
        v = sorted(values)
        print(f"  {title:8s} {v[0]:9.3f} {statistics.median(v):9.3f} {v[-1]:9.3f}")


if __name__ == "__main__":
    main()
