"""Checks the six pictures and composes a preview of the assembled panel.

    python3 preview.py RESOURCES_DIR [PREVIEW_DIR]

Checks: picture sizes; the knob pointer turns steadily from frame 0 to 24 with frame 12 upright and the ends
at the intended angles; each cut-switch frame points at its legend; the lit lamp is brighter than the dark
one; the toggle's first frame has its lever up and the second down; the needle stands upright on the middle
of its bottom edge; the panel's meter marks, cut-switch legend and knob scale ends stand at the angles the
needles and frames point to. Exits non-zero when a check fails.

With PREVIEW_DIR the panel is composed as the plug-in draws it (knobs at frame 12, cut switch at frame 0,
toggles on, lamp lit, needles at -0.5 and 0.525 rad) and saved at 2000, 1000 and 800 pixels wide.
"""

import math
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from angles import (CUT_SWITCH_DEGREES, CUT_SWITCH_RECT, KNOB_END_DEGREES, KNOB_FRAMES, KNOB_SIZE,  # noqa: E402
                    KNOB_START_DEGREES, KNOB_Y, KNOBS, LAMP_RECT, NEEDLE_PIVOTS, NEEDLE_SIZE, TOGGLE_RECTS,
                    VU_SCALE, knob_degrees)

SIZES = {
    "parlotta-bg.jpg": (2000, 815),
    "knobs.png": (900, 900),
    "switch-4way.png": (380, 104),
    "on-off-150x75.png": (150, 75),
    "pilot-light.png": (162, 81),
    "vu-needle.png": (31, 166),
}

failures = []


def check(condition, message):
    print(("ok    " if condition else "FAIL  ") + message)
    if not condition:
        failures.append(message)


def frames(image, columns, rows):
    w, h = image.width // columns, image.height // rows
    return [image.crop((c * w, r * h, (c + 1) * w, (r + 1) * h)) for r in range(rows) for c in range(columns)]


def pointer_degrees(frame, min_radius, max_radius):
    """Direction of the white pointer line, in degrees clockwise from up: the direction from the frame's
    centre along which the bright, neutral pixels between the two radii add up to the most."""
    a = np.asarray(frame.convert("RGBA")).astype(float) / 255.0
    h, w = a.shape[:2]
    white = np.clip((a[..., :3].min(axis=-1) - 0.55) / 0.3, 0.0, 1.0) * a[..., 3]
    radii = np.arange(min_radius, max_radius, 0.5)
    best, best_degrees = 0.0, None
    for degrees in np.arange(-180.0, 180.0, 0.25):
        t = math.radians(degrees)
        xs = (w - 1) / 2.0 + radii * math.sin(t)
        ys = (h - 1) / 2.0 - radii * math.cos(t)
        inside = (xs >= 0) & (xs <= w - 1) & (ys >= 0) & (ys <= h - 1)
        x0, y0 = np.floor(xs[inside]).astype(int), np.floor(ys[inside]).astype(int)
        x1, y1 = np.minimum(x0 + 1, w - 1), np.minimum(y0 + 1, h - 1)
        fx, fy = xs[inside] - x0, ys[inside] - y0
        sample = (white[y0, x0] * (1 - fx) * (1 - fy) + white[y0, x1] * fx * (1 - fy)
                  + white[y1, x0] * (1 - fx) * fy + white[y1, x1] * fx * fy)
        if sample.sum() > best:
            best, best_degrees = sample.sum(), degrees
    return best_degrees if best > 3.0 else None


def angle_difference(a, b):
    return (a - b + 180.0) % 360.0 - 180.0


def printed_mark_degrees(darkness, cx, cy, expected_degrees, r0, r1, search=4.0):
    """Angle (degrees clockwise from up) near expected_degrees at which the panel is darkest between the two
    radii around (cx, cy): where a printed tick mark stands."""
    h, w = darkness.shape
    cx, cy = cx - 0.5, cy - 0.5          # panel coordinates put pixel i's centre at i + 0.5
    radii = np.arange(r0, r1, 0.5)
    best, best_degrees = -1.0, None
    for degrees in np.arange(expected_degrees - search, expected_degrees + search + 1e-9, 0.05):
        t = math.radians(degrees)
        xs = np.clip(cx + radii * math.sin(t), 0, w - 2)
        ys = np.clip(cy - radii * math.cos(t), 0, h - 2)
        x0, y0 = np.floor(xs).astype(int), np.floor(ys).astype(int)
        fx, fy = xs - x0, ys - y0
        sample = (darkness[y0, x0] * (1 - fx) * (1 - fy) + darkness[y0, x0 + 1] * fx * (1 - fy)
                  + darkness[y0 + 1, x0] * (1 - fx) * fy + darkness[y0 + 1, x0 + 1] * fx * fy).sum()
        if sample > best:
            best, best_degrees = sample, degrees
    return best_degrees


def check_panel_marks(panel):
    """The printed scales stand where the controls and needles point."""
    rgb = np.asarray(panel.convert("RGB")).astype(float) / 255.0
    darkness = 1.0 - (0.3 * rgb[..., 0] + 0.59 * rgb[..., 1] + 0.11 * rgb[..., 2])
    for index, (px, py) in enumerate(NEEDLE_PIVOTS):
        errors = []
        for vu, radians in VU_SCALE:
            if -20 <= vu <= 3:
                found = printed_mark_degrees(darkness, px, py, math.degrees(radians), 144.0, 148.5, search=2.0)
                errors.append((vu, math.radians(found) - radians))
        worst = max(abs(e) for _, e in errors)
        check(worst < 0.006, "meter %d: marks -20..+3 VU stand at their needle angles (worst %.4f rad)"
              % (index + 1, worst))
    cx, cy = CUT_SWITCH_RECT[0] + CUT_SWITCH_RECT[2] / 2.0, CUT_SWITCH_RECT[1] + CUT_SWITCH_RECT[3] / 2.0
    found = [printed_mark_degrees(darkness, cx, cy, d, 49.0, 55.0) for d in CUT_SWITCH_DEGREES]
    check(all(abs(f - d) < 0.5 for f, d in zip(found, CUT_SWITCH_DEGREES)),
          "cut switch legend marks stand at %s deg" % ["%.1f" % f for f in found])
    worst = 0.0
    for _, x in KNOBS:
        kx, ky = x + KNOB_SIZE / 2.0, KNOB_Y + KNOB_SIZE / 2.0
        for expected in (KNOB_START_DEGREES, 0.0, KNOB_END_DEGREES):
            worst = max(worst, abs(printed_mark_degrees(darkness, kx, ky, expected, 84.0, 92.0) - expected))
    check(worst < 0.5, "knob scales: end and centre marks at %.0f, 0 and %.0f deg (worst %.2f deg)"
          % (KNOB_START_DEGREES, KNOB_END_DEGREES, worst))


def run_checks(resources):
    images = {}
    for name, size in SIZES.items():
        path = os.path.join(resources, name)
        image = Image.open(path)
        images[name] = image
        check(image.size == size, "%s is %d x %d" % (name, *image.size))
        if name.endswith(".png"):
            check(image.mode == "RGBA", "%s has an alpha channel" % name)

    knob_angles = [pointer_degrees(f, 12, 60) for f in frames(images["knobs.png"], 5, 5)]
    check(all(a is not None for a in knob_angles), "every knob frame shows its pointer line")
    if all(a is not None for a in knob_angles):
        steps = [angle_difference(b, a) for a, b in zip(knob_angles, knob_angles[1:])]
        check(all(s > 0 for s in steps), "knob pointer turns clockwise from frame to frame (steps %.1f..%.1f deg)"
              % (min(steps), max(steps)))
        worst = max(abs(angle_difference(knob_angles[i], knob_degrees(i))) for i in range(KNOB_FRAMES))
        check(worst < 4.0, "knob frames point within %.1f deg of their angles (frame 0 %.1f, frame 12 %.1f, "
              "frame 24 %.1f)" % (worst, knob_angles[0], knob_angles[12], knob_angles[24]))
        check(abs(knob_angles[12]) < 2.0, "knob frame 12 points straight up")

    switch_angles = [pointer_degrees(f, 7, 34) for f in frames(images["switch-4way.png"], 4, 1)]
    check(all(a is not None and abs(angle_difference(a, want)) < 5.0
              for a, want in zip(switch_angles, CUT_SWITCH_DEGREES)),
          "cut switch frames point at %s deg (measured %s)"
          % (list(CUT_SWITCH_DEGREES), ["%.1f" % a if a is not None else "?" for a in switch_angles]))

    dark, lit = (np.asarray(f.convert("RGBA")).astype(float) for f in frames(images["pilot-light.png"], 2, 1))

    def luminance(a):
        return float((a[..., :3].mean(axis=-1) * a[..., 3] / 255.0).sum())

    check(luminance(lit) > 1.3 * luminance(dark), "lit lamp frame is brighter than the dark one (%.0f vs %.0f)"
          % (luminance(lit), luminance(dark)))

    def lever_tip_y(frame):
        """Vertical centre of the lever's far end: the opaque pixels furthest from the frame's centre."""
        a = np.asarray(frame.convert("RGBA")).astype(float)
        h, w = a.shape[:2]
        yy, xx = np.mgrid[0:h, 0:w]
        distance = np.hypot(xx - (w - 1) / 2.0, yy - (h - 1) / 2.0)
        solid = a[..., 3] > 200
        far = solid & (distance > np.percentile(distance[solid], 97))
        return yy[far].mean() - (h - 1) / 2.0

    on, off = frames(images["on-off-150x75.png"], 2, 1)
    check(lever_tip_y(on) < -10.0 and lever_tip_y(off) > 10.0,
          "toggle frame 0 has the lever up, frame 1 down (tip offsets %.1f, %.1f px)"
          % (lever_tip_y(on), lever_tip_y(off)))

    needle = np.asarray(images["vu-needle.png"]).astype(float)
    solid = needle[..., 3] > 128
    ys, xs = np.nonzero(solid)
    top = ys.min()
    check(top < 10 and ys.max() > NEEDLE_SIZE[1] - 6, "needle runs from its tip (row %d) down to the pivot" % top)
    check(abs(xs.mean() - (NEEDLE_SIZE[0] - 1) / 2.0) < 1.0, "needle stands centred over its pivot (mean x %.2f)"
          % xs.mean())
    check_panel_marks(images["parlotta-bg.jpg"])
    return images


def compose(images, directory):
    panel = images["parlotta-bg.jpg"].convert("RGBA")
    knob = frames(images["knobs.png"], 5, 5)[12]
    for _, x in KNOBS:
        panel.alpha_composite(knob, (x, KNOB_Y))
    switch = frames(images["switch-4way.png"], 4, 1)[0]
    panel.alpha_composite(switch, CUT_SWITCH_RECT[:2])
    on = frames(images["on-off-150x75.png"], 2, 1)[0]
    for rect in TOGGLE_RECTS.values():
        panel.alpha_composite(on, rect[:2])
    panel.alpha_composite(frames(images["pilot-light.png"], 2, 1)[1], LAMP_RECT[:2])

    needle = images["vu-needle.png"]
    for (px, py), angle in zip(NEEDLE_PIVOTS, (-0.5, 0.525)):
        # Stand the needle on the pivot in a square canvas centred on the pivot and turn it there.
        side = 2 * needle.height + 2
        canvas = Image.new("RGBA", (side, side), (0, 0, 0, 0))
        canvas.paste(needle, (side // 2 - needle.width // 2, side // 2 - needle.height))
        turned = canvas.rotate(-math.degrees(angle), resample=Image.BICUBIC, center=(side / 2.0, side / 2.0))
        panel.alpha_composite(turned, (int(px - side / 2), int(py - side / 2)))

    os.makedirs(directory, exist_ok=True)
    for width in (2000, 1000, 800):
        out = panel if width == 2000 else panel.resize((width, round(width * 815 / 2000)), Image.LANCZOS)
        path = os.path.join(directory, "panel-%d.png" % width)
        out.convert("RGB").save(path)
        print("preview", path)


if __name__ == "__main__":
    loaded = run_checks(sys.argv[1])
    if len(sys.argv) > 2:
        compose(loaded, sys.argv[2])
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("all checks passed")
