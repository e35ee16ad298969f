#!/usr/bin/env python3
"""Writes images/logo.png, the small picture of the sample page (a clock face on an orange tile)."""
import struct
import zlib

W, H = 48, 32


def pixel(x, y):
    cx, cy = W / 2, H / 2
    d2 = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
    if d2 <= 12 ** 2:
        # Hands at twelve and three o'clock.
        if (abs(x + 0.5 - cx) < 1.5 and cy - 10 <= y + 0.5 <= cy) or (
            abs(y + 0.5 - cy) < 1.5 and cx <= x + 0.5 <= cx + 8
        ):
            return (30, 60, 110)
        return (255, 255, 240) if d2 <= 10.5 ** 2 else (30, 60, 110)
    return (240, 140, 20)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


rows = b"".join(b"\x00" + bytes(c for x in range(W) for c in pixel(x, y)) for y in range(H))
png = (
    b"\x89PNG\r\n\x1a\n"
    + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    + chunk(b"IDAT", zlib.compress(rows, 9))
    + chunk(b"IEND", b"")
)
with open(__file__.rsplit("/", 1)[0] + "/images/logo.png", "wb") as out:
    out.write(png)
