#!/usr/bin/env python3
"""A soak player that aims: zorbsim's --player, answering every frame's trace line with keys.

usage: zorbsim ... --player "python3 soak_aim.py SEED"

It walks the cannon (Ctrl right, Alt left) to where its shot will meet the nearest
invader in the open (not behind a bunker), leading the formation's march, fires when
there, steps aside from a bomb falling close above, and hesitates now and then as the seed
decides, so games differ. Start-up screens, names and Enter come from the key script.
"""
import json
import random
import sys

TRACK_LEFT, TRACK_RIGHT = 60, 239
SHOT_SPEED = 2        # pixels a frame, upwards
MUZZLE_Y = 184
HISTORY = 8           # frames over which an invader's speed is measured


def main():
    rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
    held = None          # "ctrl", "alt" or None
    gun_offset = 8       # the shot's x from the cannon's, learnt from the first shot
    was_shooting = False
    pause = 0
    aim_error = 0
    past = []            # the last frames' invader x by number
    for line in sys.stdin:
        frame = json.loads(line)
        x = frame["cannon_x"]
        if frame["shot_active"] and not was_shooting:
            gun_offset = frame["shot_x"] - x
        was_shooting = frame["shot_active"]
        gun = x + gun_offset
        now = {i[0]: i[1] for i in frame["invaders"]}
        past = (past + [now])[-HISTORY:]

        def covered(px):
            return any(b[0] - 3 <= px <= b[0] + b[2] + 3 for b in frame["bunkers"])

        def meeting_x(invader):
            n, ix, iy, width = invader
            speed = 0.0
            if n in past[0] and len(past) > 1:
                speed = (ix - past[0][n]) / (len(past) - 1)
            frames = max(0, MUZZLE_Y - iy - 14) / SHOT_SPEED
            return ix + width / 2 + speed * frames

        want = None
        fire = False
        danger = [b for b in frame["bombs"] if b[1] > 120 and abs(b[0] - gun) < 14]
        if pause > 0:
            pause -= 1
        elif danger:
            bomb_x = danger[0][0]
            want = "alt" if (bomb_x >= gun and x > TRACK_LEFT + 4) or x >= TRACK_RIGHT - 4 else "ctrl"
        elif frame["invaders"] and frame["cannon_alive"]:
            spots = [(meeting_x(i), -i[2]) for i in frame["invaders"]]
            spots = [s for s in spots if TRACK_LEFT <= s[0] - gun_offset <= TRACK_RIGHT] or spots
            open_spots = [s for s in spots if not covered(s[0])] or spots
            spot = min(open_spots, key=lambda s: abs(s[0] - gun))[0]
            dx = spot + aim_error - gun
            if dx > 2:
                want = "ctrl"
            elif dx < -2:
                want = "alt"
            fire = abs(dx) <= 5 and not frame["shot_active"] and not covered(gun)
            if fire:
                aim_error = rng.randint(-4, 4)
                if rng.random() < 0.02:
                    pause = rng.randint(10, 120)

        # The key script lets go of both keys now and then (nothing may stay held into the
        # screens after a game), so a held key is pressed again every few frames.
        keys = []
        if held != want or (want and frame["refresh"] % 8 == 0):
            if held and held != want:
                keys.append(f"up {held}")
            if want:
                keys.append(f"down {want}")
            held = want
        if fire:
            keys.append("key space")
        sys.stdout.write(" ".join(keys) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
