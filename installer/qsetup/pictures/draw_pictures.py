#!/usr/bin/env python3
"""Draws the installer's pictures (24-bit BMP): a receipt printer for the start screen and a
banner with the printer and a CD for the wizard."""
import struct
import sys


def canvas(w, h, colour):
    return [[colour] * w for _ in range(h)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(img), y1)):
        row = img[y]
        for x in range(max(0, x0), min(len(row), x1)):
            row[x] = colour


def disc(img, cx, cy, r, colour):
    for y in range(len(img)):
        for x in range(len(img[0])):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                img[y][x] = colour


def gradient(img, top, bottom):
    h = len(img)
    for y in range(h):
        t = y / max(1, h - 1)
        c = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        for x in range(len(img[0])):
            img[y][x] = c


def printer(img, x, y, scale):
    s = scale
    dark, body, light = (50, 55, 65), (90, 100, 115), (235, 235, 235)
    rect(img, x + 6 * s, y, x + 34 * s, y + 12 * s, light)                 # paper roll cover
    rect(img, x, y + 10 * s, x + 40 * s, y + 34 * s, dark)                 # housing
    rect(img, x + s, y + 11 * s, x + 39 * s, y + 33 * s, body)
    rect(img, x + 4 * s, y + 14 * s, x + 36 * s, y + 16 * s, dark)         # paper exit
    rect(img, x + 30 * s, y + 27 * s, x + 34 * s, y + 30 * s, (80, 200, 90))  # power lamp
    rect(img, x + 8 * s, y - 26 * s, x + 32 * s, y + 15 * s, (250, 250, 250))  # receipt
    for i in range(6):
        w = 18 if i % 2 == 0 else 12
        rect(img, x + 11 * s, y - 22 * s + i * 6 * s, x + (11 + w) * s, y - 21 * s + i * 6 * s, (150, 150, 150))


def cd(img, cx, cy, r):
    disc(img, cx, cy, r, (200, 205, 215))
    disc(img, cx, cy, r * 0.85, (170, 190, 230))
    disc(img, cx, cy, r * 0.3, (230, 230, 235))
    disc(img, cx, cy, r * 0.12, (255, 255, 255))


def write_bmp(path, img):
    h, w = len(img), len(img[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(img):
        line = bytearray()
        for (r, g, b) in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - w * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main(folder):
    start = canvas(120, 150, (0, 0, 0))
    gradient(start, (40, 80, 150), (150, 190, 235))
    printer(start, 20, 80, 2)
    write_bmp(f"{folder}/start.bmp", start)

    wizard = canvas(100, 200, (0, 0, 0))
    gradient(wizard, (30, 70, 140), (120, 170, 230))
    cd(wizard, 50, 55, 32)
    printer(wizard, 30, 150, 1)
    rect(wizard, 0, 196, 100, 200, (20, 40, 90))
    write_bmp(f"{folder}/wizard.bmp", wizard)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
