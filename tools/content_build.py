#!/usr/bin/env python3
"""Build the finished content tree from the text sources in content/.

    python3 tools/content_build.py --src content --out OUT_DIR [--gen GEN_DIR] [--jobs N]
                                   [--check-only] [--verbose]

Pictures (SVG) become PNG through rsvg-convert, scene sources (*.csb.json) are checked against
the scene format of content/README.md and copied as <name>.csb, particle files are checked and
copied, and sounds are made from recipe files with espeak-ng, sox and lame. Scripts in
content/gen/ write further sources into GEN_DIR, which is then built like content/.

Only outputs that are missing, older than their source, or whose recipe changed are rebuilt.
Every source is checked on every run (that is cheap), so a scene that names a picture which
has gone away fails the build even when the scene itself has not changed.

Standard library only: the build machine and CI have Python 3 and the four tools, nothing else.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import plistlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET

# Bump when the way outputs are made changes, so that every output is made anew.
TOOL_VERSION = "qm-content-3"

# The game adds these below the content root, in this order (see content/README.md).
SEARCH_FOLDERS = ("Armatures", "misc", "scenes", "sounds", "starsPop")

STATE_FILE = ".content-build.json"
GEN_MARKER = ".content-gen"

# kind folder -> (source suffix, output suffix, default output folder)
KINDS = {
    "pictures": (".svg", ".png", "misc"),
    "scenes": (".csb.json", ".csb", "scenes"),
    "particles": (".plist", ".plist", "misc"),
}
SOUND_KIND = "sounds"

SCENE_FORMAT = "quillmoor-scene"
NODE_TYPES = ("node", "sprite", "particle", "file", "button")
EASES = ("linear", "in", "out", "inout", "hold")
TRACK_PROPERTIES = ("position", "scale", "rotation", "opacity", "visible", "image", "z")

# Keys of the particle files; the game's particle loader reads exactly these.
PARTICLE_NUMBER_KEYS = (
    "maxParticles", "duration", "emitterType", "angle", "angleVariance",
    "speed", "speedVariance", "gravityx", "gravityy",
    "radialAcceleration", "radialAccelVariance", "tangentialAcceleration",
    "tangentialAccelVariance", "particleLifespan", "particleLifespanVariance",
    "startParticleSize", "startParticleSizeVariance",
    "finishParticleSize", "finishParticleSizeVariance",
    "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance",
    "sourcePositionx", "sourcePositiony", "sourcePositionVariancex", "sourcePositionVariancey",
    "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
    "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue",
    "startColorVarianceAlpha",
    "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
    "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue",
    "finishColorVarianceAlpha",
    "maxRadius", "maxRadiusVariance", "minRadius", "minRadiusVariance",
    "rotatePerSecond", "rotatePerSecondVariance",
    "blendFuncSource", "blendFuncDestination",
)
PARTICLE_REQUIRED_KEYS = (
    "maxParticles", "duration", "emitterType", "particleLifespan", "startParticleSize",
    "finishParticleSize", "startColorRed", "startColorGreen", "startColorBlue",
    "startColorAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue",
    "finishColorAlpha", "blendFuncSource", "blendFuncDestination", "textureFileName",
)
BLEND_FACTORS = (0, 1, 0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307)

SOUND_FORMAT = "quillmoor-sounds"
SOUND_RATE = 44100


class BuildError(Exception):
    """A failure that names the file and the place in it."""


# --------------------------------------------------------------------------------------------
# Sources and where their outputs go


class Source:
    """One thing to build: a picture, a scene, a particle file or one sound of a recipe file."""

    def __init__(self, kind, path, display, out_rel, recipe=None):
        self.kind = kind            # "pictures", "scenes", "particles", "sounds"
        self.path = path            # absolute path of the source file
        self.display = display      # path as shown in messages
        self.out_rel = out_rel      # output path below OUT_DIR, with "/" separators
        self.recipe = recipe        # sounds: the entry of the recipe file

    def recipe_hash(self):
        h = hashlib.sha256()
        h.update(TOOL_VERSION.encode())
        h.update(self.kind.encode())
        if self.recipe is not None:
            h.update(json.dumps(self.recipe, sort_keys=True).encode())
        return h.hexdigest()[:16]


def output_rel(kind, rel_parts, display):
    """Map a source path below its kind folder to the output path below OUT_DIR.

    The first folder is a group folder. A group named after a search folder keeps its name
    in the output; any other group (a helper's own folder) is dropped and the file goes to
    the kind's default folder. So pictures/misc/home.svg and pictures/hud/home.svg both give
    misc/home.png, and pictures/Armatures/Girl1/body.svg gives Armatures/Girl1/body.png.
    """
    src_suffix, out_suffix, default_folder = KINDS[kind]
    if len(rel_parts) < 2:
        raise BuildError("%s: sources must sit in a group folder below %s/ (e.g. %s/misc/%s)"
                         % (display, kind, kind, rel_parts[-1]))
    group, rest = rel_parts[0], list(rel_parts[1:])
    folder = group if group in SEARCH_FOLDERS else default_folder
    rest[-1] = rest[-1][: -len(src_suffix)] + out_suffix
    return "/".join([folder] + rest)


def walk_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
        for name in sorted(filenames):
            if name.startswith("."):
                continue
            yield os.path.join(dirpath, name)


def collect_sources(roots, errors):
    """Find every source below the given roots (content/ and the generated tree)."""
    sources = []
    for root, label in roots:
        if not os.path.isdir(root):
            continue
        for kind in list(KINDS) + [SOUND_KIND]:
            base = os.path.join(root, kind)
            if not os.path.isdir(base):
                continue
            for path in walk_files(base):
                rel = os.path.relpath(path, base)
                parts = rel.split(os.sep)
                display = os.path.join(label, kind, rel)
                name = parts[-1]
                if name.endswith(".md"):
                    continue
                if kind == SOUND_KIND:
                    if name.endswith(".json"):
                        try:
                            sources.extend(load_sound_recipes(path, display))
                        except BuildError as e:
                            errors.append(str(e))
                    else:
                        errors.append("%s: not a sound recipe file (expected *.json)" % display)
                    continue
                suffix = KINDS[kind][0]
                if not name.endswith(suffix) or name == suffix:
                    errors.append("%s: unexpected file in %s/ (sources there end in %s)"
                                  % (display, kind, suffix))
                    continue
                try:
                    out_rel = output_rel(kind, parts, display)
                except BuildError as e:
                    errors.append(str(e))
                    continue
                sources.append(Source(kind, path, display, out_rel))
    return sources


def check_output_clashes(sources, errors):
    by_out = {}
    by_lower = {}
    for s in sources:
        if s.out_rel in by_out:
            errors.append("%s: makes %s, which %s makes too"
                          % (s.display, s.out_rel, by_out[s.out_rel].display))
            continue
        by_out[s.out_rel] = s
        low = s.out_rel.lower()
        if low in by_lower and by_lower[low].out_rel != s.out_rel:
            # Names are case-sensitive in the game, but a case-insensitive disk would merge them.
            errors.append("%s: makes %s, which differs only in case from %s (made by %s)"
                          % (s.display, s.out_rel, by_lower[low].out_rel, by_lower[low].display))
        by_lower.setdefault(low, s)
    return by_out


class NameIndex:
    """Answers whether a content name resolves the way the game resolves it: below the content
    root, then below each search folder, with exact (case-sensitive) names.

    Known names are the outputs this build makes plus files already in the output tree that
    no earlier build made (outputs of sources that have gone are about to be removed)."""

    def __init__(self, planned, out_dir, earlier_outputs=()):
        self.files = set(planned)
        earlier = set(earlier_outputs)
        if os.path.isdir(out_dir):
            for path in walk_files(out_dir):
                rel = os.path.relpath(path, out_dir).replace(os.sep, "/")
                if rel not in earlier:
                    self.files.add(rel)

    def resolve(self, name):
        if not isinstance(name, str) or not name or name.startswith("/") or "\\" in name:
            return None
        if any(p in ("", ".", "..") for p in name.split("/")):
            return None
        for prefix in ("",) + tuple(f + "/" for f in SEARCH_FOLDERS):
            if prefix + name in self.files:
                return prefix + name
        return None


# --------------------------------------------------------------------------------------------
# Scene files


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def is_pair(v):
    return isinstance(v, list) and len(v) == 2 and all(is_number(x) for x in v)


def json_path(parts):
    out = "$"
    for p in parts:
        out += "[%d]" % p if isinstance(p, int) else "." + p
    return out


class SceneChecker:
    def __init__(self, source, names, scene_sources):
        self.source = source
        self.names = names
        self.scene_sources = scene_sources  # out name (e.g. "Girl1.csb") -> Source
        self.errors = []

    def err(self, path, msg):
        self.errors.append("%s: %s: %s" % (self.source.display, json_path(path), msg))

    def check(self):
        try:
            with open(self.source.path, "rb") as f:
                text = f.read().decode("utf-8")
        except UnicodeDecodeError as e:
            self.errors.append("%s: not UTF-8 (byte %d)" % (self.source.display, e.start))
            return None
        try:
            doc = json.loads(text)
        except json.JSONDecodeError as e:
            self.errors.append("%s:%d:%d: JSON syntax: %s"
                               % (self.source.display, e.lineno, e.colno, e.msg))
            return None
        if not isinstance(doc, dict):
            self.err([], "a scene file is a JSON object")
            return None
        for key in doc:
            if key not in ("format", "version", "root", "timeline"):
                self.err([key], "unknown field")
        if doc.get("format") != SCENE_FORMAT:
            self.err(["format"], 'must be "%s"' % SCENE_FORMAT)
        if not (is_int(doc.get("version")) and doc["version"] == 1):
            self.err(["version"], "must be 1")
        root = doc.get("root")
        if not isinstance(root, dict):
            self.err(["root"], "missing or not an object")
        else:
            self.check_node(root, ["root"])
        if "timeline" in doc:
            has_tree = isinstance(root, dict) and bool(root.get("children"))
            self.check_timeline(doc["timeline"], ["timeline"], root if has_tree else None)
        return doc if not self.errors else None

    # -- nodes

    def check_node(self, node, path):
        if not isinstance(node, dict):
            self.err(path, "a node is a JSON object")
            return
        ntype = node.get("type", "node")
        if ntype not in NODE_TYPES:
            self.err(path + ["type"], "unknown node type %r (one of %s)"
                     % (ntype, ", ".join(NODE_TYPES)))
        allowed = {"name", "type", "tag", "pos", "anchor", "size", "scale", "rotation",
                   "opacity", "visible", "z", "color", "children"}
        if ntype in ("sprite", "button"):
            allowed |= {"image", "rect"}
        if ntype in ("particle", "file"):
            allowed |= {"file"}
        for key in node:
            if key not in allowed:
                if key in ("image", "rect", "file"):
                    self.err(path + [key], "not allowed on a node of type %r" % ntype)
                else:
                    self.err(path + [key], "unknown field")
        v = node.get("name", "")
        if not isinstance(v, str):
            self.err(path + ["name"], "must be a string")
        if "tag" in node and not is_int(node["tag"]):
            self.err(path + ["tag"], "must be an integer")
        for key in ("pos", "anchor"):
            if key in node and not is_pair(node[key]):
                self.err(path + [key], "must be [x, y] numbers")
        if "size" in node:
            if not is_pair(node["size"]) or min(node["size"]) < 0:
                self.err(path + ["size"], "must be [w, h], not negative")
        if "scale" in node and not (is_number(node["scale"]) or is_pair(node["scale"])):
            self.err(path + ["scale"], "must be a number or [sx, sy]")
        if "rotation" in node and not is_number(node["rotation"]):
            self.err(path + ["rotation"], "must be a number (degrees)")
        if "opacity" in node and not (is_number(node["opacity"]) and 0 <= node["opacity"] <= 255):
            self.err(path + ["opacity"], "must be a number from 0 to 255")
        if "visible" in node and not isinstance(node["visible"], bool):
            self.err(path + ["visible"], "must be true or false")
        if "z" in node and not is_int(node["z"]):
            self.err(path + ["z"], "must be an integer")
        if "color" in node:
            c = node["color"]
            if not (isinstance(c, list) and len(c) == 3 and all(is_int(x) and 0 <= x <= 255 for x in c)):
                self.err(path + ["color"], "must be [r, g, b] integers from 0 to 255")
        if ntype in ("sprite", "button"):
            if "image" not in node:
                self.err(path, "a %s needs an \"image\"" % ntype)
            else:
                self.check_picture(node["image"], path + ["image"])
            if "rect" in node:
                r = node["rect"]
                if not (isinstance(r, list) and len(r) == 4 and all(is_number(x) for x in r)
                        and r[0] >= 0 and r[1] >= 0 and r[2] > 0 and r[3] > 0):
                    self.err(path + ["rect"], "must be [x, y, w, h] with w, h > 0")
        if ntype == "particle":
            self.check_file_ref(node.get("file"), path + ["file"], ".plist")
        if ntype == "file":
            self.check_file_ref(node.get("file"), path + ["file"], ".csb")
        kids = node.get("children", [])
        if not isinstance(kids, list):
            self.err(path + ["children"], "must be an array of nodes")
            return
        for i, child in enumerate(kids):
            self.check_node(child, path + ["children", i])

    def check_picture(self, name, path):
        if not isinstance(name, str) or not name.endswith(".png"):
            self.err(path, "must be a picture name ending in .png")
        elif self.names.resolve(name) is None:
            self.err(path, "picture %r is not in the output tree or the sources" % name)

    def check_file_ref(self, name, path, suffix):
        if not isinstance(name, str) or not name.endswith(suffix):
            self.err(path, "must be a file name ending in %s" % suffix)
        elif self.names.resolve(name) is None:
            self.err(path, "%r is not in the output tree or the sources" % name)

    # -- timeline

    def check_timeline(self, tl, path, root):
        if not isinstance(tl, dict):
            self.err(path, "must be an object")
            return
        for key in tl:
            if key not in ("animations", "tracks", "events"):
                self.err(path + [key], "unknown field")
        anims = tl.get("animations", {})
        if not isinstance(anims, dict):
            self.err(path + ["animations"], "must be an object of name: [first, last]")
        else:
            for name, rng in anims.items():
                p = path + ["animations", name]
                if not name:
                    self.err(p, "animation names must not be empty")
                if not (isinstance(rng, list) and len(rng) == 2 and all(is_int(x) for x in rng)):
                    self.err(p, "must be [first frame, last frame] integers")
                elif rng[0] < 0 or rng[1] < rng[0]:
                    self.err(p, "range %r: need 0 <= first <= last" % (rng,))
        tracks = tl.get("tracks", [])
        if not isinstance(tracks, list):
            self.err(path + ["tracks"], "must be an array")
            tracks = []
        expanded = ExpandedTree(root, self.scene_sources) if root is not None else None
        seen = {}
        for i, tr in enumerate(tracks):
            self.check_track(tr, path + ["tracks", i], expanded, seen)
        events = tl.get("events", [])
        if not isinstance(events, list):
            self.err(path + ["events"], "must be an array")
            events = []
        for i, ev in enumerate(events):
            p = path + ["events", i]
            if not isinstance(ev, dict):
                self.err(p, "an event is {frame, name}")
                continue
            for key in ev:
                if key not in ("frame", "name"):
                    self.err(p + [key], "unknown field")
            if not (is_int(ev.get("frame")) and ev["frame"] >= 0):
                self.err(p + ["frame"], "must be an integer >= 0")
            if not (isinstance(ev.get("name"), str) and ev["name"]):
                self.err(p + ["name"], "must be a non-empty string")

    def check_track(self, tr, path, expanded, seen):
        if not isinstance(tr, dict):
            self.err(path, "a track is {node, property, keys}")
            return
        for key in tr:
            if key not in ("node", "property", "keys"):
                self.err(path + [key], "unknown field")
        node = tr.get("node")
        prop = tr.get("property")
        if not (isinstance(node, str) and node and all(node.split("/"))):
            self.err(path + ["node"], "must be a node name or a/b path")
            node = None
        elif expanded is not None and not expanded.resolves(node):
            self.err(path + ["node"], "no node %r in this file's tree" % node)
        if prop not in TRACK_PROPERTIES:
            self.err(path + ["property"], "unknown property %r (one of %s)"
                     % (prop, ", ".join(TRACK_PROPERTIES)))
            prop = None
        if node and prop:
            if (node, prop) in seen:
                self.err(path, "a second %s track for %r (first at %s)"
                         % (prop, node, json_path(seen[(node, prop)])))
            else:
                seen[(node, prop)] = path
        keys = tr.get("keys")
        if not (isinstance(keys, list) and keys):
            self.err(path + ["keys"], "must be a non-empty array")
            return
        last = None
        for i, k in enumerate(keys):
            p = path + ["keys", i]
            if not isinstance(k, dict):
                self.err(p, "a key is {frame, value, ease}")
                continue
            for key in k:
                if key not in ("frame", "value", "ease"):
                    self.err(p + [key], "unknown field")
            frame = k.get("frame")
            if not (is_int(frame) and frame >= 0):
                self.err(p + ["frame"], "must be an integer >= 0")
            elif last is not None and frame <= last:
                self.err(p + ["frame"], "keys must be sorted by frame: %d after %d" % (frame, last))
            else:
                last = frame
            if "ease" in k and k["ease"] not in EASES:
                self.err(p + ["ease"], "unknown ease %r (one of %s)" % (k["ease"], ", ".join(EASES)))
            if "value" not in k:
                self.err(p, "missing \"value\"")
            elif prop:
                self.check_value(prop, k["value"], p + ["value"])

    def check_value(self, prop, v, path):
        ok = {
            "position": is_pair(v),
            "scale": is_number(v) or is_pair(v),
            "rotation": is_number(v),
            "opacity": is_number(v) and 0 <= v <= 255,
            "visible": isinstance(v, bool),
            "image": isinstance(v, str),
            "z": is_int(v),
        }[prop]
        if not ok:
            want = {"position": "[x, y] numbers", "scale": "a number or [sx, sy]",
                    "rotation": "a number", "opacity": "a number from 0 to 255",
                    "visible": "true or false", "image": "a picture name", "z": "an integer"}
            self.err(path, "a %s value must be %s" % (prop, want[prop]))
        elif prop == "image":
            self.check_picture(v, path)


class ExpandedTree:
    """A scene tree with nested scene files opened, for resolving track node names the way
    the timeline does: first match depth-first, the node itself included, "a/b" narrowing."""

    def __init__(self, root, scene_sources):
        self.scene_sources = scene_sources
        self.complete = True
        self.root = self.expand(root, set())

    def expand(self, node, stack):
        if not isinstance(node, dict):
            return ("", [])
        kids = [self.expand(c, stack) for c in node.get("children", []) if isinstance(c, dict)]
        if node.get("type") == "file" and isinstance(node.get("file"), str):
            name = node["file"]
            src = self.scene_sources.get(name)
            if src is None or name in stack:
                self.complete = False   # made elsewhere or cyclic: cannot look inside
            else:
                nested = load_json_quietly(src.path)
                root = nested.get("root") if isinstance(nested, dict) else None
                if isinstance(root, dict):
                    inner = self.expand(root, stack | {name})
                    kids = inner[1] + kids
                else:
                    self.complete = False
        return (node.get("name", ""), kids)

    def resolves(self, path):
        parts = path.split("/")
        if self.find(self.root, parts):
            return True
        return not self.complete    # unknown inside an unreadable nested file: give benefit

    def find(self, node, parts):
        name, kids = node
        if name == parts[0]:
            if len(parts) == 1:
                return True
            if any(self.find(k, parts[1:]) for k in kids):
                return True
        return any(self.find(k, parts) for k in kids)


def load_json_quietly(path):
    try:
        with open(path, "rb") as f:
            return json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError):
        return None


def check_scene_cycles(scene_srcs_by_name, errors):
    """A scene file that nests itself (directly or not) would make the loader recurse forever.
    `scene_srcs_by_name` maps every name of a scene file (with or without its folder) to its
    source; the graph is built on one name per file."""
    graph = {}
    for src in {id(s): s for s in scene_srcs_by_name.values()}.values():
        doc = load_json_quietly(src.path)
        refs = set()

        def walk(n):
            if isinstance(n, dict):
                if n.get("type") == "file" and n.get("file") in scene_srcs_by_name:
                    refs.add(scene_srcs_by_name[n["file"]].out_rel)
                kids = n.get("children")
                for c in kids if isinstance(kids, list) else []:
                    walk(c)
        if isinstance(doc, dict):
            walk(doc.get("root"))
        graph[src.out_rel] = (src, refs)
    state = {}

    def visit(name, trail):
        state[name] = 1
        for ref in sorted(graph[name][1]):
            if state.get(ref) == 1:
                cycle = trail[trail.index(ref):] + [ref]
                errors.append("%s: nested scene files form a loop: %s"
                              % (graph[name][0].display, " -> ".join(cycle)))
            elif ref not in state:
                visit(ref, trail + [ref])
        state[name] = 2
    for name in sorted(graph):
        if name not in state:
            visit(name, [name])


# --------------------------------------------------------------------------------------------
# Pictures and particle files


def check_svg(source):
    try:
        tree = ET.parse(source.path)
    except ET.ParseError as e:
        line, col = e.position
        return ["%s:%d:%d: SVG is not well-formed XML: %s" % (source.display, line, col, e)]
    root = tree.getroot()
    if not root.tag.endswith("svg"):
        return ["%s: root element is <%s>, not <svg>" % (source.display, root.tag)]
    errs = []
    for attr in ("width", "height"):
        v = root.get(attr)
        if v is None or not re.fullmatch(r"\d+(\.\d+)?(px)?", v.strip()):
            errs.append("%s: <svg> needs a %s in pixels (the picture size)" % (source.display, attr))
    return errs


def check_plist(source, names):
    try:
        with open(source.path, "rb") as f:
            data = plistlib.load(f, fmt=plistlib.FMT_XML)
    except (plistlib.InvalidFileException, ET.ParseError, ValueError) as e:
        return ["%s: not an XML property list: %s" % (source.display, e)]
    if not isinstance(data, dict):
        return ["%s: the property list must hold a dictionary" % source.display]
    errs = []
    for key in PARTICLE_REQUIRED_KEYS:
        if key not in data:
            errs.append("%s: key %s: missing" % (source.display, key))
    for key, value in data.items():
        if key == "textureFileName":
            if not isinstance(value, str) or not value.endswith(".png"):
                errs.append("%s: key textureFileName: must be a picture name" % source.display)
            elif names.resolve(value) is None:
                errs.append("%s: key textureFileName: picture %r is not in the output tree or "
                            "the sources" % (source.display, value))
        elif key in PARTICLE_NUMBER_KEYS:
            if not is_number(value):
                errs.append("%s: key %s: must be a number (<real> or <integer>)"
                            % (source.display, key))
        else:
            errs.append("%s: key %s: not a particle key this game reads" % (source.display, key))
    if not errs:
        if data["emitterType"] not in (0, 1):
            errs.append("%s: key emitterType: 0 (gravity) or 1 (radius)" % source.display)
        if data["maxParticles"] < 1:
            errs.append("%s: key maxParticles: must be at least 1" % source.display)
        if data["duration"] != -1 and data["duration"] <= 0:
            errs.append("%s: key duration: seconds > 0, or -1 for ever" % source.display)
        for key in ("blendFuncSource", "blendFuncDestination"):
            if data[key] not in BLEND_FACTORS:
                errs.append("%s: key %s: not a GL blend factor" % (source.display, key))
    return errs


# --------------------------------------------------------------------------------------------
# Sounds

VOICE_KEYS = ("voice", "pitch", "speed", "amplitude", "gap")
PART_KEYS = {"say", "synth", "seq", "mix", "silence", "notes"}
COMMON_PART_KEYS = {"effects", "gain", "delay", "repeat", "beat", "wave"} | set(VOICE_KEYS)
SOX_ARG = re.compile(r"^[A-Za-z0-9.+%_#-]+$")
NOTE = re.compile(r"^(r|[A-G][#b]?[0-8])(\*([0-9]+(\.[0-9]+)?))?$")
WAVES = ("sine", "square", "triangle", "sawtooth", "pluck")


def load_sound_recipes(path, display):
    try:
        with open(path, "rb") as f:
            doc = json.loads(f.read().decode("utf-8"))
    except json.JSONDecodeError as e:
        raise BuildError("%s:%d:%d: JSON syntax: %s" % (display, e.lineno, e.colno, e.msg))
    except UnicodeDecodeError:
        raise BuildError("%s: not UTF-8" % display)
    errs = []

    def err(p, msg):
        errs.append("%s: %s: %s" % (display, json_path(p), msg))

    if not isinstance(doc, dict):
        raise BuildError("%s: $: a recipe file is a JSON object" % display)
    for key in doc:
        if key not in ("format", "version", "voice", "peak", "sounds"):
            err([key], "unknown field")
    if doc.get("format") != SOUND_FORMAT:
        err(["format"], 'must be "%s"' % SOUND_FORMAT)
    if not (is_int(doc.get("version")) and doc["version"] == 1):
        err(["version"], "must be 1")
    voice = doc.get("voice", {})
    if not isinstance(voice, dict) or any(k not in VOICE_KEYS for k in voice):
        err(["voice"], "an object of %s" % ", ".join(VOICE_KEYS))
        voice = {}
    peak = doc.get("peak", -3)
    if not is_number(peak) or peak > 0:
        err(["peak"], "a level in dBFS, 0 or below")
    sounds = doc.get("sounds")
    out = []
    if not isinstance(sounds, dict) or not sounds:
        err(["sounds"], "an object of output name: recipe")
        sounds = {}
    for name, recipe in sounds.items():
        p = ["sounds", name]
        parts = name.split("/")
        if (not name.endswith(".mp3") or name.startswith("/") or "\\" in name
                or any(x in ("", ".", "..") for x in parts)):
            err(p, "output must be a relative name ending in .mp3, e.g. sounds/click.mp3")
            continue
        if not isinstance(recipe, dict):
            err(p, "a recipe is an object")
            continue
        entry = dict(recipe)
        top_peak = entry.pop("peak", peak)
        if not is_number(top_peak) or top_peak > 0:
            err(p + ["peak"], "a level in dBFS, 0 or below")
        kbps = entry.pop("kbps", 64)
        if kbps not in (32, 40, 48, 56, 64, 80, 96, 112, 128):
            err(p + ["kbps"], "an MP3 bit rate such as 48 or 64")
        check_sound_part(entry, p, err)
        full = {"part": entry, "peak": top_peak, "kbps": kbps, "voice": voice}
        out.append(Source(SOUND_KIND, path, "%s: %s" % (display, name), name, recipe=full))
    if errs:
        raise BuildError("\n".join(errs))
    return out


def check_sound_part(part, p, err):
    if not isinstance(part, dict):
        err(p, "a sound part is an object")
        return
    kinds = [k for k in part if k in PART_KEYS]
    if len(kinds) != 1:
        err(p, "needs exactly one of %s" % ", ".join(sorted(PART_KEYS)))
        return
    for key in part:
        if key not in PART_KEYS and key not in COMMON_PART_KEYS:
            err(p + [key], "unknown field")
    kind = kinds[0]
    v = part[kind]
    if kind == "say":
        if not (isinstance(v, str) and v.strip() and len(v) < 200):
            err(p + ["say"], "a short line of text")
    elif kind == "synth":
        if not (isinstance(v, list) and v and all(isinstance(a, (str, int, float)) and
                                                    SOX_ARG.match(str(a)) for a in v)):
            err(p + ["synth"], "sox synth arguments (plain words and numbers)")
        elif not (re.fullmatch(r"\d+(\.\d+)?", str(v[0])) and 0 < float(v[0]) <= 30):
            # without a length sox would synthesise for ever
            err(p + ["synth", 0], "the first synth argument is the length in seconds (up to 30)")
    elif kind == "silence":
        if not (is_number(v) and 0 < v <= 30):
            err(p + ["silence"], "seconds of silence, up to 30")
    elif kind == "notes":
        toks = v.split() if isinstance(v, str) else []
        bad = [t for t in toks if not NOTE.match(t)]
        if not toks or bad:
            err(p + ["notes"], "notes like \"C5 E5 G5*2 r\" (name and octave, *beats, r = rest)%s"
                % (": not %r" % bad[0] if bad else ""))
        if not (is_number(part.get("beat", 0.25)) and 0.02 <= part.get("beat", 0.25) <= 2):
            err(p + ["beat"], "seconds a beat, 0.02 to 2")
        if part.get("wave", "pluck") not in WAVES:
            err(p + ["wave"], "one of %s" % ", ".join(WAVES))
    else:
        if not (isinstance(v, list) and v):
            err(p + [kind], "an array of sound parts")
        else:
            for i, sub in enumerate(v):
                check_sound_part(sub, p + [kind, i], err)
    eff = part.get("effects", [])
    if not (isinstance(eff, list) and all(isinstance(a, (str, int, float)) and
                                          SOX_ARG.match(str(a)) for a in eff)):
        err(p + ["effects"], "sox effect arguments (plain words and numbers)")
    for key in ("gain", "delay"):
        if key in part and not is_number(part[key]):
            err(p + [key], "a number")
    if "repeat" in part and not (is_int(part["repeat"]) and 1 <= part["repeat"] <= 64):
        err(p + ["repeat"], "an integer from 1 to 64")


class SoundMaker:
    """Renders one recipe to WAV pieces in a scratch folder, then to MP3.

    Every command gets a list of arguments (no shell), and recipe words are limited to plain
    characters, so a recipe cannot turn into another command or write elsewhere."""

    def __init__(self, tmp, voice_defaults):
        self.tmp = tmp
        self.voice_defaults = voice_defaults
        self.count = 0

    def new_wav(self):
        self.count += 1
        return os.path.join(self.tmp, "p%03d.wav" % self.count)

    def render(self, part, inherited=None):
        voice = dict(self.voice_defaults)
        voice.update(inherited or {})
        voice.update({k: part[k] for k in VOICE_KEYS if k in part})
        out = self.new_wav()
        fmt = ["-r", str(SOUND_RATE), "-c", "1", "-b", "16"]
        if "say" in part:
            raw = self.new_wav()
            cmd = ["espeak-ng", "-v", str(voice.get("voice", "en-us+f3")),
                   "-p", str(voice.get("pitch", 70)), "-s", str(voice.get("speed", 150)),
                   "-a", str(voice.get("amplitude", 120)), "-g", str(voice.get("gap", 2)),
                   "-w", raw, "--", part["say"]]
            run(cmd)
            run(["sox", raw] + fmt + [out])
        elif "synth" in part:
            run(["sox", "-n"] + fmt + [out, "synth"] + [str(a) for a in part["synth"]])
        elif "silence" in part:
            run(["sox", "-n"] + fmt + [out, "trim", "0", str(part["silence"])])
        elif "notes" in part:
            # One sox call: each note is its own effects chain (":"), played one after another.
            beat = part.get("beat", 0.25)
            wave = part.get("wave", "pluck")
            chain = []
            for tok in part["notes"].split():
                m = NOTE.match(tok)
                d = "%.4f" % (beat * float(m.group(3) or 1))
                if chain:
                    chain.append(":")
                if m.group(1) == "r":
                    chain += ["synth", d, "sine", "440", "vol", "0"]
                else:
                    chain += ["synth", d, wave, m.group(1)]
                    if wave != "pluck":   # soft ends, no clicks between held notes
                        chain += ["fade", "q", "0.006", d, "0.04"]
            run(["sox", "-n"] + fmt + [out] + chain)
        elif "seq" in part:
            pieces = [self.render(p, voice) for p in part["seq"]]
            run(["sox"] + pieces + fmt + [out])
        elif "mix" in part:
            pieces = [self.render(p, voice) for p in part["mix"]]
            if len(pieces) == 1:
                out = pieces[0]
            else:
                # -m divides each input by the count; the final normalising restores the level.
                run(["sox", "-m"] + pieces + fmt + [out])
        post = []
        if part.get("delay"):
            post += ["pad", str(part["delay"])]
        post += [str(a) for a in part.get("effects", [])]
        if part.get("repeat", 1) > 1:
            post += ["repeat", str(part["repeat"] - 1)]
        if part.get("gain"):
            post += ["gain", str(part["gain"])]
        if post:
            done = self.new_wav()
            run(["sox", out] + fmt + [done] + post)
            out = done
        return out


def make_sound(source, dest_tmp):
    r = source.recipe
    with tempfile.TemporaryDirectory(prefix="qm-sound-") as tmp:
        maker = SoundMaker(tmp, r["voice"])
        wav = maker.render(r["part"])
        final = os.path.join(tmp, "final.wav")
        # Short and soft: normalise the peak to the recipe's level (-3 dBFS unless it says).
        run(["sox", wav, final, "gain", "-n", str(r["peak"])])
        run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", str(r["kbps"]),
             final, dest_tmp])


# --------------------------------------------------------------------------------------------
# Running jobs


class ToolError(Exception):
    pass


def run(cmd, cwd=None):
    try:
        p = subprocess.run(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=120)
    except FileNotFoundError:
        raise ToolError("%s is not installed" % cmd[0])
    except subprocess.TimeoutExpired:
        raise ToolError("%s took longer than 120 s" % cmd[0])
    if p.returncode != 0:
        tail = (p.stderr or p.stdout).decode("utf-8", "replace").strip().splitlines()[-5:]
        raise ToolError("%s failed (status %d): %s" % (cmd[0], p.returncode, " | ".join(tail)))
    return p


def build_one(source, out_dir):
    dest = os.path.join(out_dir, *source.out_rel.split("/"))
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    # Write next to the output and rename, so a failed or interrupted job leaves no half file.
    fd, tmp = tempfile.mkstemp(prefix=".tmp-", suffix=os.path.splitext(dest)[1],
                               dir=os.path.dirname(dest))
    os.close(fd)
    try:
        if source.kind == "pictures":
            run(["rsvg-convert", "-f", "png", "-o", tmp, source.path])
        elif source.kind in ("scenes", "particles"):
            shutil.copyfile(source.path, tmp)
        elif source.kind == SOUND_KIND:
            make_sound(source, tmp)
        if os.path.getsize(tmp) == 0:
            raise ToolError("made an empty file")
        os.replace(tmp, dest)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def mtime(path):
    try:
        return os.stat(path).st_mtime_ns
    except OSError:
        return None


def is_stale(source, out_dir, state):
    dest = os.path.join(out_dir, *source.out_rel.split("/"))
    out_time = mtime(dest)
    if out_time is None:
        return True
    entry = state.get(source.out_rel)
    if not entry or entry.get("hash") != source.recipe_hash():
        return True
    if source.kind == SOUND_KIND:
        return False        # the recipe entry is the source; its hash says whether it changed
    return out_time < mtime(source.path)


# --------------------------------------------------------------------------------------------
# Generated sources


def run_generators(src_dir, gen_dir, jobs, errors):
    """Run every content/gen/*.py into a scratch tree, then mirror that tree into gen_dir:
    unchanged files keep their time stamps (so nothing is rebuilt), changed ones are
    replaced, and files no script writes any more are removed."""
    gen_src = os.path.join(src_dir, "gen")
    scripts = []
    if os.path.isdir(gen_src):
        scripts = sorted(os.path.join(gen_src, n) for n in os.listdir(gen_src)
                         if n.endswith(".py") and not n.startswith("_"))
    if not scripts and not os.path.isdir(gen_dir):
        return 0
    # The mirror removes what no script writes: never do that to a folder this build did not
    # make (a mistyped --gen pointing at real files).
    marker = os.path.join(gen_dir, GEN_MARKER)
    if os.path.isdir(gen_dir) and os.listdir(gen_dir) and not os.path.exists(marker):
        errors.append("%s: not empty and not made by this build (no %s); refusing to use it as "
                      "the folder for generated sources" % (gen_dir, GEN_MARKER))
        return 0
    scratch = tempfile.mkdtemp(prefix="qm-gen-")
    try:
        def one(script):
            out = os.path.join(scratch, os.path.basename(script)[:-3])
            os.makedirs(out)
            # no __pycache__ left in the source tree by the scripts' shared modules
            env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
            p = subprocess.run([sys.executable, script, "--src", os.path.abspath(src_dir),
                                "--out", out], stdin=subprocess.DEVNULL, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
            if p.returncode != 0:
                tail = p.stderr.decode("utf-8", "replace").strip().splitlines()[-8:]
                raise ToolError("%s failed (status %d):\n    %s"
                                % (os.path.relpath(script), p.returncode, "\n    ".join(tail)))
            return out
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            futures = {pool.submit(one, s): s for s in scripts}
            outs = []
            for fut in concurrent.futures.as_completed(futures):
                try:
                    outs.append((futures[fut], fut.result()))
                except (ToolError, subprocess.TimeoutExpired, OSError) as e:
                    errors.append(str(e))
        if errors:
            return 0
        wanted = {}
        for script, out in sorted(outs):
            for path in walk_files(out):
                rel = os.path.relpath(path, out)
                if rel in wanted:
                    errors.append("%s and %s both write %s" % (
                        os.path.relpath(wanted[rel][0]), os.path.relpath(script), rel))
                wanted[rel] = (script, path)
        if errors:
            return 0
        os.makedirs(gen_dir, exist_ok=True)
        with open(marker, "w") as f:
            f.write("generated sources of tools/content_build.py; emptied and refilled by it\n")
        changed = 0
        for rel, (_, path) in wanted.items():
            dest = os.path.join(gen_dir, rel)
            with open(path, "rb") as f:
                new = f.read()
            try:
                with open(dest, "rb") as f:
                    if f.read() == new:
                        continue
            except OSError:
                pass
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            with open(dest + ".tmp", "wb") as f:
                f.write(new)
            os.replace(dest + ".tmp", dest)
            changed += 1
        for path in list(walk_files(gen_dir)):
            if os.path.relpath(path, gen_dir) not in wanted:
                os.unlink(path)
                changed += 1
        prune_empty_dirs(gen_dir)
        return changed
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def prune_empty_dirs(root):
    for dirpath, dirnames, filenames in os.walk(root, topdown=False):
        if dirpath != root and not os.listdir(dirpath):
            os.rmdir(dirpath)


# --------------------------------------------------------------------------------------------


def load_state(out_dir):
    try:
        with open(os.path.join(out_dir, STATE_FILE)) as f:
            st = json.load(f)
        return st.get("outputs", {}) if st.get("tool") == TOOL_VERSION else {}
    except (OSError, ValueError, AttributeError):
        return {}


def save_state(out_dir, outputs):
    path = os.path.join(out_dir, STATE_FILE)
    with open(path + ".tmp", "w") as f:
        json.dump({"tool": TOOL_VERSION, "outputs": outputs}, f, indent=0, sort_keys=True)
    os.replace(path + ".tmp", path)


def check_all(sources, names, errors):
    # A scene file is named by its path below the root or below its search folder
    # ("Armatures/Girl1.csb" or "Girl1.csb").
    scene_by_name = {}
    for s in sources:
        if s.kind == "scenes":
            scene_by_name[s.out_rel] = s
            scene_by_name.setdefault(s.out_rel.split("/", 1)[1], s)
    for s in sources:
        if s.kind == "scenes":
            c = SceneChecker(s, names, scene_by_name)
            c.check()
            errors.extend(c.errors)
        elif s.kind == "pictures":
            errors.extend(check_svg(s))
        elif s.kind == "particles":
            errors.extend(check_plist(s, names))
    check_scene_cycles(scene_by_name, errors)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Build the finished content tree.")
    ap.add_argument("--src", required=True, help="content source folder (content/)")
    ap.add_argument("--out", required=True, help="finished content tree to write")
    ap.add_argument("--gen", help="folder for generated sources (default: OUT/../gen)")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 2))
    ap.add_argument("--check-only", action="store_true",
                    help="check every source and report what is out of date; write nothing")
    ap.add_argument("--verbose", action="store_true", help="name every output that is made")
    args = ap.parse_args(argv)
    start = time.monotonic()
    src_dir = os.path.abspath(args.src)
    out_dir = os.path.abspath(args.out)
    jobs = max(1, args.jobs)
    if not os.path.isdir(src_dir):
        print("content_build: no source folder %s" % args.src, file=sys.stderr)
        return 2
    scratch_gen = None
    gen_dir = os.path.abspath(args.gen) if args.gen else os.path.join(
        os.path.dirname(out_dir), "gen")
    gen_label = os.path.relpath(gen_dir)
    for a, b, what in ((out_dir, src_dir, "--out"), (gen_dir, src_dir, "--gen"),
                       (gen_dir, out_dir, "--gen")):
        if is_within(a, b) or is_within(b, a):
            # The build writes and removes files in OUT and GEN_DIR: keep them apart.
            print("content_build: %s %s overlaps %s" % (what, a, b), file=sys.stderr)
            return 2
    if args.check_only:
        # Generated sources are checked too, but made in a scratch copy of GEN_DIR (time
        # stamps kept, so unchanged ones count as up to date): write nothing.
        scratch_gen = tempfile.mkdtemp(prefix="qm-gencheck-")
        if os.path.isdir(gen_dir):
            shutil.copytree(gen_dir, scratch_gen, dirs_exist_ok=True)
        gen_dir = scratch_gen
    errors = []
    try:
        run_generators(src_dir, gen_dir, jobs, errors)
        if errors:
            return fail(errors)
        sources = collect_sources([(src_dir, os.path.relpath(src_dir)),
                                   (gen_dir, gen_label)], errors)
        by_out = check_output_clashes(sources, errors)
        state = load_state(out_dir)
        names = NameIndex(by_out.keys(), out_dir, state.keys())
        check_all(sources, names, errors)
        if errors:
            return fail(errors)
        stale = [s for s in sources if is_stale(s, out_dir, state)]
        fresh = len(sources) - len(stale)
        gone = [rel for rel in state if rel not in by_out]
        if args.check_only:
            print("content_build: checked %d sources: %d to build, %d up to date, %d to "
                  "remove in %.2f s" % (len(sources), len(stale), fresh, len(gone),
                                        time.monotonic() - start))
            return 0
        os.makedirs(out_dir, exist_ok=True)
        # Slow jobs (sounds) first, so the pool is not left waiting on one at the end.
        stale.sort(key=lambda s: (s.kind != SOUND_KIND, s.out_rel))
        done = {rel: state[rel] for rel in state if rel in by_out}
        lock = threading.Lock()

        def job(s):
            build_one(s, out_dir)
            with lock:
                done[s.out_rel] = {"src": s.display, "hash": s.recipe_hash()}
            if args.verbose:
                print("  made %s" % s.out_rel)
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            futures = {pool.submit(job, s): s for s in stale}
            for fut in concurrent.futures.as_completed(futures):
                try:
                    fut.result()
                except (ToolError, OSError, subprocess.SubprocessError) as e:
                    errors.append("%s: %s" % (futures[fut].display, e))
        for rel in gone:
            path = os.path.join(out_dir, *rel.split("/"))
            if os.path.isfile(path):
                os.unlink(path)
        prune_empty_dirs(out_dir)
        save_state(out_dir, {rel: v for rel, v in done.items() if rel in by_out})
        if errors:
            return fail(errors)
        print("content_build: built %d, up to date %d, removed %d in %.2f s"
              % (len(stale), fresh, len(gone), time.monotonic() - start))
        return 0
    finally:
        if scratch_gen:
            shutil.rmtree(scratch_gen, ignore_errors=True)


def is_within(path, folder):
    path, folder = os.path.realpath(path), os.path.realpath(folder)
    return path == folder or path.startswith(folder.rstrip(os.sep) + os.sep)


def fail(errors):
    for e in errors:
        print("error: " + e, file=sys.stderr)
    print("content_build: FAILED with %d error%s" % (len(errors), "" if len(errors) == 1 else "s"),
          file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
