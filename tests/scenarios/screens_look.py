"""Checks on zorbsim's 8-bit indexed screenshots, for the screens scenarios.

screens_look.py SHOT CHECK...   exits 1, naming the failed checks, unless all hold:
  "x,y=c"               the pixel is palette index c
  "box:x1,y1,x2,y2=c"   every pixel of the box is c
  "has:x1,y1,x2,y2=c"   some pixel of the box is c
  "none:x1,y1,x2,y2=c"  no pixel of the box is c
screens_look.py --palette SHOT INDEX   prints the entry's red, green and blue (0-255).
screens_look.py --changes CHECK SHOT...   prints how often the check's outcome changes from
  one shot to the next, then its outcome on the first shot (1 holds, 0 fails).
"""
import struct
import sys
import zlib


def chunks(path):
    data = open(path, 'rb').read()
    pos = 8
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + n]
        pos += 12 + n


def pixels(path):
    idat, w, h = b'', 0, 0
    for kind, body in chunks(path):
        if kind == b'IHDR':
            w, h = struct.unpack('>II', body[:8])
        if kind == b'IDAT':
            idat += body
    raw, rows, prev = zlib.decompress(idat), [], bytearray(w)
    for y in range(h):
        f, line = raw[y * (w + 1)], bytearray(raw[y * (w + 1) + 1:(y + 1) * (w + 1)])
        for x in range(w if f else 0):
            a, b, c = (line[x - 1] if x else 0), prev[x], (prev[x - 1] if x else 0)
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows


def palette(path):
    for kind, body in chunks(path):
        if kind == b'PLTE':
            return body
    return b''


def failures(rows, checks):
    bad = []
    for check in checks:
        kind, _, rest = check.rpartition(':')
        where, colour = rest.split('=')
        colour = int(colour)
        nums = list(map(int, where.split(',')))
        x1, y1, x2, y2 = nums * 2 if len(nums) == 2 else nums
        seen = [rows[y][x] for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)]
        if kind == 'none':
            good = colour not in seen
        elif kind == 'has':
            good = colour in seen
        else:
            good = all(v == colour for v in seen)
        if not good:
            bad.append('%s (saw %s)' % (check, sorted(set(seen))[:8]))
    return bad


def main():
    if sys.argv[1] == '--palette':
        index = int(sys.argv[3])
        print(*palette(sys.argv[2])[index * 3:index * 3 + 3])
    elif sys.argv[1] == '--changes':
        outcomes = [not failures(pixels(shot), [sys.argv[2]]) for shot in sys.argv[3:]]
        print(sum(a != b for a, b in zip(outcomes, outcomes[1:])), int(outcomes[0]))
    else:
        bad = failures(pixels(sys.argv[1]), sys.argv[2:])
        if bad:
            print(sys.argv[1].rsplit('/', 1)[-1] + ': ' + '; '.join(bad))
            sys.exit(1)


if __name__ == '__main__':
    main()
