#!/usr/bin/env python3
"""Lists the tones in a speaker WAV (48 kHz mono 16-bit) as JSON lines, measured from the
signal alone: every edge of the square wave shows as a short burst in the sample-to-sample
difference whose sum is the edge's height. A tone starts with a half-height edge out of
silence, flips with full-height edges and ends with a half-height edge back to silence.

  sound_measure.py FILE.wav  ->  {"start_s": .., "end_s": .., "hz": .. or null, "edges": n}

hz comes from the spacing of the full edges (null when the tone is shorter than half a period).
A tone that runs straight into one of another pitch is split where the spacing changes."""
import json
import sys
import wave
from array import array


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getnchannels() != 1 or w.getsampwidth() != 2:
            sys.exit(f"{path}: not mono 16-bit")
        rate = w.getframerate()
        samples = array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    return rate, samples


def find_edges(samples, quiet=120, loud=700):
    """(time in samples, height in sample units) of every edge."""
    edges = []
    n = len(samples)
    i = 1
    while i < n:
        d = samples[i] - samples[i - 1]
        if abs(d) < quiet:
            i += 1
            continue
        sign = 1 if d > 0 else -1
        total = 0.0
        moment = 0.0
        peak = 0
        j = i
        while j < n:
            dj = samples[j] - samples[j - 1]
            if dj * sign < quiet:
                break
            total += dj
            moment += dj * (j - 0.5)
            peak = max(peak, abs(dj))
            j += 1
        if peak >= loud:
            edges.append((moment / total, total))
        i = j
    return edges


def tones(rate, edges):
    if not edges:
        return []
    full = max(abs(h) for _, h in edges)  # the height of a tone's flips
    found = []
    current = None
    for t, h in edges:
        half = abs(h) < 0.75 * full
        if current is None:
            if half:
                current = [t]
            continue
        if half:
            current.append(t)
            found.append(current)
            current = None
        else:
            current.append(t)
    result = []
    for group in found:
        start, end, flips = group[0], group[-1], group[1:-1]
        # Split where the half period changes: one tone running into another.
        pieces = []
        piece = [start]
        for k, t in enumerate(flips):
            if len(piece) >= 2:
                last_half = piece[-1] - piece[-2]
                if abs((t - piece[-1]) - last_half) > 0.03 * last_half and len(piece) >= 3:
                    pieces.append(piece)
                    piece = [piece[-1]]
            piece.append(t)
        pieces.append(piece)
        for p_index, p in enumerate(pieces):
            p_end = end if p_index == len(pieces) - 1 else pieces[p_index + 1][1] if len(pieces[p_index + 1]) > 1 else end
            inner = p[1:]
            hz = None
            if len(inner) >= 2:
                hz = (len(inner) - 1) / 2 / ((inner[-1] - inner[0]) / rate)
            elif len(inner) == 1:
                hz = 1 / 2 / ((inner[0] - p[0]) / rate)
            result.append({"start_s": round(p[0] / rate, 6), "end_s": round(p_end / rate, 6),
                           "hz": None if hz is None else round(hz, 3), "edges": len(inner)})
    return result


def main():
    rate, samples = read_wav(sys.argv[1])
    for tone in tones(rate, find_edges(samples)):
        print(json.dumps(tone))


if __name__ == "__main__":
    main()
