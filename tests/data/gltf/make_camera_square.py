#!/usr/bin/env python3
"""Writes camera_square.glb: a glowing red square and the camera that sees it.

The square lies in the plane z = 0 facing +z, x from 0.2 to 0.7 and y from
0.3 to 0.8, with a black base colour and a red emissive colour, so it shows
red without any light. The camera "viewer" stands at (2, 0, 4), turned about
+y so that it looks at the origin, with a vertical field of view of 0.6
radians, an aspect ratio of 1 and clipping planes at 0.1 and 100.

Only Python's standard library is used, so the file does not come from the
engine's own glTF code. Run it from any folder: it writes beside itself.
"""
import math
import struct

from glb_chunks import BinaryBuffer, write_glb


def main():
    positions = [(0.2, 0.3, 0), (0.7, 0.3, 0), (0.7, 0.8, 0), (0.2, 0.8, 0)]
    normals = [(0, 0, 1)] * 4
    indices = [0, 1, 2, 0, 2, 3]
    turn = math.atan2(2, 4)  # -z turned by this about +y points from the camera to the origin

    buffer = BinaryBuffer()
    add_view = buffer.add_view

    flat = [v for row in positions for v in row]
    position_view = add_view(struct.pack("<%df" % len(flat), *flat), 34962)
    flat_normals = [v for row in normals for v in row]
    normal_view = add_view(struct.pack("<%df" % len(flat_normals), *flat_normals), 34962)
    index_view = add_view(struct.pack("<%dH" % len(indices), *indices), 34963)

    float_type, ushort_type = 5126, 5123
    document = {
        "asset": {"version": "2.0", "generator": "make_camera_square.py"},
        "scene": 0,
        "scenes": [{"nodes": [0, 1]}],
        "nodes": [
            {"name": "square", "mesh": 0},
            {"name": "viewer", "camera": 0, "translation": [2, 0, 4],
             "rotation": [0, math.sin(turn / 2), 0, math.cos(turn / 2)]},
        ],
        "cameras": [{"name": "viewer", "type": "perspective",
                     "perspective": {"yfov": 0.6, "aspectRatio": 1.0, "znear": 0.1, "zfar": 100.0}}],
        "meshes": [{"name": "square", "primitives": [
            {"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2, "material": 0}]}],
        "materials": [{"name": "glow", "emissiveFactor": [1, 0, 0],
                       "pbrMetallicRoughness": {"baseColorFactor": [0, 0, 0, 1], "metallicFactor": 0}}],
        "accessors": [
            {"bufferView": position_view, "componentType": float_type, "count": 4, "type": "VEC3",
             "min": [0.2, 0.3, 0], "max": [0.7, 0.8, 0]},
            {"bufferView": normal_view, "componentType": float_type, "count": 4, "type": "VEC3"},
            {"bufferView": index_view, "componentType": ushort_type, "count": 6, "type": "SCALAR"},
        ],
        "bufferViews": buffer.views,
        "buffers": [{"byteLength": len(buffer.blob)}],
    }

    write_glb(document, buffer, "camera_square.glb")


if __name__ == "__main__":
    main()
