#!/usr/bin/env python3
"""A zorbsim key script for one soak game, random but fixed by its seed.

usage: soak_keys.py SEED REFRESHES [--aimed] > script.txt

The player fires constantly, walks the cannon with either Ctrl or either Alt held for a
while, presses Enter now and then to pass every key wait (the checker's pause, the
instructions, the menu, the title, the caption, the hall of fame), types names when the
hall of fame asks for one, hits other keys at random, and in some games presses Esc.
With --aimed the script leaves walking and firing to soak_aim.py, and never presses Esc.
"""
import random
import sys

MOVE_KEYS = ["ctrl", "rctrl", "alt", "ralt"]
OTHER_KEYS = ["up", "down", "left", "right", "tab", "backspace", "delete", "f1", "f5", "f12",
              "a", "z", "7", "enter"]
NAME_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .-!"


def script(seed, refreshes, aimed=False):
    rng = random.Random(seed)
    events = []  # (refresh, order, line)

    def add(refresh, line):
        if 1 <= refresh <= refreshes:
            events.append((refresh, len(events), line))

    # Through the start-up screens; a down arrow first in some games picks the other set.
    if rng.random() < 0.3:
        add(250, "key down")
    for r in range(100, 700, 100):
        add(r, "key enter")

    # Fire: one press every few refreshes, with pauses.
    r = 610 if not aimed else refreshes
    while r < refreshes:
        add(r, "key space")
        r += rng.choice([2, 3, 4, 5, 8, 13]) if rng.random() < 0.95 else rng.randint(30, 300)

    # Walks: one or two movement keys held for a while, released, and again; some players
    # tap, some stride.
    longest_hold = rng.choice([8, 40, 120])
    r = 620 if not aimed else refreshes
    while r < refreshes:
        keys = rng.sample(MOVE_KEYS, 2 if rng.random() < 0.15 else 1)
        hold = rng.randint(1, longest_hold)
        for k in keys:
            add(r, f"down {k}")
        for k in keys:
            add(r + hold + rng.randint(0, 5), f"up {k}")
        r += hold + 6 + rng.randint(0, 60)

    # Key waits and the hall of fame: Enter, and now and then a name and Enter.
    r = 700
    while r < refreshes:
        if rng.random() < 0.25:
            name = "".join(rng.choice(NAME_CHARS) for _ in range(rng.randint(1, 30))).strip() or "X"
            add(r, f"type {name}")
            add(r + rng.randint(5, 60), "key enter")
        else:
            add(r, "key enter")
        if aimed:  # the player's keys, should the game have ended with one held
            add(r, "up ctrl")
            add(r, "up alt")
        r += rng.randint(150, 900)

    # Other keys at random.
    r = 700
    while r < refreshes:
        add(r, f"key {rng.choice(OTHER_KEYS)}")
        r += rng.randint(200, 3000)

    # Esc ends the program: in about one game in five, somewhere along the way.
    if rng.random() < 0.2 and not aimed:
        add(rng.randint(700, refreshes), "key esc")

    events.sort()
    return "\n".join(f"{r} {line}" for r, _, line in events) + "\n"


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["--aimed"]):
        sys.exit(__doc__)
    sys.stdout.write(script(int(sys.argv[1]), int(sys.argv[2]), len(sys.argv) == 4))


if __name__ == "__main__":
    main()
