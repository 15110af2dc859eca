"""Room Cleaning level: its pictures ("RoomCleaning/....png") and its four scene files
("RoomCleaning.csb", "RoomDustBin.csb", "RoomCleaningPop.csb", "RoomBoxPack.csb").

Writes, below --out:
  pictures/level9/RoomCleaning/<name>.svg
  scenes/level9/<File>.csb.json

The layout, the frames the level rests on and where each touched node lies are described in
content/scenes/level9/README.md.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402
from _svg import OUTLINE as O, PINK, PINK_LIGHT, LILAC, MINT, SUN, SKY, CREAM  # noqa: E402

PIC = "RoomCleaning/"
LINE = 'stroke="%s" stroke-width="3" stroke-linejoin="round" stroke-linecap="round"' % O
WOOD, WOOD_DARK, WOOD_LIGHT = "#f2c48d", "#d99a5e", "#f8d7a8"
CARD, CARD_DARK = "#e7b57a", "#c98f52"
DUST, DUST_DARK = "#a99a8e", "#8a7a6e"
WHITE = "#ffffff"


def shape(tag, fill, **attrs):
    a = " ".join('%s="%s"' % (k.replace("_", "-"), v) for k, v in attrs.items())
    return '<%s %s fill="%s" %s/>' % (tag, a, fill, LINE)


def path(d, fill, extra=""):
    return '<path d="%s" fill="%s" %s %s/>' % (d, fill, LINE, extra)


def line(d, width=3, colour=O):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (d, colour, width))


def shine(cx, cy, rx, ry, rot=-30):
    return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ffffff" opacity="0.45" '
            'transform="rotate(%g %g %g)"/>' % (cx, cy, rx, ry, rot, cx, cy))


# ---------------------------------------------------------------- pictures


def room():
    """The bedroom, 960 x 640 (SVG y down: a screen point (x, y) is at (x, 640 - y))."""
    p = []
    p.append('<rect x="0" y="0" width="960" height="410" fill="%s"/>' % CREAM)
    for x in range(0, 960, 80):
        p.append('<rect x="%d" y="0" width="40" height="410" fill="%s" opacity="0.35"/>'
                 % (x + 20, PINK_LIGHT))
    # a garland of little hearts along the top of the wall
    for i, x in enumerate(range(20, 960, 60)):
        p.append(line("M %d 22 Q %d 38 %d 22" % (x - 30, x, x + 30), 2, LILAC))
        colour = (PINK, SUN, MINT, SKY)[i % 4]
        p.append(path("M %d 40 C %d 30 %d 30 %d 38 C %d 30 %d 30 %d 40 L %d 52 Z"
                      % (x - 9, x - 9, x - 1, x, x + 1, x + 9, x + 9, x), colour))
    # floor: warm planks in perspective rows
    p.append('<rect x="0" y="400" width="960" height="240" fill="%s"/>' % WOOD)
    for i, y in enumerate((440, 490, 550, 620)):
        p.append(line("M 0 %d L 960 %d" % (y, y), 2.5, WOOD_DARK))
    for row, (y0, y1) in enumerate(((400, 440), (440, 490), (490, 550), (550, 620), (620, 640))):
        for x in range(60 + row * 70 % 140, 960, 210):
            p.append(line("M %d %d L %d %d" % (x, y0 + 4, x, y1 - 4), 2.5, WOOD_DARK))
    p.append('<rect x="0" y="392" width="960" height="18" fill="%s" %s/>' % (WHITE, LINE))
    # rug in the middle of the floor
    p.append(shape("ellipse", LILAC, cx=470, cy=540, rx=190, ry=52))
    p.append('<ellipse cx="470" cy="540" rx="168" ry="40" fill="none" stroke="%s" '
             'stroke-width="3" stroke-dasharray="10 8"/>' % CREAM)
    # window with curtains, top left
    p.append(shape("rect", SKY, x=50, y=80, width=190, height=170, rx=10))
    p.append('<circle cx="190" cy="130" r="22" fill="%s"/>' % SUN)
    p.append('<path d="M 70 200 Q 95 180 120 200 Q 145 185 165 205 L 165 220 L 70 220 Z" '
             'fill="#ffffff"/>')
    p.append(line("M 145 80 L 145 250 M 50 165 L 240 165", 6, WHITE))
    p.append(shape("rect", "none", x=50, y=80, width=190, height=170, rx=10))
    p.append(path("M 36 70 L 90 70 Q 70 170 92 262 L 36 262 Z", PINK))
    p.append(path("M 254 70 L 200 70 Q 220 170 198 262 L 254 262 Z", PINK))
    p.append(shape("rect", WOOD_DARK, x=26, y=62, width=238, height=12, rx=6))
    # open wardrobe: doors swung open, a rail with two empty hangers
    p.append(path("M 300 80 L 262 96 L 262 392 L 300 384 Z", PINK))
    p.append(path("M 520 80 L 558 96 L 558 392 L 520 384 Z", PINK))
    p.append('<circle cx="272" cy="240" r="5" fill="%s"/><circle cx="548" cy="240" r="5" '
             'fill="%s"/>' % (SUN, SUN))
    p.append(shape("rect", "#fbe3f0", x=300, y=70, width=220, height=322, rx=8))
    p.append(shape("rect", "#8f7ad1", x=314, y=100, width=192, height=270, rx=6))
    p.append(shape("rect", PINK, x=300, y=56, width=220, height=24, rx=8))
    p.append(line("M 322 150 L 498 150", 6, "#d9d0f0"))
    for x in (370, 450):
        p.append(line("M %d 150 Q %d 138 %d 142 Q %d 148 %d 154 L %d 166 M %d 166 L %d 178 "
                      "M %d 166 L %d 178" % (x, x - 6, x, x + 6, x, x, x, x - 30, x, x + 30),
                      3, "#fff6e9"))
    # a little shelf above the bed
    p.append(shape("rect", WOOD_DARK, x=640, y=150, width=250, height=14, rx=6))
    p.append(shape("rect", SUN, x=660, y=112, width=24, height=38, rx=4))
    p.append(shape("rect", MINT, x=688, y=120, width=22, height=30, rx=4))
    p.append(shape("rect", PINK, x=714, y=106, width=20, height=44, rx=4))
    p.append(shape("circle", SKY, cx=790, cy=132, r=18))
    p.append(path("M 842 150 L 838 124 L 870 124 L 866 150 Z", PINK_LIGHT))
    p.append(path("M 854 124 Q 846 100 830 96 M 854 124 Q 858 98 876 92", "none"))
    # the bed, side view, its head at the right
    p.append(shape("rect", WOOD_DARK, x=612, y=380, width=18, height=56, rx=5))
    p.append(shape("rect", WOOD_DARK, x=920, y=380, width=18, height=56, rx=5))
    p.append(shape("rect", PINK, x=908, y=196, width=52, height=230, rx=16))
    p.append(shape("rect", PINK, x=596, y=250, width=40, height=150, rx=14))
    p.append(shape("rect", WHITE, x=616, y=296, width=300, height=86, rx=18))
    p.append(path("M 616 318 Q 700 304 780 316 Q 860 306 912 316 L 912 384 L 616 384 Z",
                  LILAC))
    for x in (660, 720, 780, 840):
        p.append('<circle cx="%d" cy="350" r="6" fill="%s"/>' % (x, CREAM))
    p.append(shape("ellipse", "#fff0f6", cx=866, cy=290, rx=44, ry=20))
    return _svg.svg(960, 640, "\n".join(p))


def dress(main, light, trim):
    """A party dress with puff sleeves and a flared skirt, 120 x 140."""
    return _svg.svg(120, 140, "\n".join([
        path("M 42 14 Q 26 10 20 22 Q 18 34 30 38 L 40 30 Z", light),
        path("M 78 14 Q 94 10 100 22 Q 102 34 90 38 L 80 30 Z", light),
        path("M 44 8 L 76 8 L 80 44 Q 108 100 106 128 Q 60 140 14 128 Q 12 100 40 44 Z", main),
        path("M 44 8 Q 60 22 76 8", light),
        path("M 16 112 Q 60 124 104 112 L 106 128 Q 60 140 14 128 Z", light),
        shape("rect", trim, x=36, y=40, width=48, height=10, rx=4),
        '<circle cx="44" cy="82" r="4" fill="%s"/><circle cx="68" cy="72" r="4" fill="%s"/>'
        '<circle cx="62" cy="98" r="4" fill="%s"/><circle cx="84" cy="96" r="4" fill="%s"/>'
        % (WHITE, WHITE, WHITE, WHITE),
        shine(50, 62, 6, 14, 20),
    ]))


def litter(kind):
    """The five pieces of litter, 80 x 70."""
    if kind == 1:  # crumpled paper
        body = [path("M 14 40 L 20 18 L 40 10 L 62 16 L 68 38 L 60 58 L 38 64 L 18 56 Z", WHITE),
                line("M 24 26 L 38 34 L 52 22 M 38 34 L 36 52 M 52 40 L 60 48"),
                line("M 22 44 L 30 40", 2)]
    elif kind == 2:  # banana peel
        body = [path("M 40 40 Q 20 20 10 30 Q 24 36 32 50 Z", SUN),
                path("M 40 40 Q 64 18 72 30 Q 56 36 48 50 Z", SUN),
                path("M 40 40 Q 38 16 44 8 Q 50 22 46 40 Z", "#ffe89a"),
                shape("ellipse", SUN, cx=40, cy=52, rx=14, ry=10),
                shape("rect", "#8a6a3c", x=35, y=58, width=10, height=8, rx=2)]
    elif kind == 3:  # juice box with a bent straw
        body = [line("M 48 14 L 54 4 L 62 4", 5, O), line("M 48 14 L 54 4 L 62 4", 2, SKY),
                path("M 20 16 L 56 16 L 60 62 L 16 62 Z", MINT),
                path("M 20 16 L 30 8 L 62 8 L 56 16 Z", "#c8f4e6"),
                shape("circle", SUN, cx=38, cy=40, r=10),
                '<circle cx="36" cy="38" r="3" fill="#ffffff"/>']
    elif kind == 4:  # sweet wrapper
        body = [path("M 26 26 L 8 14 L 12 36 L 8 56 L 26 44 Z", PINK_LIGHT),
                path("M 54 26 L 72 14 L 68 36 L 72 56 L 54 44 Z", PINK_LIGHT),
                shape("ellipse", PINK, cx=40, cy=35, rx=18, ry=14),
                line("M 30 30 L 50 40 M 30 40 L 44 30", 2.5, WHITE)]
    else:  # apple core
        body = [path("M 26 12 Q 40 20 54 12 Q 44 26 48 36 Q 44 48 54 58 Q 40 52 26 58 "
                     "Q 36 48 32 36 Q 36 26 26 12 Z", "#fff3d6"),
                path("M 26 12 Q 40 20 54 12 Q 50 6 40 6 Q 30 6 26 12 Z", "#f06a6a"),
                path("M 26 58 Q 40 52 54 58 Q 50 66 40 66 Q 30 66 26 58 Z", "#f06a6a"),
                line("M 40 6 L 42 0", 3),
                '<ellipse cx="38" cy="32" rx="3" ry="5" fill="%s"/>' % "#5e3b25"]
    return _svg.svg(80, 70, "\n".join(body))


def scallops(cx, cy, rx, ry, bumps, depth):
    """A closed fluffy outline: an ellipse with `bumps` soft bulges."""
    step = 360.0 / bumps
    d = ["M %.1f %.1f" % (cx + rx, cy)]
    for k in range(bumps):
        a0, a1 = k * step, (k + 1) * step
        am = (a0 + a1) / 2
        d.append("Q %.1f %.1f %.1f %.1f" % (
            cx + (rx + depth) * 1.08 * _cos(am), cy + (ry + depth) * 1.08 * _sin(am),
            cx + rx * _cos(a1), cy + ry * _sin(a1)))
    return " ".join(d) + " Z"


def dust():
    """A soft grey-brown patch of dust with fluffy edges, lint curls and specks, 240 x 130."""
    p = [path(scallops(120, 66, 100, 46, 16, 9), DUST),
         '<path d="%s" fill="%s" opacity="0.8"/>' % (scallops(112, 58, 64, 24, 10, 6), "#bdb0a5")]
    for d in ("M 48 80 q 8 -14 18 -4 q 8 8 -2 12", "M 150 88 q 10 -12 20 -2 q 6 8 -4 10",
              "M 168 48 q 8 -10 16 -2", "M 88 40 q 6 -8 14 -2"):
        p.append('<path d="%s" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
                 % (d, DUST_DARK))
    for cx, cy in ((98, 84), (136, 70), (60, 60), (184, 70), (124, 96), (82, 100), (200, 90),
                   (156, 40)):
        p.append('<circle cx="%d" cy="%d" r="2.5" fill="%s"/>' % (cx, cy, "#6f6158"))
    return _svg.svg(240, 130, "\n".join(p))


def _cos(deg):
    return math.cos(math.radians(deg))


def _sin(deg):
    return math.sin(math.radians(deg))


def machine():
    """The cleaning machine: an upright vacuum with a friendly face, 150 x 190."""
    p = [line("M 75 30 L 75 64", 12, O), line("M 75 30 L 75 64", 6, LILAC),
         path("M 52 8 Q 52 0 60 0 L 90 0 Q 98 0 98 8 L 98 22 Q 98 32 88 32 L 62 32 Q 52 32 52 22 Z",
              PINK),
         '<rect x="62" y="10" width="26" height="10" rx="5" fill="%s" stroke="%s" stroke-width="3"/>'
         % (CREAM, O),
         path("M 40 80 Q 40 60 60 60 L 90 60 Q 110 60 110 80 L 110 140 L 40 140 Z", SKY),
         shape("rect", "#d3eeff", x=52, y=72, width=46, height=40, rx=12),
         '<circle cx="66" cy="88" r="4.5" fill="%s"/><circle cx="84" cy="88" r="4.5" fill="%s"/>'
         % (O, O),
         line("M 64 100 Q 75 108 86 100", 3),
         line("M 110 92 Q 140 100 132 146", 9, O), line("M 110 92 Q 140 100 132 146", 4, LILAC),
         path("M 8 142 Q 8 136 16 136 L 134 136 Q 142 136 142 142 L 142 160 Q 142 166 134 166 "
              "L 16 166 Q 8 166 8 160 Z", LILAC),
         '<circle cx="24" cy="151" r="4" fill="%s"/>' % SUN]
    for x in range(16, 138, 10):
        p.append(line("M %d 168 L %d 180" % (x, x), 3, "#c8952c"))
    p.append(shine(56, 78, 5, 12, 15))
    return _svg.svg(150, 190, "\n".join(p))


def floor_brush():
    """The floor brush: a long handle and a wide broom head, 120 x 270."""
    p = [line("M 60 12 L 60 196", 12, O), line("M 60 12 L 60 196", 6, WOOD),
         shape("circle", PINK, cx=60, cy=12, r=9),
         path("M 14 196 L 106 196 Q 112 196 112 204 L 112 222 L 8 222 L 8 204 Q 8 196 14 196 Z",
              PINK),
         path("M 8 222 L 112 222 L 116 262 L 4 262 Z", SUN)]
    for x in range(16, 108, 12):
        p.append(line("M %d 228 L %d 258" % (x, x + (x - 60) // 12), 2, "#c8952c"))
    return _svg.svg(120, 270, "\n".join(p))


def bin_back():
    return _svg.svg(160, 40, shape("ellipse", "#4f8f7a", cx=80, cy=20, rx=74, ry=16))


def bin_front():
    """The bin's body, 160 x 200, open at the top."""
    p = [path("M 6 20 Q 80 44 154 20 L 138 188 Q 80 200 22 188 Z", MINT),
         line("M 44 60 L 50 170 M 80 66 L 80 176 M 116 60 L 110 170", 4, "#5fc2a6"),
         shape("ellipse", "none", cx=80, cy=20, rx=74, ry=16),
         path("M 58 96 C 58 84 70 82 80 92 C 90 82 102 84 102 96 C 102 110 80 122 80 122 "
              "C 80 122 58 110 58 96 Z", PINK_LIGHT),
         shine(30, 60, 6, 20, 10)]
    return _svg.svg(160, 200, "\n".join(p))


def bin_lid():
    return _svg.svg(170, 44, "\n".join([
        path("M 6 30 Q 85 2 164 30 L 164 38 L 6 38 Z", MINT),
        shape("rect", PINK, x=70, y=6, width=30, height=12, rx=6)]))


def bubble():
    """The talk pop-up's bubble with the round portrait place at its left, 440 x 170 (no tail:
    the girl speaking is the one in the portrait)."""
    return _svg.svg(440, 170, "\n".join([
        '<rect x="12" y="22" width="420" height="134" rx="32" fill="%s"/>' % O,
        shape("rect", WHITE, x=8, y=18, width=420, height=134, rx=32),
        shape("circle", PINK_LIGHT, cx=76, cy=85, r=56)]))


def pop_text():
    lines = ["Our room is messy!", "Tap the", "pink dress!"]
    body = [_svg.text(140, 30 + 32 * i, s, 23) for i, s in enumerate(lines)]
    return _svg.svg(280, 104, "\n".join(body))


def mouth(open_):
    skin = "#ffe0c8"
    if open_:
        m = path("M 13 11 Q 26 9 39 11 Q 38 29 26 29 Q 14 29 13 11 Z", "#e0546e")
        m += '<path d="M 18 23 Q 26 17 34 23 Q 30 28 26 28 Q 22 28 18 23 Z" fill="#ff9bb5"/>'
    else:
        m = line("M 14 14 Q 26 24 38 14")
    return _svg.svg(52, 34, '<ellipse cx="26" cy="17" rx="24" ry="15" fill="%s"/>%s' % (skin, m))


def carton_back():
    return _svg.svg(260, 70, "\n".join([
        path("M 10 60 L 40 8 L 220 8 L 250 60 Z", CARD_DARK),
        line("M 40 8 L 56 60 M 220 8 L 204 60", 2.5)]))


def carton_front():
    return _svg.svg(260, 170, "\n".join([
        shape("rect", CARD, x=8, y=8, width=244, height=154, rx=8),
        line("M 8 40 L 252 40", 2.5, CARD_DARK),
        shape("rect", CREAM, x=80, y=70, width=100, height=56, rx=8),
        _svg.text(130, 108, "TOYS", 26),
        shine(34, 80, 6, 22, 0)]))


def flap():
    return _svg.svg(128, 40, shape("rect", CARD, x=6, y=6, width=116, height=28, rx=6))


def tape():
    return _svg.svg(250, 40, '<rect x="6" y="8" width="238" height="24" rx="4" fill="%s" '
                    'opacity="0.9" %s/>' % (SKY, LINE))


def table():
    """A white toy shelf with three tiers, 280 x 320; the tiers' tops at y 40, 170 and 300."""
    p = []
    for x in (22, 240):
        p.append(shape("rect", WOOD_DARK, x=x, y=40, width=18, height=276, rx=6))
    for y in TABLE_TIERS:
        p.append(shape("rect", WHITE, x=4, y=y - 10, width=272, height=22, rx=10))
        p.append(line("M 18 %d L 262 %d" % (y + 12, y + 12), 2.5, "#e8dcec"))
    return _svg.svg(280, 320, "\n".join(p))


def box_item(n):
    """The eight things packed into the box, 80 x 80 each."""
    if n == 1:  # teddy bear
        b = [shape("circle", WOOD_DARK, cx=22, cy=18, r=10), shape("circle", WOOD_DARK, cx=58, cy=18, r=10),
             shape("ellipse", WOOD_DARK, cx=40, cy=60, rx=22, ry=18),
             shape("circle", WOOD_DARK, cx=40, cy=32, r=20),
             shape("ellipse", WOOD_LIGHT, cx=40, cy=38, rx=9, ry=7),
             '<circle cx="33" cy="28" r="3" fill="%s"/><circle cx="47" cy="28" r="3" fill="%s"/>'
             '<circle cx="40" cy="35" r="3" fill="%s"/>' % (O, O, O),
             shape("ellipse", PINK, cx=40, cy=52, rx=8, ry=5)]
    elif n == 2:  # sun hat
        b = [shape("ellipse", SUN, cx=40, cy=52, rx=36, ry=12),
             path("M 20 50 Q 22 18 40 18 Q 58 18 60 50 Z", SUN),
             path("M 21 44 Q 40 50 59 44 L 60 50 Q 40 56 20 50 Z", PINK),
             shape("circle", PINK_LIGHT, cx=56, cy=44, r=6)]
    elif n == 3:  # handbag
        b = [line("M 26 34 Q 26 10 40 10 Q 54 10 54 34", 5),
             path("M 12 34 L 68 34 L 62 70 L 18 70 Z", LILAC),
             path("M 12 34 L 68 34 L 64 46 L 16 46 Z", "#d6c9ff"),
             shape("circle", SUN, cx=40, cy=46, r=5)]
    elif n == 4:  # shoe
        b = [path("M 10 56 L 12 30 Q 24 28 30 36 Q 44 46 64 48 Q 74 50 72 60 L 72 64 L 10 64 Z", PINK),
             path("M 10 64 L 72 64 L 72 70 L 10 70 Z", O),
             shape("circle", WHITE, cx=44, cy=46, r=4)]
    elif n == 5:  # folded shirt
        b = [path("M 14 22 L 30 12 L 50 12 L 66 22 L 66 68 L 14 68 Z", MINT),
             path("M 30 12 L 40 24 L 50 12 Z", "#c8f4e6"),
             line("M 26 40 L 54 40", 2.5, "#5fc2a6"), line("M 26 54 L 54 54", 2.5, "#5fc2a6")]
    elif n == 6:  # perfume bottle
        b = [shape("rect", PINK, x=32, y=8, width=16, height=12, rx=3),
             shape("rect", "#e0d4ff", x=34, y=20, width=12, height=8, rx=2),
             path("M 18 38 Q 18 28 30 28 L 50 28 Q 62 28 62 38 L 62 64 Q 62 72 54 72 L 26 72 "
                  "Q 18 72 18 64 Z", PINK_LIGHT),
             shine(28, 46, 4, 10, 0)]
    elif n == 7:  # ball
        b = [shape("circle", SKY, cx=40, cy=42, r=30),
             path("M 12 34 Q 40 46 68 34", "none"), path("M 40 12 Q 28 42 40 72", "none"),
             path("M 22 20 Q 40 30 58 20 Q 52 14 40 12 Q 28 14 22 20 Z", SUN)]
    else:  # story book
        b = [path("M 10 18 L 40 24 L 40 70 L 10 64 Z", SUN),
             path("M 70 18 L 40 24 L 40 70 L 70 64 Z", "#ffe89a"),
             line("M 16 34 L 34 38 M 16 44 L 34 48 M 46 38 L 64 34 M 46 48 L 64 44", 2)]
    return _svg.svg(80, 80, "\n".join(b))


PICTURES = {
    "room": room,
    "dress1": lambda: dress(PINK, PINK_LIGHT, SUN),
    "dress2": lambda: dress(MINT, "#c8f4e6", LILAC),
    "dust": dust,
    "machine": machine,
    "floorBrush": floor_brush,
    "binBack": bin_back,
    "binFront": bin_front,
    "binLid": bin_lid,
    "bubble": bubble,
    "popText": pop_text,
    "mouthOpen": lambda: mouth(True),
    "mouthClosed": lambda: mouth(False),
    "cartonBack": carton_back,
    "cartonFront": carton_front,
    "flap": flap,
    "tape": tape,
    "table": table,
}
for _n in range(1, 6):
    PICTURES["litter%d" % _n] = (lambda n: lambda: litter(n))(_n)
for _n in range(1, 9):
    PICTURES["boxItem%d" % _n] = (lambda n: lambda: box_item(n))(_n)


# ---------------------------------------------------------------- scene files


def node(name, kind="node", **f):
    n = {"name": name}
    if kind != "node":
        n["type"] = kind
    n.update(f)
    return n


def sprite(name, picture, pos, **f):
    return node(name, "sprite", image=PIC + picture + ".png", pos=list(pos), **f)


def keys(*pairs):
    out = []
    for p in pairs:
        k = {"frame": p[0], "value": list(p[1]) if isinstance(p[1], tuple) else p[1]}
        if len(p) > 2:
            k["ease"] = p[2]
        out.append(k)
    return out


def track(name, prop, *pairs):
    return {"node": name, "property": prop, "keys": keys(*pairs)}


def scene(root, animations, tracks):
    return {"format": "quillmoor-scene", "version": 1, "root": root,
            "timeline": {"animations": animations, "tracks": tracks}}


def pulse(first, last, peak=1.16):
    """A scale track that holds 1 and pulses once inside [first, last]."""
    mid = (first + last) // 2
    return [(first, 1), (mid, peak, "inout"), (last, 1, "inout")]


# Where things are on the screen (the main file covers the design area).
DRESSES = [((700, 352), -68, (370, 428)), ((830, 300), 24, (450, 428))]
LITTER = [(296.43, 169.13), (235.52, 127.04), (109.81, 130.93), (626.25, 119.26), (442.09, 82.22)]
# Each patch lies by the tool that cleans it: the machine's (dust 1) at the left where it rests,
# the floor brush's (dust 2) at the right under it.
DUST_AT = [(190, 176), (700, 172)]
MACHINE_HOME, BRUSH_HOME = (219.72, 217.38), (760.18, 385.45)
MACHINE_OUT = (MACHINE_HOME[0] - 300, MACHINE_HOME[1])
BRUSH_OUT = (BRUSH_HOME[0] + 340, BRUSH_HOME[1])  # wholly off the right edge
BIN_START = (722, -330)
# Girls 1 and 2 slide in to x 775, far enough from the edge for girl 2's hair buns.
GIRLS = [(1075, 40), (1075, 40), (-150, 40)]

# Main timeline frames.
MAIN_ANIMATIONS = {
    "PopComing1": [0, 20], "PopOut1": [20, 40],
    "DressMove1": [50, 110], "DressMove2": [110, 170],
    "itemAni1": [180, 200], "itemAni2": [220, 240], "itemAni3": [260, 280],
    "itemAni4": [300, 320], "itemAni5": [340, 360],
    "DustBinRemove": [430, 470],
    "MachineComing1": [480, 530], "MachineAni": [530, 556],
    "BrushComing": [570, 615], "BrushAni": [615, 638],
}


def main_scene():
    kids = [sprite("bg", "room", (480, 320), z=0)]
    for i, at in enumerate(DUST_AT):
        kids.append(sprite("dust%d" % (i + 1), "dust", at, z=0))
    for i, (at, turn, _to) in enumerate(DRESSES):
        kids.append(sprite("dress%d" % (i + 1), "dress%d" % (i + 1), at, rotation=turn, z=0))
    for i, at in enumerate(LITTER):
        kids.append(sprite("item%d" % (i + 1), "litter%d" % (i + 1), at, z=0))
    kids.append(node("DustBin", "file", file="RoomDustBin.csb", pos=list(BIN_START), z=0))
    kids.append(sprite("Brush1", "machine", MACHINE_OUT, z=0))
    kids.append(sprite("Brush2", "floorBrush", BRUSH_OUT, anchor=[1, 1], z=0))
    for i, at in enumerate(GIRLS):
        kids.append(node("girl%d" % (i + 1), "file", file="Girl%d.csb" % (i + 1), pos=list(at),
                         anchor=[0.5, 0], scale=0.7, z=3))
    # After the litter, so that the main timeline's "item1".."item5" are the litter.
    kids.append(node("BoxPacking", "file", file="RoomBoxPack.csb", z=2))
    kids.append(node("Pop1", "file", file="RoomCleaningPop.csb", pos=[470, 470],
                     anchor=[0.5, 0.5], scale=0, z=5))
    root = node("RoomCleaning", size=[960, 640], children=kids)

    t = [track("Pop1", "scale", (0, 0), (20, 1, "out"), (40, 0, "in"))]
    for i, (at, turn, to) in enumerate(DRESSES):
        a, b = (50, 110) if i == 0 else (110, 170)
        mid = ((at[0] + to[0]) / 2, max(at[1], to[1]) + 90)
        name = "dress%d" % (i + 1)
        t.append(track(name, "position", (a, at), (a + 30, mid, "out"), (b, to, "in")))
        t.append(track(name, "rotation", (a, turn), (b, 0, "inout")))
        t.append(track(name, "scale", (a, 1), (a + 24, 1.12, "out"), (b, 0.78, "in")))
    for i in range(5):
        a, b = MAIN_ANIMATIONS["itemAni%d" % (i + 1)]
        t.append(track("item%d" % (i + 1), "scale", *pulse(a, b)))
    t.append(track("DustBin", "scale", (430, 1), (442, 1.1, "out"), (466, 0, "in")))
    t.append(track("Brush1", "position", (480, MACHINE_OUT), (520, MACHINE_HOME, "out"),
                   (564, MACHINE_HOME), (565, MACHINE_OUT, "hold")))
    t.append(track("Brush1", "scale", *pulse(*MAIN_ANIMATIONS["MachineAni"], peak=1.08)))
    t.append(track("Brush1", "rotation", (520, 0), (524, -5, "inout"), (528, 0, "inout")))
    t.append(track("Brush2", "position", (570, BRUSH_OUT), (606, BRUSH_HOME, "out")))
    t.append(track("Brush2", "rotation", (615, 0), (626, 6, "inout"), (638, 0, "inout")))
    return scene(root, MAIN_ANIMATIONS, t)


# The bin file: root 170 x 300, its box the place an item is dropped on.
BIN_SIZE = (170, 300)
LID_HINGE = (163, 194)


def dust_bin_scene():
    kids = [sprite("binBack", "binBack", (85, 184), z=0)]
    for i in range(5):
        kids.append(sprite("drop%d" % (i + 1), "litter%d" % (i + 1), (85, 280), visible=False,
                           z=1))
    kids.append(sprite("binFront", "binFront", (85, 104), z=2))
    kids.append(sprite("lid", "binLid", LID_HINGE, anchor=[0.96, 0.2], z=3))
    root = node("RoomDustBin", size=list(BIN_SIZE), children=kids)
    anims, t, lid = {}, [], [(0, 0)]
    for i in range(5):
        s = 10 + i * 60
        anims["Drop%d" % (i + 1)] = [s, s + 45]
        name = "drop%d" % (i + 1)
        t.append(track(name, "visible", (0, False), (s, True), (s + 26, False)))
        t.append(track(name, "position", (s, (85, 270)), (s + 24, (85, 120), "in")))
        t.append(track(name, "rotation", (s, 0), (s + 24, 160)))
        lid += [(s, 0), (s + 8, -80, "out"), (s + 26, -80), (s + 36, 0, "in"), (s + 41, -8, "out"),
                (s + 45, 0, "in")]
    t.append(track("lid", "rotation", *lid[1:]))
    return scene(root, anims, t)


def pop_scene():
    face = node("face", pos=[76, 60], scale=0.34, children=[
        node("head", "sprite", image="Armatures/Girl1/head.png", pos=[0, 83], z=0),
        node("eyeWhites", "sprite", image="Armatures/Girl1/eyeWhites.png", pos=[0, 95], z=1),
        node("lens", "sprite", image="Armatures/Girl1/lens.png", pos=[0, 95], z=2),
        node("eyeTop", "sprite", image="Armatures/Girl1/eyeTop.png", pos=[0, 95], z=3),
        sprite("mouth", "mouthClosed", (0, 38.5), z=4),
        node("fringe", "sprite", image="Armatures/Girl1/fringe.png", pos=[0, 155], z=5),
    ])
    kids = [sprite("bubble", "bubble", (220, 85), z=0), face,
            sprite("text", "popText", (284, 92), z=1)]
    root = node("RoomCleaningPop", size=[440, 170], children=kids)
    m = lambda o: PIC + ("mouthOpen" if o else "mouthClosed") + ".png"  # noqa: E731
    t = [track("mouth", "image", (0, m(1)), (7, m(0)), (15, m(1)), (22, m(0)), (60, m(0))),
         track("face", "rotation", (0, 0), (15, 4, "inout"), (30, 0, "inout"), (60, 0))]
    return scene(root, {"lipAni": [0, 30]}, t)


# The box file: root 960 x 640 over the design area, so "Box" and its items are in screen
# space. The carton stands on the floor, the toy shelf with the eight things at the left, below
# the window and clear of the bed.
CARTON_X, CARTON_FRONT_Y = 450, 120
TABLE_AT = (142, 170)          # the shelf's centre; its tiers' tops at y 290, 160 and 30
TABLE_TIERS = (40, 170, 300)   # the same tiers in the shelf picture (y down)
ITEM_XS = (60, 142, 224)
ITEM_ROWS = (330, 200, 70)
BOX_FALL = 620


def box_item_place(n):
    return (ITEM_XS[(n - 1) % 3], ITEM_ROWS[(n - 1) // 3])


BOX_ANIMATIONS = {"Boxfallen": [0, 60], "RemoveTable": [900, 960]}
for _n in range(1, 9):
    BOX_ANIMATIONS["ItemAni%d" % _n] = [100 * _n, 100 * _n + 30]
    BOX_ANIMATIONS["MoveItem%d" % _n] = [100 * _n + 40, 100 * _n + 90]


def box_scene():
    back_y = CARTON_FRONT_Y + 110
    hinge_y = CARTON_FRONT_Y + 93
    # name, picture, place, z (the flaps turn about their outer edges, open at the start)
    carton = [("cartonBack", "cartonBack", (CARTON_X, back_y), 0, None),
              ("cartonFront", "cartonFront", (CARTON_X, CARTON_FRONT_Y), 2, None),
              ("flapL", "flap", (CARTON_X - 122, hinge_y), 3, [0.04, 0.5]),
              ("flapR", "flap", (CARTON_X + 122, hinge_y), 3, [0.96, 0.5])]
    kids = [sprite("table", "table", TABLE_AT, z=0)]
    for name, pic, at, z, anchor in carton:
        kids.append(sprite(name, pic, at, z=z, **({"anchor": anchor} if anchor else {})))
    for n in range(1, 9):
        kids.append(sprite("item%d" % n, "boxItem%d" % n, box_item_place(n), z=1))
    kids.append(sprite("tape", "tape", (CARTON_X, hinge_y), scale=[0, 1], z=4))
    box = node("Box", children=kids)
    root = node("RoomBoxPack", size=[960, 640], children=[box])

    t = []
    for name, _pic, (x, y), _z, _a in carton:
        t.append(track(name, "position", (0, (x, y + BOX_FALL)), (40, (x, y), "in"),
                       (47, (x, y + 16), "out"), (54, (x, y), "in")))
    for n in range(1, 9):
        a, b = BOX_ANIMATIONS["ItemAni%d" % n]
        m0, m1 = BOX_ANIMATIONS["MoveItem%d" % n]
        place = box_item_place(n)
        top = ((place[0] + CARTON_X) / 2, 470)
        inside = (CARTON_X - 60 + 17 * (n - 1), CARTON_FRONT_Y + 40)
        name = "item%d" % n
        t.append(track(name, "scale", (a, 1), ((a + b) // 2, 1.18, "inout"), (b, 1, "inout"),
                       (m0, 1), (m0 + 20, 0.9, "out"), (m1, 0.7, "in")))
        t.append(track(name, "position", (m0, place), (m0 + 24, top, "out"), (m1, inside, "in")))
        t.append(track(name, "visible", (0, True), (m1 - 2, False)))
    # The end: the flaps fold shut, the tape runs over them, the table slides away.
    t.append(track("flapL", "rotation", (900, -120), (918, 0, "inout")))
    t.append(track("flapR", "rotation", (906, 120), (924, 0, "inout")))
    t.append(track("cartonBack", "visible", (0, True), (916, False)))
    t.append(track("tape", "scale", (924, (0, 1)), (940, (1, 1), "out")))
    t.append(track("table", "position", (900, TABLE_AT),
                   (960, (TABLE_AT[0] - 460, TABLE_AT[1]), "in")))
    return scene(root, BOX_ANIMATIONS, t)


def main(argv):
    args = _svg.parse_args(argv)
    for name, draw in PICTURES.items():
        _svg.write(args.out, "pictures/level9/RoomCleaning/%s.svg" % name, draw())
    for name, doc in (("RoomCleaning", main_scene()), ("RoomDustBin", dust_bin_scene()),
                      ("RoomCleaningPop", pop_scene()), ("RoomBoxPack", box_scene())):
        _svg.write_json(args.out, "scenes/level9/%s.csb.json" % name, doc)


if __name__ == "__main__":
    main(sys.argv[1:])
