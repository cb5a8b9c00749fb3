#!/usr/bin/env python3
"""Writes the demo pictures (small PNG files) into pictures/. Needs only the Python standard library.

Each word picture is a coloured tile with the word's first letter; colour words are plain tiles of
that colour; the flags are simple stripes. Run it again after changing the dictionary."""
import hashlib
import json
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pictures")
SIZE = 128

# 5x7 capitals, one string of five bits per row.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
}

COLOURS = {
    "red": (220, 40, 40), "blue": (40, 90, 220), "green": (40, 170, 70),
    "yellow": (245, 210, 40), "black": (20, 20, 20), "white": (250, 250, 250),
}


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def tile_colour(name):
    digest = hashlib.sha1(name.encode()).digest()
    return (60 + digest[0] % 150, 60 + digest[1] % 150, 60 + digest[2] % 150)


def letter_tile(name, letter):
    background = tile_colour(name)
    glyph = FONT.get(letter.upper(), FONT["?"])
    scale = 12
    left = (SIZE - 5 * scale) // 2
    top = (SIZE - 7 * scale) // 2

    def pixel(x, y):
        gx, gy = (x - left) // scale, (y - top) // scale
        if 0 <= gx < 5 and 0 <= gy < 7 and x >= left and y >= top and glyph[gy][gx] == "1":
            return (255, 255, 255)
        return background

    return png(SIZE, SIZE, pixel)


def plain(colour):
    return png(SIZE, SIZE, lambda x, y: colour)


def stripes(colours, width=96, height=64):
    band = height / len(colours)
    return png(width, height, lambda x, y: colours[min(int(y / band), len(colours) - 1)])


def cross_flag(width=96, height=64):
    blue, white, red = (1, 33, 105), (255, 255, 255), (200, 16, 46)

    def pixel(x, y):
        cx, cy = abs(x - width // 2), abs(y - height // 2)
        if cx < 6 or cy < 6:
            return red
        if cx < 11 or cy < 11:
            return white
        return blue

    return png(width, height, pixel)


def write(name, data):
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(HERE, "dictionary.json"), encoding="utf-8") as f:
        dictionary = json.load(f)
    for entry in dictionary:
        name = entry.get("picture")
        if not name:
            continue
        write(name, plain(COLOURS[name]) if name in COLOURS else letter_tile(name, name[0]))
    write("flag-pl", stripes([(255, 255, 255), (220, 20, 60)]))
    write("flag-es", stripes([(170, 21, 27), (241, 191, 0), (241, 191, 0), (170, 21, 27)]))
    write("flag-en", cross_flag())
    for name, letter in [("tutorial", "?"), ("course-en", "E"), ("course-es", "S"),
                         ("course-pl", "P"), ("certificate", "C"), ("folder", "F"),
                         ("my-lessons", "M")]:
        write(name, letter_tile(name, letter))


if __name__ == "__main__":
    main()
