#!/usr/bin/env python3
"""Reads the PNG files the host tool writes (8 bits per sample, RGB or RGBA, not interlaced), with the standard
library only.

Usage:
  png-tool.py describe IMAGE.png
      prints "WIDTH x HEIGHT: N colours"
  png-tool.py compare REFERENCE.png CANDIDATE.png MAX_DIFFERENCE MAX_FRACTION
      compares pixel by pixel; fails when the sizes differ or when more than MAX_FRACTION of the pixels differ
      by more than MAX_DIFFERENCE in any colour channel
  png-tool.py detail-ratio REFERENCE.png CANDIDATE.png MIN_RATIO
      compares the detail of two pictures of about the same size (the mean difference in grey between
      neighbouring pixels, across and down); fails when the candidate has less than MIN_RATIO of the
      reference's, as a picture blown up from fewer pixels has
"""

import struct
import sys
import zlib


def read_png(path):
    """Returns (width, height, rows), each row a list of (r, g, b) tuples."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")

    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", data[16:29])
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        sys.exit(f"{path}: not an 8-bit, non-interlaced RGB or RGBA PNG")
    pixel_size = {2: 3, 6: 4}[colour_type]

    compressed, position = b"", 8
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position : position + 8])
        if kind == b"IDAT":
            compressed += data[position + 8 : position + 8 + length]
        position += 12 + length

    raw, stride = zlib.decompress(compressed), width * pixel_size
    previous, rows = bytearray(stride), []
    for y in range(height):
        start = y * (stride + 1)
        filter_type, row = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        for i in range(stride):
            left = row[i - pixel_size] if i >= pixel_size else 0
            up, up_left = previous[i], previous[i - pixel_size] if i >= pixel_size else 0
            guess = left + up - up_left
            paeth = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - up_left), 2, up_left))[2]
            row[i] = (row[i] + (0, left, up, (left + up) // 2, paeth)[filter_type]) & 0xFF
        rows.append([tuple(row[i : i + 3]) for i in range(0, stride, pixel_size)])
        previous = row
    return width, height, rows


def describe(path):
    width, height, rows = read_png(path)
    colours = {pixel for row in rows for pixel in row}
    print(f"{width} x {height}: {len(colours)} colours")


def compare(reference_path, candidate_path, max_difference, max_fraction):
    reference, candidate = read_png(reference_path), read_png(candidate_path)
    if reference[:2] != candidate[:2]:
        sys.exit(f"sizes differ: {reference[0]} x {reference[1]} and {candidate[0]} x {candidate[1]}")

    width, height = reference[:2]
    differing = 0
    for reference_row, candidate_row in zip(reference[2], candidate[2]):
        for a, b in zip(reference_row, candidate_row):
            if max(abs(x - y) for x, y in zip(a, b)) > max_difference:
                differing += 1

    fraction = differing / (width * height)
    print(f"{differing} of {width * height} pixels differ by more than {max_difference} ({fraction:.4%})")
    if fraction > max_fraction:
        sys.exit(1)


def detail(path):
    width, height, rows = read_png(path)
    grey = [[0.299 * r + 0.587 * g + 0.114 * b for r, g, b in row] for row in rows]
    total = 0.0
    for y in range(height - 1):
        row, below = grey[y], grey[y + 1]
        for x in range(width - 1):
            total += abs(row[x + 1] - row[x]) + abs(below[x] - row[x])
    return total / ((width - 1) * (height - 1))


def detail_ratio(reference_path, candidate_path, min_ratio):
    reference, candidate = detail(reference_path), detail(candidate_path)
    ratio = candidate / reference
    print(f"detail {candidate:.3f} against {reference:.3f}: {ratio:.3f} of the reference's")
    if ratio < min_ratio:
        sys.exit(1)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "describe":
        describe(sys.argv[2])
    elif len(sys.argv) == 6 and sys.argv[1] == "compare":
        compare(sys.argv[2], sys.argv[3], int(sys.argv[4]), float(sys.argv[5]))
    elif len(sys.argv) == 5 and sys.argv[1] == "detail-ratio":
        detail_ratio(sys.argv[2], sys.argv[3], float(sys.argv[4]))
    else:
        sys.exit(__doc__)
