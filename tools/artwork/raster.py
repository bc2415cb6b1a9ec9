"""Small numpy helpers for the painted panel: blurs, seeded noise and cairo surface conversion."""

import numpy as np
import cairo


def box_blur(a, radius, axis):
    if radius < 1:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (radius + 1, radius)
    padded = np.pad(a, pad, mode="edge")
    summed = np.cumsum(padded, axis=axis)
    upper = np.take(summed, np.arange(2 * radius + 1, summed.shape[axis]), axis=axis)
    lower = np.take(summed, np.arange(0, summed.shape[axis] - 2 * radius - 1), axis=axis)
    return (upper - lower) / (2 * radius + 1)


def blur(a, sigma):
    """Approximately Gaussian blur (three box passes per axis) of a 2-D or 3-D (H, W, C) array."""
    if sigma <= 0.3:
        return a
    radius = max(1, int(round(np.sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)))
    out = a.astype(np.float64)
    for axis in (0, 1):
        for _ in range(3):
            out = box_blur(out, radius, axis)
    return out


def noise(shape, sigma, seed):
    """Smooth random field with zero mean and unit deviation."""
    field = np.random.default_rng(seed).standard_normal(shape)
    field = blur(field, sigma)
    field -= field.mean()
    return field / (field.std() + 1e-12)


def surface_to_array(surface):
    """Premultiplied ARGB32 cairo surface as float RGBA (premultiplied), shape (H, W, 4)."""
    surface.flush()
    h, w = surface.get_height(), surface.get_width()
    data = np.ndarray((h, surface.get_stride() // 4, 4), np.uint8, surface.get_data())[:, :w]
    return data[..., [2, 1, 0, 3]].astype(np.float64) / 255.0


def array_to_surface(rgba):
    """Float premultiplied RGBA (H, W, 4) as a new cairo ARGB32 surface."""
    h, w = rgba.shape[:2]
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    data = np.ndarray((h, surface.get_stride() // 4, 4), np.uint8, surface.get_data())
    data[:, :w] = np.round(np.clip(rgba[..., [2, 1, 0, 3]], 0.0, 1.0) * 255.0).astype(np.uint8)
    surface.mark_dirty()
    return surface


def mask_of(width, height, draw):
    """Alpha coverage (H, W) of whatever draw(context) fills."""
    surface = cairo.ImageSurface(cairo.FORMAT_A8, width, height)
    context = cairo.Context(surface)
    draw(context)
    surface.flush()
    data = np.ndarray((height, surface.get_stride()), np.uint8, surface.get_data())[:, :width]
    return data.astype(np.float64) / 255.0


def over(base, colour_rgb, alpha):
    """Composites a flat or per-pixel straight colour with coverage alpha over an RGB base (in place)."""
    a = alpha[..., None]
    base *= 1.0 - a
    base += np.asarray(colour_rgb) * a
    return base
