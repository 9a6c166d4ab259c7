"""A small raster for the driver's pictures: filled and framed rectangles, pasting, quarter
turns and scaling, saved as an 8-bit indexed bitmap file."""
import struct


class Image:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = [[colour] * width for _ in range(height)]

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            row = self.pixels[y]
            for x in range(max(0, x0), min(self.width, x1)):
                row[x] = colour

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0 + 1, colour)
        self.rect(x0, y1 - 1, x1, y1, colour)
        self.rect(x0, y0, x0 + 1, y1, colour)
        self.rect(x1 - 1, y0, x1, y1, colour)

    def dashes(self, x0, x1, y, colour, step=4):
        for x in range(x0, x1, step):
            self.rect(x, y, x + step // 2, y + 1, colour)

    def paste(self, other, left, top):
        for y in range(other.height):
            for x in range(other.width):
                if 0 <= top + y < self.height and 0 <= left + x < self.width:
                    self.pixels[top + y][left + x] = other.pixels[y][x]

    def turned(self, quarters):
        """The image turned clockwise by `quarters` quarter turns."""
        image = self
        for _ in range(quarters % 4):
            turned = Image(image.height, image.width, None)
            for y in range(image.height):
                for x in range(image.width):
                    turned.pixels[x][image.height - 1 - y] = image.pixels[y][x]
            image = turned
        return image

    def scaled(self, numerator, denominator):
        width = self.width * numerator // denominator
        height = self.height * numerator // denominator
        scaled = Image(width, height, None)
        for y in range(height):
            for x in range(width):
                scaled.pixels[y][x] = self.pixels[y * denominator // numerator][
                    x * denominator // numerator]
        return scaled

    def save(self, path):
        palette = sorted({p for row in self.pixels for p in row})
        index = {colour: i for i, colour in enumerate(palette)}
        stride = (self.width + 3) & ~3
        rows = b"".join(bytes(index[p] for p in row).ljust(stride, b"\0")
                        for row in reversed(self.pixels))
        colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
        offset = 54 + len(colours)
        header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 8, 0, len(rows),
                           2835, 2835, len(palette), 0)
        with open(path, "wb") as out:
            out.write(header + info + colours + rows)
