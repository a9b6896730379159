#!/usr/bin/env python3
"""Writes the statement icon pictures resources/images/pict_NNN.png: one letter on a coloured
square per statement kind, at 8, 16 and 32 pixels, and the 3-D graph's orientation handle by axis.
Run from the repository's top folder."""
import struct
import zlib

FONT = {  # 5 x 7 letters, one string of five bits per row
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'B': ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    'C': ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    'D': ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    'F': ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    'G': ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    'I': ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'Q': ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'X': ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    'Y': ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    'Z': ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    '2': ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    '3': ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
}

BLUE, GREEN, PURPLE, GREY = (40, 90, 190), (20, 130, 60), (120, 60, 160), (110, 110, 110)
BROWN, TEAL, ORANGE = (150, 100, 40), (20, 120, 130), (200, 110, 20)
RED = (180, 50, 40)
ICONS = [  # letter, colour, ids for 8, 16 and 32 pixels
    ('A', BLUE, (13216, 13200, 13184)), ('C', GREEN, (13264, 13248, 13232)),
    ('D', BLUE, (13312, 13296, 13280)), ('D', GREEN, (13360, 13344, 13328)),
    ('T', GREY, (13600, 13584, 13568)), ('Q', BROWN, (13696, 13680, 13664)),
    ('B', GREY, (13744, 13728, 13712)), ('V', TEAL, (13504, 13488, 13472)),
    ('I', TEAL, (13552, 13536, 13520)), ('R', PURPLE, (13648, 13632, 13616)),
    ('L', ORANGE, (13888, 13872, 13856)), ('X', ORANGE, (14032, 14016, 14000)),
    ('Y', ORANGE, (14080, 14064, 14048)), ('G', ORANGE, (14128, 14112, 14096)),
    ('O', ORANGE, (14224, 14208, 14192)), ('S', ORANGE, (14176, 14160, 14144)),
    ('P', ORANGE, (13936, 13920, 13904)), ('F', ORANGE, (13984, 13968, 13952)),
    ('N', TEAL, (13408, 13392, 13376)), ('N', GREEN, (13456, 13440, 13424)),
    ('2', RED, (13792, 13776, 13760)), ('3', RED, (13840, 13824, 13808)),
]
# The 3-D graph's orientation handle by the axis nearest the line of sight: x, x reversed, y, y
# reversed, z, z reversed; a reversed axis is drawn light on dark.
ORIENTATIONS = [('X', False, (12592, 12608, 12624)), ('X', True, (12640, 12656, 12672)),
                ('Y', False, (12688, 12704, 12720)), ('Y', True, (12736, 12752, 12768)),
                ('Z', False, (12784, 12800, 12816)), ('Z', True, (12832, 12848, 12864))]
# A table's details icon, closed (a triangle pointing right) and open (pointing down), at the
# first three icon sizes: width and height in pixels, and ids.
DETAILS = [((9, 13), 14624, 14784), ((16, 25), 14688, 14816), ((32, 50), 14752, 14848)]


def png(size, rows):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def picture(width, height, rows):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def triangle(width, height, open_):
    white, dark = (255, 255, 255), (60, 60, 60)
    rows = [[white] * width for _ in range(height)]
    side = min(width, height) - 2
    top = (height - side) // 2
    for i in range(side):
        for j in range(side):
            inside = (j <= i and j <= side - 1 - i) if not open_ else (i <= j and i <= side - 1 - j)
            if inside:
                rows[top + (j if open_ else i)][1 + (i if open_ else j)] = dark
    return picture(width, height, rows)


def draw_letter(rows, letter, size, ink):
    """The letter centred on a square of side size, each font bit a block of size // 8 pixels."""
    scale = max(1, size // 8)
    left = (size - 5 * scale) // 2
    top = (size - 7 * scale) // 2
    for r, bits in enumerate(FONT[letter]):
        for c, bit in enumerate(bits):
            if bit == "1":
                for dy in range(scale):
                    for dx in range(scale):
                        rows[top + r * scale + dy][left + c * scale + dx] = ink


def icon(letter, colour, size):
    dark = tuple(v * 2 // 3 for v in colour)
    rows = [[colour] * size for _ in range(size)]
    if size > 8:  # a darker edge with the corners cut
        for i in range(size):
            for (x, y) in ((i, 0), (i, size - 1), (0, i), (size - 1, i)):
                rows[y][x] = dark
        for (x, y) in ((0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1)):
            rows[y][x] = (255, 255, 255)
    draw_letter(rows, letter, size, (255, 255, 255))
    return png(size, rows)


for letter, colour, ids in ICONS:
    for size, ident in zip((8, 16, 32), ids):
        with open("resources/images/pict_%d.png" % ((ident - 0x3000) // 16 + 800), "wb") as f:
            f.write(icon(letter, colour, size))


def orientation(letter, reversed_, size):
    white, ink = (255, 255, 255), RED
    face, mark = (ink, white) if reversed_ else (white, ink)
    rows = [[face] * size for _ in range(size)]
    draw_letter(rows, letter, size, mark)
    return png(size, rows)


for letter, reversed_, ids in ORIENTATIONS:
    for size, ident in zip((8, 16, 32), ids):
        with open("resources/images/pict_%d.png" % ((ident - 0x3000) // 16 + 800), "wb") as f:
            f.write(orientation(letter, reversed_, size))

for (width, height), closed, opened in DETAILS:
    for ident, open_ in ((closed, False), (opened, True)):
        with open("resources/images/pict_%d.png" % ((ident - 0x3000) // 16 + 800), "wb") as f:
            f.write(triangle(width, height, open_))
