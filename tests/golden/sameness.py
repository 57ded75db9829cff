#!/usr/bin/env python3
"""Digests of whole runs, compared with sameness.txt: every screen and path of both programs
(start-up and each of the checker's verdicts, the instructions, the image-set menu, the title
and its attract loop, the caption, play, game over, the hall of fame and its name entry,
farewell, restart, an error report, tallyr by hand), the golden run and a few hundred soak
games. For each run: what zorbsim printed, the trace, screenshots at several refreshes, the
WAV, the last text screen, the hall-of-fame log and every file the run left in its folder.
A change in how the programs wait or draw, by as little as one refresh, changes a digest;
a change of their structure that keeps their behaviour changes none.

usage: sameness.py              compare with sameness.txt (the test golden_sameness)
       ZORB_BLESS=1 sameness.py write sameness.txt from this build
env:   SAMENESS_SOAK_RUNS (soak runs, default 200), SAMENESS_JOBS (parallel runs, default 6),
       SAMENESS_FILE (another file to compare with or bless, for a larger soak by hand:
       bless it from the code before a change, then compare after it),
       SAMENESS_KEEP (a folder to keep every run's files in, to look at a difference)
needs: ZORBSIM, ZORB_GAME_DIR, ZORB_SOURCE_DIR (as the test environment sets them)
"""
import concurrent.futures
import contextlib
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
scenarios = os.path.join(here, "..", "scenarios")
sys.path.insert(0, os.path.join(scenarios, "lib"))
import scenario_tools  # noqa: E402

ZORBSIM = os.environ["ZORBSIM"]
GAME_DIR = os.environ["ZORB_GAME_DIR"]
SUPPORT_FILES = ["default.pal", "zorbalon.fnt", "zorbalon.img", "VINTO.IMG"]
STARTUP = [f"{r} key enter" for r in range(100, 700, 100)]
PARK = STARTUP + ["610 down alt", "641 up alt"]  # into the open under the formation: a quick end
COMMON = ["--clock", "12:00:00.00", "--date", "2026-12-20"]


@contextlib.contextmanager
def run_folder(label):
    """A temporary folder for a run, or with SAMENESS_KEEP a folder of that name kept in it."""
    keep = os.environ.get("SAMENESS_KEEP")
    if not keep:
        with tempfile.TemporaryDirectory() as work:
            yield work
        return
    work = os.path.join(os.path.abspath(keep), label)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    yield work


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def file_digest(path):
    if not os.path.exists(path):
        return "none"
    with open(path, "rb") as f:
        return digest(f.read())


def folder_digests(folder):
    """Every plain file a run left (the programs themselves aside), by name."""
    found = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name in ("zorbalon", "tallyr", "keys.txt") or os.path.islink(path):
            continue
        found.append(f"{name}={'folder' if os.path.isdir(path) else file_digest(path)}")
    return " ".join(found)


# --- The game folders the cases start from ---------------------------------------------------

def game_folder(work, name, linked=False):
    """A copy of the built game folder; `linked` links the programs instead of copying them."""
    folder = os.path.join(work, name)
    if linked:
        os.mkdir(folder)
        for f in SUPPORT_FILES:
            shutil.copy(os.path.join(GAME_DIR, f), folder)
        for program in ("zorbalon", "tallyr"):
            os.symlink(os.path.join(GAME_DIR, program), os.path.join(folder, program))
    else:
        shutil.copytree(GAME_DIR, folder, symlinks=True)
    cfg = os.path.join(folder, "zorbalon.cfg")
    if os.path.exists(cfg):
        os.remove(cfg)
    return folder


def change_font_byte(folder):
    with open(os.path.join(folder, "zorbalon.fnt"), "r+b") as f:
        f.seek(500)
        f.write(b"\x2a")


def remove(name):
    return lambda folder: os.remove(os.path.join(folder, name))


def stale_result(folder):
    os.remove(os.path.join(folder, "VINTO.IMG"))
    with open(os.path.join(folder, "59.301"), "wb") as f:
        f.write(b"0\r\n")


def low_table(folder):
    """Fifteen rows of negative scores, so that any game takes the top row."""
    rows = b"".join(f"{n:<3}12/11/95{'Row ' + str(n):<25}r{n:<3}{-n:<6}".encode()
                    for n in range(1, 16))
    with open(os.path.join(folder, "zorbfame.scr"), "wb") as f:
        f.write(rows)


def table_as_folder(folder):
    os.mkdir(os.path.join(folder, "zorbfame.scr"))


def shared_game_folder(folder):
    open(os.path.join(folder, ".shared-game-folder"), "w").close()
    player = os.path.join(os.path.dirname(folder), "player")
    os.mkdir(player)
    with open(os.path.join(folder, "zorbalon.img"), "rb") as f:
        image_set = bytearray(f.read())
    image_set[700] = ord("Z")
    with open(os.path.join(player, "zorbalon.img"), "wb") as f:
        f.write(image_set)
    low_table(player)


def player_set(folder):
    shutil.copy(os.path.join(folder, "VINTO.IMG"), os.path.join(folder, "mine.img"))


# --- The scripted cases ------------------------------------------------------------------------

def later(keys, refreshes):
    """The same key lines, the given refreshes later."""
    return [f"{int(r) + refreshes} {rest}" for r, rest in (k.split(" ", 1) for k in keys)]


def keys_every(first, last, step, line):
    return [f"{r} {line}" for r in range(first, last, step)]


# The first game over of the parked cannon is at refresh 2808 (clock and date as above).
OVER = 2808
NAME_KEYS = [f"{OVER + 450} key enter", f"{OVER + 454} key enter", f"{OVER + 600} type Zex",
             f"{OVER + 620} key backspace", f"{OVER + 640} type d", f"{OVER + 700} key enter"]

# name: (folder setup, keys, refreshes, screenshot refreshes)
CASES = {
    # A clean start, every start-up screen, play with shots that hit, Esc and the farewell.
    "clean_start_farewell": (
        None, STARTUP + keys_every(620, 2000, 9, "key space") + ["900 down ctrl", "960 up ctrl",
                                                                 "2100 key esc", "2300 key space"],
        3000, [50, 150, 250, 350, 450, 550, 700, 1200, 1900, 2150]),
    # The checker's warning and the game's pause under it, then the start-up and a game over.
    "checker_changed_file": (
        change_font_byte, ["150 key space"] + later(PARK, 100),
        4000, [100, 200, 400, 800, 3000]),
    # The checker's own key wait at a missing file, then the game's pause; the menu lists
    # one set less.
    "checker_missing_file": (
        remove("VINTO.IMG"), ["60 key enter", "150 key space", "250 key enter", "350 key enter",
                              "450 key enter", "550 key enter", "650 key enter"],
        1500, [30, 100, 200, 300, 1000]),
    "checker_stale_result": (
        stale_result, ["60 key enter"], 400, [30, 100, 300]),
    "checker_missing": (remove("tallyr"), [], 200, [10, 100]),
    # The title's attract loop left alone, on the player's own image set.
    "title_attract_player_set": (
        player_set, ["100 key enter", "200 key down", "230 key down", "260 key up", "300 key enter"],
        5000, [210, 240, 400, 1200, 2500, 4000, 4990]),
    # A game over that takes the top row: the caption, a name typed with a slip taken back,
    # the table shown, the restart and a second game begun.
    "name_entry_restart": (
        low_table, PARK + NAME_KEYS + keys_every(OVER + 800, OVER + 1600, 100, "key enter")
        + keys_every(OVER + 1700, OVER + 2600, 7, "key space"),
        OVER + 3000, [OVER - 100, OVER + 100, OVER + 460, OVER + 610, OVER + 630, OVER + 650,
                      OVER + 750, OVER + 1000, OVER + 2000, OVER + 2900]),
    # A score the table does not take: the hall of fame's view runs out by itself, and the
    # game starts over (at 11684, which the hall-of-fame log records) into a second game.
    "fame_view_runs_out": (
        None, PARK + [f"{OVER + 450} key enter"] + later(STARTUP, 11700)
        + keys_every(12400, 15000, 9, "key space"), 16000,
        [OVER + 300, OVER + 500, OVER + 2000, OVER + 8000, OVER + 8800, 12500, 13900, 15900]),
    # A hall-of-fame file that cannot be opened ends in an error report.
    "error_report": (
        table_as_folder, PARK + NAME_KEYS, OVER + 1500, [OVER + 100, OVER + 500]),
    # An installed game: a shared folder, and the player's own that takes every write (a
    # changed image set of the player's, which the checker warns of, and the table).
    "installed_player_folder": (
        shared_game_folder, ["150 key space"] + later(PARK + NAME_KEYS, 100), OVER + 1600,
        [100, 400, OVER + 200, OVER + 800]),
}
# The cases whose setup makes a player's folder beside the game folder (zorbsim --user-dir).
PLAYER_FOLDER_CASES = {"installed_player_folder"}


def run_zorbsim(folder, keys, refreshes, shots, work, extra=()):
    """Runs zorbsim and returns the digest lines of the run."""
    keys_path = os.path.join(work, "keys.txt")
    with open(keys_path, "w") as f:  # a script's refreshes never go back
        f.write("".join(k + "\n" for k in sorted(keys, key=lambda k: int(k.split(" ", 1)[0]))))
    paths = {r: os.path.join(work, f"shot{r}.png") for r in shots}
    args = [ZORBSIM, "--dir", folder, "--script", keys_path, "--frames", str(refreshes),
            "--trace", os.path.join(work, "trace.jsonl"), "--wav", os.path.join(work, "sound.wav"),
            "--text", os.path.join(work, "screen.txt"),
            "--fame-log", os.path.join(work, "fame.jsonl")]
    for r, path in paths.items():
        args += ["--shot", f"{r}:{path}"]
    run = subprocess.run(args + list(extra), capture_output=True, timeout=600)
    printed = (run.stdout + run.stderr).replace(work.encode(), b"WORK")
    out = run.stdout.decode(errors="replace").strip().splitlines()
    lines = [f"out {out[-1] if out else '(nothing)'} status {run.returncode} {digest(printed)}"]
    for name in ("trace.jsonl", "sound.wav", "screen.txt", "fame.jsonl"):
        lines.append(f"{name} {file_digest(os.path.join(work, name))}")
    with open(os.path.join(work, "fame.jsonl")) as f:
        lines[-1] += f" ({sum('game_over' in line for line in f)} games over)"
    lines.append("shots " + " ".join(
        f"{r}={scenario_tools.screen_digest(p)[:16] if os.path.exists(p) else 'none'}"
        for r, p in sorted(paths.items())))
    lines.append("files " + folder_digests(folder))
    return lines


def scripted_case(name):
    setup, keys, refreshes, shots = CASES[name]
    with run_folder(name) as work:
        folder = game_folder(work, "game")
        if setup:
            setup(folder)
        if name not in PLAYER_FOLDER_CASES:
            return run_zorbsim(folder, keys, refreshes, shots, work, COMMON)
        player = os.path.join(work, "player")
        lines = run_zorbsim(folder, keys, refreshes, shots, work, COMMON + ["--user-dir", player])
        return lines + ["player's files " + folder_digests(player)]


# --- tallyr by hand ----------------------------------------------------------------------------

TALLYR_CASES = {
    "tallyr_clean": (None, [], b""),
    "tallyr_listing_clean": (None, ["L"], b""),
    "tallyr_changed": (change_font_byte, [], b""),
    "tallyr_listing_changed": (change_font_byte, [" l"], b""),
    "tallyr_missing": (remove("VINTO.IMG"), [], b"x"),
}


def tallyr_case(name):
    setup, arguments, typed = TALLYR_CASES[name]
    with run_folder(name) as work:
        folder = game_folder(work, "game")
        if setup:
            setup(folder)
        env = {k: v for k, v in os.environ.items() if not k.startswith("ZORB_")}
        run = subprocess.run([os.path.join(folder, "tallyr")] + arguments, cwd=folder, env=env,
                             input=typed, capture_output=True, timeout=60)
        return [f"status {run.returncode} stdout {digest(run.stdout)} stderr {digest(run.stderr)}",
                "files " + folder_digests(folder)]


# --- The golden run and the soak ---------------------------------------------------------------

def golden_run():
    """tests/golden/waves.sh's game, with pictures and sound besides."""
    frames = 36000
    keys = [f"{r} key enter" for r in range(350, 851, 100)]
    for r in range(1500, frames + 1, 600):
        keys += [f"{r} key enter", f"{r} up ctrl", f"{r} up alt"]
    player = f"python3 {os.path.join(scenarios, 'soak_aim.py')} 1"
    with run_folder("golden") as work:
        folder = game_folder(work, "game")
        return run_zorbsim(folder, keys, frames, [800, 5000, 12000, 20000, 30000, frames], work,
                           COMMON + ["--player", player])


def soak_run(seed, refreshes=10000):
    """soak.sh's run for a seed, at half its length: random keys, and every fourth run aimed."""
    frames, aimed, extra = refreshes, [], []
    if seed % 10 == 0:
        frames = refreshes * 8
    if seed % 4 == 3:
        frames = refreshes * 8
        aimed = ["--aimed"]
        extra = ["--player", f"python3 {os.path.join(scenarios, 'soak_aim.py')} {seed}"]
    with run_folder(f"soak{seed}") as work:
        folder = game_folder(work, "game", linked=True)
        table = subprocess.run(["python3", os.path.join(scenarios, "soak_table.py"), str(seed)],
                               capture_output=True, check=True).stdout
        with open(os.path.join(folder, "zorbfame.scr"), "wb") as f:
            f.write(table)
        keys = subprocess.run(["python3", os.path.join(scenarios, "soak_keys.py"), str(seed),
                               str(frames)] + aimed, capture_output=True, text=True,
                              check=True).stdout.splitlines()
        shots = [frames // 4, frames // 2, frames * 3 // 4, frames]
        lines = run_zorbsim(folder, keys, frames, shots, work, COMMON + extra)
        return [f"{frames} refreshes: " + "; ".join(lines)]


def main():
    bless = os.environ.get("ZORB_BLESS") == "1"
    golden = os.environ.get("SAMENESS_FILE", os.path.join(here, "sameness.txt"))
    soak_runs = int(os.environ.get("SAMENESS_SOAK_RUNS", "200"))
    jobs = int(os.environ.get("SAMENESS_JOBS", "6"))

    work_list = [(f"case {n}", scripted_case, n) for n in CASES]
    work_list += [(f"case {n}", tallyr_case, n) for n in TALLYR_CASES]
    work_list.append(("golden", lambda _: golden_run(), None))
    work_list += [(f"soak {s}", soak_run, s) for s in range(1, soak_runs + 1)]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        # The long runs first, so the pool is not left waiting on one at the end.
        futures = {label: pool.submit(fn, arg) for label, fn, arg in
                   sorted(work_list, key=lambda w: w[0] != "golden")}
        text = [f"# {__doc__.splitlines()[0]}",
                "# Re-bless (only for a change meant to alter the programs' runs):",
                "#   ZORB_BLESS=1 ctest --test-dir build -R '^golden_sameness$'"]
        for label, _, _ in work_list:
            lines = futures[label].result()
            text.append(f"{label}: {lines[0]}")
            text += [f"  {line}" for line in lines[1:]]
    result = "\n".join(text) + "\n"

    if bless:
        with open(golden, "w") as f:
            f.write(result)
        print(f"sameness: blessed {golden} ({len(work_list)} runs)")
        return 0
    with open(golden) as f:
        expected = f.read()
    if result == expected:
        print(f"sameness: ok ({len(work_list)} runs)")
        return 0
    import difflib
    sys.stdout.writelines(difflib.unified_diff(expected.splitlines(True), result.splitlines(True),
                                               golden, "this build"))
    print("FAIL: the runs above differ from the blessed ones; if that change was meant, "
          "re-bless:\n  ZORB_BLESS=1 ctest --test-dir build -R '^golden_sameness$'")
    return 1


if __name__ == "__main__":
    sys.exit(main())
