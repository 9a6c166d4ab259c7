#!/usr/bin/env python3
"""Draws the Custom paper page's pictures of the paper kinds as 24-bit bitmaps beside this
script: a paper strip with labels and gaps, black marks or holes, and a red line where
printing starts (moved by the layout offset). Run it again after changing a picture."""
import os
import struct

W, H = 120, 80
BACK, PAPER, EDGE, INK, MARK, START = (236, 236, 236), (255, 255, 255), (120, 120, 120), \
    (60, 60, 60), (0, 0, 0), (210, 30, 30)


def canvas():
    return [[BACK] * W for _ in range(H)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(H, y1)):
        for x in range(max(0, x0), min(W, x1)):
            img[y][x] = colour


def frame(img, x0, y0, x1, y1, colour):
    rect(img, x0, y0, x1, y0 + 1, colour)
    rect(img, x0, y1 - 1, x1, y1, colour)
    rect(img, x0, y0, x0 + 1, y1, colour)
    rect(img, x1 - 1, y0, x1, y1, colour)


def strip(img):
    rect(img, 35, 0, 85, H, PAPER)
    rect(img, 35, 0, 36, H, EDGE)
    rect(img, 84, 0, 85, H, EDGE)


def text_lines(img, top):
    for i in range(3):
        rect(img, 42, top + i * 5, 78 - i * 8, top + i * 5 + 2, INK)


def start_line(img, y):
    for x in range(28, 92, 4):
        rect(img, x, y, x + 2, y + 1, START)


def receipt():
    img = canvas()
    strip(img)
    for top in (8, 30, 52):
        text_lines(img, top)
    rect(img, 35, 74, 85, 75, EDGE)  # the cut
    return img


def labels(offset):
    img = canvas()
    rect(img, 35, 0, 85, H, (225, 225, 200))  # the backing
    for top in (-20, 10, 40, 70):
        rect(img, 38, top, 82, top + 26, PAPER)
        frame(img, 38, top, 82, top + 26, EDGE)
    start_line(img, 10 + offset)
    text_lines(img, 16 + offset)
    return img


def marks(offset):
    img = canvas()
    strip(img)
    for top in (6, 46):
        rect(img, 36, top, 46, top + 6, MARK)
    start_line(img, 12 + offset)
    text_lines(img, 18 + offset)
    return img


def holes(offset):
    img = canvas()
    strip(img)
    for cy in (9, 49):
        for y in range(cy - 3, cy + 4):
            for x in range(57, 64):
                if (x - 60) ** 2 + (y - cy) ** 2 <= 9:
                    img[y][x] = BACK
    start_line(img, 12 + offset)
    text_lines(img, 18 + offset)
    return img


def save(img, name):
    stride = (W * 3 + 3) & ~3
    rows = b"".join(bytes(c for p in row for c in (p[2], p[1], p[0])).ljust(stride, b"\0")
                    for row in reversed(img))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "wb") as out:
        out.write(header + info + rows)


PICTURES = {
    "kind0.bmp": receipt(),
    "kind1-offset-none.bmp": labels(0), "kind1-offset-forward.bmp": labels(8),
    "kind1-offset-back.bmp": labels(-8),
    "kind2-offset-none.bmp": marks(0), "kind2-offset.bmp": marks(10),
    "kind3-offset-none.bmp": holes(0), "kind3-offset.bmp": holes(10),
}

if __name__ == "__main__":
    for file, picture in PICTURES.items():
        save(picture, file)
