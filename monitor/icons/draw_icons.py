#!/usr/bin/env python3
"""Draws the monitoring programs' icons (32 x 32 and 16 x 16, 32-bit) into .ico files."""
import struct
import sys

SIZE = 32


def blank():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            img[y][x] = colour


def disc(img, cx, cy, r, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                img[y][x] = colour


def printer(img, body):
    dark = (60, 60, 60, 255)
    rect(img, 8, 3, 24, 11, (250, 250, 250, 255))  # paper
    rect(img, 3, 10, 29, 23, dark)
    rect(img, 4, 11, 28, 22, body)
    rect(img, 8, 20, 24, 29, (250, 250, 250, 255))  # receipt
    for y in (23, 25, 27):
        rect(img, 10, y, 22, y + 1, (150, 150, 150, 255))


def badge(img, colour, mark):
    disc(img, 23, 23, 8.5, (255, 255, 255, 255))
    disc(img, 23, 23, 7.5, colour)
    white = (255, 255, 255, 255)
    if mark == "!":
        rect(img, 22, 17, 24, 25, white)
        rect(img, 22, 26, 24, 28, white)
    elif mark == "i":
        rect(img, 22, 18, 24, 20, white)
        rect(img, 22, 21, 24, 28, white)
    elif mark == "ok":
        for i in range(6):
            rect(img, 18 + i, 22 + i // 2, 20 + i, 24 + i // 2, white)
        for i in range(6):
            rect(img, 23 + i, 25 - i, 25 + i, 27 - i, white)
    elif mark == "x":
        for i in range(9):
            rect(img, 19 + i, 19 + i, 21 + i, 21 + i, white)
            rect(img, 19 + i, 27 - i, 21 + i, 29 - i, white)


def icon(body, colour, mark):
    img = blank()
    printer(img, body)
    if colour:
        badge(img, colour, mark)
    return img


def helper(pressed):
    img = blank()
    disc(img, 16, 16, 14, (40, 70, 120, 255))
    disc(img, 16, 16, 9, (250, 250, 250, 255) if not pressed else (200, 220, 250, 255))
    disc(img, 16, 16, 6, (40, 70, 120, 255))
    rect(img, 15, 4, 17, 15, (250, 250, 250, 255))
    return img


def shrink(img):
    out = []
    for y in range(0, SIZE, 2):
        row = []
        for x in range(0, SIZE, 2):
            px = [img[y + dy][x + dx] for dy in (0, 1) for dx in (0, 1)]
            a = sum(p[3] for p in px)
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(sum(p[i] * p[3] for p in px) // a for i in range(3)) + (a // 4,))
        out.append(row)
    return out


def dib(img):
    n = len(img)
    header = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(struct.pack("BBBB", p[2], p[1], p[0], p[3]) for row in reversed(img) for p in row)
    mask_row = ((n + 31) // 32) * 4
    mask = b"".join(
        bytes(
            sum(0x80 >> b for b in range(8) if x * 8 + b < n and row[x * 8 + b][3] == 0)
            for x in range(mask_row)
        )
        for row in reversed(img)
    )
    return header + pixels + mask


def write_ico(path, img):
    images = [img, shrink(img)]
    data = [dib(i) for i in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for i, d in zip(images, data):
        out += struct.pack("<BBBBHHII", len(i), len(i), 0, 0, 1, 32, len(d), offset)
        offset += len(d)
    with open(path, "wb") as f:
        f.write(out + b"".join(data))


ICONS = {
    "online.ico": icon((210, 210, 215, 255), (40, 160, 60, 255), "ok"),
    "information.ico": icon((210, 210, 215, 255), (40, 110, 200, 255), "i"),
    "printer_error.ico": icon((210, 210, 215, 255), (235, 150, 20, 255), "!"),
    "fault.ico": icon((210, 210, 215, 255), (210, 40, 40, 255), "x"),
    "hardware_error.ico": icon((160, 60, 60, 255), (150, 20, 20, 255), "!"),
    "helper.ico": helper(False),
    "helper_small.ico": helper(True),
}

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, img in ICONS.items():
        write_ico(f"{folder}/{name}", img)
