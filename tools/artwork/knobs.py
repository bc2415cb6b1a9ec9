"""Blender script: the 25 frames of the chicken-head knob and the 4 frames of the 80 Hz cut switch.

    blender -b --factory-startup -t 1 --python knobs.py -- OUTPUT_DIR [knob[=FRAME,...]|switch ...]

Only the knob turns between frames; the camera and the lights stay put, so the light falls from the same
side in every frame.
"""

import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import geometry  # noqa: E402
import studio    # noqa: E402
from angles import CUT_SWITCH_DEGREES, KNOB_FRAMES, knob_degrees  # noqa: E402


def bakelite(name, line_half_width=None, line_from=None, line_to=None, ridges=0):
    """Glossy black phenolic; optionally with a white pointer line on the top faces along +y
    (object space, pixels) and fine vertical ridges round the sides."""
    material = studio.principled(name, (0.010, 0.009, 0.008), roughness=0.3, specular=0.5,
                                 clearcoat=0.6, clearcoat_roughness=0.08)
    tree = material.node_tree
    nodes, links = tree.nodes, tree.links
    bsdf = nodes["Principled BSDF"]
    coords = nodes.new("ShaderNodeTexCoord")
    position = nodes.new("ShaderNodeSeparateXYZ")
    links.new(coords.outputs["Object"], position.inputs[0])
    geometry_node = nodes.new("ShaderNodeNewGeometry")
    normal = nodes.new("ShaderNodeSeparateXYZ")
    links.new(geometry_node.outputs["Normal"], normal.inputs[0])

    def math_node(operation, a, b=None):
        node = nodes.new("ShaderNodeMath")
        node.operation = operation
        for index, value in enumerate((a, b)):
            if value is None:
                continue
            if isinstance(value, (int, float)):
                node.inputs[index].default_value = value
            else:
                links.new(value, node.inputs[index])
        return node.outputs[0]

    if line_half_width is not None:
        x_abs = math_node("ABSOLUTE", position.outputs["X"])
        inside_x = math_node("LESS_THAN", x_abs, studio.px(line_half_width))
        after_start = math_node("GREATER_THAN", position.outputs["Y"], studio.px(line_from))
        before_end = math_node("LESS_THAN", position.outputs["Y"], studio.px(line_to))
        on_top = math_node("GREATER_THAN", normal.outputs["Z"], 0.9)
        mask = math_node("MULTIPLY", math_node("MULTIPLY", inside_x, after_start),
                         math_node("MULTIPLY", before_end, on_top))
        colour = nodes.new("ShaderNodeMixRGB")
        colour.inputs["Color1"].default_value = bsdf.inputs["Base Color"].default_value
        colour.inputs["Color2"].default_value = (0.86, 0.84, 0.78, 1.0)
        links.new(mask, colour.inputs["Fac"])
        links.new(colour.outputs["Color"], bsdf.inputs["Base Color"])
        roughness = nodes.new("ShaderNodeMapRange")
        roughness.inputs["To Min"].default_value = 0.22
        roughness.inputs["To Max"].default_value = 0.45
        links.new(mask, roughness.inputs["Value"])
        links.new(roughness.outputs["Result"], bsdf.inputs["Roughness"])
        clearcoat = nodes.new("ShaderNodeMapRange")
        clearcoat.inputs["To Min"].default_value = 0.6
        clearcoat.inputs["To Max"].default_value = 0.0
        links.new(mask, clearcoat.inputs["Value"])
        links.new(clearcoat.outputs["Result"], bsdf.inputs["Clearcoat"])

    if ridges:
        angle = math_node("ARCTAN2", position.outputs["Y"], position.outputs["X"])
        wave = math_node("SINE", math_node("MULTIPLY", angle, float(ridges)))
        side = math_node("SUBTRACT", 1.0, math_node("ABSOLUTE", normal.outputs["Z"]))
        height = math_node("MULTIPLY", wave, math_node("POWER", side, 4.0))
        bump = nodes.new("ShaderNodeBump")
        bump.inputs["Strength"].default_value = 0.35
        bump.inputs["Distance"].default_value = studio.px(0.6)
        links.new(height, bump.inputs["Height"])
        links.new(bump.outputs["Normal"], bsdf.inputs["Normal"])
        links.new(bump.outputs["Normal"], bsdf.inputs["Clearcoat Normal"])
    return material


def build_chicken_head(name, size):
    """A chicken-head knob pointing along +y; size scales the whole knob (1.0 = the large knob)."""
    s = size
    skirt_height = 17.0 * s
    profile = [(0.0, skirt_height), (30.0, skirt_height - 0.6), (40.0, skirt_height - 1.6)]
    for k in range(1, 9):                       # rounded shoulder
        t = 0.5 * math.pi * k / 8
        profile.append((40.0 + 7.0 * math.sin(t), skirt_height - 1.6 - 7.0 * (1.0 - math.cos(t))))
    profile += [(47.6, 5.0), (48.5, 3.2), (50.5, 1.6), (52.5, 0.6), (53.0, 0.0)]   # flared foot
    skirt = geometry.lathe(name + "Skirt", [(r * s, z * s) for r, z in profile], studio.PX)
    studio.smooth(skirt, 50.0)
    skirt.data.materials.append(bakelite(name + "SkirtMaterial", ridges=int(60)))

    head = geometry.pointer_head(
        name + "Head", studio.PX, base_z=skirt_height - 3.0 * s,
        tail_y=-14.0 * s, tail_r=29.0 * s, tip_y=62.0 * s, tip_r=9.0 * s,
        height_at=lambda y: (27.0 - 9.0 * (y / s + 14.0) / 76.0) * s,
        edge=5.5 * s, draft=3.0 * s, crown=3.0 * s, crown_width=6.0 * s)
    studio.smooth(head, 50.0)
    head.data.materials.append(bakelite(name + "HeadMaterial", line_half_width=2.7 * s,
                                        line_from=4.0 * s, line_to=60.0 * s))

    pivot = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(pivot)
    skirt.parent = pivot
    head.parent = pivot
    return pivot


def render_knob(output, frames=None):
    scene = studio.reset_scene()
    studio.set_frame(scene, 180, 180)
    studio.add_lights(scene)
    knob = build_chicken_head("Knob", 1.0)
    for frame in frames if frames is not None else range(KNOB_FRAMES):
        knob.rotation_euler = (0.0, 0.0, -math.radians(knob_degrees(frame)))
        studio.render(scene, os.path.join(output, "knob_%02d.png" % frame))


def render_switch(output):
    scene = studio.reset_scene()
    # The switch frame is 95 x 104; the knob sits in its middle.
    studio.set_frame(scene, 95, 104)
    studio.add_lights(scene)
    knob = build_chicken_head("Switch", 0.62)
    for index, degrees in enumerate(CUT_SWITCH_DEGREES):
        knob.rotation_euler = (0.0, 0.0, -math.radians(degrees))
        studio.render(scene, os.path.join(output, "switch_%d.png" % index))


if __name__ == "__main__":
    args = studio.arguments()
    out = args[0]
    wanted = dict(item.partition("=")[::2] for item in (args[1:] or ["knob", "switch"]))
    if "knob" in wanted:
        render_knob(out, [int(f) for f in wanted["knob"].split(",")] if wanted["knob"] else None)
    if "switch" in wanted:
        render_switch(out)
