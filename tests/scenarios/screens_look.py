"""Checks on zorbsim's 8-bit indexed screenshots, for the screens scenarios.

screens_look.py SHOT CHECK...   exits 1, naming the failed checks, unless all hold:
  "x,y=c"               the pixel is palette index c
  "box:x1,y1,x2,y2=c"   every pixel of the box is c
  "has:x1,y1,x2,y2=c"   some pixel of the box is c
  "none:x1,y1,x2,y2=c"  no pixel of the box is c
screens_look.py --palette SHOT INDEX   prints the entry's red, green and blue (0-255).
"""
import struct, sys, zlib
def pixels(path):
    data = open(path, 'rb').read()
    pos, idat, w, h = 8, b'', 0, 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR': w, h = struct.unpack('>II', body[:8])
        if kind == b'IDAT': idat += body
        pos += 12 + n
    raw, rows, prev = zlib.decompress(idat), [], bytearray(w)
    for y in range(h):
        f, line = raw[y * (w + 1)], bytearray(raw[y * (w + 1) + 1:(y + 1) * (w + 1)])
        for x in range(w):
            a, b, c = (line[x - 1] if x else 0), prev[x], (prev[x - 1] if x else 0)
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows

def palette(path):
    data = open(path, 'rb').read()
    pos = 8
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        if kind == b'PLTE': return data[pos + 8:pos + 8 + n]
        pos += 12 + n
    return b''

if sys.argv[1] == '--palette':
    entry = palette(sys.argv[2])[int(sys.argv[3]) * 3:int(sys.argv[3]) * 3 + 3]
    print(*entry)
    sys.exit(0)
rows = pixels(sys.argv[1])
bad = []
for check in sys.argv[2:]:
    kind, _, rest = check.rpartition(':')
    where, colour = rest.split('=')
    colour = int(colour)
    nums = list(map(int, where.split(',')))
    if len(nums) == 2:
        nums += nums
    x1, y1, x2, y2 = nums
    seen = [rows[y][x] for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)]
    ok = {'': all, 'box': all, 'has': any}.get(kind)
    if kind == 'none':
        good = colour not in seen
    else:
        good = ok(v == colour for v in seen)
    if not good:
        bad.append('%s (saw %s)' % (check, sorted(set(seen))[:8]))
if bad:
    print(sys.argv[1].rsplit('/', 1)[-1] + ': ' + '; '.join(bad))
    sys.exit(1)
