"""Tests of tools/content_build.py on a tiny source tree made in a temporary folder.

    python3 -m unittest discover -s tests/content
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(REPO, "tools", "content_build.py")

SVG = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">'
       '<circle cx="4" cy="4" r="4" fill="%s"/></svg>')


def scene(children, timeline=None):
    doc = {"format": "quillmoor-scene", "version": 1,
           "root": {"name": "Root", "size": [960, 640], "children": children}}
    if timeline is not None:
        doc["timeline"] = timeline
    return json.dumps(doc, indent=1)


GOOD_A = scene(
    [{"name": "dot", "type": "sprite", "image": "dot.png", "pos": [10, 10]},
     {"name": "inner", "type": "file", "file": "B.csb"},
     {"name": "fx", "type": "particle", "file": "particles/p.plist"}],
    {"animations": {"Go": [0, 30]},
     "tracks": [{"node": "dot", "property": "position",
                 "keys": [{"frame": 0, "value": [0, 0]},
                          {"frame": 30, "value": [5, 5], "ease": "out"}]},
                # "star" lives in the nested B.csb: names resolve through nested files
                {"node": "inner/star", "property": "visible",
                 "keys": [{"frame": 0, "value": True}]}]})
GOOD_B = scene([{"name": "star", "type": "sprite", "image": "Stuff/star.png"}])

PLIST = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
%s
</dict></plist>
""" % "\n".join("<key>%s</key><%s>%s</%s>" % (k, t, v, t) for k, t, v in [
    ("maxParticles", "integer", 10), ("duration", "real", -1), ("emitterType", "integer", 0),
    ("particleLifespan", "real", 1), ("startParticleSize", "real", 8),
    ("finishParticleSize", "real", 2), ("startColorRed", "real", 1),
    ("startColorGreen", "real", 1), ("startColorBlue", "real", 1),
    ("startColorAlpha", "real", 1), ("finishColorRed", "real", 1),
    ("finishColorGreen", "real", 1), ("finishColorBlue", "real", 1),
    ("finishColorAlpha", "real", 0), ("blendFuncSource", "integer", 770),
    ("blendFuncDestination", "integer", 1), ("textureFileName", "string", "dot.png")])

RECIPES = json.dumps({"format": "quillmoor-sounds", "version": 1, "sounds": {
    "sounds/click.mp3": {"synth": ["0.03", "sine", "1000"], "peak": -6}}})

GEN_SCRIPT = """import os, sys
out = sys.argv[sys.argv.index("--out") + 1]
os.makedirs(os.path.join(out, "pictures", "made"), exist_ok=True)
with open(os.path.join(out, "pictures", "made", "gen1.svg"), "w") as f:
    f.write(%r)
""" % (SVG % (8, 8, "#00ff00"))


class Fixture:
    def __init__(self, root):
        self.root = root
        self.src = os.path.join(root, "content")
        self.out = os.path.join(root, "out")
        self.gen = os.path.join(root, "gen")
        files = {
            "pictures/misc/dot.svg": SVG % (8, 8, "#ff0000"),
            "pictures/shared/Stuff/star.svg": SVG % (8, 8, "#0000ff"),
            "scenes/level/A.csb.json": GOOD_A,
            "scenes/level/B.csb.json": GOOD_B,
            "particles/fx/particles/p.plist": PLIST,
            "sounds/t/recipes.json": RECIPES,
            "gen/g.py": GEN_SCRIPT,
        }
        for rel, text in files.items():
            self.write(rel, text)

    def write(self, rel, text):
        path = os.path.join(self.src, *rel.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def build(self, *extra):
        p = subprocess.run([sys.executable, TOOL, "--src", self.src, "--out", self.out,
                            "--gen", self.gen, "--jobs", "2"] + list(extra),
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                           timeout=120)
        return p

    def counts(self, p):
        m = re.search(r"built (\d+), up to date (\d+), removed (\d+)", p.stdout)
        if not m:
            raise AssertionError("no summary line:\n%s\n%s" % (p.stdout, p.stderr))
        return tuple(int(x) for x in m.groups())

    def out_path(self, rel):
        return os.path.join(self.out, *rel.split("/"))

    def out_times(self):
        times = {}
        for dirpath, _, names in os.walk(self.out):
            for n in names:
                path = os.path.join(dirpath, n)
                times[os.path.relpath(path, self.out)] = os.stat(path).st_mtime_ns
        return times


OUTPUTS = ["misc/dot.png", "misc/Stuff/star.png", "misc/gen1.png", "scenes/A.csb",
           "scenes/B.csb", "misc/particles/p.plist", "sounds/click.mp3"]


class ContentBuildTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="qm-content-test-")
        self.fx = Fixture(self.tmp)

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def assertBuilt(self, p):
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)

    def test_builds_then_rebuilds_only_what_changed(self):
        p = self.fx.build()
        self.assertBuilt(p)
        self.assertEqual(self.fx.counts(p), (len(OUTPUTS), 0, 0))
        for rel in OUTPUTS:
            self.assertTrue(os.path.isfile(self.fx.out_path(rel)), rel)
        with open(self.fx.out_path("misc/dot.png"), "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        with open(self.fx.out_path("sounds/click.mp3"), "rb") as f:
            head = f.read(3)
        self.assertTrue(head == b"ID3" or head[0] == 0xFF, head)

        p = self.fx.build()
        self.assertBuilt(p)
        self.assertEqual(self.fx.counts(p), (0, len(OUTPUTS), 0))

        before = self.fx.out_times()
        src = os.path.join(self.fx.src, "pictures", "misc", "dot.svg")
        later = time.time() + 5
        os.utime(src, (later, later))
        p = self.fx.build()
        self.assertBuilt(p)
        self.assertEqual(self.fx.counts(p), (1, len(OUTPUTS) - 1, 0))
        after = self.fx.out_times()
        changed = sorted(k for k in before if k in after and before[k] != after[k])
        # only the picture and the build's own record of what it made
        self.assertEqual(changed, sorted([os.path.join("misc", "dot.png"), ".content-build.json"]))

    def test_changed_sound_recipe_entry_rebuilds_that_sound(self):
        self.assertBuilt(self.fx.build())
        doc = json.loads(RECIPES)
        doc["sounds"]["sounds/click.mp3"]["peak"] = -9
        self.fx.write("sounds/t/recipes.json", json.dumps(doc))
        p = self.fx.build("--verbose")
        self.assertBuilt(p)
        self.assertEqual(self.fx.counts(p)[0], 1)
        self.assertIn("made sounds/click.mp3", p.stdout)

    def test_removed_source_removes_its_output(self):
        self.assertBuilt(self.fx.build())
        os.unlink(os.path.join(self.fx.src, "gen", "g.py"))
        p = self.fx.build()
        self.assertBuilt(p)
        self.assertEqual(self.fx.counts(p), (0, len(OUTPUTS) - 1, 1))
        self.assertFalse(os.path.exists(self.fx.out_path("misc/gen1.png")))
        self.assertFalse(os.path.exists(os.path.join(self.fx.gen, "pictures", "made")))

    def test_check_only_writes_nothing(self):
        p = self.fx.build("--check-only")
        self.assertBuilt(p)
        self.assertIn("%d to build" % len(OUTPUTS), p.stdout)
        self.assertFalse(os.path.exists(self.fx.out))
        self.assertFalse(os.path.exists(self.fx.gen))

    def test_malformed_sources_fail_naming_file_and_place(self):
        good = json.loads(GOOD_A)

        def variant(change):
            doc = json.loads(json.dumps(good))
            change(doc)
            return json.dumps(doc, indent=1)

        def set_(path, value):
            def change(doc):
                node = doc
                for p in path[:-1]:
                    node = node[p]
                node[path[-1]] = value
            return change

        cases = [
            ("JSON syntax", GOOD_A.replace('"version": 1,', '"version": 1'),
             r":\d+:\d+: JSON syntax"),
            ("position type", variant(set_(["root", "children", 0, "pos"], [1, "x"])),
             re.escape("$.root.children[0].pos")),
            ("unknown field", variant(set_(["root", "children", 0, "positon"], [1, 2])),
             re.escape("$.root.children[0].positon: unknown field")),
            ("unknown node type", variant(set_(["root", "children", 0, "type"], "spirte")),
             re.escape("$.root.children[0].type")),
            ("keys not sorted", variant(set_(["timeline", "tracks", 0, "keys"],
                                             [{"frame": 30, "value": [0, 0]},
                                              {"frame": 10, "value": [1, 1]}])),
             re.escape("$.timeline.tracks[0].keys[1].frame: keys must be sorted")),
            ("unknown ease", variant(set_(["timeline", "tracks", 0, "keys", 1, "ease"], "bounce")),
             re.escape("$.timeline.tracks[0].keys[1].ease")),
            ("wrong value for property", variant(set_(["timeline", "tracks", 1, "keys", 0, "value"], 1)),
             re.escape("$.timeline.tracks[1].keys[0].value")),
            ("unknown property", variant(set_(["timeline", "tracks", 0, "property"], "colour")),
             re.escape("$.timeline.tracks[0].property")),
            ("reversed animation", variant(set_(["timeline", "animations", "Go"], [30, 0])),
             re.escape("$.timeline.animations.Go")),
            ("track on a missing node", variant(set_(["timeline", "tracks", 0, "node"], "dott")),
             re.escape("$.timeline.tracks[0].node: no node 'dott'")),
            ("missing picture", variant(set_(["root", "children", 0, "image"], "nothere.png")),
             re.escape("$.root.children[0].image: picture 'nothere.png' is not in")),
            ("picture in the wrong case", variant(set_(["root", "children", 0, "image"], "Dot.png")),
             re.escape("$.root.children[0].image")),
            ("missing nested file", variant(set_(["root", "children", 1, "file"], "C.csb")),
             re.escape("$.root.children[1].file: 'C.csb' is not in")),
        ]
        for label, text, pattern in cases:
            with self.subTest(label):
                self.fx.write("scenes/level/A.csb.json", text)
                p = self.fx.build()
                self.assertNotEqual(p.returncode, 0, label)
                self.assertRegex(p.stderr, r"content[/\\]scenes[/\\]level[/\\]A\.csb\.json:? ?.*"
                                 + pattern)
                self.assertNotIn("built", p.stdout)
        self.fx.write("scenes/level/A.csb.json", GOOD_A)
        self.assertBuilt(self.fx.build())

    def test_other_broken_sources_fail(self):
        cases = [
            ("scene nesting itself", "scenes/level/B.csb.json",
             scene([{"name": "again", "type": "file", "file": "A.csb"}]),
             r"B\.csb\.json: nested scene files form a loop"),
            ("particle key", "particles/fx/particles/p.plist",
             PLIST.replace("<key>duration</key>", "<key>durration</key>"),
             r"p\.plist: key (duration: missing|durration: not a particle key)"),
            ("particle texture", "particles/fx/particles/p.plist",
             PLIST.replace("<string>dot.png</string>", "<string>gone.png</string>"),
             r"p\.plist: key textureFileName: picture 'gone\.png'"),
            ("broken SVG", "pictures/misc/dot.svg", "<svg width='8' height='8'><g></svg>",
             r"dot\.svg:\d+:\d+: SVG is not well-formed"),
            ("sound tool failure", "sounds/t/recipes.json", json.dumps(
                {"format": "quillmoor-sounds", "version": 1, "sounds": {
                    "sounds/click.mp3": {"synth": ["0.03", "nosuchwave", "1000"]}}}),
             r"recipes\.json: sounds/click\.mp3: sox failed"),
            ("sound output outside the tree", "sounds/t/recipes.json", json.dumps(
                {"format": "quillmoor-sounds", "version": 1, "sounds": {
                    "../click.mp3": {"synth": ["0.03", "sine", "1000"]}}}),
             re.escape("$.sounds.../click.mp3: output must be a relative name")),
            ("source outside a group folder", "pictures/loose.svg", SVG % (8, 8, "#000"),
             r"loose\.svg: sources must sit in a group folder"),
        ]
        for label, rel, text, pattern in cases:
            with self.subTest(label):
                fx = Fixture(os.path.join(self.tmp, re.sub(r"\W", "_", label)))
                fx.write(rel, text)
                p = fx.build()
                self.assertNotEqual(p.returncode, 0, label)
                self.assertRegex(p.stderr, pattern)

    def test_project_content_passes_its_checks(self):
        # The real content/ tree, generated sources included: only checked, nothing written.
        p = subprocess.run([sys.executable, TOOL, "--src", os.path.join(REPO, "content"),
                            "--out", os.path.join(self.tmp, "real-out"), "--gen",
                            os.path.join(self.tmp, "real-gen"), "--check-only"],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=120)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertRegex(p.stdout, r"checked \d+ sources")


if __name__ == "__main__":
    unittest.main()
