#!/usr/bin/env python3
"""Draws the program's 16 x 16 icons into assets/images/ (plain Python, no libraries).

The file names are the ones the image list loads in index order (platform/gui/ImageList.cpp).
Run it again after changing a picture: python3 scripts/make-icons.py
"""
import math
import os

from png_file import colour, png_bytes

SIZE = 16


class Icon:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def fill(self, left, top, right, bottom, c):
        """Fills left..right, top..bottom (inclusive)."""
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.dot(x, y, c)

    def frame(self, left, top, right, bottom, c):
        for x in range(left, right + 1):
            self.dot(x, top, c)
            self.dot(x, bottom, c)
        for y in range(top, bottom + 1):
            self.dot(left, y, c)
            self.dot(right, y, c)

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def disc(self, cx, cy, r, c, ring=None):
        for y in range(SIZE):
            for x in range(SIZE):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= r:
                    self.dot(x, y, ring if ring and d > r - 1.1 else c)

    def polygon(self, points, c):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(points, x + 0.5, y + 0.5):
                    self.dot(x, y, c)


def inside(points, x, y):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


WHITE = colour("ffffff")
OUTLINE = colour("5a6270")
FOLDER = colour("f2c94c")
FOLDER_DARK = colour("b7892a")
FOLDER_LIGHT = colour("f9e08f")
GREEN = colour("2e9d4f")
RED = colour("d9453b")
BLUE = colour("2f6fd1")
GREY = colour("9aa0a8")
PAPER_LINE = colour("b8c0cc")
YELLOW = colour("f7c531")


def folder_closed():
    i = Icon()
    i.fill(1, 3, 6, 4, FOLDER_DARK)
    i.fill(1, 5, 14, 13, FOLDER)
    i.frame(1, 5, 14, 13, FOLDER_DARK)
    i.fill(2, 6, 13, 6, FOLDER_LIGHT)
    return i


def folder_open():
    i = Icon()
    i.fill(1, 3, 6, 4, FOLDER_DARK)
    i.fill(1, 5, 13, 13, FOLDER)
    i.frame(1, 5, 13, 13, FOLDER_DARK)
    i.polygon([(3, 8), (16, 8), (13, 14), (0, 14)], FOLDER_LIGHT)
    i.line(3, 8, 15, 8, FOLDER_DARK)
    i.line(0, 13, 3, 8, FOLDER_DARK)
    i.line(15, 8, 13, 13, FOLDER_DARK)
    i.line(1, 13, 13, 13, FOLDER_DARK)
    return i


def clock(rim):
    i = Icon()
    i.disc(8, 8, 7.5, WHITE, ring=rim)
    i.line(7, 7, 7, 3, OUTLINE)
    i.line(7, 7, 11, 7, OUTLINE)
    for x, y in [(7, 1), (14, 7), (7, 14), (1, 7)]:
        i.dot(x, y, OUTLINE)
    return i


def sign(plus, c):
    i = Icon()
    i.disc(8, 8, 7, c)
    i.fill(4, 7, 11, 8, WHITE)
    if plus:
        i.fill(7, 4, 8, 11, WHITE)
    return i


def arrow(left):
    i = Icon()
    points = [(1, 8), (8, 1), (8, 5), (15, 5), (15, 11), (8, 11), (8, 15)]
    if not left:
        points = [(16 - x, y) for x, y in points]
    i.polygon(points, BLUE)
    return i


def document(rays=False):
    i = Icon()
    left, right = (3, 12) if not rays else (4, 12)
    i.polygon([(left, 1), (right - 3, 1), (right + 1, 5), (right + 1, 15), (left, 15)], WHITE)
    i.line(left, 1, right - 3, 1, OUTLINE)
    i.line(right - 3, 1, right, 4, OUTLINE)
    i.line(right, 4, right, 14, OUTLINE)
    i.line(left, 14, right, 14, OUTLINE)
    i.line(left, 1, left, 14, OUTLINE)
    i.line(right - 3, 1, right - 3, 4, OUTLINE)
    i.line(right - 3, 4, right, 4, OUTLINE)
    for y in (6, 8, 10, 12):
        i.line(left + 2, y, right - 2, y, PAPER_LINE)
    if rays:
        for x0, y0, x1, y1 in [(0, 0, 2, 2), (0, 6, 2, 6), (0, 12, 2, 10), (14, 0, 14, 1)]:
            i.line(x0, y0, x1, y1, YELLOW)
    return i


def calendar():
    i = Icon()
    i.fill(1, 2, 14, 14, WHITE)
    i.fill(1, 2, 14, 5, RED)
    i.frame(1, 2, 14, 14, OUTLINE)
    i.fill(4, 1, 4, 3, OUTLINE)
    i.fill(11, 1, 11, 3, OUTLINE)
    for y in (8, 11):
        for x in (3, 6, 9, 12):
            i.fill(x, y, x + 1, y + 1, GREY)
    return i


def person():
    i = Icon()
    i.disc(8, 5, 3.5, colour("e0a878"), ring=colour("9a6a42"))
    i.polygon([(2, 16), (3, 11), (6, 9), (10, 9), (13, 11), (14, 16)], BLUE)
    return i


def chart():
    i = Icon()
    i.fill(2, 9, 4, 14, GREEN)
    i.fill(6, 4, 8, 14, BLUE)
    i.fill(10, 7, 12, 14, RED)
    i.line(1, 15, 14, 15, OUTLINE)
    return i


def check_box(ticked):
    i = Icon()
    i.fill(2, 2, 13, 13, WHITE)
    i.frame(2, 2, 13, 13, OUTLINE)
    if ticked:
        for dx in (0, 1):
            i.line(4 + dx, 8, 6 + dx, 10, GREEN)
            i.line(6 + dx, 10, 11 + dx, 4, GREEN)
    return i


def task():
    i = Icon()
    i.fill(2, 2, 13, 15, colour("fff6d5"))
    i.frame(2, 2, 13, 15, OUTLINE)
    i.fill(5, 1, 10, 3, GREY)
    for y in (6, 9, 12):
        i.fill(4, y, 5, y + 1, GREEN)
        i.line(7, y, 11, y, PAPER_LINE)
    return i


def warning():
    i = Icon()
    i.polygon([(8, 0), (16, 15), (0, 15)], YELLOW)
    i.line(8, 1, 15, 14, FOLDER_DARK)
    i.line(8, 1, 1, 14, FOLDER_DARK)
    i.line(1, 14, 15, 14, FOLDER_DARK)
    i.fill(7, 5, 8, 10, colour("333333"))
    i.fill(7, 12, 8, 13, colour("333333"))
    return i


def star():
    i = Icon()
    points = []
    for k in range(10):
        r = 7.5 if k % 2 == 0 else 3.2
        a = -math.pi / 2 + k * math.pi / 5
        points.append((8 + r * math.cos(a), 8.5 + r * math.sin(a)))
    i.polygon(points, YELLOW)
    return i


def globe():
    i = Icon()
    i.disc(8, 8, 7.5, colour("7fb3ef"), ring=BLUE)
    i.line(1, 8, 14, 8, BLUE)
    i.line(8, 1, 8, 14, BLUE)
    for y in range(SIZE):
        for x in range(SIZE):
            if abs(math.hypot((x + 0.5 - 8) * 2, y + 0.5 - 8) - 7) < 0.6 and abs(x + 0.5 - 8) < 7:
                i.dot(x, y, BLUE)
    return i


def funnel():
    i = Icon()
    i.polygon([(1, 2), (15, 2), (9.5, 8.5), (9.5, 14), (6.5, 15.5), (6.5, 8.5)], colour("7fb3ef"))
    i.line(1, 2, 14, 2, BLUE)
    i.line(1, 2, 6, 8, BLUE)
    i.line(14, 2, 9, 8, BLUE)
    i.line(6, 8, 6, 15, BLUE)
    i.line(9, 8, 9, 14, BLUE)
    i.line(6, 15, 9, 14, BLUE)
    return i


def disk():
    i = Icon()
    i.fill(1, 1, 14, 14, BLUE)
    i.frame(1, 1, 14, 14, OUTLINE)
    i.fill(4, 2, 11, 6, WHITE)
    i.fill(9, 3, 10, 5, OUTLINE)
    i.fill(3, 9, 12, 14, colour("dfe6f2"))
    i.line(5, 11, 10, 11, GREY)
    return i


def printer():
    i = Icon()
    i.fill(4, 1, 11, 5, WHITE)
    i.frame(4, 1, 11, 5, OUTLINE)
    i.fill(1, 5, 14, 11, GREY)
    i.frame(1, 5, 14, 11, OUTLINE)
    i.dot(12, 7, GREEN)
    i.fill(4, 9, 11, 15, WHITE)
    i.frame(4, 9, 11, 15, OUTLINE)
    i.line(6, 11, 9, 11, PAPER_LINE)
    i.line(6, 13, 9, 13, PAPER_LINE)
    return i


ICONS = [
    ("00-folder-closed.png", folder_closed),
    ("01-clock.png", lambda: clock(GREEN)),
    ("02-clock-stopped.png", lambda: clock(GREY)),
    ("03-folder-open.png", folder_open),
    ("04-plus.png", lambda: sign(True, GREEN)),
    ("05-minus.png", lambda: sign(False, RED)),
    ("06-arrow-left.png", lambda: arrow(True)),
    ("07-document.png", document),
    ("08-arrow-right.png", lambda: arrow(False)),
    ("09-calendar.png", calendar),
    ("10-person.png", person),
    ("11-chart.png", chart),
    ("12-check-empty.png", lambda: check_box(False)),
    ("13-check-ticked.png", lambda: check_box(True)),
    ("14-task.png", task),
    ("15-warning.png", warning),
    ("16-star.png", star),
    ("17-globe.png", globe),
    ("18-document-rays.png", lambda: document(rays=True)),
    ("19-filter.png", funnel),
    ("20-disk.png", disk),
    ("21-printer.png", printer),
]


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "images")
    os.makedirs(folder, exist_ok=True)
    for name, draw in ICONS:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png_bytes(SIZE, SIZE, draw().px))


if __name__ == "__main__":
    main()
