"""Blender script: the bat-handle toggle (up and down), the jewel pilot lamp (dark and lit) and the meter
needle.

    blender -b --factory-startup -t 1 --python small_parts.py -- OUTPUT_DIR [toggle|lamp|needle ...]
"""

import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import geometry  # noqa: E402
import studio    # noqa: E402

LEVER_TILT_DEGREES = 30.0


def chrome(name, roughness=0.1):
    return studio.principled(name, (0.92, 0.91, 0.88), roughness=roughness, metallic=1.0)


def hex_nut(name, across_flats, height, hole, material):
    """A hexagon nut with chamfered top corners, as a solid of revolution with six segments."""
    corner = across_flats / math.sqrt(3.0)
    chamfer = height * 0.35
    profile = [(hole, height), (corner - chamfer, height), (corner, height - chamfer), (corner, 0.0)]
    nut = geometry.lathe(name, profile, studio.PX, segments=6)
    nut.rotation_euler = (0.0, 0.0, math.radians(30.0))
    nut.data.materials.append(material)
    return nut


def render_toggle(output):
    scene = studio.reset_scene()
    studio.set_frame(scene, 75, 75)
    studio.add_lights(scene)
    metal = chrome("Chrome")
    satin = chrome("Satin", roughness=0.28)

    washer = geometry.lathe("Washer", geometry.rounded_profile(25.0, 2.2, 0.9, steps=3), studio.PX)
    washer.data.materials.append(satin)
    studio.smooth(washer)
    nut = hex_nut("Nut", 33.0, 6.5, 10.5, metal)
    nut.location.z = studio.px(2.0)
    bushing = geometry.lathe("Bushing", geometry.rounded_profile(10.5, 15.0, 1.5, steps=4), studio.PX)
    bushing.data.materials.append(satin)
    studio.smooth(bushing)

    # The lever: a tapered rod with a rounded bat end, built upright and tilted about its pivot.
    rod = [(0.0, 47.0)]
    for k in range(1, 13):                   # bat end: a ball a little wider than the rod
        t = math.pi * k / 12
        rod.append((7.0 * math.sin(t), 40.0 + 7.0 * math.cos(t)))
    rod += [(4.8, 28.0), (4.0, 6.0), (4.3, 0.0), (0.0, 0.0)]
    lever = geometry.lathe("Lever", rod, studio.PX, segments=48)
    lever.data.materials.append(metal)
    studio.smooth(lever, 60.0)
    pivot = bpy.data.objects.new("LeverPivot", None)
    scene.collection.objects.link(pivot)
    pivot.location = (0.0, 0.0, studio.px(12.0))
    lever.parent = pivot

    for name, tilt in (("toggle_on", -LEVER_TILT_DEGREES), ("toggle_off", LEVER_TILT_DEGREES)):
        pivot.rotation_euler = (math.radians(tilt), 0.0, 0.0)   # negative tilt leans the lever towards +y (up)
        studio.render(scene, os.path.join(output, name + ".png"))


def render_lamp(output):
    scene = studio.reset_scene()
    studio.set_frame(scene, 81, 81)
    studio.add_lights(scene)

    bezel_profile = [(17.0, 5.0)]
    for k in range(0, 13):                   # a low, rounded chrome ring: mostly facing up, so it shows the
        t = math.pi * k / 12                 # bright studio above rather than the dark horizon
        bezel_profile.append((22.0 - 5.5 * math.cos(t), 2.5 + 4.5 * math.sin(t) ** 0.7))
    bezel_profile += [(27.8, 0.9), (28.0, 0.0)]
    bezel = geometry.lathe("Bezel", bezel_profile, studio.PX)
    bezel.data.materials.append(chrome("Chrome"))
    studio.smooth(bezel, 60.0)

    cup = geometry.lathe("Cup", [(0.0, 1.0), (17.5, 1.0), (17.5, 0.0)], studio.PX)
    cup.data.materials.append(studio.principled("Reflector", (0.8, 0.78, 0.72), roughness=0.35, metallic=1.0))

    jewel = geometry.faceted_dome("Jewel", [(5.5, 17.0), (11.0, 14.5), (15.0, 10.0), (17.2, 4.5), (17.2, 1.2)],
                                  studio.PX, segments=8)
    glass = bpy.data.materials.new("RedGlass")
    glass.use_nodes = True
    bsdf = glass.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (0.85, 0.05, 0.02, 1.0)
    bsdf.inputs["Transmission"].default_value = 1.0
    bsdf.inputs["Roughness"].default_value = 0.0
    bsdf.inputs["IOR"].default_value = 1.55
    jewel.data.materials.append(glass)

    bulb = geometry.lathe("Bulb", [(0.0, 9.0)] + [(6.0 * math.sin(math.pi * k / 8), 4.0 + 5.0 * math.cos(
        math.pi * k / 8)) for k in range(1, 9)], studio.PX, segments=32)
    studio.smooth(bulb, 80.0)
    filament = studio.principled("Filament", (1.0, 0.6, 0.3), emission=(1.0, 0.45, 0.12), emission_strength=0.0)
    bulb.data.materials.append(filament)
    emission = filament.node_tree.nodes["Principled BSDF"].inputs["Emission Strength"]

    for name, strength in (("lamp_dark", 0.0), ("lamp_lit", 30.0)):
        emission.default_value = strength
        bsdf.inputs["Emission"].default_value = (1.0, 0.10, 0.01, 1.0)
        bsdf.inputs["Emission Strength"].default_value = 0.0 if strength == 0.0 else 0.35
        studio.render(scene, os.path.join(output, name + ".png"))


def render_needle(output):
    scene = studio.reset_scene()
    # The pivot (origin) is the middle of the frame's bottom edge.
    studio.set_frame(scene, 31, 166, centre_x_px=0.0, centre_y_px=83.0)
    studio.add_lights(scene)
    outline = [(-2.8, 0.0), (2.8, 0.0), (1.3, 157.0), (0.0, 163.0), (-1.3, 157.0)]
    vertices = [(x, y, 0.0) for x, y in outline] + [(x, y, 1.0) for x, y in outline]
    n = len(outline)
    faces = [tuple(range(n - 1, -1, -1)), tuple(range(n, 2 * n))]
    faces += [(i, (i + 1) % n, n + (i + 1) % n, n + i) for i in range(n)]
    needle = geometry.mesh_object("Needle", vertices, faces, studio.PX)
    needle.location.z = studio.px(10.0)
    needle.data.materials.append(studio.principled("NeedlePaint", (0.006, 0.005, 0.005), roughness=0.7,
                                                    specular=0.3))
    studio.render(scene, os.path.join(output, "needle.png"))


if __name__ == "__main__":
    args = studio.arguments()
    out = args[0]
    wanted = args[1:] or ["toggle", "lamp", "needle"]
    if "toggle" in wanted:
        render_toggle(out)
    if "lamp" in wanted:
        render_lamp(out)
    if "needle" in wanted:
        render_needle(out)
