#!/usr/bin/env python3
"""Contrast of the hall of fame's text over its dimmed backdrop, measured on a screenshot.

usage: fame_contrast.py SCREEN.png SET.img [MINIMUM]

The screenshot's palette is the dimmed one the player sees. Each text colour (caption, ranks
and names, dates and scores) is measured against every colour of the tiles: those drawn on
this screenshot, and those of every invader sprite the backdrop may be tiled with (0-11 of
the set), by the relative-luminance contrast ratio of the web's accessibility guidelines.
Prints one line per text colour with its lowest ratio; fails below MINIMUM (default 4.5).
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import scenario_tools  # noqa: E402  (the screenshots' pixels and palette)

TEXT_COLOURS = {7: "caption", 191: "ranks and names", 29: "dates and scores"}
SHADOW_COLOUR = 19
BACKDROP_SPRITES = range(12)
SPRITE_BYTES, SPRITE_PIXELS, SET_HEADER_BYTES = 286, 280, 7


def sprite_colours(set_path, sprite):
    data = open(set_path, "rb").read()
    start = SET_HEADER_BYTES + sprite * SPRITE_BYTES + 4
    return set(data[start:start + SPRITE_PIXELS]) - {0}


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def main():
    screen_path, set_path = sys.argv[1], sys.argv[2]
    minimum = float(sys.argv[3]) if len(sys.argv) > 3 else 4.5
    _, _, rows = scenario_tools.read_png(screen_path)
    palette = scenario_tools.palette(screen_path)
    on_screen = {c for row in rows for c in row}
    missing = [c for c in TEXT_COLOURS if c not in on_screen]
    if missing:
        sys.exit(f"FAIL: no text in colour {missing} on {screen_path}: not the hall of fame?")
    drawn = on_screen - set(TEXT_COLOURS) - {0, SHADOW_COLOUR}
    if not drawn:
        sys.exit(f"FAIL: no backdrop on {screen_path}")
    tiles = set(drawn)
    for sprite in BACKDROP_SPRITES:
        tiles |= sprite_colours(set_path, sprite)
    worst_overall = None
    for text, role in TEXT_COLOURS.items():
        ratio, tile = min((contrast(palette[text], palette[t]), t) for t in tiles)
        print(f"{role} ({text}, rgb {palette[text]}): lowest {ratio:.2f}:1 against tile colour "
              f"{tile} (rgb {palette[tile]})")
        if worst_overall is None or ratio < worst_overall[0]:
            worst_overall = (ratio, role)
    if worst_overall[0] < minimum:
        sys.exit(f"FAIL: {worst_overall[1]} reach only {worst_overall[0]:.2f}:1 (at least {minimum} wanted)")


if __name__ == "__main__":
    main()
