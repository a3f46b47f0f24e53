"""Writes the PNG fixtures of the graphics tests (python3 generate_png.py)."""
import struct
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(name, width, height, colour_type, depth, rows, extra=b"", image_data=True):
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra
    if image_data:
        data += chunk(b"IDAT", zlib.compress(raw))
    data += chunk(b"IEND", b"")
    with open(name, "wb") as out:
        out.write(data)


png("rgb8.png", 3, 2, 2, 8, [bytes([255, 0, 0, 0, 255, 0, 0, 0, 255]),
                             bytes([10, 20, 30, 40, 50, 60, 70, 80, 90])])
png("rgb16.png", 1, 1, 2, 16, [bytes([0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC])])
png("rgba8.png", 1, 1, 6, 8, [bytes([10, 20, 30, 40])])
png("grey8.png", 2, 1, 0, 8, [bytes([0, 200])])
png("greyalpha8.png", 1, 1, 4, 8, [bytes([77, 128])])
png("palette.png", 2, 1, 3, 8, [bytes([1, 0])],
    extra=chunk(b"PLTE", bytes([1, 2, 3, 250, 150, 50])) + chunk(b"tRNS", bytes([255, 0])))
# Headers only: sizes beyond 16 bits and beyond the firmware heap.
png("wide70000.png", 70000, 1, 2, 8, [], image_data=False)
png("huge5000.png", 5000, 5000, 6, 8, [], image_data=False)
