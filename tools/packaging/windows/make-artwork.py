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


def draw_side_picture(width=164, height=314):
    figure = plt.figure(figsize=(width / 100, height / 100), dpi=100)
    axes = figure.add_axes((0, 0, 1, 1))
    axes.set_xlim(0, width)
    axes.set_ylim(0, height)
    axes.axis("off")
    figure.patch.set_facecolor("#efe4d0")
    axes.add_patch(plt.Rectangle((0, 0), width, 58, color="#2b2118"))
    axes.add_patch(plt.Circle((width / 2, 190), 46, color="#2b2118"))
    axes.add_patch(plt.Circle((width / 2, 190), 38, color="#d8cbb4"))
    angle = np.radians(135)
    axes.plot([width / 2, width / 2 + 40 * np.cos(angle)], [190, 190 + 40 * np.sin(angle)], color="#8c2f1b",
              linewidth=4, solid_capstyle="round")
    axes.text(width / 2, 104, "Parlotta", ha="center", va="center", fontsize=19, fontstyle="italic",
              fontweight="bold", color="#8c2f1b")
    axes.text(width / 2, 29, "QUORVANE", ha="center", va="center", fontsize=9, fontweight="bold", color="#efe4d0")
    buffer = io.BytesIO()
    figure.savefig(buffer, format="rgba", dpi=100, facecolor=figure.get_facecolor())
    plt.close(figure)
    return np.frombuffer(buffer.getvalue(), dtype=np.uint8).reshape(height, width, 4)


def write_bmp(path, pixels):
    """A 24-bit BMP: BGR rows bottom-up, each padded to four bytes."""
    height, width = pixels.shape[:2]
    row = pixels[::-1, :, [2, 1, 0]]
    padding = (4 - width * 3 % 4) % 4
    data = b"".join(line.tobytes() + bytes(padding) for line in row)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as file:
        file.write(header + info + data)


def main():
    folder = sys.argv[1]
    write_bmp(f"{folder}/welcome.bmp", draw_side_picture())
    images = [bitmap_entry(draw(size)) for size in (16, 32, 48)]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, image in zip((16, 32, 48), images):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(f"{folder}/Parlotta.ico", "wb") as file:
        file.write(directory + b"".join(images))


if __name__ == "__main__":
    main()
