#!/usr/bin/env python3
"""Writes skinned_arm.glb: a two-joint arm, animated, for the engine's tests.

The arm is a strip of two unit squares in the plane z = 0 (x from -0.5 to
0.5, y from 0 to 2), facing +z. The bottom row of vertices follows the joint
"hip" at the origin, the top row the joint "elbow" one unit above it, and
the middle row both by half. The animation "reach" moves the hip from the
origin to (2, 0, 0) and turns the elbow a quarter turn about +z, both
linearly over one second.

Only Python's standard library is used, so the file does not come from the
engine's own glTF code. Run it from any folder: it writes beside itself.
"""
import math
import struct

from glb_chunks import BinaryBuffer, write_glb


def pack(fmt, values):
    return struct.pack("<" + fmt * len(values), *values)


def main():
    positions = [(-0.5, 0, 0), (0.5, 0, 0), (-0.5, 1, 0), (0.5, 1, 0), (-0.5, 2, 0), (0.5, 2, 0)]
    joints = [(0, 0, 0, 0), (0, 0, 0, 0), (0, 1, 0, 0), (0, 1, 0, 0), (1, 0, 0, 0), (1, 0, 0, 0)]
    weights = [(1, 0, 0, 0), (1, 0, 0, 0), (0.5, 0.5, 0, 0), (0.5, 0.5, 0, 0), (1, 0, 0, 0), (1, 0, 0, 0)]
    indices = [0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4]
    # Column-major: the hip's bind pose is the origin, the elbow's is one up.
    inverse_binds = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                     1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1]
    times = [0.0, 1.0]
    hip_translations = [(0, 0, 0), (2, 0, 0)]
    half = math.sqrt(0.5)
    elbow_rotations = [(0, 0, 0, 1), (0, 0, half, half)]  # x, y, z, w

    buffer = BinaryBuffer()
    add_view = buffer.add_view

    array_buffer, element_array_buffer = 34962, 34963
    flat = lambda rows: [v for row in rows for v in row]
    position_view = add_view(pack("f", flat(positions)), array_buffer)
    joint_view = add_view(pack("H", flat(joints)), array_buffer)
    weight_view = add_view(pack("f", flat(weights)), array_buffer)
    index_view = add_view(pack("H", indices), element_array_buffer)
    bind_view = add_view(pack("f", inverse_binds))
    time_view = add_view(pack("f", times))
    translation_view = add_view(pack("f", flat(hip_translations)))
    rotation_view = add_view(pack("f", flat(elbow_rotations)))

    float_type, ushort_type = 5126, 5123
    accessors = [
        {"bufferView": position_view, "componentType": float_type, "count": 6, "type": "VEC3",
         "min": [-0.5, 0, 0], "max": [0.5, 2, 0]},
        {"bufferView": joint_view, "componentType": ushort_type, "count": 6, "type": "VEC4"},
        {"bufferView": weight_view, "componentType": float_type, "count": 6, "type": "VEC4"},
        {"bufferView": index_view, "componentType": ushort_type, "count": 12, "type": "SCALAR"},
        {"bufferView": bind_view, "componentType": float_type, "count": 2, "type": "MAT4"},
        {"bufferView": time_view, "componentType": float_type, "count": 2, "type": "SCALAR",
         "min": [0.0], "max": [1.0]},
        {"bufferView": translation_view, "componentType": float_type, "count": 2, "type": "VEC3"},
        {"bufferView": rotation_view, "componentType": float_type, "count": 2, "type": "VEC4"},
    ]
    document = {
        "asset": {"version": "2.0", "generator": "make_skinned_arm.py"},
        "scene": 0,
        "scenes": [{"nodes": [0, 1]}],
        "nodes": [
            {"name": "arm", "mesh": 0, "skin": 0},
            {"name": "hip", "children": [2]},
            {"name": "elbow", "translation": [0, 1, 0]},
        ],
        "meshes": [{"name": "arm", "primitives": [
            {"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 2}, "indices": 3}]}],
        "skins": [{"joints": [1, 2], "inverseBindMatrices": 4, "skeleton": 1}],
        "animations": [{"name": "reach",
                        "samplers": [{"input": 5, "output": 6, "interpolation": "LINEAR"},
                                     {"input": 5, "output": 7, "interpolation": "LINEAR"}],
                        "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}},
                                     {"sampler": 1, "target": {"node": 2, "path": "rotation"}}]}],
        "accessors": accessors,
        "bufferViews": buffer.views,
        "buffers": [{"byteLength": len(buffer.blob)}],
    }

    write_glb(document, buffer, "skinned_arm.glb")


if __name__ == "__main__":
    main()
