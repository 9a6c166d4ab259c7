#!/usr/bin/env python3
"""Draws the driver's pictures as bitmaps beside this script.

The Custom paper page's paper kinds: a paper strip with labels and gaps, black marks or holes,
and a red line where printing starts (moved by the layout offset).

The Paper page's previews: the document on the paper strip as it comes out of the printer,
turned for landscape and upside-down printing; the paper feed choice trims the blank paper at
the end (1) or at both ends (2); an output size prints the document reduced on a narrower
paper; printers that adjust the print position show its two arrows.

Run it again after changing a picture."""
import os

from raster import Image

BACK, PAPER, EDGE, INK, MARK, START = (236, 236, 236), (255, 255, 255), (120, 120, 120), \
    (60, 60, 60), (0, 0, 0), (210, 30, 30)
HERE = os.path.dirname(os.path.abspath(__file__))

# Paper kinds, 120 x 80.
KIND_W, KIND_H = 120, 80


def kind_strip():
    img = Image(KIND_W, KIND_H, BACK)
    img.rect(35, 0, 85, KIND_H, PAPER)
    img.rect(35, 0, 36, KIND_H, EDGE)
    img.rect(84, 0, 85, KIND_H, EDGE)
    return img


def text_lines(img, top, left=42, width=36):
    for i in range(3):
        img.rect(left, top + i * 5, left + width - i * 8, top + i * 5 + 2, INK)


def printed_from(img, top):
    """The start line and the first lines printed below it."""
    img.dashes(28, 92, top, START)
    text_lines(img, top + 6)
    return img


def receipt():
    img = kind_strip()
    for top in (8, 30, 52):
        text_lines(img, top)
    img.rect(35, 74, 85, 75, EDGE)  # the cut
    return img


def labels(offset):
    img = Image(KIND_W, KIND_H, BACK)
    img.rect(35, 0, 85, KIND_H, (225, 225, 200))  # the backing
    for top in (-20, 10, 40, 70):
        img.rect(38, top, 82, top + 26, PAPER)
        img.frame(38, top, 82, top + 26, EDGE)
    return printed_from(img, 10 + offset)


def marks(offset):
    img = kind_strip()
    for top in (6, 46):
        img.rect(36, top, 46, top + 6, MARK)
    return printed_from(img, 12 + offset)


def holes(offset):
    img = kind_strip()
    for cy in (9, 49):
        for y in range(cy - 3, cy + 4):
            for x in range(57, 64):
                if (x - 60) ** 2 + (y - cy) ** 2 <= 9:
                    img.pixels[y][x] = BACK
    return printed_from(img, 12 + offset)


KINDS = {
    "kind0.bmp": receipt,
    "kind1-offset-none.bmp": lambda: labels(0), "kind1-offset-forward.bmp": lambda: labels(8),
    "kind1-offset-back.bmp": lambda: labels(-8),
    "kind2-offset-none.bmp": lambda: marks(0), "kind2-offset.bmp": lambda: marks(10),
    "kind3-offset-none.bmp": lambda: holes(0), "kind3-offset.bmp": lambda: holes(10),
}

# Previews, 96 x 132: room above and below the strip for the kind's name and the reduction.
PREVIEW_W, PREVIEW_H, STRIP_TOP, STRIP_BOTTOM = 96, 132, 16, 118
TITLE, ARROW, SHRINK = (40, 70, 150), (210, 30, 30), (30, 130, 60)


def document(landscape):
    """The printed document upright: a title bar, lines of text and a mark at its top."""
    width, height = (52, 38) if landscape else (38, 52)
    img = Image(width, height, PAPER)
    img.rect(width // 2 - 3, 0, width // 2 + 3, 2, INK)  # the top mark
    img.rect(width // 2 - 1, 2, width // 2 + 1, 4, INK)
    img.rect(3, 6, width - 3, 11, TITLE)
    for i, top in enumerate(range(15, height - 2, 5)):
        img.rect(3, top, width - 3 - (i % 3) * 6, top + 2, INK)
    return img


def arrow_right(img, x0, x1, y):
    img.rect(x0, y, x1, y + 1, ARROW)
    for i in range(1, 4):
        img.rect(x1 - i, y - i, x1 - i + 1, y + i + 1, ARROW)


def arrow_down(img, x, y0, y1):
    img.rect(x, y0, x + 1, y1, ARROW)
    for i in range(1, 4):
        img.rect(x - i, y1 - i, x + i + 1, y1 - i + 1, ARROW)


def shrink_mark(img, x, y):
    """A diagonal arrow pointing into the reduced document."""
    for i in range(9):
        img.rect(x + 8 - i, y + 8 - i, x + 9 - i, y + 9 - i, SHRINK)
    img.rect(x, y, x + 5, y + 1, SHRINK)
    img.rect(x, y, x + 1, y + 5, SHRINK)


def preview(landscape, upside_down, feed, output_size, adjustment):
    """`feed` is the paper feed choice: 1 trims the end, 2 both ends, other values neither."""
    img = Image(PREVIEW_W, PREVIEW_H, BACK)
    content = document(landscape).turned((1 if landscape else 0) + (2 if upside_down else 0))
    strip_width = 54
    if output_size:
        strip_width = 40
        content = content.scaled(3, 4)
    lead = 3 if feed == 2 else 10
    tail = 3 if feed in (1, 2) else 28
    left = (PREVIEW_W - strip_width) // 2
    top = STRIP_TOP
    bottom = min(STRIP_BOTTOM, top + lead + content.height + tail)
    img.rect(left, top, left + strip_width, bottom, PAPER)
    img.rect(left, top, left + 1, bottom, EDGE)
    img.rect(left + strip_width - 1, top, left + strip_width, bottom, EDGE)
    img.rect(left, top, left + strip_width, top + 1, EDGE)
    img.dashes(left - 4, left + strip_width + 4, bottom, EDGE)  # the cut
    x = left + (strip_width - content.width) // 2
    img.paste(content, x, top + lead)
    if output_size:
        shrink_mark(img, x + content.width - 4, top + lead + content.height - 4)
    if adjustment:  # the horizontal and vertical adjustment, from the document's corner
        arrow_right(img, x, x + 16, top + lead - 5)
        arrow_down(img, x - 5, top + lead, top + lead + 16)
    return img


# The preview bitmaps by resource id: landscape, upside down, paper feed, output size, and
# whether the print position is adjustable.
PREVIEWS = {}
for landscape, upside_down, ids in ((True, True, ((110, 227), (155, 225), (170, 226), (111, 228))),
                                    (True, False, ((108, 219), (14, 217), (105, 218), (109, 220))),
                                    (False, True, ((113, 223), (156, 221), (171, 222), (114, 224))),
                                    (False, False, ((9, 215), (15, 213), (107, 214), (112, 216)))):
    for (feed, output_size), pair in zip(((1, False), (0, False), (2, False), (0, True)), ids):
        for adjustment, number in zip((False, True), pair):
            PREVIEWS["preview%d.bmp" % number] = (landscape, upside_down, feed, output_size,
                                                  adjustment)

if __name__ == "__main__":
    for file, draw in KINDS.items():
        draw().save(os.path.join(HERE, file))
    for file, state in PREVIEWS.items():
        preview(*state).save(os.path.join(HERE, file))
