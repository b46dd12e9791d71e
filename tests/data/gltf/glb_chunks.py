"""The binary buffer and the glb framing shared by the test-model scripts.

Only Python's standard library is used, so the files do not come from the
engine's own glTF code.
"""
import json
import os
import struct


class BinaryBuffer:
    """One buffer's bytes and the views into it, each view 4-byte aligned."""

    def __init__(self):
        self.blob = bytearray()
        self.views = []

    def add_view(self, data, target=None):
        while len(self.blob) % 4:
            self.blob.append(0)
        view = {"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)}
        if target is not None:
            view["target"] = target
        self.blob.extend(data)
        self.views.append(view)
        return len(self.views) - 1


def write_glb(document, buffer, name):
    """Writes the document with the buffer as its BIN chunk beside this script."""
    text = json.dumps(document, separators=(",", ":")).encode("utf-8")
    text += b" " * (-len(text) % 4)
    blob = bytes(buffer.blob) + b"\0" * (-len(buffer.blob) % 4)
    total = 12 + 8 + len(text) + 8 + len(blob)
    out = struct.pack("<4sII", b"glTF", 2, total)
    out += struct.pack("<I4s", len(text), b"JSON") + text
    out += struct.pack("<I4s", len(blob), b"BIN\0") + blob
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "wb") as f:
        f.write(out)
