#!/usr/bin/env python3
"""Checks one soak run of zorbsim and prints its figures as one JSON line.

usage: soak_check.py STATUS OUT_FILE TRACE_FILE FAME_LOG TABLE_FILE DATE REFRESHES [SCRIPT]

STATUS is zorbsim's exit status, OUT_FILE its stdout, TRACE_FILE its --trace, FAME_LOG its
--fame-log (the table at every program start), TABLE_FILE the folder's zorbfame.scr at the
end, DATE the date the game writes into a new row (mm/dd/yy), SCRIPT the key script, from
which the name each game's player typed is typed over again. Exits 1 naming the first
broken rule: an error report; an empty trace; a table that is missing or not 15 whole
records, byte for byte; a game whose effect on the table is not its score inserted with
the name typed, byte for byte (or nothing, when it beat no row); a score that falls within a game, where a
new game is only one the trace says the program restarted for; a count of invaders out
of range, a cannon or a shot off its track or the screen.
"""
import json
import re
import sys

DATE = re.compile(rb"^\d\d/\d\d/\d\d$")
SCORE = re.compile(rb"^-?\d+ *$")
ROWS, RECORD = 15, 46
NOT_IN_NAMES = {0, 8} | set(range(127, 256))  # name entry takes codes 1-7 and 9-126


def broken(message):
    print("FAIL: " + message)
    sys.exit(1)


def rows_of(data, what):
    """The table's records, every byte checked; broken() if any is wrong."""
    if data is None:
        broken(f"{what}: the hall of fame is missing")
    if len(data) != ROWS * RECORD:
        broken(f"{what}: zorbfame.scr is {len(data)} bytes")
    rows = [data[n * RECORD:(n + 1) * RECORD] for n in range(ROWS)]
    scores = []
    for n, rec in enumerate(rows, 1):
        if rec[0:3] != f"{n:<3}".encode():
            broken(f"{what}: row {n}: rank label {rec[0:3]!r}")
        if not DATE.match(rec[3:11]):
            broken(f"{what}: row {n}: date {rec[3:11]!r}")
        if any(b in NOT_IN_NAMES for b in rec[11:36]):
            broken(f"{what}: row {n}: name {rec[11:36]!r}")
        if not SCORE.match(rec[40:46]):
            broken(f"{what}: row {n}: score text {rec[40:46]!r}")
        scores.append(int(rec[40:46]))
    if scores != sorted(scores, reverse=True):
        broken(f"{what}: rows out of order: {scores}")
    return rows


def score_text(score):
    return str(max(-99999, min(999999, score))).ljust(6).encode()


# The keys of a US keyboard that type a character of their own in the name entry, and
# those that take one back or end it; every other key types nothing there.
TAKE_BACK = {"backspace", "left"}
END = {"enter", "esc"}
CHARACTERS = {"space": " ", "tab": "\t"}
CTRL, ALT = {"ctrl", "rctrl"}, {"alt", "ralt"}
MODIFIERS = CTRL | ALT | {"shift", "rshift", "capslock"}


def script_keys(path):
    """The script's key presses and releases in the order zorbsim sends them:
    (refresh, down, name), where a typed character is its own name."""
    events, refresh = [], 0
    for order, line in enumerate(open(path)):
        when, _, rest = line.rstrip("\n").partition(" ")
        refresh = refresh + int(when[1:]) if when.startswith("+") else int(when)
        verb, _, arg = rest.partition(" ")
        if verb == "type":
            for n, c in enumerate(arg):
                events.append((refresh + n, order, n, True, "space" if c == " " else c))
        else:
            if verb in ("key", "down"):
                events.append((refresh, order, 0, True, arg))
            if verb in ("key", "up"):
                events.append((refresh, order, 1, False, arg))
    return [(r, down, name) for r, _, _, down, name in sorted(events)]


def typed_name(keys, entry_refresh):
    """The name the keys after entry_refresh type, as its 25 bytes; None where the model
    does not reach (Ctrl or Alt held, or a name long enough for the screen's edge)."""
    held, name = set(), []
    for refresh, down, key in keys:
        if refresh <= entry_refresh:
            if key in MODIFIERS:
                (held.add if down else held.discard)(key)
            continue
        if key in MODIFIERS:
            (held.add if down else held.discard)(key)
            continue
        if not down:
            continue
        if held & (CTRL | ALT) or "capslock" in held:
            return None
        if key in END:
            return "".join(name)[:25].ljust(25).encode()
        if key in TAKE_BACK:
            name = name[:-1]
        elif key in CHARACTERS or len(key) == 1:
            name.append(CHARACTERS.get(key, key))
            if len(name) > 30:
                return None
    return None  # no end in the script: the run stopped in the entry


def check_game_on_table(before, after, score, date, what, may_be_unfinished, typed=None):
    """after must be before with score inserted (and the name typed, where it is known), or
    before itself when the score beats no row; the last game may also have ended before its
    save."""
    held = max(-99999, min(999999, score))
    row = next((n for n, rec in enumerate(before) if held > int(rec[40:46])), None)
    if after == before and (row is None or may_be_unfinished):
        return 0
    if row is None:
        broken(f"{what}: a score of {score} beats no row, yet the table changed")
    for n in range(ROWS):
        keep = before[n][0:3] + before[n][36:40]  # rank label and reserved bytes stay by row
        if after[n][0:3] + after[n][36:40] != keep:
            broken(f"{what}: row {n + 1}'s rank label or reserved bytes changed")
        if n < row:
            want = before[n][3:36] + before[n][40:46]
        elif n == row:  # the name's bytes are checked above, and below against the keys
            want = date + after[n][11:36] + score_text(score)
        else:
            want = before[n - 1][3:36] + before[n - 1][40:46]
        if after[n][3:36] + after[n][40:46] != want:
            broken(f"{what}: row {n + 1} is {after[n]!r}, expected {want!r} after a score of {score} "
                   f"(it belongs in row {row + 1})")
    if typed is not None and after[row][11:36] != typed:
        broken(f"{what}: row {row + 1} holds the name {after[row][11:36]!r}, but {typed!r} was typed")
    return 1


def read_trace(path):
    frames = []
    with open(path) as trace:
        for number, line in enumerate(trace, 1):
            try:
                frames.append(json.loads(line))
            except ValueError:
                broken(f"trace line {number} is not JSON: {line[:80]!r}")
    if not frames:
        broken("the trace is empty")
    return frames


def check_frames(frames):
    figures = {"frames": len(frames), "games": 1, "max_wave": 0, "max_score": 0}
    prev = None
    waves = 1  # waves reached in the current game
    for number, f in enumerate(frames, 1):
        where = f"trace line {number} (refresh {f.get('refresh')})"
        if not 0 <= f["invaders_left"] <= 36 or len(f["invaders"]) != f["invaders_left"]:
            broken(f"{where}: invaders_left {f['invaders_left']}, {len(f['invaders'])} invaders")
        if not 1 <= f["wave"] <= 25:
            broken(f"{where}: wave {f['wave']}")
        if f["lives"] < 0:
            broken(f"{where}: lives {f['lives']}")
        if not 60 <= f["cannon_x"] <= 239:
            broken(f"{where}: cannon_x {f['cannon_x']} off the track")
        if f["shot_active"] and not (0 <= f["shot_x"] <= 319 and 0 <= f["shot_y"] <= 199):
            broken(f"{where}: shot at {f['shot_x']}, {f['shot_y']}")
        if prev is None:
            if f["game"] != 1:
                broken(f"{where}: the first frame belongs to program start {f['game']}")
        else:
            if f["refresh"] <= prev["refresh"]:
                broken(f"{where}: refresh does not advance")
            if f["game"] not in (prev["game"], prev["game"] + 1):
                broken(f"{where}: program start {prev['game']} is followed by {f['game']}")
            if f["game"] == prev["game"] + 1:
                figures["games"] += 1
                waves = 1
                if (f["score"], f["lives"], f["wave"], f["invaders_left"]) != (0, 3, 1, 36):
                    broken(f"{where}: a new game starts with score {f['score']}, lives {f['lives']}, "
                           f"wave {f['wave']}, {f['invaders_left']} invaders")
            else:
                if f["score"] < prev["score"]:
                    broken(f"{where}: score fell from {prev['score']} to {f['score']} within a game")
                if f["wave"] != prev["wave"]:
                    waves += 1  # after wave 26 the numbering starts again at 1
        figures["max_wave"] = max(figures["max_wave"], waves)
        figures["max_score"] = max(figures["max_score"], f["score"])
        prev = f
    return figures


def check_tables(frames, fame_log_path, table_path, date, keys):
    log = [json.loads(line) for line in open(fame_log_path)]
    entries = {entry["name_entry"]: entry["refresh"] for entry in log if "name_entry" in entry}
    starts = [entry for entry in log if "start" in entry]
    game_over = {entry["game_over"]: entry["score"] for entry in log if "game_over" in entry}
    if [s["start"] for s in starts] != list(range(1, len(starts) + 1)):
        broken("the fame log's program starts are not 1, 2, 3 ...")
    tables = [None if s["table"] is None else bytes.fromhex(s["table"]) for s in starts]
    try:
        final = open(table_path, "rb").read()
    except FileNotFoundError:
        final = None
    tables.append(final)
    final_scores = {}
    for f in frames:
        final_scores[f["game"]] = f["score"]
    changes = names_compared = 0
    for start in range(1, len(starts) + 1):
        before = rows_of(tables[start - 1], f"the table at program start {start}")
        after = rows_of(tables[start], f"the table after program start {start}")
        last = start == len(starts)
        if start not in game_over:
            # A game that did not end: the run stopped in it, or Esc ended the program.
            if not last:
                broken(f"program start {start} was followed by another without a game over")
            if after != before:
                broken(f"the table changed during program start {start}, which had no game over")
            continue
        score = game_over[start]
        if start not in final_scores or score < final_scores[start]:
            broken(f"the game of program start {start} ended with {score}, after frames up to "
                   f"{final_scores.get(start)}")
        typed = typed_name(keys, entries[start]) if keys and start in entries else None
        changes += check_game_on_table(before, after, score, date, f"the game of program start {start}", last,
                                       typed)
        names_compared += typed is not None and after != before
    return changes, int(rows_of(final, "the final table")[0][40:46]), names_compared


def main():
    if len(sys.argv) not in (8, 9):
        sys.exit(__doc__)
    status, out_path, trace_path, fame_log_path, table_path, date, refreshes = sys.argv[1:8]
    keys = script_keys(sys.argv[8]) if len(sys.argv) == 9 else None
    lines = open(out_path).read().splitlines()
    last = lines[-1] if lines else ""
    if status != "0":
        broken(f"zorbsim exit {status}: " + " | ".join(lines[-3:]))
    ended = re.match(r"^ended (\d+) 0$", last)
    if not ended and last != f"stopped {refreshes}":
        broken(f"zorbsim's last line: {last!r}")
    frames = read_trace(trace_path)
    figures = check_frames(frames)
    figures["table_changes"], figures["best_in_table"], figures["names_compared"] = check_tables(
        frames, fame_log_path, table_path, date.encode(), keys)
    figures["refreshes"] = int(ended.group(1)) if ended else int(refreshes)
    figures["esc"] = 1 if ended else 0
    print(json.dumps(figures))


if __name__ == "__main__":
    main()
