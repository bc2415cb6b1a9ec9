"""Mesh builders for the control sprites: solids of revolution and rounded pointer heads.

All sizes are panel pixels; callers pass the scale (metres per pixel).
"""

import math

import bmesh
import bpy


def mesh_object(name, vertices, faces, scale):
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata([(x * scale, y * scale, z * scale) for x, y, z in vertices], [], faces)
    mesh.validate()
    editable = bmesh.new()
    editable.from_mesh(mesh)
    bmesh.ops.recalc_face_normals(editable, faces=editable.faces)
    editable.to_mesh(mesh)
    editable.free()
    mesh.update()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def lathe(name, profile, scale, segments=128):
    """Revolves (radius, height) points, listed from the axis at the top outwards and down, about +z."""
    vertices = []
    faces = []
    rings = []
    for radius, height in profile:
        if radius < 1e-9:
            rings.append([len(vertices)])
            vertices.append((0.0, 0.0, height))
            continue
        ring = []
        for i in range(segments):
            angle = 2.0 * math.pi * i / segments
            ring.append(len(vertices))
            vertices.append((radius * math.cos(angle), radius * math.sin(angle), height))
        rings.append(ring)
    for upper, lower in zip(rings, rings[1:]):
        if len(upper) == 1 and len(lower) == 1:
            continue
        if len(upper) == 1:
            for i in range(segments):
                faces.append((upper[0], lower[(i + 1) % segments], lower[i]))
        elif len(lower) == 1:
            for i in range(segments):
                faces.append((upper[i], upper[(i + 1) % segments], lower[0]))
        else:
            for i in range(segments):
                j = (i + 1) % segments
                faces.append((upper[i], upper[j], lower[j], lower[i]))
    return mesh_object(name, vertices, faces, scale)


def rounded_profile(radius, height, edge, steps=8, foot=0.0):
    """Profile of a disc with a rounded top edge; foot > 0 flares the bottom outwards by that much."""
    points = [(0.0, height)]
    for k in range(steps + 1):
        theta = 0.5 * math.pi * k / steps
        points.append((radius - edge + edge * math.sin(theta), height - edge + edge * math.cos(theta)))
    if foot > 0.0:
        points.append((radius, min(height - edge, foot * 1.5)))
        points.append((radius + foot * 0.6, foot * 0.5))
        points.append((radius + foot, 0.0))
    else:
        points.append((radius, 0.0))
    return points


def capsule_outline(tail_y, tail_r, tip_y, tip_r, inset, samples_tip=28, samples_side=20, samples_tail=56):
    """Outline of the convex hull of two circles on the y axis, shrunk by inset; counter-clockwise."""
    r1 = max(tail_r - inset, 0.5)
    r2 = max(tip_r - inset, 0.5)
    a = math.asin((tail_r - tip_r) / (tip_y - tail_y))
    points = []
    # Tip arc from the right tangent round the top to the left tangent.
    for i in range(samples_tip):
        t = a + (math.pi - 2.0 * a) * i / samples_tip
        points.append((r2 * math.cos(t), tip_y + r2 * math.sin(t)))
    # Left side, tip to tail.
    start = (r2 * math.cos(math.pi - a), tip_y + r2 * math.sin(math.pi - a))
    end = (r1 * math.cos(math.pi - a), tail_y + r1 * math.sin(math.pi - a))
    for i in range(samples_side):
        f = i / samples_side
        points.append((start[0] + (end[0] - start[0]) * f, start[1] + (end[1] - start[1]) * f))
    # Tail arc round the bottom.
    for i in range(samples_tail):
        t = (math.pi - a) + (math.pi + 2.0 * a) * i / samples_tail
        points.append((r1 * math.cos(t), tail_y + r1 * math.sin(t)))
    start = (r1 * math.cos(a), tail_y + r1 * math.sin(a))
    end = (r2 * math.cos(a), tip_y + r2 * math.sin(a))
    for i in range(samples_side):
        f = i / samples_side
        points.append((start[0] + (end[0] - start[0]) * f, start[1] + (end[1] - start[1]) * f))
    return points


def pointer_head(name, scale, base_z, tail_y, tail_r, tip_y, tip_r, height_at, edge, draft, crown=0.0,
                 crown_width=0.0, wall_steps=4, edge_steps=8, crown_steps=5):
    """A rounded, tapering pointer head standing on base_z.

    height_at(y) gives the height of the head's shoulder above base_z at y; edge is the radius of the
    rounded top edge, draft how far the walls lean in from foot to shoulder, and crown how much the top
    rises, over crown_width inwards from the shoulder, into a gentle cushion.
    """
    levels = []
    for k in range(wall_steps + 1):
        f = k / wall_steps
        levels.append((draft * f, f, 0.0))           # inset, fraction of the wall, rounding z offset
    for k in range(1, edge_steps + 1):
        theta = 0.5 * math.pi * k / edge_steps
        levels.append((draft + edge * (1.0 - math.cos(theta)), 1.0, edge * math.sin(theta)))
    for k in range(1, crown_steps + 1 if crown > 0.0 else 1):
        f = k / crown_steps
        levels.append((draft + edge + crown_width * f, 1.0, edge + crown * (1.0 - (1.0 - f) ** 2)))
    vertices = []
    rings = []
    for inset, wall_fraction, lift in levels:
        ring = []
        for x, y in capsule_outline(tail_y, tail_r, tip_y, tip_r, inset):
            wall_top = height_at(y) - edge
            ring.append(len(vertices))
            vertices.append((x, y, base_z + wall_top * wall_fraction + lift))
        rings.append(ring)
    faces = []
    count = len(rings[0])
    for lower, upper in zip(rings, rings[1:]):
        for i in range(count):
            j = (i + 1) % count
            faces.append((lower[i], lower[j], upper[j], upper[i]))
    faces.append(tuple(rings[-1]))
    faces.append(tuple(reversed(rings[0])))
    return mesh_object(name, vertices, faces, scale)


def faceted_dome(name, rings, scale, segments=12):
    """A cut-glass dome: rings of (radius, height) from the top table down, each turned half a facet
    against the one above, joined by triangles so that the facets catch the light one by one."""
    vertices = []
    ring_indices = []
    for k, (radius, height) in enumerate(rings):
        offset = math.pi / segments if k % 2 else 0.0
        indices = []
        for i in range(segments):
            angle = 2.0 * math.pi * i / segments + offset
            indices.append(len(vertices))
            vertices.append((radius * math.cos(angle), radius * math.sin(angle), height))
        ring_indices.append(indices)
    faces = [tuple(ring_indices[0])]                       # the flat table
    for k, (upper, lower) in enumerate(zip(ring_indices, ring_indices[1:])):
        for i in range(segments):
            j = (i + 1) % segments
            if k % 2 == 0:      # the lower ring is turned forward by half a facet
                faces.append((upper[i], lower[i], upper[j]))
                faces.append((upper[j], lower[i], lower[j]))
            else:               # the upper ring is turned forward
                faces.append((upper[i], lower[i], lower[j]))
                faces.append((upper[i], lower[j], upper[j]))
    bottom = rings[-1][1]
    centre = len(vertices)
    vertices.append((0.0, 0.0, bottom))
    last = ring_indices[-1]
    for i in range(segments):
        faces.append((last[(i + 1) % segments], last[i], centre))
    return mesh_object(name, vertices, faces, scale)
