#!/usr/bin/env python3
"""Checks one soak run of zorbsim and prints its figures as one JSON line.

usage: soak_check.py STATUS OUT_FILE TRACE_FILE TABLE_FILE REFRESHES

STATUS is zorbsim's exit status, OUT_FILE its stdout, TRACE_FILE its --trace, TABLE_FILE the
folder's zorbfame.scr (it may be missing if no game ended). Exits 1 naming the first broken
rule: an error report, a table that is not 15 whole records, a score that falls within a
game, a count of invaders out of range, a cannon or a shot off its track or the screen.
"""
import json
import os
import re
import sys

DATE = re.compile(rb"^\d\d/\d\d/\d\d$")
SCORE = re.compile(rb"^-?\d+ *$")


def broken(message):
    print("FAIL: " + message)
    sys.exit(1)


def check_table(path):
    if not os.path.exists(path):
        return 0
    data = open(path, "rb").read()
    if len(data) != 690:
        broken(f"zorbfame.scr is {len(data)} bytes")
    scores = []
    for n in range(1, 16):
        rec = data[(n - 1) * 46:n * 46]
        if rec[0:3] != f"{n:<3}".encode():
            broken(f"row {n}: rank label {rec[0:3]!r}")
        if not DATE.match(rec[3:11]):
            broken(f"row {n}: date {rec[3:11]!r}")
        if any(b < 32 or b > 126 for b in rec[11:36]):
            broken(f"row {n}: name {rec[11:36]!r}")
        if not SCORE.match(rec[40:46]):
            broken(f"row {n}: score text {rec[40:46]!r}")
        scores.append(int(rec[40:46]))
    if scores != sorted(scores, reverse=True):
        broken(f"rows out of order: {scores}")
    return scores[0]


def check_trace(path):
    figures = {"frames": 0, "games": 1, "max_wave": 0, "max_score": 0}
    prev = None
    with open(path) as trace:
        for number, line in enumerate(trace, 1):
            try:
                f = json.loads(line)
            except ValueError:
                broken(f"trace line {number} is not JSON: {line[:80]!r}")
            where = f"trace line {number} (refresh {f.get('refresh')})"
            if not 0 <= f["invaders_left"] <= 36:
                broken(f"{where}: invaders_left {f['invaders_left']}")
            if not 1 <= f["wave"] <= 25:
                broken(f"{where}: wave {f['wave']}")
            if f["lives"] < 0:
                broken(f"{where}: lives {f['lives']}")
            if not 60 <= f["cannon_x"] <= 239:
                broken(f"{where}: cannon_x {f['cannon_x']} off the track")
            if f["shot_active"] and not (0 <= f["shot_x"] <= 319 and 0 <= f["shot_y"] <= 199):
                broken(f"{where}: shot at {f['shot_x']}, {f['shot_y']}")
            if prev is not None:
                if f["refresh"] <= prev["refresh"]:
                    broken(f"{where}: refresh does not advance")
                new_game = f["score"] == 0 and f["lives"] == 3 and f["wave"] == 1 and f["invaders_left"] == 36 and (
                    prev["score"] > 0 or prev["lives"] < 3 or prev["wave"] > 1 or prev["invaders_left"] < 36)
                if new_game:
                    figures["games"] += 1
                elif f["score"] < prev["score"]:
                    broken(f"{where}: score fell from {prev['score']} to {f['score']} within a game")
            figures["frames"] += 1
            figures["max_wave"] = max(figures["max_wave"], f["wave"])
            figures["max_score"] = max(figures["max_score"], f["score"])
            prev = f
    return figures


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    status, out_path, trace_path, table_path, refreshes = sys.argv[1:]
    lines = open(out_path).read().splitlines()
    last = lines[-1] if lines else ""
    if status != "0":
        broken(f"zorbsim exit {status}: " + " | ".join(lines[-3:]))
    ended = re.match(r"^ended (\d+) 0$", last)
    if not ended and last != f"stopped {refreshes}":
        broken(f"zorbsim's last line: {last!r}")
    figures = check_trace(trace_path)
    figures["best_in_table"] = check_table(table_path)
    figures["refreshes"] = int(ended.group(1)) if ended else int(refreshes)
    figures["esc"] = 1 if ended else 0
    print(json.dumps(figures))


if __name__ == "__main__":
    main()
