#!/usr/bin/env python3
"""A soak player that aims: zorbsim's --player, answering every frame's trace line with keys.

usage: zorbsim ... --player "python3 soak_aim.py SEED"

Every frame it plans the cannon's next walk (Ctrl right, Alt left): of the walks "this way
for n frames, then stand", it keeps those that no falling bomb meets at the cannon's row
(bombs fall a pixel a frame, the cannon walks a pixel a frame), and of those the one that
ends nearest the spot where its shot will meet the lowest invader in the open (not behind
a bunker), leading the formation's march, and away from the track's ends, where a cannon
is trapped. It fires when there, and hesitates now and then as the seed decides, so games
differ. Start-up screens, names and Enter come from the key script.
"""
import json
import random
import sys

TRACK_LEFT, TRACK_RIGHT = 60, 239
CANNON_Y = 185
SHOT_SPEED = 2        # pixels a frame, upwards
MUZZLE_Y = 184
HISTORY = 40          # frames over which an invader's speed is measured (several march steps)
HORIZON = 60          # frames a walk is planned ahead
HIT_MARGIN = 2        # pixels kept clear beyond the cannon's hit box (a frame of key lag)
MARCH_LEFT, MARCH_RIGHT = 1, 319  # where the formation turns
END_ROOM = 16         # pixels from a track end where standing costs


def fold(x, low, high):
    """x reflected into [low, high], as the formation turns at the screen's edges."""
    span = high - low
    x = (x - low) % (2 * span)
    return low + (x if x <= span else 2 * span - x)


def plan_walk(x, half, bombs, spot):
    """The first key of the safest walk that ends nearest spot: "ctrl", "alt" or None."""
    reach = half - 5 + HIT_MARGIN  # how far from the cannon's middle a bomb still hits
    # (frame it reaches the cannon's row, the cannon's x range it hits there)
    threats = [(CANNON_Y - by, bx - half - reach, bx - half + reach) for bx, by in bombs
               if 0 <= CANNON_Y - by <= HORIZON and abs(bx - half - x) <= CANNON_Y - by + reach]
    goal = min(TRACK_RIGHT - END_ROOM, max(TRACK_LEFT + END_ROOM, spot - half))
    if not threats:
        return "ctrl" if goal > x else "alt" if goal < x else None
    best = None
    for step, key in ((0, None), (1, "ctrl"), (-1, "alt")):
        limit = (TRACK_RIGHT - x if step > 0 else x - TRACK_LEFT) if step else 0
        for frames in range(0 if not step else 1, min(HORIZON, limit) + 1):
            end = x + step * frames
            hit = None
            for k, low, high in threats:
                at = x + step * min(k, frames)
                if low <= at <= high and (hit is None or k < hit):
                    hit = k
            cost = abs(end + half - spot) + frames * 0.05
            cost += 2 * max(0, TRACK_LEFT + END_ROOM - end, end - (TRACK_RIGHT - END_ROOM))
            rank = (hit is not None, -(hit or 0), cost)
            if best is None or rank < best[0]:
                best = (rank, key)
    return best[1]


def main():
    rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
    held = None          # "ctrl", "alt" or None
    gun_offset = 10      # the shot's x from the cannon's (half its width), learnt from a shot
    was_shooting = False
    pause = 0
    aim_error = 0
    past = []            # the last frames' invader x by number
    for line in sys.stdin:
        frame = json.loads(line)
        x = frame["cannon_x"]
        if frame["shot_active"] and not was_shooting and frame["shot_y"] >= MUZZLE_Y - 6:
            gun_offset = frame["shot_x"] - x
        was_shooting = frame["shot_active"]
        gun = x + gun_offset
        now = {i[0]: i[1] for i in frame["invaders"]}
        past = (past + [now])[-HISTORY:]

        def covered(px):
            return any(b[0] - 3 <= px <= b[0] + b[2] + 3 for b in frame["bunkers"])

        def speed_of(invader):
            n, ix = invader[0], invader[1]
            if n in past[0] and len(past) > 1:
                return (ix - past[0][n]) / (len(past) - 1)
            return 0.0

        def meeting_x(invader):
            n, ix, iy, width = invader
            frames = max(0, MUZZLE_Y - iy - 14) / SHOT_SPEED
            return fold(ix + speed_of(invader) * frames, MARCH_LEFT, MARCH_RIGHT - width) + width / 2

        want = None
        fire = False
        if frame["cannon_alive"]:
            spot = gun
            if pause > 0:
                pause -= 1
            elif frame["invaders"]:
                spots = [(meeting_x(i), i[2], abs(speed_of(i))) for i in frame["invaders"]]
                spots = [s for s in spots if TRACK_LEFT <= s[0] - gun_offset <= TRACK_RIGHT] or spots
                open_spots = [s for s in spots if not covered(s[0])] or spots
                lowest = max(s[1] for s in open_spots)
                target = min((s for s in open_spots if s[1] >= lowest - 25),
                             key=lambda s: abs(s[0] - gun))
                # An invader faster than the cannon is waited for, not chased.
                if target[2] < 1:
                    spot = target[0] + aim_error
                else:
                    spot = min((g for g in range(TRACK_LEFT, TRACK_RIGHT + 1) if not covered(g + gun_offset)),
                               key=lambda g: abs(g - (TRACK_LEFT + TRACK_RIGHT) / 2)) + gun_offset
                fire = (not frame["shot_active"] and not covered(gun)
                        and any(abs(s[0] + aim_error - gun) <= 3 for s in open_spots))
            want = plan_walk(x, gun_offset, frame["bombs"], spot)
            if fire:
                aim_error = rng.randint(-3, 3)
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
