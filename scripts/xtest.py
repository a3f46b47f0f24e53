#!/usr/bin/env python3
"""Key presses and screenshots on the X display in DISPLAY, through the XTest
extension (libX11 and libXtst, no other tools):
    xtest.py key NAME...   press and release each key (X keysym names)
    xtest.py click X Y     click the left mouse button at screen pixel X, Y
    xtest.py shot FILE     save the root window as a PNG
"""
import ctypes
import struct
import sys
import time
import zlib

HOLD_SECONDS = 0.15
AFTER_KEY_SECONDS = 0.8
ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]


def press(display, name):
    xtst = ctypes.CDLL("libXtst.so.6")
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]
    keysym = x11.XStringToKeysym(name.encode())
    if keysym == 0:
        sys.exit("unknown key: " + name)
    code = x11.XKeysymToKeycode(display, keysym)
    for down in (1, 0):
        xtst.XTestFakeKeyEvent(display, code, down, 0)
        x11.XFlush(display)
        time.sleep(HOLD_SECONDS if down else AFTER_KEY_SECONDS)


def click(display, x, y):
    xtst = ctypes.CDLL("libXtst.so.6")
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                          ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                          ctypes.c_ulong]
    xtst.XTestFakeMotionEvent(display, 0, x, y, 0)
    x11.XFlush(display)
    time.sleep(HOLD_SECONDS)
    for down in (1, 0):
        xtst.XTestFakeButtonEvent(display, 1, down, 0)
        x11.XFlush(display)
        time.sleep(HOLD_SECONDS if down else AFTER_KEY_SECONDS)


def png_chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def shot(display, path):
    width = x11.XDisplayWidth(display, 0)
    height = x11.XDisplayHeight(display, 0)
    image = x11.XGetImage(display, x11.XDefaultRootWindow(display), 0, 0, width, height,
                          ALL_PLANES, Z_PIXMAP).contents
    if image.bits_per_pixel != 32:
        sys.exit("only 32-bit screens are saved")
    data = ctypes.string_at(image.data, image.bytes_per_line * height)
    rows = bytearray()
    for y in range(height):
        line = data[y * image.bytes_per_line:y * image.bytes_per_line + width * 4]
        rows.append(0)
        for x in range(0, width * 4, 4):
            rows += bytes((line[x + 2], line[x + 1], line[x]))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(png_chunk(b"IDAT", zlib.compress(bytes(rows))))
        f.write(png_chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("key", "click", "shot"):
        sys.exit(__doc__)
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    if sys.argv[1] == "key":
        for name in sys.argv[2:]:
            press(display, name)
    elif sys.argv[1] == "click":
        if len(sys.argv) != 4:
            sys.exit(__doc__)
        click(display, int(sys.argv[2]), int(sys.argv[3]))
    else:
        shot(display, sys.argv[2])


main()
