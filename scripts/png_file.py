"""What the picture scripts share: PNG bytes from rows of RGBA pixels, and colours from hex text."""
import struct
import zlib


def png_bytes(width, height, pixels):
    """An 8-bit RGBA PNG of `height` rows, each a list of `width` (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def colour(text, alpha=255):
    """"#rrggbb" (the "#" may be left out) as an (r, g, b, a) tuple."""
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)
