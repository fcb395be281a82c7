#!/usr/bin/env python3
"""Draws the program's icon: its title frame squeezed into a square, "QV" in the upper panel and
the editor's cursor block in the lower one, in the palette colours the program uses (black,
cyan 3, white 15). Writes quadrivox.svg and quadrivox-48.png next to this script, from the same
pixels, so the two never drift apart.

    packaging/make-icon.py
"""

import os
import struct
import zlib

SIZE = 48
BLACK, CYAN, WHITE = (0, 0, 0), (0, 170, 170), (255, 255, 255)

# Own 5 x 7 letter shapes, drawn twice their size.
LETTERS = {
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
}


def draw():
    px = [[BLACK] * SIZE for _ in range(SIZE)]

    def box(x1, y1, x2, y2, colour):
        for y in range(min(y1, y2), max(y1, y2) + 1):
            for x in range(min(x1, x2), max(x1, x2) + 1):
                px[y][x] = colour

    # The frame, built like the title frame: four cyan bars, white lines on the outer top and
    # left edges and the inner bottom and right edges, then one band with a white top row.
    box(1, 1, 46, 4, CYAN)
    box(1, 1, 4, 46, CYAN)
    box(1, 43, 46, 46, CYAN)
    box(43, 1, 46, 46, CYAN)
    box(1, 1, 46, 1, WHITE)
    box(1, 1, 1, 46, WHITE)
    box(4, 43, 43, 43, WHITE)
    box(43, 43, 43, 4, WHITE)
    box(4, 30, 43, 32, CYAN)
    box(4, 30, 43, 30, WHITE)

    x0, y0 = 13, 10
    for letter in "QV":
        for row, bits in enumerate(LETTERS[letter]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    box(x0 + 2 * col, y0 + 2 * row, x0 + 2 * col + 1, y0 + 2 * row + 1, WHITE)
        x0 += 12

    box(8, 35, 11, 40, WHITE)  # the input cursor, waiting at a prompt
    return px


def write_png(path, px):
    raw = b"".join(b"\x00" + b"".join(bytes(c) for c in row) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def write_svg(path, px):
    rects = []
    for y, row in enumerate(px):
        x = 0
        while x < SIZE:
            colour = row[x]
            end = x
            while end < SIZE and row[end] == colour:
                end += 1
            if colour != BLACK:
                rects.append(
                    f'<rect x="{x}" y="{y}" width="{end - x}" height="1" '
                    f'fill="#{colour[0]:02x}{colour[1]:02x}{colour[2]:02x}"/>'
                )
            x = end
    with open(path, "w", encoding="ascii") as f:
        f.write(
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}" shape-rendering="crispEdges">\n'
        )
        f.write("<title>Quadrivox</title>\n")
        f.write(f'<rect width="{SIZE}" height="{SIZE}" fill="#000000"/>\n')
        for r in rects:
            f.write(r + "\n")
        f.write("</svg>\n")


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    pixels = draw()
    write_png(os.path.join(here, "quadrivox-48.png"), pixels)
    write_svg(os.path.join(here, "quadrivox.svg"), pixels)
