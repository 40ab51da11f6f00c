#!/usr/bin/env python3
"""Makes the Windows installer's two pictures from artwork/Icon.png, which NSIS takes only as
BMP and in its own sizes: the welcome and finish pages' side panel (164 x 314, the icon on the
splash's blue) and the page header (150 x 57, the icon at the right on white). Made when the
build is configured, so no second copy of the icon is kept in another format.

    installer_artwork.py ICON.png OUTPUT_DIR
"""
import struct
import sys
import zlib
from pathlib import Path


def read_png(path):
    """Decodes an 8-bit RGBA or RGB, non-interlaced PNG into rows of (r, g, b, a) tuples."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {6: 4, 2: 3}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: only 8-bit RGB(A) without interlacing is read here")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                best = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[x] = (line[x] + best) & 0xFF
        rows.append([tuple(line[x:x + channels]) + ((255,) if channels == 3 else ())
                     for x in range(0, stride, channels)])
        previous = line
    return rows


def scaled(rows, size):
    """Area-averaged (premultiplied) down-scaling to size x size."""
    source = len(rows)
    out = []
    for ty in range(size):
        y0, y1 = ty * source // size, max(ty * source // size + 1, (ty + 1) * source // size)
        line = []
        for tx in range(size):
            x0, x1 = tx * source // size, max(tx * source // size + 1, (tx + 1) * source // size)
            r = g = b = a = n = 0
            for y in range(y0, y1):
                for x in range(x0, x1):
                    pr, pg, pb, pa = rows[y][x]
                    r, g, b, a, n = r + pr * pa, g + pg * pa, b + pb * pa, a + pa, n + 1
            line.append((r // a, g // a, b // a, a // n) if a else (0, 0, 0, 0))
        out.append(line)
    return out


def picture(width, height, background, icon, left, top):
    pixels = [[background(x, y) for x in range(width)] for y in range(height)]
    for y, line in enumerate(icon):
        for x, (r, g, b, a) in enumerate(line):
            br, bg, bb = pixels[top + y][left + x]
            pixels[top + y][left + x] = tuple((c * a + d * (255 - a)) // 255
                                              for c, d in ((r, br), (g, bg), (b, bb)))
    return pixels


def write_bmp(path, pixels):
    """A 24-bit bottom-up BMP (BITMAPINFOHEADER), what NSIS's pages load."""
    height, width = len(pixels), len(pixels[0])
    pad = (4 - width * 3 % 4) % 4
    body = b"".join(bytes(c for r, g, b in line for c in (b, g, r)) + b"\0" * pad
                    for line in reversed(pixels))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    Path(path).write_bytes(header + info + body)


def main():
    icon, out = read_png(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    top, bottom = (0x0B, 0x3D, 0x91), (0x1E, 0x88, 0xE5)

    def blue(_, y):
        return tuple(t + (b - t) * y // 313 for t, b in zip(top, bottom))

    write_bmp(out / "InstallerWizard.bmp", picture(164, 314, blue, scaled(icon, 96), 34, 48))
    write_bmp(out / "InstallerHeader.bmp",
              picture(150, 57, lambda x, y: (255, 255, 255), scaled(icon, 44), 98, 6))


if __name__ == "__main__":
    main()
