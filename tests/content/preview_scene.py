#!/usr/bin/env python3
"""Render a built scene file at a frame to PNG, for people to look at content.

    python3 tests/content/preview_scene.py --content OUT_DIR FILE.csb --out pic.png
            [--anim NAME] [--frame N] [--size W H] [--background "#fff6e9"] [--boxes]

Follows the node rules of content/README.md (position is the anchor point in the parent,
children in the node's own box from its bottom-left, clockwise rotation, cascading opacity,
nested scene files expanded, tracks evaluated with their eases) and composes the pictures
into one SVG that rsvg-convert rasterises. Particles are drawn as small rings. With --boxes
each node's bounding box is outlined, which shows where touches land.
"""

import argparse
import base64
import json
import math
import os
import struct
import subprocess
import sys
import tempfile

SEARCH = ("", "Armatures/", "misc/", "scenes/", "sounds/", "starsPop/")


def resolve(content, name):
    for p in SEARCH:
        path = os.path.join(content, p + name)
        if os.path.isfile(path):
            return path
    return None


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def mat_mul(a, b):
    return (a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1],
            a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3],
            a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5])


def node_to_parent(pos, rot, sx, sy, ax, ay, w, h):
    r = math.radians(rot)
    c, s = math.cos(r), math.sin(r)
    # y up; positive rotation turns clockwise
    m = (c * sx, -s * sx, s * sy, c * sy, pos[0], pos[1])
    return mat_mul(m, (1, 0, 0, 1, -ax * w, -ay * h))


def ease(t, kind):
    if kind == "in":
        return t ** 3
    if kind == "out":
        return 1 - (1 - t) ** 3
    if kind == "inout":
        return 4 * t ** 3 if t < 0.5 else 1 - (-2 * t + 2) ** 3 / 2
    return t


def track_value(tr, frame):
    ks = tr["keys"]
    if frame <= ks[0]["frame"]:
        return ks[0]["value"]
    for a, b in zip(ks, ks[1:]):
        if a["frame"] <= frame < b["frame"]:
            kind = b.get("ease", "linear")
            if tr["property"] in ("visible", "image", "z") or kind == "hold":
                return a["value"]
            t = ease((frame - a["frame"]) / float(b["frame"] - a["frame"]), kind)
            va, vb = a["value"], b["value"]
            if isinstance(va, list) or isinstance(vb, list):
                va = va if isinstance(va, list) else [va, va]
                vb = vb if isinstance(vb, list) else [vb, vb]
                return [x + (y - x) * t for x, y in zip(va, vb)]
            return va + (vb - va) * t
    return ks[-1]["value"]


class Renderer:
    def __init__(self, content, boxes):
        self.content = content
        self.boxes = boxes
        self.out = []

    def load(self, name):
        path = resolve(self.content, name)
        if not path:
            raise SystemExit("missing scene file %s" % name)
        with open(path) as f:
            return json.load(f)

    def expand(self, node):
        """Copy of the tree with nested scene files opened."""
        n = dict(node)
        kids = [self.expand(c) for c in node.get("children", [])]
        if n.get("type") == "file":
            doc = self.load(n["file"])
            n["size"] = n.get("size", doc["root"].get("size", [0, 0]))
            kids = [self.expand(c) for c in doc["root"].get("children", [])] + kids
        n["children"] = kids
        return n

    def find(self, node, parts):
        if node.get("name") == parts[0]:
            if len(parts) == 1:
                return node
            for k in node["children"]:
                r = self.find(k, parts[1:])
                if r:
                    return r
        for k in node["children"]:
            r = self.find(k, parts)
            if r:
                return r
        return None

    def apply(self, root, timeline, frame):
        for tr in timeline.get("tracks", []):
            n = self.find(root, tr["node"].split("/"))
            if n is None:
                continue
            v = track_value(tr, frame)
            key = {"position": "pos"}.get(tr["property"], tr["property"])
            n[key] = v

    def draw(self, node, m, opacity):
        if not node.get("visible", True):
            return
        t = node.get("type", "node")
        size = node.get("size")
        img = None
        if t in ("sprite", "button"):
            img = resolve(self.content, node["image"])
            if img and size is None:
                size = list(png_size(img))
        size = size or [0, 0]
        anchor = node.get("anchor", [0.5, 0.5] if t in ("sprite", "button") else [0, 0])
        sc = node.get("scale", 1)
        sx, sy = (sc, sc) if not isinstance(sc, list) else sc
        local = node_to_parent(node.get("pos", [0, 0]), node.get("rotation", 0), sx, sy,
                               anchor[0], anchor[1], size[0], size[1])
        mm = mat_mul(m, local)
        op = opacity * node.get("opacity", 255) / 255.0
        kids = sorted(enumerate(node["children"]), key=lambda ic: (ic[1].get("z", 0), ic[0]))
        for _, k in kids:
            if k.get("z", 0) < 0:
                self.draw(k, mm, op)
        if img:
            with open(img, "rb") as f:
                data = base64.b64encode(f.read()).decode()
            w, h = size
            # picture rows run downwards: flip inside the node's box
            fm = mat_mul(mm, (1, 0, 0, -1, 0, h))
            self.out.append('<image transform="matrix(%s)" width="%g" height="%g" opacity="%.3f" '
                            'preserveAspectRatio="none" href="data:image/png;base64,%s"/>'
                            % (" ".join("%.5f" % v for v in fm), w, h, op, data))
        elif not img and t in ("sprite", "button"):
            self.out.append('<circle transform="matrix(%s)" r="6" fill="red"/>'
                            % " ".join("%.5f" % v for v in mm))
        if t == "particle":
            self.out.append('<circle transform="matrix(%s)" r="10" fill="none" stroke="#ff00ff" '
                            'stroke-width="2"/>' % " ".join("%.5f" % v for v in mm))
        if self.boxes and size[0] and size[1]:
            self.out.append('<rect transform="matrix(%s)" width="%g" height="%g" fill="none" '
                            'stroke="#00aa00" stroke-width="1" vector-effect="non-scaling-stroke"/>'
                            % (" ".join("%.5f" % v for v in mm), size[0], size[1]))
        for _, k in kids:
            if k.get("z", 0) >= 0:
                self.draw(k, mm, op)


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", required=True)
    ap.add_argument("file")
    ap.add_argument("--out", required=True)
    ap.add_argument("--anim")
    ap.add_argument("--frame", type=int, default=0, help="frame within the animation")
    ap.add_argument("--size", type=int, nargs=2)
    ap.add_argument("--offset", type=float, nargs=2, default=[0, 0],
                    help="where the file's root sits in the picture")
    ap.add_argument("--background", default="#fff6e9")
    ap.add_argument("--boxes", action="store_true")
    a = ap.parse_args(argv)
    r = Renderer(a.content, a.boxes)
    doc = r.load(a.file)
    root = r.expand(doc["root"])
    tl = doc.get("timeline", {})
    frame = a.frame
    if a.anim:
        frame += tl["animations"][a.anim][0]
    r.apply(root, tl, frame)
    w, h = a.size or root.get("size", [960, 640])
    root = dict(root)
    root["pos"] = a.offset
    root["anchor"] = [0, 0]
    r.draw(root, (1, 0, 0, -1, 0, h), 1.0)
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">'
           '<rect width="100%%" height="100%%" fill="%s"/>%s</svg>'
           % (w, h, a.background, "\n".join(r.out)))
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg)
    try:
        subprocess.run(["rsvg-convert", "-o", a.out, f.name], check=True)
    finally:
        os.unlink(f.name)


if __name__ == "__main__":
    sys.exit(main())
