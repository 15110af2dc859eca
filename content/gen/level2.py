"""Level 2, Construction: its pictures and scene files, laid out from the numbers below.

Writes, below --out:
  pictures/level2/construction/*.svg    built to "construction/....png"
  scenes/level2/*.csb.json              "ConstructionScence.csb", "ConstructionTruck.csb",
                                        "ConStructionPopUp.csb", "ConstructionShopping.csb",
                                        "ConstructionTroylee.csb"

Positions are screen points (960 x 640, y up); every file that the level tests by box lies at
the origin, so its children's boxes are screen boxes. content/scenes/level2/README.md describes
the layout, the animations and the frames the level rests on.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402
from _svg import CREAM, LILAC, MINT, OUTLINE as O, PINK, PINK_LIGHT, SKY, SUN  # noqa: E402

PIC = "pictures/level2/construction/"
NAME = "construction/"
SW = 'stroke="%s" stroke-width="3" stroke-linejoin="round"' % O

MUD = "#9a6a4a"
MUD_DARK = "#6f4630"
EARTH = "#e6bf8f"
ORANGE = "#ff9f5a"
GREY = "#cfd3e0"
WOOD = "#e8b87a"
BRICK = "#ff8f8f"
GLASS = "#bfeaff"


def shape(tag, fill, extra=""):
    return '<%s %s fill="%s" %s/>' % (tag, extra, fill, SW)


def rect(x, y, w, h, fill, rx=0, extra=""):
    return shape("rect", fill, 'x="%g" y="%g" width="%g" height="%g" rx="%g" %s' % (x, y, w, h, rx, extra))


def circle(cx, cy, r, fill, extra=""):
    return shape("circle", fill, 'cx="%g" cy="%g" r="%g" %s' % (cx, cy, r, extra))


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return shape("ellipse", fill, 'cx="%g" cy="%g" rx="%g" ry="%g" %s' % (cx, cy, rx, ry, extra))


def path(d, fill, extra=""):
    return shape("path", fill, 'd="%s" %s' % (d, extra))


def stroke(d, width=3, colour=O):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (d, colour, width))


def line(x1, y1, x2, y2, width=3, colour=O, extra=""):
    return ('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g" stroke-linecap="round" %s/>'
            % (x1, y1, x2, y2, colour, width, extra))


def plain(tag_body):
    """A shape without the outline (shadows, highlights)."""
    return tag_body


def shine(x, y, w, h):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#ffffff" opacity="0.35"/>' % (x, y, w, h, h / 2)


def text_lines(lines, width, size, fill=O):
    """Dark bold lines centred in a picture of the given width."""
    gap = size * 1.18
    height = int(gap * len(lines) + size * 0.5)
    body = "\n".join(_svg.text(width / 2, size * 1.02 + i * gap, s, size, fill=fill) for i, s in enumerate(lines))
    return _svg.svg(width, height, body)


# ---------------------------------------------------------------- the building site (main file)

def site():
    g = SKY
    body = ['<rect x="0" y="0" width="960" height="640" fill="%s"/>' % g]
    # sun and clouds
    body.append(circle(850, 95, 48, SUN))
    body.append('<circle cx="850" cy="95" r="64" fill="%s" opacity="0.25"/>' % SUN)
    for cx, cy, s in ((300, 120, 1.0), (560, 70, 0.8), (120, 230, 0.7)):
        body.append('<g transform="translate(%g %g) scale(%g)">%s</g>' % (cx, cy, s, path(
            "M -70 20 Q -80 -10 -45 -12 Q -35 -45 0 -38 Q 30 -55 50 -25 Q 85 -25 75 20 Z", "#ffffff")))
    # far hills and a little town
    body.append(path("M 0 250 Q 160 170 330 230 Q 520 160 700 220 Q 850 170 960 210 L 960 320 L 0 320 Z", MINT))
    for x, w, h, c in ((40, 60, 70, PINK_LIGHT), (110, 46, 100, LILAC), (760, 70, 80, PINK_LIGHT),
                       (840, 50, 110, SUN), (900, 60, 60, LILAC)):
        body.append(rect(x, 310 - h, w, h, c, 4))
        for wy in range(int(310 - h + 12), 300, 26):
            body.append('<rect x="%g" y="%g" width="12" height="12" rx="2" fill="#ffffff" opacity="0.8"/>' % (x + 10, wy))
    # the plot: sandy ground with a fence at its back
    body.append(rect(-10, 300, 980, 350, EARTH))
    body.append('<path d="M 0 470 Q 300 450 560 480 Q 780 500 960 470" fill="none" stroke="#d9a876" stroke-width="10" stroke-linecap="round"/>')
    body.append('<path d="M 60 590 Q 320 570 540 600" fill="none" stroke="#d9a876" stroke-width="8" stroke-linecap="round"/>')
    for x in range(0, 961, 48):
        body.append(rect(x + 6, 252, 14, 56, "#fff0d6", 4))
    body.append(rect(-4, 266, 968, 10, "#fff0d6", 3))
    body.append(rect(-4, 288, 968, 10, "#fff0d6", 3))
    # traffic cones
    for x, y in ((70, 560), (900, 600)):
        body.append(path("M %g %g L %g %g L %g %g Z" % (x - 22, y, x, y - 64, x + 22, y), ORANGE))
        body.append(path("M %g %g L %g %g L %g %g L %g %g Z" % (x - 14, y - 22, x - 8, y - 40, x + 8, y - 40, x + 14, y - 22), "#ffffff"))
        body.append(rect(x - 30, y - 4, 60, 10, ORANGE, 3))
    return _svg.svg(960, 640, "\n".join(body))


def start_button():
    body = [rect(12, 16, 236, 110, O, 40),
            rect(6, 8, 236, 110, SUN, 40),
            shine(30, 18, 150, 16),
            circle(56, 63, 30, PINK),
            path("M 47 47 L 73 63 L 47 79 Z", "#ffffff"),
            _svg.text(166, 77, "START", 36, fill=O)]
    return _svg.svg(250, 130, "\n".join(body))


# ---------------------------------------------------------------- the truck and the digger

TRUCK_AT = (190, 390)        # centre of the 330 x 250 truck: box 25..355 x 265..515
DIGGER_AT = (840, 340)       # centre of the 240 x 210 digger body: box 720..960 x 235..445
PIVOT = (745, 395)           # where the arm turns, on the digger's cab
ARM_SIZE = (300, 100)
ARM_PIVOT_PX = (284, 30)     # the pivot in the arm picture (pixels from its top left)
BUCKET_PX = (40, 70)         # the bucket's middle in the arm picture
ARM_REST, ARM_DIG, ARM_TOSS = 15, -60, 40
HOLE_AT = (656, 166)
BED_MUD_AT = (245, 460)      # the heap in the truck's bed
OFF_LEFT, OFF_RIGHT = -420, 540


def truck():
    body = [
        # bed
        path("M 118 80 L 326 72 L 316 190 L 124 190 Z", ORANGE),
        path("M 118 80 L 326 72 L 322 96 L 120 100 Z", "#ffc08a"),
        line(170, 110, 166, 180, 4, "#e07d3c"), line(225, 108, 222, 180, 4, "#e07d3c"), line(278, 106, 276, 180, 4, "#e07d3c"),
        # chassis and cab
        rect(10, 180, 316, 26, "#7b6f8f", 8),
        path("M 14 190 L 14 60 Q 14 14 60 14 L 104 14 Q 126 14 126 36 L 126 190 Z", SUN),
        path("M 30 96 L 30 56 Q 30 32 56 32 L 108 32 L 108 96 Z", GLASS),
        '<path d="M 40 88 L 70 40" stroke="#ffffff" stroke-width="6" opacity="0.6" stroke-linecap="round"/>',
        rect(20, 120, 26, 12, "#ffffff", 5),
        rect(4, 164, 26, 22, "#ffe9a8", 6),
        # wheels
    ]
    for x in (74, 210, 272):
        body.append(circle(x, 206, 36, O))
        body.append(circle(x, 206, 30, "#4d4560"))
        body.append(circle(x, 206, 13, GREY))
    return _svg.svg(330, 250, "\n".join(body))


def mud_heap(w, h):
    W, H = w + 8, h + 8
    body = [path("M 4 %g Q %g %g %g %g Q %g %g %g %g Q %g %g %g %g Z" % (
        H - 4, w * 0.15, h * 0.2, w * 0.38, h * 0.28, w * 0.55, -h * 0.05, w * 0.75, h * 0.3,
        w * 0.95, h * 0.25, w + 4, H - 4), MUD)]
    for i, (fx, fy) in enumerate(((0.3, 0.6), (0.55, 0.45), (0.75, 0.7), (0.45, 0.8))):
        body.append('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (w * fx, h * fy + 4, 4 + i % 2 * 2, MUD_DARK))
    return _svg.svg(W, H, "\n".join(body))


def digger_body():
    body = [
        # tracks
        rect(10, 160, 220, 44, "#4d4560", 22),
        rect(22, 168, 196, 28, "#7b6f8f", 14),
    ]
    for x in range(40, 215, 30):
        body.append(circle(x, 182, 9, GREY))
    body += [
        # turret, counterweight and cab
        rect(26, 110, 200, 56, SUN, 14),
        rect(150, 84, 84, 60, "#ffb84a", 14),
        path("M 24 120 L 24 36 Q 24 12 48 12 L 118 12 Q 134 12 134 28 L 134 120 Z", SUN),
        path("M 40 74 L 40 40 Q 40 28 52 28 L 118 28 L 118 74 Z", GLASS),
        '<path d="M 54 70 L 80 32" stroke="#ffffff" stroke-width="6" opacity="0.6" stroke-linecap="round"/>',
        rect(168, 60, 16, 30, "#7b6f8f", 4),
        _svg.text(188, 161, "DIG", 17, fill=O),
        circle(25, 50, 12, "#ffb84a"),
    ]
    return _svg.svg(240, 210, "\n".join(body))


def band(points, width, colour):
    """A thick rounded band along the points, with the dark outline around it."""
    d = "M " + " L ".join("%g %g" % p for p in points)
    return (stroke(d, width + 6) + stroke(d, width, colour))


def digger_arm():
    px, py = ARM_PIVOT_PX
    body = [
        # boom from the pivot up to the elbow, stick down to the bucket
        band([(px, py), (150, 16)], 22, SUN),
        band([(150, 16), (68, 60)], 15, "#ffb84a"),
        # bucket, opening upwards
        path("M 14 52 L 74 52 L 68 82 Q 44 98 20 84 Z", "#7b6f8f"),
        path("M 14 52 L 6 60 L 18 64 Z", GREY),
        circle(px, py, 10, GREY), circle(150, 16, 8, GREY), circle(68, 60, 7, GREY),
    ]
    return _svg.svg(ARM_SIZE[0], ARM_SIZE[1], "\n".join(body))


def hole():
    body = [ellipse(130, 38, 124, 32, MUD),
            '<ellipse cx="130" cy="44" rx="100" ry="20" fill="%s"/>' % MUD_DARK,
            '<path d="M 20 30 Q 130 10 240 30" fill="none" stroke="#c08b5f" stroke-width="6" stroke-linecap="round"/>']
    return _svg.svg(260, 76, "\n".join(body))


def arm_point(rotation, px):
    """Where a point of the arm picture is on the screen for a rotation (clockwise degrees)."""
    ax, ay = ARM_PIVOT_PX
    x, y = px[0] - ax, -(px[1] - ay)
    r = math.radians(rotation)
    return (PIVOT[0] + x * math.cos(r) + y * math.sin(r), PIVOT[1] - x * math.sin(r) + y * math.cos(r))


# ---------------------------------------------------------------- the talk pop-up

POPUP_SIZE = (420, 190)


def bubble():
    w, h = POPUP_SIZE
    body = [rect(10, 10, w - 14, h - 16, O, 36),
            rect(5, 4, w - 14, h - 16, "#ffffff", 36),
            circle(88, 92, 68, SUN),
            shine(140, 14, 200, 10)]
    return _svg.svg(w, h, "\n".join(body))


def hard_hat():
    body = [path("M 20 92 Q 20 18 120 14 Q 220 18 220 92 Z", SUN),
            rect(6, 86, 228, 22, "#ffb84a", 11),
            path("M 104 18 L 104 88 L 136 88 L 136 18 Z", "#ffe9a8"),
            shine(46, 36, 50, 12)]
    return _svg.svg(240, 114, "\n".join(body))


def mouth(open_):
    skin = "#d9a06f"
    if open_:
        inner = (path("M 13 11 Q 26 9 39 11 Q 38 29 26 29 Q 14 29 13 11 Z", "#e0546e")
                 + '<path d="M 18 23 Q 26 17 34 23 Q 30 28 26 28 Q 22 28 18 23 Z" fill="#ff9bb5"/>')
    else:
        inner = '<path d="M 14 14 Q 26 24 38 14" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % O
    return _svg.svg(52, 34, '<ellipse cx="26" cy="17" rx="24" ry="15" fill="%s"/>%s' % (skin, inner))


# ---------------------------------------------------------------- the shop

# Shelf places of the seven items and their pictures' sizes; the trolley's box is kept clear
# of every item's box so that an item lands only when it is carried there.
ITEMS = [
    ("bricks", (145.02, 367.72), (96, 72)),
    ("cement", (182.84, 123.58), (76, 100)),
    ("paint", (364.51, 217.95), (80, 90)),
    ("planks", (339.94, 325.22), (112, 64)),
    ("window", (609.98, 387.36), (66, 78)),
    ("tiles", (708.19, 306.04), (84, 64)),
    ("tools", (890.76, 349.0), (76, 70)),
]
TROLLEY_BOX = (650, 350, 200, 190)
# The girls stand clear of the items, and clear of them too when they slide 200 inwards.
GIRLS = [("girl1", "Girl1.csb", (66, 14)), ("girl2", "Girl2.csb", (800, 14))]
GIRL_SCALE = 0.5


def shop():
    body = ['<rect x="0" y="0" width="960" height="640" fill="%s"/>' % CREAM]
    # the back wall: stripes, a big sign, shelves of paint and tools
    for x in range(0, 960, 80):
        body.append('<rect x="%d" y="0" width="40" height="270" fill="%s" opacity="0.55"/>' % (x, PINK_LIGHT))
    body.append(rect(-4, 258, 968, 14, WOOD, 4))
    body.append(rect(318, 20, 324, 64, PINK, 18))
    body.append(_svg.text(480, 64, "Building Shop", 32, fill="#ffffff", outline=O, outline_width=5))
    for x, c in ((250, SKY), (290, SUN), (410, MINT), (450, LILAC)):
        body.append(rect(x - 14, 170, 28, 40, c, 5))
    body.append(rect(220, 206, 110, 10, WOOD, 3))
    body.append(rect(380, 206, 110, 10, WOOD, 3))
    # the floor, in perspective tiles
    body.append(rect(-4, 266, 968, 380, "#f3e2c6"))
    for i in range(1, 8):
        y = 266 + i * i * 6.6
        body.append('<line x1="0" y1="%g" x2="960" y2="%g" stroke="#e0c9a4" stroke-width="3"/>' % (y, y))
    for i in range(-6, 17):
        x = 480 + (i - 5) * 90
        body.append('<line x1="%g" y1="268" x2="%g" y2="640" stroke="#e0c9a4" stroke-width="3"/>' % (480 + (x - 480) * 0.45, x))
    # a low stand under each item
    for _name, (x, y), (w, h) in ITEMS:
        sy = 640 - (y - h / 2)
        body.append(ellipse(x, sy + 6, w * 0.62, 12, "#d9c2f0"))
    return _svg.svg(960, 640, "\n".join(body))


def trolley(front):
    if front:
        body = [path("M 10 58 L 170 58 L 156 132 L 30 132 Z", PINK, 'fill-opacity="0.92"')]
        for x in range(44, 160, 24):
            body.append(line(x, 62, x - 4 + (x - 90) * 0.05, 128, 3, "#ffffff", 'opacity="0.7"'))
        body.append(line(18, 86, 164, 86, 3, "#ffffff", 'opacity="0.7"'))
        body.append(line(24, 110, 160, 110, 3, "#ffffff", 'opacity="0.7"'))
        body.append(rect(4, 52, 172, 12, "#ff5fa2", 6))
        return _svg.svg(200, 190, "\n".join(body))
    body = [
        line(170, 60, 186, 14, 9), line(170, 60, 186, 14, 4, "#ffffff"),
        rect(180, 4, 18, 18, SUN, 6),
        path("M 14 52 L 176 52 L 160 136 L 28 136 Z", "#ffd0e4"),
        rect(30, 136, 128, 10, GREY, 4),
        line(42, 146, 46, 166, 5), line(146, 146, 142, 166, 5),
    ]
    for x in (46, 142):
        body.append(circle(x, 172, 13, "#4d4560"))
        body.append(circle(x, 172, 5, GREY))
    return _svg.svg(200, 190, "\n".join(body))


def item_picture(name, w, h):
    b = []
    if name == "bricks":
        for row, y in enumerate((46, 26, 6)):
            off = 0 if row % 2 == 0 else 14
            for x in range(6 + off, w - 30 + off if row % 2 else w - 20, 30):
                if x + 28 <= w - 2:
                    b.append(rect(x, y, 28, 18, BRICK, 3))
        b.append(shine(10, 50, 30, 6))
    elif name == "cement":
        b += [path("M 8 22 Q 4 12 14 8 L 62 8 Q 72 12 68 22 L 70 88 Q 70 96 60 96 L 16 96 Q 6 96 6 88 Z", "#eae4f4"),
              path("M 14 8 L 22 0 L 54 0 L 62 8 Z", "#ffffff"),
              rect(14, 38, 48, 30, SKY, 6),
              _svg.text(38, 60, "MIX", 16, fill=O)]
    elif name == "paint":
        b += [path("M 10 20 L 70 20 L 64 86 Q 40 92 16 86 Z", LILAC),
              ellipse(40, 20, 30, 9, "#ffffff"),
              '<ellipse cx="40" cy="20" rx="24" ry="5" fill="%s"/>' % PINK,
              path("M 14 36 L 66 36 L 64 56 L 16 56 Z", "#ffffff"),
              '<circle cx="30" cy="46" r="5" fill="%s"/><circle cx="42" cy="46" r="5" fill="%s"/><circle cx="54" cy="46" r="5" fill="%s"/>' % (PINK, SUN, MINT),
              stroke("M 10 24 Q 40 -16 70 24")]
    elif name == "planks":
        for i, y in enumerate((6, 26, 44)):
            b.append(rect(4 + i * 3, y, w - 12, 16, WOOD, 4))
            b.append('<circle cx="%g" cy="%g" r="3" fill="%s"/>' % (24 + i * 20, y + 8, "#c48a4a"))
    elif name == "window":
        b += [rect(4, 4, w - 8, h - 8, "#ffffff", 6),
              rect(12, 12, w - 24, h - 24, GLASS, 3),
              line(w / 2, 12, w / 2, h - 12), line(12, h / 2, w - 12, h / 2),
              '<path d="M 18 34 L 28 18" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.8"/>']
    elif name == "tiles":
        for row, y in enumerate((36, 20, 4)):
            for x in range(4 + (row % 2) * 12, w - 20, 24):
                b.append(path("M %g %g L %g %g L %g %g Q %g %g %g %g Z" % (
                    x, y, x + 24, y, x + 24, y + 16, x + 12, y + 28, x, y + 16), PINK))
    elif name == "tools":
        b += [rect(4, 26, w - 8, h - 30, "#ff5f6a", 8),
              stroke("M 26 26 L 26 12 Q 26 6 32 6 L 44 6 Q 50 6 50 12 L 50 26", 6),
              rect(4, 40, w - 8, 8, "#ffb0b5", 2),
              rect(w / 2 - 8, 36, 16, 14, SUN, 3)]
    return _svg.svg(w, h, "\n".join(b))


# ---------------------------------------------------------------- the building and its grid

GRID_AT = (30, 20)       # the grid node; its children are placed relative to it
PANEL_BOX = (40, 90, 330, 410)
CELLS = [(125, 355), (285, 355), (125, 180), (285, 180)]
CELL_HIT = 140
# Piece name, picture size, place in the building (screen centre), z, grid cell.
PIECES = [
    ("foundation", (440, 50), (660, 85), 1, 0),
    ("walls", (400, 200), (660, 210), 2, 1),
    ("door", (90, 150), (660, 185), 3, 2),
    ("windows", (380, 110), (660, 215), 3, 3),
    ("roof", (460, 130), (660, 372), 4, 0),
    ("awning", (420, 60), (660, 298), 5, 1),
    ("sign", (280, 74), (660, 470), 5, 2),
]


def piece_picture(name, w, h):
    b = []
    if name == "foundation":
        b += [rect(4, 6, w - 8, h - 12, GREY, 8), shine(20, 12, w - 60, 8)]
        for x in range(40, w - 20, 60):
            b.append(line(x, 12, x, h - 12, 3, "#aeb3c4"))
    elif name == "walls":
        b.append(rect(4, 4, w - 8, h - 4, "#ffe3ec", 6))
        for row, y in enumerate(range(14, h - 10, 22)):
            for x in range(14 + (row % 2) * 22, w - 40, 44):
                b.append('<rect x="%g" y="%g" width="36" height="14" rx="3" fill="%s" opacity="0.55"/>' % (x, y, BRICK))
        # openings for the windows and the door
        # (the windows piece covers these exactly)
        b.append(rect(18, 44, 106, 98, "#7b6f8f", 6))
        b.append(rect(w - 124, 44, 106, 98, "#7b6f8f", 6))
        b.append(rect(w / 2 - 45, 50, 90, h - 50, "#7b6f8f", 6))
    elif name == "door":
        b += [rect(4, 4, w - 8, h - 4, MINT, 8),
              rect(16, 18, w - 32, 70, GLASS, 6),
              '<path d="M 24 76 L 44 26" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.8"/>',
              circle(w - 20, 106, 6, SUN)]
    elif name == "windows":
        for x in (6, w - 116):
            b += [rect(x, 4, 110, 102, "#ffffff", 6),
                  rect(x + 8, 12, 94, 86, GLASS, 4),
                  line(x + 55, 12, x + 55, 98), line(x + 8, 55, x + 102, 55),
                  '<path d="M %g 40 L %g 20" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.8"/>' % (x + 18, x + 30)]
    elif name == "roof":
        b += [path("M 6 %g L 70 10 L %g 10 L %g %g Z" % (h - 8, w - 70, w - 6, h - 8), LILAC),
              rect(0, h - 22, w, 20, "#9b80f0", 8)]
        for x in range(90, w - 80, 56):
            b.append(line(x, 20, x - 20, h - 30, 3, "#9b80f0"))
    elif name == "awning":
        n = 10
        sw = (w - 8) / n
        for i in range(n):
            x = 4 + i * sw
            fill = PINK if i % 2 == 0 else "#ffffff"
            b.append(path("M %g 4 L %g 4 L %g %g Q %g %g %g %g Z" % (
                x, x + sw, x + sw, h - 18, x + sw / 2, h + 2, x, h - 18), fill))
    elif name == "sign":
        b += [rect(4, 4, w - 8, h - 8, SUN, 18),
              _svg.text(w / 2, h / 2 + 12, "FASHION", 34, fill=O),
              circle(24, h / 2, 6, PINK), circle(w - 24, h / 2, 6, PINK)]
    return _svg.svg(w, h, "\n".join(b))


def grid_panel():
    x, y, w, h = PANEL_BOX
    b = [rect(8, 10, w - 10, h - 10, O, 24), rect(3, 4, w - 10, h - 10, "#dff3ff", 24)]
    for gx in range(24, w - 10, 24):
        b.append('<line x1="%d" y1="8" x2="%d" y2="%d" stroke="#ffffff" stroke-width="2"/>' % (gx, gx, h - 10))
    for gy in range(24, h - 10, 24):
        b.append('<line x1="6" y1="%d" x2="%d" y2="%d" stroke="#ffffff" stroke-width="2"/>' % (gy, w - 10, gy))
    b.append(_svg.text((w - 8) / 2, 44, "Build it!", 30, fill=O))
    for cx, cy in CELLS:
        # cells in panel pixels (y down)
        px, py = cx - x, (y + h) - cy
        b.append(rect(px - 66, py - 66, 132, 132, "#ffffff", 18, 'fill-opacity="0.85"'))
    return _svg.svg(w, h, "\n".join(b))


GHOST_BOX = (420, 55, 480, 470)  # screen box of the outline picture


def ghost():
    """Where the building goes: dashed outlines of its floor, walls, roof and sign."""
    gx, gy, gw, gh = GHOST_BOX
    dash = 'fill="none" stroke="#7b6f8f" stroke-width="4" stroke-dasharray="14 10" stroke-linejoin="round"'
    b = []
    for name, (w, h), (cx, cy), _z, _cell in PIECES:
        left, top = cx - w / 2 - gx, (gy + gh) - (cy + h / 2)
        if name in ("foundation", "walls", "sign"):
            b.append('<rect x="%g" y="%g" width="%g" height="%g" rx="10" %s/>' % (left + 3, top + 3, w - 6, h - 6, dash))
        elif name == "roof":
            b.append('<path d="M %g %g L %g %g L %g %g L %g %g Z" %s/>' % (
                left + 6, top + h - 6, left + 70, top + 10, left + w - 70, top + 10, left + w - 6, top + h - 6, dash))
    return _svg.svg(gw, gh, "\n".join(b))


# ---------------------------------------------------------------- scene files

def node(name, **f):
    n = {"name": name}
    n.update(f)
    return n


def sprite(name, image, pos, **f):
    return node(name, type="sprite", image=NAME + image + ".png", pos=list(pos), **f)


def keys(*pairs, ease=None):
    out = []
    for frame, value in pairs:
        k = {"frame": frame, "value": value}
        if ease and out:
            k["ease"] = ease
        out.append(k)
    return out


def track(node_name, prop, ks):
    """A track; a key on the same frame as the one before replaces it."""
    out = []
    for k in ks:
        if out and out[-1]["frame"] == k["frame"]:
            out[-1]["value"] = k["value"]
            continue
        out.append(k)
    return {"node": node_name, "property": prop, "keys": out}


def scene(root, animations, tracks):
    return {"format": "quillmoor-scene", "version": 1, "root": root,
            "timeline": {"animations": animations, "tracks": tracks}}


def r(v):
    return round(v, 2)


def truck_file():
    tx, ty = TRUCK_AT
    dx, dy = DIGGER_AT
    truck_local = (BED_MUD_AT[0] - (tx - 165), BED_MUD_AT[1] - (ty - 125))
    root = node("TruckBg", size=[960, 640], children=[
        sprite("hole", "hole", HOLE_AT, scale=0, z=0),
        sprite("Truck", "truck", (tx + OFF_LEFT, ty), z=1, children=[
            sprite("mud1", "mudSmall", truck_local, visible=False, z=-1),
            sprite("mud2", "mudBig", (truck_local[0], truck_local[1] + 12), visible=False, z=-1),
        ]),
        sprite("diggerBody", "diggerBody", (dx + OFF_RIGHT, dy), z=2),
        sprite("DugBrush", "diggerArm", (PIVOT[0] + OFF_RIGHT, PIVOT[1]), z=3, rotation=ARM_REST,
               anchor=[r(ARM_PIVOT_PX[0] / ARM_SIZE[0]), r(1 - ARM_PIVOT_PX[1] / ARM_SIZE[1])], children=[
                   sprite("bucketMud", "mudClump", (BUCKET_PX[0] + 4, ARM_SIZE[1] - BUCKET_PX[1] + 26),
                          visible=False, z=-1)]),
        sprite("mudFly", "mudClump", arm_point(ARM_TOSS, BUCKET_PX), visible=False, z=4),
    ])
    toss = [r(v) for v in arm_point(ARM_TOSS, BUCKET_PX)]
    apex = [r((toss[0] + BED_MUD_AT[0]) / 2), max(toss[1], BED_MUD_AT[1]) + 45]
    bed = [BED_MUD_AT[0], BED_MUD_AT[1] + 10]

    def dig(t0, down, scoop, up, land, back):
        """One dig from frame t0: down, scoop, up with the mud, toss it, back to rest."""
        return dict(
            rot=[(t0, ARM_REST), (t0 + down, ARM_DIG), (t0 + scoop, ARM_DIG), (t0 + up, ARM_TOSS),
                 (land, ARM_TOSS), (back, ARM_REST)],
            bucket=[(t0 + scoop - 6, True), (t0 + up, False)],
            fly=[(t0 + up, True), (land, False)],
            path=[(t0 + up, toss), ((t0 + up + land) // 2, apex), (land, bed)],
        )

    d1 = dig(170, 30, 45, 70, 260, 300)
    d2 = dig(380, 30, 60, 90, 500, 540)
    rot = [(0, ARM_REST)]
    for f, v in [(100, ARM_REST), (115, ARM_REST + 8), (130, ARM_REST - 6), (145, ARM_REST + 8), (160, ARM_REST)]:
        rot.append((f, v))
    rot += d1["rot"]
    for f, v in [(310, ARM_REST), (325, ARM_REST + 8), (340, ARM_REST - 6), (355, ARM_REST + 8), (370, ARM_REST)]:
        rot.append((f, v))
    rot += d2["rot"][0:]
    rot_keys = []
    for f, v in rot:
        if rot_keys and rot_keys[-1]["frame"] == f:
            rot_keys[-1]["value"] = v
            continue
        rot_keys.append({"frame": f, "value": v, **({"ease": "inout"} if rot_keys else {})})

    tracks = [
        track("Truck", "position", keys((0, [tx + OFF_LEFT, ty]), (80, [tx, ty]), ease="out")
              + keys((580, [tx, ty]), (680, [tx + OFF_LEFT, ty]), ease="in")),
        track("Truck", "scale", keys((0, [1, 1]), (80, [1, 1]), (86, [1.04, 0.95]), (92, [1, 1]),
                                     (260, [1, 1]), (265, [1.04, 0.94]), (272, [1, 1]),
                                     (500, [1, 1]), (505, [1.05, 0.93]), (512, [1, 1]),
                                     (560, [1, 1]), (566, [0.96, 1.06]), (572, [1, 1]), (578, [0.96, 1.06]),
                                     (584, [1, 1]))),
        track("diggerBody", "position", keys((0, [dx + OFF_RIGHT, dy]), (90, [dx, dy]), ease="out")),
        track("DugBrush", "position", keys((0, [PIVOT[0] + OFF_RIGHT, PIVOT[1]]), (90, list(PIVOT)), ease="out")),
        track("DugBrush", "rotation", rot_keys),
        track("bucketMud", "visible", keys((0, False), *d1["bucket"], *d2["bucket"])),
        track("mudFly", "visible", keys((0, False), *d1["fly"], *d2["fly"])),
        track("mudFly", "position", keys((0, toss), *d1["path"], *d2["path"])),
        track("mud1", "visible", keys((0, False), (260, True), (500, False))),
        track("mud2", "visible", keys((0, False), (500, True))),
        track("hole", "scale", keys((0, 0), (195, 0), (215, 1), (410, 1), (440, 1.25), ease="out")),
    ]
    anims = {"ThingComing": [0, 90], "AniBrush1": [100, 160], "DugMovAni1": [170, 300],
             "AniBrush2": [310, 370], "DugMovAni2": [380, 540], "TruckAni": [560, 680]}
    return scene(root, anims, tracks)


def popup_file():
    w, h = POPUP_SIZE
    face = node("face", pos=[88, 74], scale=0.36, children=[
        node("head", type="sprite", image="Armatures/Boy/head.png", pos=[0, 83], z=0),
        node("eyeWhites", type="sprite", image="Armatures/Boy/eyeWhites.png", pos=[0, 95], z=1),
        node("lens", type="sprite", image="Armatures/Boy/lens.png", pos=[0, 95], z=2),
        node("eyeTop", type="sprite", image="Armatures/Boy/eyeTop.png", pos=[0, 95], z=3),
        sprite("mouth", "mouthClosed", (0, 38.5), z=4),
        node("fringe", type="sprite", image="Armatures/Boy/fringe.png", pos=[0, 155], z=5),
        sprite("hat", "hardHat", (0, 196), z=6),
    ])
    root = node("PopUp", size=[w, h], children=[
        sprite("bubble", "bubble", (w / 2, h / 2), z=0),
        face,
        sprite("text1", "textPop1", (288, 96), z=1, opacity=255),
        sprite("text2", "textPop2", (288, 96), z=1, opacity=0),
    ])
    talk = [(0, "Open"), (7, "Closed"), (15, "Open"), (22, "Closed"), (60, "Closed"),
            (100, "Open"), (107, "Closed"), (115, "Open"), (122, "Closed"), (160, "Closed")]
    tracks = [
        track("mouth", "image", [{"frame": f, "value": NAME + "mouth" + m + ".png"} for f, m in talk]),
        track("face", "rotation", keys((0, 0)) + keys((15, 4), (30, 0), ease="inout") + keys((60, 0), (100, 0))
              + keys((115, 4), (130, 0), ease="inout") + keys((160, 0))),
        track("text1", "opacity", keys((0, 255), (60, 255), (72, 0))),
        track("text2", "opacity", keys((0, 0), (74, 0), (90, 255))),
    ]
    return scene(root, {"lipAni": [0, 30], "ChangeText": [60, 90], "LipAni1": [100, 130]}, tracks)


def load_places():
    """Where each bought item sits in the trolley's basket (cart space, x from its middle)."""
    xs = [-52, 2, 50, -26, 30, -56, 56]
    ys = [150, 156, 148, 172, 176, 178, 180]
    return list(zip(xs, ys))


def shopping_file():
    children = [sprite("shopBg", "shop", (480, 320), z=0)]
    tb = TROLLEY_BOX
    cart = [sprite("cartBack", "trolleyBack", (0, 95), z=0)]
    for i, ((name, _pos, _size), (lx, ly)) in enumerate(zip(ITEMS, load_places())):
        cart.append(sprite("load%d" % (i + 1), "item_" + name, (lx, ly), scale=0.55, visible=False, z=1))
    cart.append(sprite("cartFront", "trolleyFront", (0, 95), z=2))
    children.append(node("Troylee", pos=[tb[0], tb[1]], size=[tb[2], tb[3]], z=0, children=[
        node("cart", pos=[tb[2] / 2, 0], children=cart)]))
    for i, (name, pos, _size) in enumerate(ITEMS):
        children.append(sprite("Item%d" % (i + 1), "item_" + name, pos, z=0))
    for name, file, pos in GIRLS:
        children.append(node(name, type="file", file=file, pos=list(pos), anchor=[0.5, 0], scale=GIRL_SCALE, z=0))
    root = node("ConstructionShopping", size=[960, 640], children=children)
    tracks = []
    anims = {}
    for i in range(len(ITEMS)):
        a = 40 * i
        anims["ItemAni%d" % (i + 1)] = [a, a + 30]
        tracks.append(track("Item%d" % (i + 1), "scale", keys((0, 1), (a, 1)) + keys((a + 15, 1.15), (a + 30, 1), ease="inout")))
        tracks.append(track("Item%d" % (i + 1), "rotation",
                            keys((0, 0), (a, 0)) + keys((a + 8, -7), (a + 22, 7), (a + 30, 0), ease="inout")))
    return scene(root, anims, tracks)


def trolley_file():
    anims, tracks = {}, []
    wobble = [(0, 0)]
    for i, (lx, ly) in enumerate(load_places()):
        a = 50 * i
        anims["Drop%d" % (i + 1)] = [a, a + 40]
        n = "load%d" % (i + 1)
        tracks.append(track(n, "visible", keys((0, False), (a + 1, True))))
        tracks.append(track(n, "position", keys((0, [lx, ly + 90]), (a + 1, [lx, ly + 90]))
                            + keys((a + 14, [lx, ly]), ease="in")))
        wobble += [(a + 14, 0), (a + 20, -5), (a + 28, 4), (a + 36, 0)]
    tracks.append(track("cart", "rotation", keys(*wobble[:1]) + keys(*wobble[1:], ease="inout")))
    return scene(node("Troylee"), anims, tracks)


def main_file():
    gx, gy = GRID_AT
    panel_x, panel_y, pw, ph = PANEL_BOX
    grid_children = [
        sprite("gridGhost", "ghost", (GHOST_BOX[0] + GHOST_BOX[2] / 2 - gx, GHOST_BOX[1] + GHOST_BOX[3] / 2 - gy), opacity=0, z=0),
        sprite("gridPanel", "gridPanel", (panel_x + pw / 2 - gx - 420, panel_y + ph / 2 - gy), z=0),
    ]
    tracks = []

    # Frames of the grid animations: one pulse and one move per piece, in the order of play.
    pulse, move = {}, {}
    f = 140
    for i in range(len(PIECES)):
        if i == 4:
            f += 70  # "NewItemComing" sits between the fourth and the fifth piece
        pulse[i] = f
        move[i] = f + 40
        f += 110
    new_items = pulse[4] - 70
    remove = move[6] + 70
    anims = {"ButtonComing": [0, 30], "ButtonAni": [30, 60], "GridComing": [70, 130],
             "NewItemComing": [new_items, new_items + 60], "RemoveGrid": [remove, remove + 60]}

    for i, (name, (w, h), place, z, cell) in enumerate(PIECES):
        # small enough that its pulse (x 1.18) stays inside its 132-point card
        s = round(min(104.0 / w, 104.0 / h, 0.8), 3)
        hit = round(CELL_HIT / s, 1)
        cell_at = [CELLS[cell][0] - gx, CELLS[cell][1] - gy]
        home = [place[0] - gx, place[1] - gy]
        first = cell_at if i >= 4 else [cell_at[0] - 420, cell_at[1]]
        grid_children.append(node("GridItem%d" % (i + 1), pos=first, size=[hit, hit], anchor=[0.5, 0.5],
                                  scale=s if i < 4 else 0, z=z, children=[
                                      sprite("piece%d" % (i + 1), "piece_" + name, (hit / 2, hit / 2))]))
        p, m = pulse[i], move[i]
        anims["GridAni%d" % (i + 1)] = [p, p + 30]
        anims["GridItemMove%d" % (i + 1)] = [m, m + 50]
        pos = keys((0, first))
        if i < 4:
            pos += keys((70, first), (130, cell_at), ease="out")
        pos += keys((m, cell_at), (m + 50, home), ease="inout")
        tracks.append(track("GridItem%d" % (i + 1), "position", pos))
        sc = keys((0, s if i < 4 else 0))
        if i >= 4:
            sc += keys((new_items, 0), (new_items + 40, round(s * 1.15, 3)), (new_items + 60, s), ease="out")
        sc += keys((p, s), (p + 15, round(s * 1.18, 3)), (p + 30, s), ease="inout")
        sc += keys((m, s), (m + 50, 1), ease="inout")
        tracks.append(track("GridItem%d" % (i + 1), "scale", sc))

    tracks += [
        track("Button", "scale", keys((0, 0)) + keys((20, 1.15), (30, 1), ease="out")
              + keys((45, 1.08), (60, 1), ease="inout")),
        track("gridPanel", "position", keys((0, grid_children[1]["pos"]), (70, grid_children[1]["pos"]))
              + keys((130, [panel_x + pw / 2 - gx, panel_y + ph / 2 - gy]), ease="out")
              + keys((remove, [panel_x + pw / 2 - gx, panel_y + ph / 2 - gy]),
                     (remove + 50, [panel_x + pw / 2 - gx - 440, panel_y + ph / 2 - gy]), ease="in")),
        track("gridGhost", "opacity", keys((0, 0), (70, 0), (130, 255), (remove, 255), (remove + 50, 0))),
    ]
    root = node("ConstructionScence", size=[960, 640], children=[
        sprite("bg", "site", (480, 320), z=0),
        node("TruckBg", type="file", file="ConstructionTruck.csb", z=1),
        node("grid", pos=[gx, gy], size=[900, 600], z=2, children=grid_children),
        sprite("Button", "startButton", (480, 190), scale=0, z=3),
        node("PopUp", type="file", file="ConStructionPopUp.csb", pos=[653.49, -242.03], anchor=[0.5, 0.5], z=6),
    ])
    return scene(root, anims, tracks)


def main(argv):
    args = _svg.parse_args(argv)
    out = args.out
    pictures = {
        "site": site(), "startButton": start_button(), "truck": truck(), "diggerBody": digger_body(),
        "diggerArm": digger_arm(), "hole": hole(), "mudSmall": mud_heap(150, 34), "mudBig": mud_heap(180, 58),
        "mudClump": mud_heap(66, 36), "bubble": bubble(), "hardHat": hard_hat(),
        "mouthOpen": mouth(True), "mouthClosed": mouth(False),
        "textPop1": text_lines(["The ground is", "ready! Now let's", "go shopping!"], 236, 23),
        "textPop2": text_lines(["We have it all!", "Let's build!"], 236, 26),
        "shop": shop(), "trolleyBack": trolley(False), "trolleyFront": trolley(True),
        "gridPanel": grid_panel(), "ghost": ghost(),
    }
    for name, _pos, (w, h) in ITEMS:
        pictures["item_" + name] = item_picture(name, w, h)
    for name, (w, h), _place, _z, _cell in PIECES:
        pictures["piece_" + name] = piece_picture(name, w, h)
    for name, svg in pictures.items():
        _svg.write(out, PIC + name + ".svg", svg)
    for name, doc in (("ConstructionScence", main_file()), ("ConstructionTruck", truck_file()),
                      ("ConStructionPopUp", popup_file()), ("ConstructionShopping", shopping_file()),
                      ("ConstructionTroylee", trolley_file())):
        _svg.write_json(out, "scenes/level2/%s.csb.json" % name, doc)


if __name__ == "__main__":
    main(sys.argv[1:])
