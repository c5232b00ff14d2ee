#!/usr/bin/env python3
"""Checks that a PNG is a real picture: decodes it (8-bit RGB/RGBA, not
interlaced, any filter), then fails unless it is at least 100x100 and its
pixels are not nearly uniform. Prints the size and colour statistics.

With --grab it first writes the X display's root window (DISPLAY) to the PNG,
through libX11 itself, so a running game can be photographed without xwd or
ImageMagick."""

import argparse
import ctypes
import ctypes.util
import os
import struct
import sys
import zlib
from collections import Counter

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {2: 3, 6: 4}  # colour type -> samples per pixel


class PngError(Exception):
    pass


def read_chunks(data):
    if not data.startswith(SIGNATURE):
        raise PngError("not a PNG (bad signature)")
    pos = len(SIGNATURE)
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc_bytes = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or len(crc_bytes) != 4:
            raise PngError("truncated chunk %r" % kind)
        if zlib.crc32(kind + body) & 0xFFFFFFFF != struct.unpack(">I", crc_bytes)[0]:
            raise PngError("bad CRC in chunk %r" % kind)
        yield kind, body
        if kind == b"IEND":
            return
        pos += 12 + length
    raise PngError("no IEND chunk")


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, width, height, bpp):
    stride = width * bpp
    if len(raw) != height * (stride + 1):
        raise PngError("image data is %d bytes, expected %d" % (len(raw), height * (stride + 1)))
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                up_left = previous[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + paeth(left, previous[i], up_left)) & 0xFF
        elif kind != 0:
            raise PngError("unknown filter type %d in row %d" % (kind, y))
        rows.append(line)
        previous = line
    return rows


def decode(path):
    with open(path, "rb") as f:
        data = f.read()
    header = None
    compressed = bytearray()
    for kind, body in read_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    if header is None:
        raise PngError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS:
        raise PngError("only 8-bit RGB or RGBA is supported (depth %d, colour type %d)" % (depth, colour))
    if interlace != 0:
        raise PngError("interlaced images are not supported")
    try:
        raw = zlib.decompress(bytes(compressed))
    except zlib.error as e:
        raise PngError("image data does not inflate: %s" % e)
    bpp = CHANNELS[colour]
    return width, height, bpp, unfilter(raw, width, height, bpp)


def statistics(width, rows, bpp):
    """Counts colours in buckets of 16 levels per channel (alpha ignored)."""
    buckets = Counter()
    for line in rows:
        for x in range(width):
            i = x * bpp
            buckets[(line[i] >> 4, line[i + 1] >> 4, line[i + 2] >> 4)] += 1
    return buckets


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, up to the colour masks.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class XWindowAttributes(ctypes.Structure):
    # Only the geometry is read; the padding covers the rest of the structure.
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("rest", ctypes.c_long * 32)]


Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


def load_xlib():
    name = ctypes.util.find_library("X11")
    if not name:
        raise PngError("libX11 is not installed; cannot grab the display")
    xlib = ctypes.CDLL(name)
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return xlib


def grab_root_rows():
    """The root window as rows of RGB bytes; the display must be 24-bit true colour."""
    xlib = load_xlib()
    display = xlib.XOpenDisplay(None)
    if not display:
        raise PngError("cannot open the X display %r" % os.environ.get("DISPLAY", ""))
    try:
        root = xlib.XDefaultRootWindow(display)
        attributes = XWindowAttributes()
        if not xlib.XGetWindowAttributes(display, root, ctypes.byref(attributes)):
            raise PngError("cannot read the root window's size")
        pointer = xlib.XGetImage(display, root, 0, 0, attributes.width, attributes.height, ALL_PLANES, Z_PIXMAP)
        if not pointer:
            raise PngError("XGetImage returned nothing")
        try:
            image = pointer.contents
            if image.bits_per_pixel != 32 or image.red_mask != 0xFF0000 or image.byte_order != 0:
                raise PngError("only 32-bit little-endian BGRX displays can be grabbed (got %d bits per pixel)"
                               % image.bits_per_pixel)
            data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
            rows = []
            for y in range(image.height):
                pixels = data[y * image.bytes_per_line:y * image.bytes_per_line + image.width * 4]
                line = bytearray(image.width * 3)
                line[0::3], line[1::3], line[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
                rows.append(bytes(line))
            return image.width, image.height, rows
        finally:
            xlib.XDestroyImage(pointer)
    finally:
        xlib.XCloseDisplay(display)


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + line for line in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(SIGNATURE + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(raw, 6))
                + png_chunk(b"IEND", b""))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("png")
    parser.add_argument("--min-size", type=int, default=100)
    parser.add_argument("--min-buckets", type=int, default=8)
    parser.add_argument("--max-share", type=float, default=0.97)
    parser.add_argument("--grab", action="store_true", help="first write the X display's root window to the PNG")
    args = parser.parse_args(argv)
    try:
        if args.grab:
            write_png(args.png, *grab_root_rows())
        width, height, bpp, rows = decode(args.png)
    except (OSError, PngError) as e:
        print("%s: %s" % (args.png, e))
        return 1
    buckets = statistics(width, rows, bpp)
    total = width * height
    top_colour, top_count = buckets.most_common(1)[0] if buckets else ((0, 0, 0), 0)
    share = top_count / total if total else 1.0
    print("%s: %dx%d, %d colour buckets, commonest %s covers %.1f%%"
          % (args.png, width, height, len(buckets), "#%X%X%X" % top_colour, share * 100))
    problems = []
    if width < args.min_size or height < args.min_size:
        problems.append("smaller than %dx%d" % (args.min_size, args.min_size))
    if len(buckets) < args.min_buckets:
        problems.append("only %d colour buckets (need %d)" % (len(buckets), args.min_buckets))
    if share > args.max_share:
        problems.append("one colour covers %.1f%% (at most %.0f%%)" % (share * 100, args.max_share * 100))
    for p in problems:
        print("FAIL: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
