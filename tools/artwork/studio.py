"""Shared Blender studio for the control sprites.

Every sprite is shot the same way: a camera straight above the control, one soft key light from the
upper left and a dim even fill. The cast shadow is added afterwards from the sprite's own alpha
(assemble.py), which keeps it free of sampling noise and in the same direction as the panel's shadows.
Sizes are given in panel pixels and converted with PX (metres per pixel), so the scenes have real-world
scale (a knob about 30 mm across) and the light falls off as it would on a bench.

Frames are rendered at SUPERSAMPLE times their final size; assemble.py reduces them, which also averages
away most of the path-tracing noise (this Blender build has no denoiser).
"""

import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from angles import KEY_AZIMUTH_DEGREES, KEY_ELEVATION_DEGREES  # noqa: E402

PX = 0.00025          # metres per panel pixel
SUPERSAMPLE = 2
CAMERA_HEIGHT = 0.16  # metres above the panel plane

KEY_AZIMUTH = math.radians(KEY_AZIMUTH_DEGREES)
KEY_ELEVATION = math.radians(KEY_ELEVATION_DEGREES)


def arguments():
    """Arguments after Blender's own '--'."""
    argv = sys.argv
    return argv[argv.index("--") + 1:] if "--" in argv else []


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    cycles = scene.cycles
    cycles.device = "CPU"
    cycles.samples = 48
    cycles.use_adaptive_sampling = True
    cycles.adaptive_threshold = 0.01
    cycles.use_denoising = False
    cycles.seed = 7
    cycles.max_bounces = 6
    cycles.diffuse_bounces = 3
    cycles.glossy_bounces = 3
    cycles.transmission_bounces = 6
    cycles.transparent_max_bounces = 8
    cycles.caustics_reflective = False
    cycles.caustics_refractive = False
    cycles.blur_glossy = 0.5
    scene.render.film_transparent = True
    scene.render.use_persistent_data = True
    scene.view_settings.view_transform = "Filmic"
    scene.view_settings.look = "Medium High Contrast"
    scene.view_settings.exposure = 0.0
    settings = scene.render.image_settings
    settings.file_format = "PNG"
    settings.color_mode = "RGBA"
    settings.color_depth = "8"
    settings.compression = 15
    return scene


def px(value):
    return value * PX


def set_frame(scene, width_px, height_px, centre_x_px=0.0, centre_y_px=0.0):
    """Camera above (centre_x, centre_y) seeing exactly width x height panel pixels on the panel plane."""
    scene.render.resolution_x = int(width_px * SUPERSAMPLE)
    scene.render.resolution_y = int(height_px * SUPERSAMPLE)
    scene.render.resolution_percentage = 100
    camera = scene.camera
    if camera is None:
        data = bpy.data.cameras.new("Camera")
        camera = bpy.data.objects.new("Camera", data)
        scene.collection.objects.link(camera)
        scene.camera = camera
    camera.location = (px(centre_x_px), px(centre_y_px), CAMERA_HEIGHT)
    camera.rotation_euler = (0.0, 0.0, 0.0)
    data = camera.data
    data.type = "PERSP"
    data.sensor_fit = "HORIZONTAL" if width_px >= height_px else "VERTICAL"
    data.sensor_width = 36.0
    data.sensor_height = 36.0
    span = px(max(width_px, height_px))
    data.lens = CAMERA_HEIGHT * 36.0 / span
    data.clip_start = 0.01
    data.clip_end = 2.0


def key_direction():
    return (math.cos(KEY_ELEVATION) * math.cos(KEY_AZIMUTH),
            math.cos(KEY_ELEVATION) * math.sin(KEY_AZIMUTH),
            math.sin(KEY_ELEVATION))


def add_lights(scene, key_power=1.6, fill_strength=0.35, key_size=0.09):
    """Soft key from the upper left, a broad overhead softbox for reflections, and a dim grey world."""
    distance = 0.32
    d = key_direction()
    key_data = bpy.data.lights.new("Key", "AREA")
    key_data.shape = "DISK"
    key_data.size = key_size
    key_data.energy = key_power
    key = bpy.data.objects.new("Key", key_data)
    key.location = (d[0] * distance, d[1] * distance, d[2] * distance)
    aim(key, (0.0, 0.0, 0.0))
    scene.collection.objects.link(key)

    top_data = bpy.data.lights.new("Softbox", "AREA")
    top_data.shape = "RECTANGLE"
    top_data.size = 0.25
    top_data.size_y = 0.12
    top_data.energy = key_power * 0.3
    top = bpy.data.objects.new("Softbox", top_data)
    top.location = (-0.05, 0.09, 0.30)
    aim(top, (0.0, 0.0, 0.0))
    scene.collection.objects.link(top)

    world = bpy.data.worlds.new("World")
    world.use_nodes = True
    nodes = world.node_tree.nodes
    links = world.node_tree.links
    background = nodes["Background"]
    # A vertical gradient: brighter above the panel than at the horizon, so glossy tops catch a soft sheen.
    coords = nodes.new("ShaderNodeTexCoord")
    separate = nodes.new("ShaderNodeSeparateXYZ")
    ramp = nodes.new("ShaderNodeValToRGB")
    ramp.color_ramp.elements[0].position = 0.0
    ramp.color_ramp.elements[0].color = (0.14, 0.14, 0.145, 1.0)
    ramp.color_ramp.elements[1].position = 1.0
    ramp.color_ramp.elements[1].color = (0.6, 0.6, 0.62, 1.0)
    links.new(coords.outputs["Generated"], separate.inputs[0])
    links.new(separate.outputs["Z"], ramp.inputs["Fac"])
    links.new(ramp.outputs["Color"], background.inputs["Color"])
    background.inputs["Strength"].default_value = fill_strength
    scene.world = world
    return key


def aim(obj, target):
    direction = [t - l for t, l in zip(target, obj.location)]
    from mathutils import Vector
    obj.rotation_euler = Vector(direction).to_track_quat("-Z", "Y").to_euler()


def principled(name, colour, roughness=0.4, metallic=0.0, specular=0.5, clearcoat=0.0,
               clearcoat_roughness=0.05, emission=None, emission_strength=0.0):
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    bsdf = material.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*colour, 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    bsdf.inputs["Specular"].default_value = specular
    bsdf.inputs["Clearcoat"].default_value = clearcoat
    bsdf.inputs["Clearcoat Roughness"].default_value = clearcoat_roughness
    if emission is not None:
        bsdf.inputs["Emission"].default_value = (*emission, 1.0)
        bsdf.inputs["Emission Strength"].default_value = emission_strength
    return material


def render(scene, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)


def smooth(obj, angle_degrees=40.0):
    obj.data.use_auto_smooth = True
    obj.data.auto_smooth_angle = math.radians(angle_degrees)
    for polygon in obj.data.polygons:
        polygon.use_smooth = True
