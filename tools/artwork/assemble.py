"""Reduces the rendered frames to their final size and lays them out as the sprite sheets.

    python3 assemble.py FRAMES_DIR RESOURCES_DIR

Frames are averaged in linear light with premultiplied alpha, so antialiased edges keep no dark or light
fringe. The cast shadow of each control is made here from its alpha, offset away from the key light, so it
is smooth and falls the same way as the panel's painted shadows.
"""

import math
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from angles import KEY_AZIMUTH_DEGREES, KNOB_FRAMES  # noqa: E402

SUPERSAMPLE = 2


def srgb_to_linear(c):
    return np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)


def linear_to_srgb(c):
    c = np.clip(c, 0.0, 1.0)
    return np.where(c <= 0.0031308, c * 12.92, 1.055 * np.power(c, 1.0 / 2.4) - 0.055)


def load_frame(path, factor=SUPERSAMPLE):
    """A rendered frame reduced by factor, as float RGBA (straight alpha, sRGB colour)."""
    image = Image.open(path)
    data = np.asarray(image).astype(np.float64)
    data /= 65535.0 if data.max() > 255.0 or image.mode.startswith("I") else 255.0
    rgb = srgb_to_linear(data[..., :3])
    alpha = data[..., 3:4]
    premultiplied = rgb * alpha
    h, w = alpha.shape[:2]
    h, w = h // factor, w // factor

    def reduce(a):
        return a[:h * factor, :w * factor].reshape(h, factor, w, factor, -1).mean(axis=(1, 3))

    premultiplied = reduce(premultiplied)
    alpha = reduce(alpha)
    rgb = np.where(alpha > 1e-6, premultiplied / np.maximum(alpha, 1e-6), 0.0)
    return np.concatenate([linear_to_srgb(rgb), alpha], axis=-1)


def gaussian_blur(a, sigma):
    """Separable Gaussian blur of a 2-D array with zero outside."""
    if sigma <= 0.0:
        return a
    radius = int(math.ceil(sigma * 3.0))
    x = np.arange(-radius, radius + 1)
    kernel = np.exp(-0.5 * (x / sigma) ** 2)
    kernel /= kernel.sum()
    padded = np.pad(a, radius)
    rows = np.apply_along_axis(lambda r: np.convolve(r, kernel, mode="valid"), 1, padded)
    return np.apply_along_axis(lambda c: np.convolve(c, kernel, mode="valid"), 0, rows)


def shifted(a, dx, dy):
    """a moved by whole pixels (dx right, dy down), zero filled."""
    out = np.zeros_like(a)
    h, w = a.shape
    out[max(dy, 0):h + min(dy, 0), max(dx, 0):w + min(dx, 0)] = a[max(-dy, 0):h - max(dy, 0),
                                                                  max(-dx, 0):w - max(dx, 0)]
    return out


def with_shadow(rgba, layers, colour=(0.03, 0.02, 0.015), glow=None):
    """Puts a soft shadow under the sprite: each layer is (distance, blur sigma, opacity) in final pixels,
    moved away from the key light. The shadow fades out towards the frame's border so that it never
    ends in a hard line there. glow = (colour, inner radius, outer radius, opacity) adds light spilling
    round the sprite's centre onto the panel, over the shadow and under the sprite."""
    alpha = rgba[..., 3]
    away = math.radians(KEY_AZIMUTH_DEGREES + 180.0)
    clear = np.ones_like(alpha)
    for distance, sigma, opacity in layers:
        dx = int(round(distance * math.cos(away)))
        dy = int(round(-distance * math.sin(away)))
        clear *= 1.0 - opacity * np.clip(gaussian_blur(shifted(alpha, dx, dy), sigma), 0.0, 1.0)
    shadow = 1.0 - clear
    h, w = alpha.shape
    yy, xx = np.mgrid[0:h, 0:w]
    edge = np.minimum(np.minimum(xx + 0.5, w - 0.5 - xx), np.minimum(yy + 0.5, h - 0.5 - yy))
    fade = np.clip(edge / 6.0, 0.0, 1.0)
    shadow *= fade
    under = np.array(colour) * shadow[..., None]          # premultiplied
    if glow is not None:
        glow_colour, inner, outer, opacity = glow
        r = np.hypot(xx - (w - 1) / 2.0, yy - (h - 1) / 2.0)
        g = opacity * np.clip((outer - r) / (outer - inner), 0.0, 1.0) ** 2 * fade
        under = np.array(glow_colour) * g[..., None] + under * (1.0 - g[..., None])
        shadow = g + shadow * (1.0 - g)
    out_alpha = alpha + (1.0 - alpha) * shadow
    rgb = rgba[..., :3] * alpha[..., None] + under * (1.0 - alpha[..., None])
    rgb = np.where(out_alpha[..., None] > 1e-6, rgb / np.maximum(out_alpha, 1e-6)[..., None], 0.0)
    return np.concatenate([rgb, out_alpha[..., None]], axis=-1)


def to_image(rgba):
    return Image.fromarray(np.round(np.clip(rgba, 0.0, 1.0) * 255.0).astype(np.uint8), "RGBA")


def sheet(frames, columns):
    h, w = frames[0].shape[:2]
    rows = (len(frames) + columns - 1) // columns
    out = np.zeros((rows * h, columns * w, 4))
    for index, frame in enumerate(frames):
        r, c = divmod(index, columns)
        out[r * h:(r + 1) * h, c * w:(c + 1) * w] = frame
    return out


def save(rgba, path):
    to_image(rgba).save(path, optimize=True)
    print("wrote", path, rgba.shape[1], "x", rgba.shape[0])


def main(frames_dir, resources):
    os.makedirs(resources, exist_ok=True)

    def frame(name, shadow, glow=None):
        return with_shadow(load_frame(os.path.join(frames_dir, name)), shadow, glow=glow)

    # Shadow layers (distance, blur, opacity): a tight contact shadow and a soft cast one, longer for
    # taller parts.
    knob_shadow = ((2, 1.5, 0.55), (9, 7.0, 0.5))
    switch_shadow = ((1, 1.0, 0.5), (6, 4.5, 0.45))
    toggle_shadow = ((1, 1.0, 0.5), (7, 3.5, 0.45))
    lamp_shadow = ((1, 1.0, 0.5), (4, 3.0, 0.4))
    needle_shadow = ((2, 1.2, 0.35),)
    save(sheet([frame("knob_%02d.png" % i, knob_shadow) for i in range(KNOB_FRAMES)], 5),
         os.path.join(resources, "knobs.png"))
    save(sheet([frame("switch_%d.png" % i, switch_shadow) for i in range(4)], 4),
         os.path.join(resources, "switch-4way.png"))
    save(sheet([frame("toggle_on.png", toggle_shadow), frame("toggle_off.png", toggle_shadow)], 2),
         os.path.join(resources, "on-off-150x75.png"))
    save(sheet([frame("lamp_dark.png", lamp_shadow),
                frame("lamp_lit.png", lamp_shadow, glow=((1.0, 0.36, 0.08), 26.0, 40.0, 0.55))], 2),
         os.path.join(resources, "pilot-light.png"))
    save(frame("needle.png", needle_shadow), os.path.join(resources, "vu-needle.png"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
