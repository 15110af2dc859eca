"""Dress-up level: the dressing room, the item grid, the category and girl buttons, the talk
pop-up, the girls' stage and the dresses, earrings and necklaces of both girls.

Writes, below --out:
  pictures/level6/DressUp/...            the room, buttons, pop-up (built to "DressUp/....png")
  pictures/level6/DressUp/ApplyN/n.svg   the pieces put on the girls, and Small/n.svg, their cells
  scenes/level6/DressUp.csb.json, DressUpPop.csb.json, DressUpGirl.csb.json

The pieces are drawn in the characters' own spaces (body space: points, x right, y down from
the feet; head space: points from the neck pivot, see parts/README.md) and cut out with a
viewBox around the spot where the level puts the slot, at the scale it gives it. So a piece
sits on the figure where it is drawn here, whatever the picture's size.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402
from _svg import OUTLINE as O, CREAM, LILAC, MINT, PINK, PINK_LIGHT, SKY, SUN  # noqa: E402

CORAL = "#ff9b6a"
GOLD = "#f5b82e"
WHITE = "#ffffff"
PEARL = "#fff3f8"
BERRY = "#e0546e"

# ---- where the level puts each slot, and at what scale (the characters' frames: "Main" at
# 1/3 of a point a unit, rotated so its x runs up the body and its y to the left; "faceBone"
# one point a unit). Picture pixels per body point follow from the slot's scale.


def main_to_body(mx, my):
    """A point of "Main" in body space (x right, y down, from the feet)."""
    return (-my / 3.0, -mx / 3.0)


# category -> (space, centre in that space, points per picture pixel, region to cover)
DRESS_REGION = (-97, -296, 97, -80)
EAR_REGION = (-106, -92, 106, -28)
NECK_REGION = (-38, -308, 38, -238)
CATEGORIES = {
    1: ("dress", main_to_body(516.04, 21.16), 1.7 / 3, DRESS_REGION),
    2: ("earring", (0, -78), 1.7, EAR_REGION),
    3: ("necklace", main_to_body(852, 0), 1.5 / 3, NECK_REGION),
    4: ("dress", main_to_body(428.55, 38.5), 1.7 / 3, DRESS_REGION),
    5: ("earring", (0, -78), 1.77, EAR_REGION),
    6: ("necklace", main_to_body(906.07, 7.4), 1.21 / 3, NECK_REGION),
}
# What a cell shows of a piece: the whole dress, one earring, the front of the necklace.
THUMB_REGION = {"dress": (-100, -300, 100, -78), "earring": (70, -88, 108, -32),
                "necklace": (-34, -302, 34, -234)}


def piece_picture(centre, scale, region, body):
    cx, cy = centre
    x0, y0, x1, y1 = region
    half_w = max(abs(x0 - cx), abs(x1 - cx)) + 4
    half_h = max(abs(y0 - cy), abs(y1 - cy)) + 4
    w = int(math.ceil(2 * half_w / scale / 2.0)) * 2
    h = int(math.ceil(2 * half_h / scale / 2.0)) * 2
    vw, vh = w * scale, h * scale
    return _svg.svg(w, h, body, view_box="%.3f %.3f %.3f %.3f" % (cx - vw / 2, cy - vh / 2, vw, vh))


def tile(body, region, size=104, fill=CREAM, ring=PINK_LIGHT):
    x0, y0, x1, y1 = region
    return _svg.svg(size, size, """
<rect x="5" y="7" width="{s6}" height="{s6}" rx="20" fill="{o}"/>
<rect x="3" y="3" width="{s6}" height="{s6}" rx="20" fill="{fill}" stroke="{o}" stroke-width="3"/>
<rect x="9" y="9" width="{s18}" height="{s18}" rx="15" fill="none" stroke="{ring}" stroke-width="4"/>
<svg x="12" y="12" width="{s24}" height="{s24}" viewBox="{vb}">{body}</svg>""".format(
        s6=size - 8, s18=size - 20, s24=size - 24, o=O, fill=fill, ring=ring,
        vb="%g %g %g %g" % (x0, y0, x1 - x0, y1 - y0), body=body))


# ---- dresses (body space)

def hem_path(style):
    """From the left hem corner (-90, -94) to the right one (90, -94)."""
    if style == "scallop":
        out, n = [], 6
        for i in range(n):
            xa = -90 + 180.0 * i / n
            xb = -90 + 180.0 * (i + 1) / n
            out.append("Q %.1f %.1f %.1f -94" % ((xa + xb) / 2, -78 - 4 * math.sin(math.pi * (i + 0.5) / n), xb))
        return " ".join(out)
    if style == "zigzag":
        out, n = [], 8
        for i in range(n):
            xb = -90 + 180.0 * (i + 1) / n
            xm = -90 + 180.0 * (i + 0.5) / n
            out.append("L %.1f -80 L %.1f -94" % (xm, xb))
        return " ".join(out)
    return "C -60 -80 60 -80 90 -94"


def dress_outline(style):
    return ("M -44 -281 C -55 -273 -55 -252 -48 -243 L -40 -201 C -62 -170 -82 -128 -90 -94 "
            + hem_path(style)
            + " C 82 -128 62 -170 40 -201 L 48 -243 C 55 -252 55 -273 44 -281 "
              "C 22 -291 -22 -291 -44 -281 Z")


def dots(colour, r=5, step=26, shift=13):
    out = []
    for row, y in enumerate(range(-280, -70, step)):
        for x in range(-100, 110, step):
            out.append('<circle cx="%d" cy="%d" r="%g" fill="%s"/>' % (x + (shift if row % 2 else 0), y, r, colour))
    return "".join(out)


def star(cx, cy, r, fill, stroke=O, width=2.5):
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy - rr * math.sin(a)))
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>' % (
        " ".join(pts), fill, stroke, width)


def heart(cx, cy, r, fill, stroke=O, width=2.5):
    d = ("M {x} {y2} C {xl} {y1} {xl2} {y0} {x} {ym} C {xr2} {y0} {xr} {y1} {x} {y2} Z").format(
        x=cx, y2=cy + r, xl=cx - r * 1.3, y1=cy - r * 0.1, xl2=cx - r * 0.6, y0=cy - r * 1.1,
        ym=cy - r * 0.45, xr2=cx + r * 0.6, xr=cx + r * 1.3)
    return '<path d="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>' % (d, fill, stroke, width)


def flower(cx, cy, r, petal, centre=SUN, width=2):
    out = []
    for i in range(5):
        a = i * 2 * math.pi / 5
        out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%g"/>' % (
            cx + r * 0.62 * math.sin(a), cy - r * 0.62 * math.cos(a), r * 0.48, petal, O, width))
    out.append('<circle cx="%g" cy="%g" r="%.1f" fill="%s" stroke="%s" stroke-width="%g"/>' % (
        cx, cy, r * 0.36, centre, O, width))
    return "".join(out)


def moon(cx, cy, r, fill, flip=1):
    """A crescent: a disc with a smaller one cut from its right (left when flipped)."""
    r2, d = r * 0.83, r * 0.58
    ix = (d * d + r * r - r2 * r2) / (2 * d)
    iy = math.sqrt(r * r - ix * ix)
    x = lambda v: cx + flip * v  # noqa: E731
    sweep = (0, 1) if flip > 0 else (1, 0)
    return ('<path d="M %.2f %.2f A %g %g 0 1 %d %.2f %.2f A %g %g 0 0 %d %.2f %.2f Z" fill="%s" '
            'stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>') % (
        x(ix), cy - iy, r, r, sweep[0], x(ix), cy + iy, r2, r2, sweep[1], x(ix), cy - iy, fill, O)


def scatter(draw, spots):
    return "".join(draw(x, y) for x, y in spots)


SKIRT_SPOTS = [(-40, -150), (0, -170), (40, -150), (-62, -112), (-20, -118), (22, -118), (62, -112),
               (-24, -236), (24, -236)]


def pattern(kind, light):
    if kind == "dots":
        return dots(light)
    if kind == "stars":
        return scatter(lambda x, y: star(x, y, 9, light, width=2), SKIRT_SPOTS)
    if kind == "hearts":
        return scatter(lambda x, y: heart(x, y, 7, light, width=2), SKIRT_SPOTS)
    if kind == "flowers":
        return scatter(lambda x, y: flower(x, y, 12, light), SKIRT_SPOTS)
    if kind == "stripes":
        return "".join('<rect x="%d" y="-300" width="12" height="230" fill="%s"/>' % (x, light)
                       for x in range(-102, 104, 26))
    if kind == "tiers":
        out = []
        for y in (-168, -132):
            out.append('<path d="M -100 %d %s" fill="none" stroke="%s" stroke-width="7"/>' % (
                y, " ".join("q 10 10 20 0" for _ in range(10)), light))
            out.append('<path d="M -100 %d %s" fill="none" stroke="%s" stroke-width="2.5"/>' % (
                y + 4, " ".join("q 10 10 20 0" for _ in range(10)), O))
        return "".join(out)
    if kind == "sparkles":
        return scatter(lambda x, y: star(x, y, 6, light, stroke=light, width=1), SKIRT_SPOTS + [
            (-48, -190), (48, -190), (0, -130), (-70, -140), (70, -140)])
    return ""


# The girls' shoulders and the arms' hang (characters.py: 268 up, 46 either side, 8 degrees
# outwards): each dress brings its own puff sleeves there, a little larger than the outfit's
# and with the same hem, so they cover the outfit's sleeves (drawn under the dress) and the
# bare arm (drawn over it) starts just under them. The dress-up girls never wave, so sleeves
# drawn in the rest pose stay on their arms.
SHOULDERS = [(46, -268, -8), (-46, -268, 8)]
SLEEVE = "M -21 -6 C -23 -19 23 -19 21 -6 L 17 30 C 6 38 -6 38 -17 30 Z"


def sleeves(fill, light):
    return "".join(
        '<g transform="translate(%g %g) rotate(%g)"><path d="%s" fill="%s" stroke="%s" '
        'stroke-width="3" stroke-linejoin="round"/><path d="M -15 27 C -5 33 5 33 15 27" '
        'fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/></g>'
        % (x, y, turn, SLEEVE, fill, O, light) for (x, y, turn) in SHOULDERS)


def dress(key, fill, light, kind, hem="round", belt=SUN, bow=False):
    outline = dress_outline(hem)
    cid = "cut" + key
    parts = [
        '<defs><clipPath id="%s"><path d="%s"/></clipPath></defs>' % (cid, outline),
        '<path d="%s" fill="%s"/>' % (outline, fill),
        '<g clip-path="url(#%s)">%s' % (cid, pattern(kind, light)),
        # one soft highlight down the left of the skirt
        '<path d="M -58 -180 C -70 -150 -78 -125 -80 -104" fill="none" stroke="#ffffff" '
        'stroke-width="9" stroke-linecap="round" opacity="0.3"/></g>',
        '<path d="%s" fill="none" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (outline, O),
    ]
    parts.append(sleeves(fill, light))
    # A light trim along the neckline (which covers the girl's own).
    parts.append('<path d="M -38 -281 C -18 -288 18 -288 38 -281" fill="none" stroke="%s" '
                 'stroke-width="4" stroke-linecap="round"/>' % light)
    if belt:
        parts.append('<rect x="-41" y="-209" width="82" height="14" rx="7" fill="%s" stroke="%s" '
                     'stroke-width="3"/>' % (belt, O))
    if bow:
        parts.append('<path d="M 0 -202 L -16 -213 L -16 -191 Z M 0 -202 L 16 -213 L 16 -191 Z" fill="%s" '
                     'stroke="%s" stroke-width="2.5" stroke-linejoin="round"/><circle cx="0" cy="-202" r="5" '
                     'fill="%s" stroke="%s" stroke-width="2.5"/>' % (bow, O, bow, O))
    return "".join(parts)


# ---- earrings (head space; both ears: the lobes at (+-89, -78))

def pair(draw):
    return draw(-89, -78, -1) + draw(89, -78, 1)


def hook(x, y, length, colour=GOLD):
    return ('<path d="M %g %g L %g %g" stroke="%s" stroke-width="5" stroke-linecap="round"/>'
            '<path d="M %g %g L %g %g" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>'
            '<circle cx="%g" cy="%g" r="4.5" fill="%s" stroke="%s" stroke-width="2"/>') % (
        x, y, x, y + length, O, x, y, x, y + length, colour, x, y, colour, O)


def earring(style, colour, accent=GOLD):
    def draw(x, y, side):
        if style == "pearl":
            return hook(x, y, 14, accent) + '<circle cx="%g" cy="%g" r="9" fill="%s" stroke="%s" stroke-width="2.5"/>' \
                '<circle cx="%g" cy="%g" r="3" fill="#ffffff"/>' % (x, y + 22, colour, O, x - 3, y + 19)
        if style == "hoop":
            return ('<circle cx="%g" cy="%g" r="14" fill="none" stroke="%s" stroke-width="8"/>'
                    '<circle cx="%g" cy="%g" r="14" fill="none" stroke="%s" stroke-width="4"/>') % (
                x, y + 13, O, x, y + 13, colour)
        if style == "star":
            return hook(x, y, 14, accent) + star(x, y + 26, 12, colour)
        if style == "heart":
            return hook(x, y, 12, accent) + heart(x, y + 24, 10, colour)
        if style == "flower":
            return flower(x, y + 2, 16, colour, accent) + hook(x, y + 10, 12, accent) + \
                '<circle cx="%g" cy="%g" r="6" fill="%s" stroke="%s" stroke-width="2"/>' % (x, y + 28, colour, O)
        if style == "drop":
            return hook(x, y, 10, accent) + (
                '<path d="M %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g Z" fill="%s" stroke="%s" '
                'stroke-width="2.5" stroke-linejoin="round"/>') % (
                x, y + 12, x - 12, y + 28, x - 10, y + 42, x, y + 42, x + 10, y + 42, x + 12, y + 28,
                x, y + 12, colour, O)
        if style == "moon":
            return hook(x, y, 12, accent) + moon(x, y + 25, 12, colour, -side)
        if style == "cherry":
            return ('<path d="M %g %g Q %g %g %g %g M %g %g Q %g %g %g %g" fill="none" stroke="%s" '
                    'stroke-width="3" stroke-linecap="round"/>') % (
                x, y, x - 8, y + 12, x - 8, y + 24, x, y, x + 8, y + 12, x + 8, y + 24, "#3f8a5a") + \
                '<circle cx="%g" cy="%g" r="7.5" fill="%s" stroke="%s" stroke-width="2.5"/>' % (x - 8, y + 28, colour, O) + \
                '<circle cx="%g" cy="%g" r="7.5" fill="%s" stroke="%s" stroke-width="2.5"/>' % (x + 8, y + 28, colour, O) + \
                '<circle cx="%g" cy="%g" r="4.5" fill="%s" stroke="%s" stroke-width="2"/>' % (x, y, accent, O)
        return ""
    return pair(draw)


# ---- necklaces (body space: around the neck, on the top of the dress)

CHAIN = "M -14 -306 C -17 -282 -10 -269 0 -267 C 10 -269 17 -282 14 -306"


def chain(colour, width=3.5):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round"/>'
            '<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round"/>') % (
        CHAIN, O, width + 3, CHAIN, colour, width)


def necklace(style, colour, accent=GOLD):
    if style == "pearls":
        out = []
        for i in range(11):
            t = i / 10.0
            # points along the chain's two halves
            if t <= 0.5:
                u = t * 2
                x, y = bez((-14, -300), (-17, -282), (-10, -269), (0, -267), u)
            else:
                u = (t - 0.5) * 2
                x, y = bez((0, -267), (10, -269), (17, -282), (14, -300), u)
            out.append('<circle cx="%.1f" cy="%.1f" r="4.2" fill="%s" stroke="%s" stroke-width="1.8"/>' % (x, y, colour, O))
        return "".join(out) + '<circle cx="0" cy="-256" r="6.5" fill="%s" stroke="%s" stroke-width="2"/>' % (accent, O)
    pendant = {
        "heart": heart(0, -256, 9, colour),
        "star": star(0, -254, 12, colour),
        "flower": flower(0, -255, 16, colour, accent),
        "gem": ('<path d="M 0 -266 L 10 -256 L 0 -242 L -10 -256 Z" fill="%s" stroke="%s" stroke-width="2.5" '
                'stroke-linejoin="round"/><path d="M -10 -256 L 10 -256" stroke="%s" stroke-width="1.5"/>') % (colour, O, O),
        "bow": ('<path d="M 0 -258 L -14 -267 L -14 -249 Z M 0 -258 L 14 -267 L 14 -249 Z" fill="%s" stroke="%s" '
                'stroke-width="2.5" stroke-linejoin="round"/><circle cx="0" cy="-258" r="4.5" fill="%s" '
                'stroke="%s" stroke-width="2"/>') % (colour, O, colour, O),
        "moon": moon(-2, -255, 11, colour),
    }[style]
    bail = '<circle cx="0" cy="-266" r="3.5" fill="none" stroke="%s" stroke-width="2"/>' % O
    return chain(accent) + bail + pendant


def bez(p0, p1, p2, p3, t):
    a = (1 - t) ** 3
    b = 3 * (1 - t) ** 2 * t
    c = 3 * (1 - t) * t ** 2
    d = t ** 3
    return (a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1])


# Six pieces per category, numbered as the grid shows them (page 1 slots 1-3, page 2 slots 1-3).
PIECES = {
    1: [dress("1a", PINK, PINK_LIGHT, "dots", belt=SUN, bow=SUN),
        dress("1b", LILAC, "#e2d8ff", "stars", hem="scallop", belt=PINK_LIGHT),
        dress("1c", SUN, "#fff0b8", "flowers", belt=MINT),
        dress("1d", SKY, "#d3eeff", "tiers", hem="scallop", belt=None, bow=PINK),
        dress("1e", MINT, "#c8f4e6", "hearts", hem="zigzag", belt=PINK),
        dress("1f", BERRY, "#ffb3c4", "sparkles", belt=GOLD, bow=GOLD)],
    2: [earring("pearl", PEARL), earring("hoop", GOLD), earring("star", SUN, PINK),
        earring("heart", PINK), earring("flower", PINK_LIGHT, SUN), earring("cherry", BERRY)],
    3: [necklace("heart", PINK), necklace("pearls", PEARL, PINK), necklace("star", SUN),
        necklace("flower", LILAC), necklace("gem", SKY), necklace("bow", BERRY)],
    4: [dress("4a", SUN, WHITE, "stripes", belt=PINK, bow=PINK),
        dress("4b", PINK, PINK_LIGHT, "tiers", hem="scallop", belt=None, bow=SUN),
        dress("4c", SKY, WHITE, "dots", belt=SUN),
        dress("4d", LILAC, SUN, "stars", belt=SUN),
        dress("4e", CORAL, "#ffd7c2", "flowers", hem="zigzag", belt=MINT),
        dress("4f", MINT, WHITE, "sparkles", hem="scallop", belt=LILAC, bow=LILAC)],
    5: [earring("hoop", PINK), earring("moon", SUN), earring("drop", SKY),
        earring("star", LILAC, SUN), earring("pearl", "#ffd7c2"), earring("flower", MINT, PINK)],
    6: [necklace("pearls", WHITE, SUN), necklace("moon", SUN), necklace("heart", BERRY),
        necklace("gem", MINT), necklace("star", PINK), necklace("flower", SKY, PINK)],
}


def write_pieces(out):
    for cat, (kind, centre, scale, region) in CATEGORIES.items():
        for n, body in enumerate(PIECES[cat], 1):
            folder = "pictures/level6/DressUp/Apply%d/" % cat
            _svg.write(out, folder + "%d.svg" % n, piece_picture(centre, scale, region, body))
            ring = PINK_LIGHT if cat <= 3 else "#c8f4e6"
            _svg.write(out, folder + "Small/%d.svg" % n, tile(body, THUMB_REGION[kind], ring=ring))


# ---- the room, the grid panel, the buttons

def room():
    """The dressing room: the mirror behind the stage, the panels behind the buttons. SVG y runs
    down, so a screen point (x, y) is (x, 640 - y) here."""
    stripes = "".join('<rect x="%d" y="0" width="40" height="520" fill="#ffe7f1"/>' % x for x in range(0, 960, 80))
    lights = "".join(
        '<circle cx="%.1f" cy="%.1f" r="8" fill="%s" stroke="%s" stroke-width="2.5"/>' % (
            470 + 158 * math.cos(math.radians(d)), 190 + 158 * math.sin(math.radians(d)), SUN, O)
        for d in range(190, 351, 20))
    return _svg.svg(960, 640, """
<rect x="0" y="0" width="960" height="640" fill="{cream}"/>
{stripes}
<rect x="704" y="14" width="248" height="112" rx="30" fill="{o}"/>
<rect x="700" y="10" width="248" height="112" rx="30" fill="#f1ebff" stroke="{o}" stroke-width="3"/>
<rect x="0" y="520" width="960" height="120" fill="#f6d7a7"/>
<path d="M 0 520 L 960 520" stroke="{o}" stroke-width="3"/>
<path d="M 0 580 L 960 580 M 120 520 L 90 640 M 330 520 L 310 640 M 620 520 L 640 640 M 840 520 L 870 640" stroke="#e2b97f" stroke-width="3"/>
<path d="M 302 560 L 302 190 A 168 168 0 0 1 638 190 L 638 560 Z" fill="{lilac}" stroke="{o}" stroke-width="3"/>
<path d="M 322 560 L 322 192 A 148 148 0 0 1 618 192 L 618 560 Z" fill="#e9f6ff" stroke="{o}" stroke-width="3"/>
<path d="M 360 240 Q 380 180 430 150" fill="none" stroke="#ffffff" stroke-width="12" stroke-linecap="round" opacity="0.8"/>
<path d="M 372 290 Q 384 255 404 232" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.8"/>
{lights}
<ellipse cx="470" cy="590" rx="220" ry="40" fill="{o}" opacity="0.25"/>
<ellipse cx="470" cy="584" rx="214" ry="38" fill="{pink}" stroke="{o}" stroke-width="3"/>
<ellipse cx="470" cy="578" rx="180" ry="26" fill="{pinkl}"/>
<path d="M 300 578 A 170 24 0 0 0 640 578" fill="none" stroke="#ffffff" stroke-width="4" stroke-dasharray="10 10" opacity="0.8"/>
<rect x="812" y="152" width="122" height="384" rx="28" fill="{o}"/>
<rect x="808" y="148" width="122" height="384" rx="28" fill="#fff0f7" stroke="{o}" stroke-width="3"/>
<rect x="818" y="158" width="102" height="364" rx="20" fill="none" stroke="{pinkl}" stroke-width="5"/>
""".format(cream=CREAM, stripes=stripes, o=O, lilac=LILAC, lights=lights, pink=PINK, pinkl=PINK_LIGHT))


def grid_panel():
    return _svg.svg(124, 492, """
<rect x="6" y="8" width="114" height="480" rx="26" fill="{o}"/>
<rect x="3" y="3" width="114" height="480" rx="26" fill="#fff0f7" stroke="{o}" stroke-width="3"/>
<rect x="11" y="11" width="98" height="464" rx="20" fill="none" stroke="{pl}" stroke-width="5"/>
""".format(o=O, pl=PINK_LIGHT))


def arrow(up):
    tri = "M 48 14 L 80 44 L 16 44 Z" if up else "M 48 46 L 80 16 L 16 16 Z"
    return _svg.svg(96, 60, """
<rect x="5" y="5" width="88" height="54" rx="22" fill="{o}"/>
<rect x="3" y="2" width="88" height="54" rx="22" fill="{sun}" stroke="{o}" stroke-width="3"/>
<path d="{tri}" transform="translate(-1 -1)" fill="{cream}" stroke="{o}" stroke-width="3" stroke-linejoin="round"/>
""".format(o=O, sun=SUN, cream=CREAM, tri=tri))


def category_button(body, region, fill):
    x0, y0, x1, y1 = region
    return _svg.svg(112, 112, """
<circle cx="56" cy="59" r="51" fill="{o}"/>
<circle cx="56" cy="56" r="51" fill="{fill}" stroke="{o}" stroke-width="3"/>
<circle cx="56" cy="56" r="41" fill="{cream}" stroke="{o}" stroke-width="3"/>
<ellipse cx="36" cy="30" rx="14" ry="7" fill="#ffffff" opacity="0.4" transform="rotate(-30 36 30)"/>
<svg x="22" y="22" width="68" height="68" viewBox="{vb}">{body}</svg>""".format(
        o=O, fill=fill, cream=CREAM, vb="%g %g %g %g" % (x0, y0, x1 - x0, y1 - y0), body=body))


def girl_button(fill):
    return _svg.svg(112, 112, """
<circle cx="56" cy="59" r="51" fill="{o}"/>
<circle cx="56" cy="56" r="51" fill="{fill}" stroke="{o}" stroke-width="3"/>
<circle cx="56" cy="60" r="40" fill="#ffffff" opacity="0.55"/>
<ellipse cx="34" cy="28" rx="14" ry="7" fill="#ffffff" opacity="0.4" transform="rotate(-30 34 28)"/>""".format(
        o=O, fill=fill))


def bubble():
    return _svg.svg(480, 200, """
<rect x="10" y="12" width="462" height="180" rx="40" fill="{o}"/>
<rect x="5" y="5" width="462" height="180" rx="40" fill="#ffffff" stroke="{o}" stroke-width="3"/>
<circle cx="100" cy="95" r="74" fill="{pl}" stroke="{o}" stroke-width="3"/>
""".format(o=O, pl=PINK_LIGHT))


def pop_text():
    return _svg.svg(290, 150, "\n".join([
        _svg.text(145, 48, "Let's dress up!", 30, fill=BERRY),
        _svg.text(145, 92, "Tap a button", 28),
        _svg.text(145, 128, "to pick clothes!", 28),
    ]))


def mouth(open_):
    skin = "#ffe0c8"
    if open_:
        inner = ('<path d="M 13 11 Q 26 9 39 11 Q 38 29 26 29 Q 14 29 13 11 Z" fill="#e0546e" stroke="%s" '
                 'stroke-width="3" stroke-linejoin="round"/><path d="M 18 23 Q 26 17 34 23 Q 30 28 26 28 '
                 'Q 22 28 18 23 Z" fill="#ff9bb5"/>' % O)
    else:
        inner = '<path d="M 13 13 Q 26 25 39 13" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % O
    return _svg.svg(52, 34, '<ellipse cx="26" cy="17" rx="24" ry="15" fill="%s"/>%s' % (skin, inner))


def write_pictures(out):
    base = "pictures/level6/DressUp/"
    _svg.write(out, base + "bg.svg", room())
    _svg.write(out, base + "gridPanel.svg", grid_panel())
    _svg.write(out, base + "arrowUp.svg", arrow(True))
    _svg.write(out, base + "arrowDown.svg", arrow(False))
    _svg.write(out, base + "btnDress.svg", category_button(PIECES[1][0], THUMB_REGION["dress"], PINK))
    _svg.write(out, base + "btnEarring.svg", category_button(PIECES[2][2], THUMB_REGION["earring"], LILAC))
    _svg.write(out, base + "btnNecklace.svg", category_button(PIECES[3][0], THUMB_REGION["necklace"], SKY))
    _svg.write(out, base + "girlBtn1.svg", girl_button(PINK))
    _svg.write(out, base + "girlBtn2.svg", girl_button(MINT))
    _svg.write(out, base + "bubble.svg", bubble())
    _svg.write(out, base + "popText.svg", pop_text())
    _svg.write(out, base + "mouthOpen.svg", mouth(True))
    _svg.write(out, base + "mouthClosed.svg", mouth(False))


# ---- scene files

def node(name, **kw):
    n = {"name": name}
    n.update(kw)
    return n


def sprite(name, image, pos, **kw):
    return node(name, type="sprite", image=image, pos=pos, **kw)


def keys(*pairs):
    out = []
    for p in pairs:
        k = {"frame": p[0], "value": p[1]}
        if len(p) > 2:
            k["ease"] = p[2]
        out.append(k)
    return out


def doc(root, timeline):
    return {"format": "quillmoor-scene", "version": 1, "root": root, "timeline": timeline}


# The head layers of a character, as a portrait: head-space regions of gen/characters.py.
FACE_LAYERS = [("head", 83, 0), ("eyeWhites", 95, 1), ("lens", 95, 2), ("eyeTop", 95, 3),
               ("fringe", 155, 11)]


def face(name, girl, pos, scale, mouth_image=None):
    kids = [sprite(layer, "Armatures/%s/%s.png" % (girl, layer), [0, y], z=z) for layer, y, z in FACE_LAYERS]
    if mouth_image:
        kids.append(sprite("mouth", mouth_image, [0, 38.5], z=4))
    return node(name, pos=pos, scale=scale, children=kids)


# Layout of the main scene (screen space: the file covers the design area).
CATEGORY_AT = {1: [869, 420], 2: [869, 300], 3: [869, 180]}
GIRL_BUTTON_AT = [[764, 566], [880, 566]]
GIRL_AT = [470, 28]
OFF_LEFT, OFF_RIGHT = [-200, 28], [1160, 28]


def main_scene():
    kids = [sprite("bg", "DressUp/bg.png", [480, 320], z=0),
            node("GirlBg", type="file", file="DressUpGirl.csb", pos=[0, 0], z=1)]
    icons = {1: "DressUp/btnDress.png", 2: "DressUp/btnEarring.png", 3: "DressUp/btnNecklace.png"}
    for c in range(1, 7):
        kind = (c - 1) % 3 + 1
        # Girl 2's buttons take the places of girl 1's; they come with the first switch.
        kids.append(sprite("btn%d" % c, icons[kind], CATEGORY_AT[kind], scale=0, z=3,
                           **({} if c <= 3 else {"visible": False})))
    for i, at in enumerate(GIRL_BUTTON_AT, 1):
        girl = "Girl%d" % i
        kids.append(sprite("girlBtn%d" % i, "DressUp/girlBtn%d.png" % i, at, scale=0, z=3, children=[
            face("face", girl, [56, 30], 0.3)]))
    kids.append(node("popUp", type="file", file="DressUpPop.csb", pos=[480, 340], anchor=[0.5, 0.5],
                     scale=0, z=6))
    button_keys = keys((0, 0), (60, 0), (78, 1.15, "out"), (90, 1, "inout"), (100, 1),
                       (130, 1.08, "inout"), (160, 1, "inout"))
    girl_button_keys = keys((0, 0), (64, 0), (82, 1.15, "out"), (94, 1, "inout"), (100, 1),
                            (145, 1.06, "inout"), (160, 1, "inout"))
    tracks = [{"node": "popUp", "property": "scale", "keys": keys(
        (0, 0), (16, 1.08, "out"), (20, 1, "inout"), (30, 1), (36, 1.08, "inout"), (50, 0, "in"))}]
    tracks += [{"node": "btn%d" % c, "property": "scale", "keys": button_keys} for c in range(1, 7)]
    tracks += [{"node": "girlBtn%d" % i, "property": "scale", "keys": girl_button_keys} for i in (1, 2)]
    return doc(node("DressUp", size=[960, 640], children=kids), {
        "animations": {"PopupCome": [0, 20], "PopUpOut": [30, 50], "FirstButtonComing": [60, 90],
                       "AniButton": [100, 160]},
        "tracks": tracks})


def pop_scene():
    kids = [sprite("bubble", "DressUp/bubble.png", [240, 100], z=0),
            face("face", "Girl1", [100, 62], 0.42, "DressUp/mouthClosed.png"),
            sprite("text", "DressUp/popText.png", [328, 100], z=2)]
    return doc(node("DressUpPop", size=[480, 200], children=kids), {
        "animations": {"lipAni": [0, 30]},
        "tracks": [
            {"node": "mouth", "property": "image", "keys": keys(
                (0, "DressUp/mouthOpen.png"), (7, "DressUp/mouthClosed.png"), (15, "DressUp/mouthOpen.png"),
                (22, "DressUp/mouthClosed.png"), (60, "DressUp/mouthClosed.png"))},
            {"node": "face", "property": "rotation", "keys": keys(
                (0, 0), (15, 4, "inout"), (30, 0, "inout"), (60, 0))},
        ]})


def girl_scene():
    # Sized to its panel, so its box (what a cue glows around and points at) is the panel's.
    grid = node("grid", size=[136, 492], visible=False, z=5, children=[
        sprite("panel", "DressUp/gridPanel.png", [68, 246], z=0),
        sprite("girdbtn1", "DressUp/arrowDown.png", [68, 36], z=1),
        sprite("girdbtn2", "DressUp/arrowUp.png", [68, 456], z=1),
    ])
    kids = [
        node("girl1", type="file", file="Girl1.csb", pos=OFF_LEFT, anchor=[0.5, 0], scale=0.96, z=1),
        node("girl2", type="file", file="Girl2.csb", pos=OFF_RIGHT, anchor=[0.5, 0], scale=0.96, z=1),
        grid,
    ]
    # Rest poses: 40 girl 1 on the stage, 90 girl 2 on the stage.
    return doc(node("DressUpGirl", size=[960, 640], children=kids), {
        "animations": {"firstGirlCome": [0, 40], "firstGirlOut": [40, 90], "ScondGirlCome": [90, 140]},
        "tracks": [
            {"node": "girl1", "property": "position", "keys": keys(
                (0, OFF_LEFT), (40, GIRL_AT, "out"), (64, OFF_LEFT, "in"), (116, OFF_LEFT),
                (140, GIRL_AT, "out"))},
            {"node": "girl2", "property": "position", "keys": keys(
                (0, OFF_RIGHT), (64, OFF_RIGHT), (90, GIRL_AT, "out"), (114, OFF_RIGHT, "in"),
                (140, OFF_RIGHT))},
        ]})


def main(argv):
    args = _svg.parse_args(argv)
    write_pieces(args.out)
    write_pictures(args.out)
    _svg.write_json(args.out, "scenes/level6/DressUp.csb.json", main_scene())
    _svg.write_json(args.out, "scenes/level6/DressUpPop.csb.json", pop_scene())
    _svg.write_json(args.out, "scenes/level6/DressUpGirl.csb.json", girl_scene())


if __name__ == "__main__":
    main(sys.argv[1:])
