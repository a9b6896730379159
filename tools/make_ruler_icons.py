#!/usr/bin/env python3
"""Writes the comment ruler's pictures resources/images/pict_845.png to pict_852.png: the five tab
stop kinds (left, centred, right, decimal, relation) and the three justifications (left, centred,
right), 13 x 7 pixels, dark grey on a clear background. A tab stop's picture has the stop itself in
column 6. Run from the repository's top folder."""
import struct
import zlib

INK = (64, 64, 64, 255)
CLEAR = (0, 0, 0, 0)
WIDTH, HEIGHT = 13, 7

# One string per row: '#' ink, '.' clear.
PICTURES = [
    (13008, ["......#......",  # left stop: the text starts at the stop
             "......#......",
             "......#......",
             "......#......",
             "......#......",
             "......######.",
             "......######."]),
    (13024, ["......#......",  # centred stop
             "......#......",
             "......#......",
             "......#......",
             "......#......",
             "..#########..",
             "..#########.."]),
    (13040, ["......#......",  # right stop: the text ends at the stop
             "......#......",
             "......#......",
             "......#......",
             "......#......",
             ".######......",
             ".######......"]),
    (13056, ["......#......",  # decimal stop: the separator at the stop
             "......#......",
             "......#..##..",
             "......#..##..",
             "......#......",
             "..#########..",
             "..#########.."]),
    (13072, ["...#######...",  # relation stop: the relation sign at the stop
             ".............",
             "...#######...",
             "......#......",
             "......#......",
             "..#########..",
             "..#########.."]),
    (13088, ["###########..",  # left justification
             ".............",
             "#######......",
             ".............",
             "###########..",
             ".............",
             "#########...."]),
    (13104, [".###########.",  # centred
             ".............",
             "...#######...",
             ".............",
             ".###########.",
             ".............",
             "..#########.."]),
    (13120, ["..###########",  # right justification
             ".............",
             "......#######",
             ".............",
             "..###########",
             ".............",
             "....#########"]),
]


def png(rows):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


for ident, art in PICTURES:
    assert len(art) == HEIGHT and all(len(r) == WIDTH for r in art), ident
    rows = [[INK if c == "#" else CLEAR for c in r] for r in art]
    with open("resources/images/pict_%d.png" % ((ident - 0x3000) // 16 + 800), "wb") as f:
        f.write(png(rows))
