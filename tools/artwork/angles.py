"""Angles and positions shared by the sprite renders, the painted panel and the checks.

Angles are in degrees clockwise from straight up (as on screen), unless a name says radians.
Positions are in the 2000 x 815 panel space, which is also the background picture's pixel grid.
"""

KNOB_FRAMES = 25
KNOB_START_DEGREES = -150.0   # frame 0, pointing to the lower left
KNOB_END_DEGREES = 150.0      # frame 24, pointing to the lower right


def knob_degrees(frame):
    return KNOB_START_DEGREES + (KNOB_END_DEGREES - KNOB_START_DEGREES) * frame / (KNOB_FRAMES - 1)


# One light for the sprites and the panel: from the upper left, this many degrees counter-clockwise from
# screen right, and this high above the panel. Shadows fall the opposite way, to the lower right.
KEY_AZIMUTH_DEGREES = 135.0
KEY_ELEVATION_DEGREES = 42.0

# The 80 Hz cut switch: one pointer angle per position, 0 / -4 / -10 / -16 dB.
CUT_SWITCH_DEGREES = (-60.0, -20.0, 20.0, 60.0)
CUT_SWITCH_LABELS = ("0", "-4", "-10", "-16")

# Control rectangles (x, y, width, height).
KNOBS = (
    ("INPUT", 183), ("PRE-DELAY", 423), ("DECAY", 665), ("TONE", 905),
    ("SPREAD", 1153), ("MIX", 1395), ("OUTPUT", 1635),
)
KNOB_Y = 570
KNOB_SIZE = 180
CUT_SWITCH_RECT = (1465, 251, 95, 104)
TOGGLE_RECTS = {"power": (238, 291, 75, 75), "character": (360, 291, 75, 75), "vu": (480, 291, 75, 75)}
LAMP_RECT = (144, 289, 81, 81)
TITLE_RECT = (1655, 193, 325, 55)
PRESET_BAR_RECT = (16, 18, 1968, 45)
NEEDLE_PIVOTS = ((811, 370), (1188, 370))
NEEDLE_SIZE = (31, 166)

# Meter scale: VU reading in dB and needle angle in radians (0 = upright, positive clockwise).
VU_SCALE = (
    (-50, -0.93), (-30, -0.707), (-20, -0.5), (-10, -0.29), (-5, -0.086), (-3, 0.077), (-2, 0.24),
    (-1, 0.4), (0, 0.525), (1, 0.648), (2, 0.774), (3, 0.904), (4, 0.93),
)
NEEDLE_TRAVEL_RADIANS = 0.93
