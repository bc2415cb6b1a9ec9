#!/usr/bin/python3
"""Draws the installer's icon, a cream knob with a red pointer on a dark plate, as Parlotta.ico (16, 32, 48
and 256 pixels, 32-bit images with alpha). Needs python3-matplotlib and python3-numpy.
Usage: make-icon.py OUT.ico
"""
import io
import struct
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402


def draw(size):
    figure = plt.figure(figsize=(1, 1), dpi=size)
    axes = figure.add_axes((0, 0, 1, 1))
    axes.set_xlim(-1, 1)
    axes.set_ylim(-1, 1)
    axes.axis("off")
    figure.patch.set_alpha(0)
    axes.add_patch(plt.Rectangle((-0.96, -0.96), 1.92, 1.92, color="#2b2118", joinstyle="round"))
    axes.add_patch(plt.Circle((0, 0), 0.72, color="#efe4d0"))
    axes.add_patch(plt.Circle((0, 0), 0.58, color="#d8cbb4"))
    angle = np.radians(135)
    axes.plot([0, 0.62 * np.cos(angle)], [0, 0.62 * np.sin(angle)], color="#8c2f1b",
              linewidth=max(1.0, size / 10), solid_capstyle="round")
    buffer = io.BytesIO()
    figure.savefig(buffer, format="rgba", dpi=size, transparent=True)
    plt.close(figure)
    return np.frombuffer(buffer.getvalue(), dtype=np.uint8).reshape(size, size, 4)


def bitmap_entry(pixels):
    """A DIB icon image: BITMAPINFOHEADER, BGRA rows bottom-up, then an all-zero AND mask."""
    size = pixels.shape[0]
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    bgra = pixels[::-1, :, [2, 1, 0, 3]].tobytes()
    mask_row = ((size + 31) // 32) * 4
    return header + bgra + bytes(mask_row * size)


def main():
    images = [bitmap_entry(draw(size)) for size in (16, 32, 48)]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, image in zip((16, 32, 48), images):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(sys.argv[1], "wb") as file:
        file.write(directory + b"".join(images))


if __name__ == "__main__":
    main()
