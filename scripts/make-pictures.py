#!/usr/bin/env python3
"""Draws the larger pictures of the tip window, the about box and the tip pages (plain Python).

Shapes are drawn at four times the size and averaged down, so their edges are smooth.
Run it again after changing a picture: python3 scripts/make-pictures.py
"""
import math
import os

from png_file import colour, png_bytes

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
SCALE = 4


class Picture:
    """A picture drawn in shapes; coordinates are in output pixels (fractions allowed)."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.big = [[background] * (width * SCALE) for _ in range(height * SCALE)]

    def _cover(self, test, c):
        for y in range(self.height * SCALE):
            for x in range(self.width * SCALE):
                if test((x + 0.5) / SCALE, (y + 0.5) / SCALE):
                    self.big[y][x] = c

    def rect(self, left, top, right, bottom, c):
        self._cover(lambda x, y: left <= x < right and top <= y < bottom, c)

    def disc(self, cx, cy, r, c):
        self._cover(lambda x, y: math.hypot(x - cx, y - cy) <= r, c)

    def ring(self, cx, cy, r, width, c):
        self._cover(lambda x, y: r - width <= math.hypot(x - cx, y - cy) <= r, c)

    def line(self, x0, y0, x1, y1, width, c):
        length = math.hypot(x1 - x0, y1 - y0)

        def near(x, y):
            t = max(0, min(1, ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / (length * length)))
            return math.hypot(x - (x0 + t * (x1 - x0)), y - (y0 + t * (y1 - y0))) <= width / 2
        self._cover(near, c)

    def triangle(self, points, c):
        def test(x, y):
            signs = []
            for i in range(3):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % 3]
                signs.append((x1 - x0) * (y - y0) - (y1 - y0) * (x - x0) >= 0)
            return all(signs) or not any(signs)
        self._cover(test, c)

    def rounded(self, left, top, right, bottom, r, c):
        def test(x, y):
            if not (left <= x < right and top <= y < bottom):
                return False
            cx = min(max(x, left + r), right - r)
            cy = min(max(y, top + r), bottom - r)
            return math.hypot(x - cx, y - cy) <= r
        self._cover(test, c)

    def save(self, path):
        rows = []
        for y in range(self.height):
            row = []
            for x in range(self.width):
                total = [0, 0, 0, 0]
                for dy in range(SCALE):
                    for dx in range(SCALE):
                        r, g, b, a = self.big[y * SCALE + dy][x * SCALE + dx]
                        total[0] += r * a
                        total[1] += g * a
                        total[2] += b * a
                        total[3] += a
                alpha = total[3]
                if alpha == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append((total[0] // alpha, total[1] // alpha, total[2] // alpha,
                                alpha // (SCALE * SCALE)))
            rows.append(row)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(png_bytes(self.width, self.height, rows))


def light_bulb():
    p = Picture(32, 40)
    glass, glow = colour("fff3a0"), colour("ffd23c")
    p.disc(16, 14, 11, glow)
    p.disc(16, 14, 9, glass)
    p.rect(11.5, 20, 20.5, 28, glow)
    p.rect(12.5, 20, 19.5, 27, glass)
    p.line(13, 16, 16, 22, 1.2, colour("c08a00"))
    p.line(19, 16, 16, 22, 1.2, colour("c08a00"))
    for top in (28, 31, 34):
        p.rounded(11, top, 21, top + 2.6, 1.2, colour("8c96a0"))
    p.rect(14, 36.5, 18, 38.5, colour("5a6470"))
    for angle in (-60, -30, 0, 30, 60):
        a = math.radians(angle - 90)
        p.line(16 + 13.5 * math.cos(a), 14 + 13.5 * math.sin(a),
               16 + 15.5 * math.cos(a), 14 + 15.5 * math.sin(a), 1.4, colour("ffffff"))
    return p


def clock(size):
    p = Picture(size, size)
    c = size / 2
    p.disc(c, c, c - 1, colour("1e6eb4"))
    p.disc(c, c, c - 4, colour("ffffff"))
    for hour in range(12):
        a = math.radians(hour * 30)
        inner = c - 9 if hour % 3 == 0 else c - 7
        p.line(c + inner * math.sin(a), c - inner * math.cos(a),
               c + (c - 5.5) * math.sin(a), c - (c - 5.5) * math.cos(a), 1.5, colour("1e6eb4"))
    p.line(c, c, c + (c - 14) * math.sin(math.radians(300)),
           c - (c - 14) * math.cos(math.radians(300)), 3, colour("283240"))
    p.line(c, c, c + (c - 9) * math.sin(math.radians(60)),
           c - (c - 9) * math.cos(math.radians(60)), 2, colour("283240"))
    p.disc(c, c, 2.5, colour("e05030"))
    return p


def category_tree():
    """A small category tree: a folder with three entries below it."""
    p = Picture(150, 80, colour("ffffff"))
    folder, ink = colour("f0b43c"), colour("50606e")
    p.rounded(6, 6, 30, 24, 2, folder)
    p.rounded(6, 3, 16, 9, 1.5, folder)
    p.rect(40, 11, 110, 17, colour("6e7c8a"))
    for row in range(3):
        y = 32 + row * 16
        p.line(17, 24, 17, y + 7, 1.2, ink)
        p.line(17, y + 7, 26, y + 7, 1.2, ink)
        p.rounded(28, y, 44, y + 13, 2, colour("f5d080"))
        p.rect(52, y + 4, 52 + (70, 50, 60)[row], y + 10, colour("9aa6b2"))
    return p


def start_button():
    """The Start button with a clock beside it."""
    p = Picture(150, 44, colour("ffffff"))
    p.rounded(4, 6, 86, 38, 5, colour("7a8896"))
    p.rounded(5, 7, 85, 37, 4, colour("e8eef4"))
    p.disc(24, 22, 8, colour("2e9c4e"))
    p.triangle([(21, 17.5), (29, 22), (21, 26.5)], colour("ffffff"))
    p.rect(38, 19, 74, 25, colour("34404c"))
    p.line(92, 22, 104, 22, 2, colour("7a8896"))
    p.line(100, 17, 105, 22, 2, colour("7a8896"))
    p.line(100, 27, 105, 22, 2, colour("7a8896"))
    small = clock(32)
    for y in range(32 * SCALE):
        for x in range(32 * SCALE):
            px = small.big[y][x]
            if px[3]:
                p.big[6 * SCALE + y][112 * SCALE + x] = px
    return p


def main():
    light_bulb().save(os.path.join(ROOT, "images", "tip-bulb.png"))
    clock(48).save(os.path.join(ROOT, "images", "about-clock.png"))
    category_tree().save(os.path.join(ROOT, "tip", "images", "category-tree.png"))
    start_button().save(os.path.join(ROOT, "tip", "images", "start-button.png"))


if __name__ == "__main__":
    main()
