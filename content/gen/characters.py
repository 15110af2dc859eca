"""Characters "Girl1.csb" .. "Girl5.csb" and "Boy.csb", put together from the shared parts in
parts/ with each character's hair style, outfit and colours.

Writes, below --out:
  pictures/Armatures/<Name>/<layer>.svg    one picture per layer (built to Armatures/<Name>/...)
  scenes/Armatures/<Name>.csb.json         the character scene file (built to Armatures/)

The frame layout the levels rely on (see content/README.md, "Characters"):
- root 300 x 500, feet at (150, 0);
- "Main" at (150, 0), rotation -90, scale 1/3: its x axis points up the body (3 units a
  point), its y axis to the left; "dress" and "Neckle" sit in it;
- "faceBone" in "Main" at the neck pivot (150, 290 in the root), scale 3 (1 unit a point,
  x up from the pivot, y to the left); the make-up and spa layers sit in it;
- "lenBone" in "faceBone" at the eyes, rotation 90, scale 2.5, so it is upright again and
  a lens offset of 3 (the finger at the far edge) moves both pupils by 7.5 points;
- "len" in "lenBone", scale 0.4: one sprite holding both pupils, so one node moves both
  and a level can swap its picture for coloured lenses.
"""

import os
import string
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402

SVG_NS = "http://www.w3.org/2000/svg"
ET.register_namespace("", SVG_NS)
PARTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "parts")

MAIN_SCALE = 1.0 / 3.0
NECK = 290            # neck pivot height in the root (points)
EYES = 95             # eye line above the pivot
LENS_BONE_SCALE = 2.5
EMPTY = "empty.png"   # transparent placeholder for slots that levels fill

CHARACTERS = [
    # name, hair, outfit, lashes, colours
    ("Girl1", "pigtails", "dress", True, dict(
        skin="#ffe0c8", skinShade="#eab394", hair="#8a5a3c", hairShade="#5e3b25",
        iris="#8a5330", top=_svg.PINK, topLight=_svg.PINK_LIGHT, bottom=_svg.PINK,
        shoe=_svg.LILAC, accent=_svg.SUN)),
    ("Girl2", "puffs", "topSkirt", True, dict(
        skin="#b97a56", skinShade="#8f5637", hair="#2e2230", hairShade="#120c14",
        iris="#5a3620", top=_svg.MINT, topLight="#c8f4e6", bottom=_svg.LILAC,
        shoe=_svg.PINK, accent=_svg.PINK)),
    ("Girl3", "long", "dress", True, dict(
        skin="#f6c79f", skinShade="#d9996f", hair="#e0703a", hairShade="#a84c22",
        iris="#3f8a5a", top=_svg.SUN, topLight="#fff0b8", bottom=_svg.SUN,
        shoe=_svg.SKY, accent=_svg.SKY)),
    ("Girl4", "bun", "topSkirt", True, dict(
        skin="#7b4a2f", skinShade="#553019", hair="#241a22", hairShade="#0c070b",
        iris="#6a4026", top=_svg.SKY, topLight="#d3eeff", bottom=_svg.PINK,
        shoe=_svg.SUN, accent=_svg.SUN)),
    ("Girl5", "ponytail", "dress", True, dict(
        skin="#fbe3d0", skinShade="#e8b597", hair="#f3cf6a", hairShade="#c8952c",
        iris="#4f8fd6", top=_svg.LILAC, topLight="#e2d8ff", bottom=_svg.LILAC,
        shoe=_svg.PINK, accent=_svg.PINK_LIGHT)),
    ("Boy", "short", "topShorts", False, dict(
        skin="#d9a06f", skinShade="#b27747", hair="#4a3020", hairShade="#2a1a0e",
        iris="#5a3a22", top=_svg.MINT, topLight="#c8f4e6", bottom=_svg.SKY,
        shoe="#ff9b6a", accent=_svg.SUN)),
]

# layer -> (space, region x0, y0, w, h in part coordinates, [(part file, group id)])
HEAD_LAYERS = {
    "head": ((-158, -216, 316, 266), [("hair", "back"), ("head", "ears"), ("head", "face"),
                                      ("head", "features")]),
    "eyeWhites": ((-56, -122, 112, 54), [("eyes", "whites")]),
    "lens": ((-60, -118, 120, 46), [("eyes", "lens")]),
    "eyeTop": ((-66, -132, 132, 74), [("eyes", "top"), ("eyes", "lashes?")]),
    "lids": ((-66, -132, 132, 74), [("eyes", "lids"), ("eyes", "lashes?")]),
    "fringe": ((-112, -220, 224, 130), [("hair", "front")]),
    "spaMask": ((-84, -174, 168, 164), [("spa", "mask")]),
    "waterdrop": ((-80, -160, 160, 146), [("spa", "drops")]),
}
BODY_REGION = (-84, -308, 168, 308)
ARM_REGION = (-24, -16, 48, 134)
SHOULDER = (46, 268)  # (x, height) of the right shoulder in body space; the left mirrors it
# The arms' rest rotations in "Main" (90 hangs straight down): each hangs 8 degrees outwards.
ARM_R, ARM_L = 90 - 8, 90 + 8


def load_part(file_name, colours):
    with open(os.path.join(PARTS, file_name + ".svg"), encoding="utf-8") as f:
        text = string.Template(f.read()).substitute(colours)
    root = ET.fromstring(text)
    groups = {}
    for g in root:
        gid = g.get("id")
        if gid:
            groups[gid] = ET.tostring(g, encoding="unicode")
    return groups


def picture(region, groups):
    x0, y0, w, h = region
    return _svg.svg(w, h, "\n".join(groups), view_box="%g %g %g %g" % (x0, y0, w, h))


def head_pos(region):
    """Sprite position in faceBone for a head-space region, anchor (0.5, 0.5)."""
    x0, y0, w, h = region
    cx, cy = x0 + w / 2.0, y0 + h / 2.0
    return [round(-cy, 3), round(-cx, 3)]


def body_to_main(x, height):
    """A body-space point (x right, height up from the feet) in Main's space."""
    return [round(height / MAIN_SCALE, 3), round(-x / MAIN_SCALE, 3)]


def sprite(name, image, pos, rotation=0, scale=None, anchor=None, z=0, visible=True,
           opacity=None):
    n = {"name": name, "type": "sprite", "image": image, "pos": pos}
    if anchor:
        n["anchor"] = anchor
    if scale is not None:
        n["scale"] = scale
    if rotation:
        n["rotation"] = rotation
    if opacity is not None:
        n["opacity"] = opacity
    if not visible:
        n["visible"] = False
    n["z"] = z
    return n


def keys(*pairs):
    out = []
    for p in pairs:
        k = {"frame": p[0], "value": p[1]}
        if len(p) > 2:
            k["ease"] = p[2]
        out.append(k)
    return out


def timeline():
    s = round(MAIN_SCALE, 6)

    def sc(a, b):
        return [round(MAIN_SCALE * a, 6), round(MAIN_SCALE * b, 6)]
    face = [NECK / MAIN_SCALE, 0]
    dip = [NECK / MAIN_SCALE - 12, 0]
    arm_r, arm_l = ARM_R, ARM_L
    eyes = [EYES, 0]
    return {
        # Each animation starts and ends on the rest pose, so any of them can follow any
        # other, and a timeline paused at frame 0 shows the character at rest.
        "animations": {
            "Breath": [0, 120], "BreathAni": [120, 240], "HeadAni": [240, 360],
            "headAni": [360, 480], "HandAni": [480, 600], "MainAni": [600, 720],
            "MainEyeMoment": [720, 840],
        },
        "tracks": [
            {"node": "Main", "property": "scale", "keys": keys(
                (0, [s, s]), (60, sc(1.022, 1.012), "inout"), (120, [s, s], "inout"),
                (180, sc(1.022, 1.012), "inout"), (240, [s, s], "inout"),
                (600, [s, s]), (612, sc(0.95, 1.05), "out"), (630, sc(1.04, 0.97), "out"),
                (648, sc(0.97, 1.03), "inout"), (662, [s, s], "inout"))},
            {"node": "Main", "property": "position", "keys": keys(
                (0, [150, 0]), (612, [150, 0]), (630, [150, 18], "out"),
                (648, [150, 0], "in"))},
            {"node": "Main", "property": "rotation", "keys": keys(
                (0, -90), (660, -90), (675, -93.5, "inout"), (697, -86.5, "inout"),
                (720, -90, "inout"))},
            {"node": "faceBone", "property": "rotation", "keys": keys(
                (0, 0), (240, 0), (268, 7, "inout"), (305, -6, "inout"), (340, 2, "inout"),
                (360, 0, "inout"), (720, 0), (742, 4, "inout"), (818, 4), (840, 0, "inout"))},
            {"node": "faceBone", "property": "position", "keys": keys(
                (0, face), (360, face), (376, dip, "inout"), (392, face, "inout"),
                (408, dip, "inout"), (426, face, "inout"))},
        ] + [
            # each sleeve on its arm's keys
            {"node": node, "property": "rotation", "keys": keys(
                (0, arm_r), (480, arm_r), (500, -35, "out"), (515, -58, "inout"),
                (530, -30, "inout"), (545, -58, "inout"), (560, -30, "inout"),
                (572, -42, "inout"), (596, arm_r, "inout"),
                (600, arm_r), (614, arm_r - 26, "out"), (640, arm_r, "inout"))}
            for node in ("armR", "sleeveR")
        ] + [
            {"node": node, "property": "rotation", "keys": keys(
                (0, arm_l), (600, arm_l), (614, arm_l + 26, "out"), (640, arm_l, "inout"))}
            for node in ("armL", "sleeveL")
        ] + [
            {"node": "lids", "property": "visible", "keys": keys(
                (0, False), (70, True), (77, False), (190, True), (197, False),
                (330, True), (337, False), (730, True), (737, False), (806, True),
                (813, False))},
            {"node": "lenBone", "property": "position", "keys": keys(
                (0, eyes), (720, eyes), (736, [EYES - 3, 5], "inout"), (760, [EYES - 3, 5]),
                (772, [EYES - 3, -5], "inout"), (790, [EYES - 3, -5]),
                (802, [EYES - 3, 5], "inout"), (818, [EYES - 3, 5]),
                (832, eyes, "inout"))},
        ],
    }


def character(out, name, hair, outfit, lashes, colours):
    colours = dict(colours)
    colours["legTop"] = "132" if outfit == "topShorts" else "116"
    # Where the bare arm starts: just under the sleeve hem's outline (the shorts' top has a
    # longer sleeve).
    colours["armTop"], colours["armTopBow"] = ("38.8", "41.3") if outfit == "topShorts" else ("35.3", "38.3")
    parts = {
        "head": load_part("head", colours),
        "eyes": load_part("eyes", colours),
        "hair": load_part("hair_" + hair, colours),
        "spa": load_part("spa", colours),
        "body": load_part("body", colours),
        "outfit": load_part("outfit_" + outfit, colours),
        "arm": load_part("arm", colours),
    }
    base = "Armatures/%s/" % name

    def groups(layers):
        out_groups = []
        for part, gid in layers:
            if gid.endswith("?"):
                if not lashes:
                    continue
                gid = gid[:-1]
            out_groups.append(parts[part][gid])
        return out_groups

    for layer, (region, layers) in HEAD_LAYERS.items():
        _svg.write(out, "pictures/%s%s.svg" % (base, layer), picture(region, groups(layers)))
    _svg.write(out, "pictures/%sbody.svg" % base, picture(BODY_REGION, groups(
        [("body", "neck"), ("body", "legs"), ("body", "shoes"), ("outfit", "outfit")])))
    _svg.write(out, "pictures/%sarm.svg" % base, picture(ARM_REGION, groups([("arm", "arm")])))
    _svg.write(out, "pictures/%ssleeve.svg" % base, picture(ARM_REGION, groups([("outfit", "sleeve")])))

    def img(layer):
        return base + layer + ".png"

    def face_sprite(sname, layer, z, **kw):
        return sprite(sname, img(layer), head_pos(HEAD_LAYERS[layer][0]), rotation=90, z=z, **kw)

    def face_slot(sname, height, z):
        # Empty, hidden picture holders the levels fill (make-up, earrings).
        return sprite(sname, EMPTY, [height, 0], rotation=90, z=z, visible=False)

    girl2 = name == "Girl2"
    face_children = [
        face_sprite("head", "head", 0),
        face_sprite("eyeWhites", "eyeWhites", 1),
        {"name": "lenBone", "pos": [EYES, 0], "rotation": 90, "scale": LENS_BONE_SCALE, "z": 2,
         "children": [sprite("len", img("lens"), [0, 0], scale=round(1 / LENS_BONE_SCALE, 6))]},
        face_sprite("eyeTop", "eyeTop", 3),
        # Spa face mask: girl 2's is rubbed on from nothing (visible, transparent); girl 1's
        # is shown by the spa level; everywhere else it stays hidden.
        face_sprite("SpaThing1", "spaMask", 4, visible=girl2, opacity=0 if girl2 else None),
        face_slot("chickShade", 52, 5),
        face_slot("lip1", 38, 6),
        face_slot("eyelashesBack", EYES, 7),
        face_slot("eyelashes", EYES, 8),
        face_sprite("lids", "lids", 9, visible=False),
        face_sprite("Waterdrop", "waterdrop", 10, visible=False),
        face_sprite("fringe", "fringe", 11),
        face_slot("earring", 78, 12),
    ]
    bx0, by0, bw, bh = BODY_REGION
    ax0, ay0, aw, ah = ARM_REGION
    arm_anchor = [round((0 - ax0) / aw, 4), round((ay0 + ah - 0) / ah, 4)]
    sx, sy = SHOULDER
    inv = round(1 / MAIN_SCALE, 6)
    # The sleeves lie under the "dress" slot and the bare arms over it: a dress a level puts on
    # covers the outfit's sleeves, and the hands stay in front of any skirt. Each sleeve turns
    # with its arm (same pivot, same rotation track).
    main_children = [
        sprite("body", img("body"), body_to_main(bx0 + bw / 2.0, -(by0 + bh / 2.0)),
               rotation=90, scale=inv, z=0),
        sprite("sleeveL", img("sleeve"), body_to_main(-sx, sy), rotation=ARM_L, scale=inv,
               anchor=arm_anchor, z=1),
        sprite("sleeveR", img("sleeve"), body_to_main(sx, sy), rotation=ARM_R, scale=inv,
               anchor=arm_anchor, z=1),
        sprite("dress", EMPTY, body_to_main(0, 190), rotation=90, scale=inv, z=2, visible=False),
        sprite("armL", img("arm"), body_to_main(-sx, sy), rotation=ARM_L, scale=inv,
               anchor=arm_anchor, z=3),
        sprite("armR", img("arm"), body_to_main(sx, sy), rotation=ARM_R, scale=inv,
               anchor=arm_anchor, z=3),
        sprite("Neckle", EMPTY, body_to_main(0, 284), rotation=90, scale=inv, z=4, visible=False),
        {"name": "faceBone", "pos": body_to_main(0, NECK), "scale": inv, "z": 5,
         "children": face_children},
    ]
    doc = {
        "format": "quillmoor-scene",
        "version": 1,
        "root": {"name": name, "size": [300, 500], "children": [
            {"name": "Main", "pos": [150, 0], "rotation": -90, "scale": round(MAIN_SCALE, 6),
             "children": main_children}]},
        "timeline": timeline(),
    }
    _svg.write_json(out, "scenes/Armatures/%s.csb.json" % name, doc)


def main(argv):
    args = _svg.parse_args(argv)
    for name, hair, outfit, lashes, colours in CHARACTERS:
        character(args.out, name, hair, outfit, lashes, colours)


if __name__ == "__main__":
    main(sys.argv[1:])
