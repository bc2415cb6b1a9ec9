"""Paints the amplifier face, parlotta-bg.jpg (2000 x 815).

    python3 panel.py OUTPUT.jpg

A cream-painted steel faceplate on a textured dark covering, with a black strip across the top for the
preset bar. Everything printed on the plate (captions, knob scales, the cut-switch legend, the two lit
meter faces and the name badge) is placed from the control positions in angles.py, so the captions stay
on their controls. Light comes from the upper left, as in the sprite renders.
"""

import math
import os
import sys

import cairo
import gi
import numpy as np
from PIL import Image

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import raster  # noqa: E402
from angles import (CUT_SWITCH_DEGREES, CUT_SWITCH_LABELS, CUT_SWITCH_RECT, KEY_AZIMUTH_DEGREES,  # noqa: E402
                    KNOB_END_DEGREES, KNOB_SIZE, KNOB_START_DEGREES, KNOB_Y, KNOBS, LAMP_RECT,
                    NEEDLE_PIVOTS, NEEDLE_TRAVEL_RADIANS, TITLE_RECT, TOGGLE_RECTS, VU_SCALE)

W, H = 2000, 815
STRIP_HEIGHT = 75
PLATE = (16, 148, 1984, 801)           # left, top, right, bottom
PLATE_RADIUS = 12

CAPTION_FONT = "League Spartan Bold"
NUMBER_FONT = "League Spartan SemiBold"
SCRIPT_FONT = "Lobster Two Bold Italic"

CREAM = (0.905, 0.862, 0.760)
INK = (0.165, 0.125, 0.100)
RED = (0.60, 0.0, 0.0)                 # the accent red of the preset bar
STRIP = (0.035, 0.033, 0.031)

SHADOW_DX = -math.cos(math.radians(KEY_AZIMUTH_DEGREES))     # shadows fall away from the light:
SHADOW_DY = math.sin(math.radians(KEY_AZIMUTH_DEGREES))      # to the right and down on screen


def centre(rect):
    x, y, w, h = rect
    return x + w / 2.0, y + h / 2.0


def polar(cx, cy, radius, degrees):
    """Point at radius from (cx, cy), degrees clockwise from straight up."""
    a = math.radians(degrees)
    return cx + radius * math.sin(a), cy - radius * math.cos(a)


# ----------------------------------------------------------------------------------------------- text

def layout(context, text, font, size, tracking=0.0):
    lay = PangoCairo.create_layout(context)
    options = cairo.FontOptions()
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    PangoCairo.context_set_font_options(lay.get_context(), options)
    description = Pango.FontDescription(font)
    description.set_absolute_size(size * Pango.SCALE)
    lay.set_font_description(description)
    if tracking:
        attributes = Pango.AttrList()
        attributes.insert(Pango.attr_letter_spacing_new(int(tracking * Pango.SCALE)))
        lay.set_attributes(attributes)
    lay.set_text(text, -1)
    return lay


def text(context, s, x, y, size, colour=INK, font=CAPTION_FONT, tracking=0.0, align="centre", alpha=1.0):
    """Draws s with its ink box centred vertically on y; align places x at the ink's centre, left or
    right edge. Returns the ink box (x, y, w, h)."""
    lay = layout(context, s, font, size, tracking)
    ink, _ = lay.get_extents()
    ix, iy = ink.x / Pango.SCALE, ink.y / Pango.SCALE
    iw, ih = ink.width / Pango.SCALE, ink.height / Pango.SCALE
    if align == "centre":
        ox = x - ix - iw / 2.0
    elif align == "left":
        ox = x - ix
    else:
        ox = x - ix - iw
    oy = y - iy - ih / 2.0
    context.save()
    context.set_source_rgba(*colour, alpha)
    context.move_to(ox, oy)
    PangoCairo.show_layout(context, lay)
    context.new_path()
    context.restore()
    return ox + ix, oy + iy, iw, ih


# ------------------------------------------------------------------------------------------- shapes

def rounded_rect(context, x0, y0, x1, y1, r):
    context.new_sub_path()
    context.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
    context.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
    context.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
    context.arc(x0 + r, y0 + r, r, math.pi, 1.5 * math.pi)
    context.close_path()


def drop_shadow(image, draw, distance, sigma, opacity):
    """Darkens image under the shape that draw(context) fills, moved away from the light and blurred."""
    mask = raster.mask_of(W, H, draw)
    dx, dy = int(round(distance * SHADOW_DX)), int(round(distance * SHADOW_DY))
    moved = np.zeros_like(mask)
    moved[max(dy, 0):H + min(dy, 0), max(dx, 0):W + min(dx, 0)] = \
        mask[max(-dy, 0):H - max(dy, 0), max(-dx, 0):W - max(dx, 0)]
    shade = raster.blur(moved, sigma) * opacity
    image *= (1.0 - shade)[..., None]


# ------------------------------------------------------------------------------------------ surfaces

def covering():
    """Dark pebbled covering: a grain height field shaded by the key light."""
    grain = 0.6 * raster.noise((H, W), 1.1, 11) + 0.4 * raster.noise((H, W), 2.4, 12)
    gy, gx = np.gradient(grain)
    lx, ly = -SHADOW_DX, -SHADOW_DY
    shade = 1.0 + 0.22 * (gx * -lx + gy * -ly) * 3.0
    mottle = 1.0 + 0.05 * raster.noise((H, W), 40.0, 13)
    base = np.array((0.155, 0.118, 0.098))
    image = base[None, None, :] * (shade * mottle)[..., None]
    image += 0.018 * np.clip(grain, 0, None)[..., None]
    return np.clip(image, 0.0, 1.0)


def paint_plate(image):
    left, top, right, bottom = PLATE

    def plate_path(context):
        rounded_rect(context, left, top, right, bottom, PLATE_RADIUS)
        context.fill()

    drop_shadow(image, plate_path, 5.0, 5.0, 0.55)
    drop_shadow(image, plate_path, 1.5, 1.2, 0.5)
    mask = raster.mask_of(W, H, plate_path)
    yy, xx = np.mgrid[0:H, 0:W]
    # Paint: a warm cream, lighter towards the light, with a faint mottle and fine grain.
    light = 1.0 + 0.045 * (1.0 - (xx / W) * 0.7 - (yy / H) * 0.6)
    mottle = 1.0 + 0.012 * raster.noise((H, W), 25.0, 21) + 0.006 * raster.noise((H, W), 0.7, 22)
    paint = np.array(CREAM)[None, None, :] * (light * mottle)[..., None]
    # Rolled edges: a highlight along the lit edges and a shade along the far ones.
    inner = raster.mask_of(W, H, lambda c: (rounded_rect(c, left + 3, top + 3, right - 3, bottom - 3,
                                                         PLATE_RADIUS - 3), c.fill()))
    rim = np.clip(mask - raster.blur(inner, 1.2), 0.0, 1.0)
    gy, gx = np.gradient(raster.blur(mask, 2.0))
    facing = np.clip(-(gx * SHADOW_DX + gy * SHADOW_DY) * 8.0, -1.0, 1.0)
    paint *= (1.0 + 0.25 * rim * facing)[..., None]
    raster.over(image, paint, mask)
    return mask


def paint_strip(image):
    image[:STRIP_HEIGHT] = STRIP
    # A thin bright lip where the strip's edge meets the covering, then the strip's own shadow.
    image[STRIP_HEIGHT:STRIP_HEIGHT + 1] = (0.30, 0.28, 0.26)
    for k in range(1, 8):
        image[STRIP_HEIGHT + k] *= 1.0 - 0.5 * math.exp(-k / 3.0)


# --------------------------------------------------------------------------------------- the layers

def print_toggle_captions(context):
    captions = {
        "power": ("ON", "OFF"),
        "character": ("TUBE", "SOLID STATE"),
        "vu": ("INPUT", "OUTPUT"),
    }
    for key, (upper, lower) in captions.items():
        cx, cy = centre(TOGGLE_RECTS[key])
        text(context, upper, cx, cy - 52, 15, tracking=1.2)
        text(context, lower, cx, cy + 53, 13, tracking=1.0)
    # Group headings with a rule under each.
    lamp_x, _ = centre(LAMP_RECT)
    power_x, row_y = centre(TOGGLE_RECTS["power"])
    groups = (("POWER", lamp_x - 22, power_x + 30),
              ("DRIVE", centre(TOGGLE_RECTS["character"])[0] - 40, centre(TOGGLE_RECTS["character"])[0] + 40),
              ("METER", centre(TOGGLE_RECTS["vu"])[0] - 40, centre(TOGGLE_RECTS["vu"])[0] + 40))
    for title, x0, x1 in groups:
        mid = (x0 + x1) / 2.0
        box = text(context, title, mid, row_y - 95, 17, colour=RED, tracking=2.5)
        context.set_source_rgb(*INK)
        context.set_line_width(1.3)
        context.move_to(x0, row_y - 80)
        context.line_to(x1, row_y - 80)
        context.stroke()
    # A printed ring round the pilot lamp's bezel.
    lx, ly = centre(LAMP_RECT)
    context.set_source_rgb(*INK)
    context.set_line_width(1.5)
    context.arc(lx, ly, 33.0, 0, 2 * math.pi)
    context.stroke()


def print_cut_switch(context):
    cx, cy = centre(CUT_SWITCH_RECT)
    context.set_source_rgb(*INK)
    for degrees, label in zip(CUT_SWITCH_DEGREES, CUT_SWITCH_LABELS):
        x0, y0 = polar(cx, cy, 48.0, degrees)
        x1, y1 = polar(cx, cy, 56.0, degrees)
        context.set_line_width(2.6)
        context.set_line_cap(cairo.LINE_CAP_ROUND)
        context.move_to(x0, y0)
        context.line_to(x1, y1)
        context.stroke()
        lx, ly = polar(cx, cy, 70.0, degrees)
        text(context, label.replace("-", "\u2212"), lx, ly, 15, font=NUMBER_FONT)
    text(context, "80 Hz CUT", cx, cy + 74, 15, tracking=1.2)
    text(context, "dB", cx, cy + 93, 11, tracking=0.8)


def knob_scales():
    """(name, unit, [(fraction 0..1, label or None, major)]) for each knob, left to right."""
    def evenly(labels, minor_between=1):
        marks = []
        steps = (len(labels) - 1) * (minor_between + 1)
        for k in range(steps + 1):
            major = k % (minor_between + 1) == 0
            marks.append((k / steps, labels[k // (minor_between + 1)] if major else None, major))
        return marks

    decibels = evenly(["\u221212", "\u22126", "0", "+6", "+12"], minor_between=5)
    ten = evenly([str(v) for v in range(11)], minor_between=1)
    decay = [((v - 0.5) / 7.5, label, label is not None) for v, label in
             [(0.5, "0.5"), (1, None), (1.5, None), (2, "2"), (2.5, None), (3, None), (3.5, None), (4, "4"),
              (4.5, None), (5, None), (5.5, None), (6, "6"), (6.5, None), (7, None), (7.5, None), (8, "8")]]
    predelay = evenly(["0", "25", "50", "75", "100"], minor_between=4)
    units = {"INPUT": ("dB", decibels), "PRE-DELAY": ("ms", predelay), "DECAY": ("SEC", decay),
             "TONE": ("", ten), "SPREAD": ("", ten), "MIX": ("", ten), "OUTPUT": ("dB", decibels)}
    return [(name, x) + units[name] for name, x in KNOBS]


def print_knobs(context):
    for name, x, unit, marks in knob_scales():
        cx, cy = x + KNOB_SIZE / 2.0, KNOB_Y + KNOB_SIZE / 2.0
        context.set_line_cap(cairo.LINE_CAP_ROUND)
        for fraction, label, major in marks:
            degrees = KNOB_START_DEGREES + (KNOB_END_DEGREES - KNOB_START_DEGREES) * fraction
            r0, r1, width = (80.0, 93.0, 2.4) if major else (83.0, 90.0, 1.4)
            x0, y0 = polar(cx, cy, r0, degrees)
            x1, y1 = polar(cx, cy, r1, degrees)
            context.set_source_rgb(*INK)
            context.set_line_width(width)
            context.move_to(x0, y0)
            context.line_to(x1, y1)
            context.stroke()
            if label:
                lx, ly = polar(cx, cy, 106.0, degrees)
                text(context, label, lx, ly, 14, font=NUMBER_FONT)
        text(context, name, cx, KNOB_Y - 44, 21, tracking=2.2)
        if unit:
            text(context, unit, cx, cy + 80, 12, tracking=1.0)


def print_badge(context):
    x, y, w, h = TITLE_RECT
    x0, y0, x1, y1 = x + 2, y + 1, x + w - 4, y + h - 1

    # Chrome frame, black enamel field, script name and maker.
    frame = cairo.LinearGradient(x0, y0, x1, y1)
    frame.add_color_stop_rgb(0.0, 0.96, 0.95, 0.92)
    frame.add_color_stop_rgb(0.45, 0.62, 0.61, 0.60)
    frame.add_color_stop_rgb(0.55, 0.80, 0.79, 0.77)
    frame.add_color_stop_rgb(1.0, 0.38, 0.37, 0.36)
    rounded_rect(context, x0, y0, x1, y1, 9)
    context.set_source(frame)
    context.fill()
    enamel = cairo.LinearGradient(0, y0 + 4, 0, y1 - 4)
    enamel.add_color_stop_rgb(0.0, 0.13, 0.10, 0.09)
    enamel.add_color_stop_rgb(1.0, 0.04, 0.03, 0.03)
    rounded_rect(context, x0 + 4, y0 + 4, x1 - 4, y1 - 4, 6)
    context.set_source(enamel)
    context.fill()
    context.set_line_width(1.0)
    context.set_source_rgba(0.9, 0.75, 0.45, 0.55)
    rounded_rect(context, x0 + 8.5, y0 + 8.5, x1 - 8.5, y1 - 8.5, 3.5)
    context.stroke()
    cream_ink = (0.96, 0.91, 0.78)
    text(context, "Parlotta", x0 + 22, (y0 + y1) / 2.0, 39, colour=cream_ink, font=SCRIPT_FONT, align="left")
    text(context, "QUORVANE", x1 - 22, (y0 + y1) / 2.0 + 1, 17, colour=cream_ink, tracking=3.0, align="right")
    # The unit's description printed on the plate under the badge.
    mid = (x0 + x1) / 2.0
    text(context, "STEREO REVERBERATION UNIT", mid, y1 + 30, 12.5, tracking=2.6)
    context.set_source_rgb(*RED)
    context.set_line_width(1.3)
    for offset in (-1, 1):
        context.move_to(mid + offset * 118, y1 + 30)
        context.line_to(mid + offset * 150, y1 + 30)
    context.stroke()


def screw(context, x, y, slot_degrees):
    context.save()
    shade = cairo.RadialGradient(x - 3, y - 3, 1, x, y, 10)
    shade.add_color_stop_rgb(0.0, 0.97, 0.96, 0.93)
    shade.add_color_stop_rgb(0.6, 0.70, 0.69, 0.66)
    shade.add_color_stop_rgb(1.0, 0.42, 0.41, 0.39)
    context.arc(x, y, 9.5, 0, 2 * math.pi)
    context.set_source(shade)
    context.fill()
    context.set_source_rgba(0.15, 0.13, 0.12, 0.9)
    context.set_line_width(2.4)
    for offset in (0.0, 90.0):
        a = math.radians(slot_degrees + offset)
        context.move_to(x - 6.5 * math.cos(a), y - 6.5 * math.sin(a))
        context.line_to(x + 6.5 * math.cos(a), y + 6.5 * math.sin(a))
    context.stroke()
    context.restore()


# ------------------------------------------------------------------------------------------- meters

FACE_HALF_WIDTH = 163
FACE_TOP = 190
FACE_BOTTOM = 404
BEZEL = 14


def meter_angle(vu):
    return dict(VU_SCALE)[vu]


def meter_face(image, px, py, channel):
    """Paints one meter: chrome bezel, backlit face, scale and the glass over it."""
    x0, x1 = px - FACE_HALF_WIDTH, px + FACE_HALF_WIDTH
    y0, y1 = FACE_TOP, FACE_BOTTOM

    def outer(context):
        rounded_rect(context, x0 - BEZEL, y0 - BEZEL, x1 + BEZEL, y1 + BEZEL, 20)
        context.fill()

    drop_shadow(image, outer, 4.0, 4.0, 0.45)
    surface = raster.array_to_surface(np.concatenate([image, np.ones((H, W, 1))], axis=-1))
    context = cairo.Context(surface)

    # Bezel: brushed chrome lit from the upper left, with a dark seam at the window.
    bezel = cairo.LinearGradient(x0 - BEZEL, y0 - BEZEL, x1 + BEZEL, y1 + BEZEL)
    for stop, grey in ((0.0, 0.93), (0.3, 0.74), (0.5, 0.86), (0.7, 0.56), (1.0, 0.40)):
        bezel.add_color_stop_rgb(stop, grey, grey * 0.985, grey * 0.96)
    rounded_rect(context, x0 - BEZEL, y0 - BEZEL, x1 + BEZEL, y1 + BEZEL, 20)
    context.set_source(bezel)
    context.fill()
    inner_edge = cairo.LinearGradient(x0, y0, x1, y1)
    inner_edge.add_color_stop_rgb(0.0, 0.30, 0.29, 0.28)
    inner_edge.add_color_stop_rgb(1.0, 0.88, 0.87, 0.84)
    rounded_rect(context, x0 - 4, y0 - 4, x1 + 4, y1 + 4, 10)
    context.set_source(inner_edge)
    context.fill()

    # Backlit face: warm, brightest behind the scale, falling off to the corners.
    rounded_rect(context, x0, y0, x1, y1, 7)
    context.save()
    context.clip()
    glow = cairo.RadialGradient(px, py - 95, 10, px, py - 60, 240)
    glow.add_color_stop_rgb(0.0, 1.00, 0.94, 0.74)
    glow.add_color_stop_rgb(0.55, 0.98, 0.83, 0.52)
    glow.add_color_stop_rgb(1.0, 0.80, 0.56, 0.26)
    context.set_source(glow)
    context.paint()

    ink = (0.13, 0.09, 0.06)
    radius = 132.0
    # Main arc up to 0 VU in ink, the red band from 0 VU to the end of the scale.
    context.set_source_rgb(*ink)
    context.set_line_width(2.0)
    start, zero, end = meter_angle(-20), meter_angle(0), meter_angle(3)
    context.arc(px, py, radius, start - math.pi / 2, zero - math.pi / 2)
    context.stroke()
    context.set_source_rgb(*RED)
    context.set_line_width(2.0)
    context.arc(px, py, radius, zero - math.pi / 2, end - math.pi / 2 + 0.012)
    context.stroke()
    context.set_line_width(8.0)
    context.arc(px, py, radius + 5.0, zero - math.pi / 2, end - math.pi / 2 + 0.012)
    context.stroke()

    for vu, angle in VU_SCALE:
        if vu < -20 or vu > 3:
            continue
        red = vu > 0
        major = vu in (-20, -10, -5, 0, 3) or vu > -5
        r1 = radius + (17.0 if major else 11.0)
        context.set_source_rgb(*(RED if red else ink))
        context.set_line_width(2.2 if vu == 0 else 1.8)
        context.move_to(px + (radius - 4.0) * math.sin(angle), py - (radius - 4.0) * math.cos(angle))
        context.line_to(px + r1 * math.sin(angle), py - r1 * math.cos(angle))
        context.stroke()
        label = str(abs(vu))
        lx, ly = px + 162.0 * math.sin(angle), py - 162.0 * math.cos(angle)
        text(context, label, lx, ly, 17 if vu != 0 else 19, colour=RED if red else ink, font=NUMBER_FONT)
    # Minus and plus signs beyond the ends of the scale.
    for sign, angle in (("\u2212", meter_angle(-20) - 0.16), ("+", NEEDLE_TRAVEL_RADIANS + 0.09)):
        text(context, sign, px + 150.0 * math.sin(angle), py - 150.0 * math.cos(angle), 20,
             colour=RED if sign == "+" else ink, font=NUMBER_FONT)
    # A secondary percentage scale under the arc.
    context.set_source_rgba(*ink, 0.75)
    context.set_line_width(1.0)
    for percent in (20, 40, 60, 80, 100):
        vu = 20.0 * math.log10(percent / 100.0)
        angle = np.interp(vu, [v for v, _ in VU_SCALE], [a for _, a in VU_SCALE])
        context.move_to(px + (radius - 10.0) * math.sin(angle), py - (radius - 10.0) * math.cos(angle))
        context.line_to(px + (radius - 4.0) * math.sin(angle), py - (radius - 4.0) * math.cos(angle))
        context.stroke()
        text(context, str(percent), px + (radius - 20.0) * math.sin(angle), py - (radius - 20.0) * math.cos(angle),
             9, colour=ink, font=NUMBER_FONT, alpha=0.75)
    text(context, "VU", px, py - 58, 34, colour=ink, tracking=1.0)
    text(context, channel, x0 + 18, y1 - 18, 13, colour=ink, tracking=1.0, align="left")
    text(context, "QUORVANE", x1 - 16, y1 - 18, 9, colour=ink, tracking=1.6, align="right", alpha=0.8)

    # The pivot's dark housing at the bottom of the window.
    housing = cairo.LinearGradient(px, py - 26, px, y1)
    housing.add_color_stop_rgb(0.0, 0.22, 0.19, 0.17)
    housing.add_color_stop_rgb(1.0, 0.06, 0.05, 0.05)
    context.save()
    context.translate(px, y1)
    context.scale(1.0, (y1 - py + 22.0) / 58.0)
    context.arc(0.0, 0.0, 58.0, math.pi, 2 * math.pi)
    context.restore()
    context.close_path()
    context.set_source(housing)
    context.fill()
    context.save()
    context.translate(px, y1)
    context.scale(1.0, (y1 - py + 22.0) / 58.0)
    context.arc(0.0, 0.0, 57.0, math.pi * 1.08, math.pi * 1.55)
    context.restore()
    context.set_source_rgba(1.0, 0.9, 0.7, 0.4)
    context.set_line_width(1.2)
    context.stroke()

    # The window's recess: shadow under the bezel's lit edge, and the glass's sheen.
    recess = cairo.LinearGradient(x0, y0, x0 + 18, y0 + 18)
    recess.add_color_stop_rgba(0.0, 0.15, 0.08, 0.02, 0.55)
    recess.add_color_stop_rgba(1.0, 0.15, 0.08, 0.02, 0.0)
    context.set_source(recess)
    context.paint()
    sheen = cairo.LinearGradient(x0, y0, x0 + 220, y0 + 160)
    sheen.add_color_stop_rgba(0.0, 1.0, 1.0, 1.0, 0.20)
    sheen.add_color_stop_rgba(0.55, 1.0, 1.0, 1.0, 0.04)
    sheen.add_color_stop_rgba(0.56, 1.0, 1.0, 1.0, 0.0)
    context.set_source(sheen)
    context.paint()
    context.restore()

    surface.flush()
    image[...] = raster.surface_to_array(surface)[..., :3]


# --------------------------------------------------------------------------------------------- main

def paint():
    image = covering()
    paint_strip(image)
    paint_plate(image)

    for index, (px, py) in enumerate(NEEDLE_PIVOTS):
        meter_face(image, px, py, "CH %d" % (index + 1))

    x, y, w, h = TITLE_RECT
    drop_shadow(image, lambda c: (rounded_rect(c, x + 2, y + 1, x + w - 4, y + h - 1, 9), c.fill()), 3.0, 2.5, 0.5)

    surface = raster.array_to_surface(np.concatenate([image, np.ones((H, W, 1))], axis=-1))
    context = cairo.Context(surface)
    print_toggle_captions(context)
    print_cut_switch(context)
    print_knobs(context)
    print_badge(context)
    left, top, right, bottom = PLATE
    for sx, sy, slot in ((left + 22, top + 22, 20), (right - 22, top + 22, 65), (left + 22, bottom - 22, 35),
                         (right - 22, bottom - 22, 10)):
        screw(context, sx, sy, slot)
    # A thin double rule between the upper row and the knobs.
    context.set_source_rgb(*INK)
    for offset, width in ((0.0, 1.6), (5.0, 0.8)):
        context.set_line_width(width)
        context.move_to(left + 60, 456 + offset)
        context.line_to(right - 60, 456 + offset)
        context.stroke()
    surface.flush()
    return raster.surface_to_array(surface)[..., :3]


def require_fonts():
    """Stops when a caption font is missing rather than printing the panel in a fallback face."""
    context = cairo.Context(cairo.ImageSurface(cairo.FORMAT_ARGB32, 4, 4))
    for font in (CAPTION_FONT, NUMBER_FONT, SCRIPT_FONT):
        run = layout(context, "A", font, 12).get_line(0).runs[0]
        used = run.item.analysis.font.describe().get_family()
        wanted = Pango.FontDescription(font).get_family()
        if used != wanted:
            sys.exit("font %r is not installed (got %r)" % (font, used))


def main(path):
    require_fonts()
    image = paint()
    Image.fromarray(np.round(np.clip(image, 0.0, 1.0) * 255.0).astype(np.uint8), "RGB").save(
        path, quality=93, subsampling=0, optimize=True)
    print("wrote", path, W, "x", H)


if __name__ == "__main__":
    main(sys.argv[1])
