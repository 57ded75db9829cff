#!/usr/bin/env python3
"""A hall-of-fame table to start a soak run with, fixed by a seed: fifteen valid rows with
low scores (so that most games enter it), and junk in every row's reserved bytes, which
the game must keep where they are.

usage: soak_table.py SEED > zorbfame.scr
"""
import random
import sys

NAME_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .-!"


def table(seed):
    rng = random.Random(seed * 7919 + 1)
    scores = sorted((rng.randint(1, 2500) for _ in range(15)), reverse=True)
    rows = b""
    for n, score in enumerate(scores, 1):
        date = f"{rng.randint(1, 12):02}/{rng.randint(1, 28):02}/{rng.randint(80, 99)}"
        name = "".join(rng.choice(NAME_CHARS) for _ in range(rng.randint(1, 25)))
        reserved = bytes(rng.randint(0, 255) for _ in range(4))
        rows += f"{n:<3}{date}{name:<25}".encode() + reserved + f"{score:<6}".encode()
    assert len(rows) == 690
    return rows


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.stdout.buffer.write(table(int(sys.argv[1])))
