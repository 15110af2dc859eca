"""Level 7, Designing: the shop and its trolley, the design studio, the design book, the dress
and trousers cutting scenes, the item grid and the six sets of decorations (with their
thumbnails under "Small/"). Writes pictures under "Designing/" and the level's scene files.

The dress and trousers decorations are drawn on a canvas of the garment's own size, so each
one sits on its piece when placed on the garment's centre. Layout notes:
content/scenes/level7/README.md.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402
from _svg import OUTLINE as O, CREAM, PINK, PINK_LIGHT, LILAC, MINT, SUN, SKY  # noqa: E402

S = 'stroke="%s" stroke-width="3" stroke-linejoin="round"' % O
RED = "#f0607a"
WOOD = "#e6b57e"
WOOD_DARK = "#c98f55"
WHITE = "#ffffff"
DENIM = "#6fb6ee"

PIC = "pictures/level7/Designing/"
SCN = "scenes/level7/"


def P(name):
    """Content name of one of the level's pictures."""
    return "Designing/" + name + ".png"


# ---------------------------------------------------------------- the garments

# The dress: 240 x 340, centred in the studio at (450, 330).
DRESS_W, DRESS_H = 240, 340
DRESS_PATH = ("M 70 10 L 95 10 Q 120 48 145 10 L 170 10 L 180 62 Q 172 112 168 140 L 235 318 "
              "Q 120 345 5 318 L 72 140 Q 68 112 60 62 Z")
SKIRT_PATH = "M 72 140 L 168 140 L 235 318 Q 120 345 5 318 Z"
# The trousers: 220 x 330, centred in the studio at (560, 330).
PENT_W, PENT_H = 220, 330
PENT_PATH = "M 30 4 L 190 4 L 212 120 L 215 326 L 125 326 L 110 150 L 95 326 L 5 326 L 8 120 Z"
# The legs' outer sides, hems and inner sides below the cuffs' top (y 285).
CUFF_EDGES = "M 5.6 285 L 5 326 L 95 326 L 98.5 285 M 121.5 285 L 125 326 L 215 326 L 214.4 285"


def dress_picture(fill=PINK_LIGHT, dashed=False):
    if dashed:
        return ('<path d="%s" fill="none" stroke="%s" stroke-width="3" stroke-dasharray="10 8" '
                'stroke-linecap="round"/>' % (DRESS_PATH, O))
    return """<path d="{p}" fill="{f}" {s}/>
<path d="M 72 140 Q 120 150 168 140" fill="none" stroke="{o}" stroke-width="2.5" stroke-dasharray="6 5"/>
<path d="M 80 30 Q 90 70 82 120" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.5"/>""".format(
        p=DRESS_PATH, f=fill, s=S, o=O)


def pent_picture(fill=DENIM, dashed=False):
    if dashed:
        return ('<path d="%s" fill="none" stroke="%s" stroke-width="3" stroke-dasharray="10 8" '
                'stroke-linecap="round"/>' % (PENT_PATH, O))
    return """<path d="{p}" fill="{f}" {s}/>
<path d="M 30 34 L 190 34" stroke="{o}" stroke-width="2.5" stroke-dasharray="6 5"/>
<path d="M 110 34 L 110 150" stroke="{o}" stroke-width="2.5"/>
<path d="M 40 50 Q 60 70 58 100 M 180 50 Q 160 70 162 100" fill="none" stroke="{o}" stroke-width="2.5" stroke-dasharray="5 5"/>
<path d="M 28 140 Q 24 220 30 300" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.4"/>""".format(
        p=PENT_PATH, f=fill, s=S, o=O)


def heart(x, y, r, fill):
    return ('<path d="M {x} {y1} C {xl} {y0} {xl2} {ya} {x} {yb} C {xr2} {ya} {xr} {y0} {x} {y1} Z" '
            'fill="{f}" {s}/>').format(x=x, y1=y - r * 0.35, xl=x - r * 0.9, y0=y - r * 1.3, xl2=x - r * 1.3,
                                      ya=y + r * 0.1, yb=y + r, xr2=x + r * 1.3, xr=x + r * 0.9, f=fill, s=S)


def star(x, y, r, fill, stroke=True):
    import math
    pts = []
    for k in range(10):
        a = math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append("%.1f,%.1f" % (x + rr * math.cos(a), y - rr * math.sin(a)))
    return '<polygon points="%s" fill="%s" %s/>' % (" ".join(pts), fill, S if stroke else "")


def flower(x, y, r, petal, centre=SUN):
    out = []
    import math
    for k in range(5):
        a = k * 2 * math.pi / 5
        out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" %s/>'
                   % (x + r * 0.8 * math.cos(a), y + r * 0.8 * math.sin(a), r * 0.55, petal, S))
    out.append('<circle cx="%g" cy="%g" r="%.1f" fill="%s" %s/>' % (x, y, r * 0.45, centre, S))
    return "".join(out)


def bow(x, y, w, fill):
    h = w * 0.45
    return """<path d="M {x} {y} L {l} {t} Q {l2} {y} {l} {b} Z" fill="{f}" {s}/>
<path d="M {x} {y} L {r} {t} Q {r2} {y} {r} {b} Z" fill="{f}" {s}/>
<circle cx="{x}" cy="{y}" r="{c}" fill="{f}" {s}/>""".format(
        x=x, y=y, l=x - w / 2, l2=x - w / 2 - 8, r=x + w / 2, r2=x + w / 2 + 8, t=y - h, b=y + h, f=fill,
        s=S, c=w * 0.12)


def clipped(clip_id, path, body, outline=None):
    """The body cut to the path, outlined again where it meets the garment's edge (the whole
    path unless `outline` names the part that is a real edge)."""
    return ('<defs><clipPath id="%s"><path d="%s"/></clipPath></defs><g clip-path="url(#%s)">%s</g>'
            '<path d="%s" fill="none" %s/>' % (clip_id, path, clip_id, body, outline or path, S))


def pattern_grid(body_fn, x0, y0, x1, y1, step):
    out = []
    row = 0
    y = y0
    while y <= y1:
        x = x0 + (step / 2 if row % 2 else 0)
        while x <= x1:
            out.append(body_fn(x, y))
            x += step
        y += step * 0.8
        row += 1
    return "".join(out)


def wavy(y, colour, width=10, x0=-10, x1=250, amp=6):
    d = "M %g %g" % (x0, y)
    x = x0
    while x < x1:
        d += " q 10 %g 20 0 q 10 %g 20 0" % (-amp, amp)
        x += 40
    return '<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round"/>' % (d, colour, width)


def skirt(k):
    """Category 1: patterns over the skirt."""
    bodies = [
        lambda: pattern_grid(lambda x, y: '<circle cx="%g" cy="%g" r="9" fill="%s" %s/>' % (x, y, MINT, S),
                             10, 160, 240, 330, 34),
        lambda: pattern_grid(lambda x, y: heart(x, y, 10, RED), 14, 162, 240, 330, 38),
        lambda: pattern_grid(lambda x, y: star(x, y, 12, SUN), 12, 160, 240, 330, 38),
        lambda: pattern_grid(lambda x, y: flower(x, y, 13, LILAC), 14, 164, 240, 330, 42),
        lambda: "".join(wavy(y, c, 9) for y, c in ((175, SKY), (210, WHITE), (245, SKY), (280, WHITE), (312, SKY))),
        lambda: "".join('<rect x="-10" y="%g" width="260" height="16" fill="%s"/>' % (y, c)
                        for y, c in ((262, RED), (278, SUN), (294, MINT), (310, SKY), (326, LILAC))),
    ]
    return clipped("skirt%d" % k, SKIRT_PATH, bodies[k - 1]())


def waist(k):
    """Category 2: belts and bows at the waist (120, 140)."""
    belt = lambda fill: '<rect x="66" y="130" width="108" height="20" rx="8" fill="%s" %s/>' % (fill, S)  # noqa: E731
    items = [
        belt(PINK) + bow(120, 140, 64, PINK),
        belt(SUN) + '<rect x="106" y="127" width="28" height="26" rx="5" fill="none" stroke="%s" stroke-width="5"/>' % O
        + '<rect x="106" y="127" width="28" height="26" rx="5" fill="none" stroke="#fff2b0" stroke-width="2"/>',
        belt(MINT) + flower(120, 140, 20, WHITE, SUN),
        belt(LILAC) + bow(120, 140, 72, LILAC) + '<path d="M 114 150 L 104 182 M 126 150 L 136 182" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % O
        + '<path d="M 114 150 L 104 182 M 126 150 L 136 182" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % LILAC,
        belt(RED) + heart(120, 140, 16, PINK_LIGHT),
        belt(SKY) + star(88, 140, 9, SUN) + star(120, 140, 14, SUN) + star(152, 140, 9, SUN),
    ]
    return items[k - 1]


def neck(k):
    """Category 3: at the neckline (120, 40)."""
    import math
    pearls = "".join('<circle cx="%.1f" cy="%.1f" r="6" fill="%s" %s/>'
                     % (120 + 34 * math.cos(a), 22 + 34 * math.sin(a), WHITE, S)
                     for a in [math.pi * (0.15 + 0.7 * i / 8) for i in range(9)])
    items = [
        pearls,
        flower(150, 64, 17, PINK, SUN) + '<circle cx="150" cy="64" r="3" fill="%s"/>' % O,
        "".join('<circle cx="%g" cy="%g" r="11" fill="%s" %s/>' % (x, y, WHITE, S)
                for x, y in ((80, 20), (92, 38), (106, 50), (120, 54), (134, 50), (148, 38), (160, 20))),
        '<path d="M 90 14 Q 120 60 150 14" fill="none" stroke="%s" stroke-width="3"/>' % O + heart(120, 64, 15, RED),
        bow(120, 56, 62, SKY) + '<circle cx="120" cy="56" r="4" fill="%s"/>' % WHITE,
        '<path d="M 88 14 Q 120 62 152 14" fill="none" stroke="%s" stroke-width="3"/>' % O + star(120, 66, 17, SUN),
    ]
    return items[k - 1]


def knees(k):
    """Category 4: a patch on each knee (52, 240) and (168, 240)."""
    def both(fn):
        return fn(54, 240) + fn(166, 240)
    stitch = 'stroke-dasharray="5 4"'
    items = [
        both(lambda x, y: heart(x, y, 20, RED)),
        both(lambda x, y: star(x, y, 24, SUN)),
        both(lambda x, y: flower(x, y, 24, PINK, SUN)),
        both(lambda x, y: '<circle cx="%g" cy="%g" r="22" fill="%s" %s/><circle cx="%g" cy="%g" r="15" fill="none" stroke="%s" stroke-width="2" %s/>'
             % (x, y, MINT, S, x, y, O, stitch)),
        both(lambda x, y: '<rect x="%g" y="%g" width="42" height="42" rx="6" fill="%s" %s transform="rotate(-8 %g %g)"/><rect x="%g" y="%g" width="30" height="30" rx="4" fill="none" stroke="%s" stroke-width="2" %s transform="rotate(-8 %g %g)"/>'
             % (x - 21, y - 21, LILAC, S, x, y, x - 15, y - 15, O, stitch, x, y)),
        both(lambda x, y: '<path d="M %g %g a 12 12 0 0 1 20 -10 a 14 14 0 0 1 24 8 a 10 10 0 0 1 0 20 l -40 0 a 10 10 0 0 1 -4 -18 z" fill="%s" %s/>'
             % (x - 18, y, WHITE, S)),
    ]
    return items[k - 1]


def pent_belt(k):
    """Category 5: a belt on the waistband."""
    colours = [WOOD_DARK, PINK, SUN, LILAC, MINT, RED]
    c = colours[k - 1]
    body = '<rect x="26" y="8" width="168" height="24" rx="8" fill="%s" %s/>' % (c, S)
    if k == 6:
        body += "".join('<rect x="%g" y="8" width="28" height="24" fill="%s"/>' % (26 + 28 * i, col)
                        for i, col in enumerate((RED, SUN, MINT, SKY, LILAC, PINK)))
        body += '<rect x="26" y="8" width="168" height="24" rx="8" fill="none" %s/>' % S
    body += ('<rect x="96" y="4" width="28" height="32" rx="6" fill="%s" %s/>'
             '<rect x="104" y="12" width="12" height="16" rx="3" fill="%s" %s/>' % (SUN if k != 3 else WHITE, S, c, S))
    return body


def hems(k):
    """Category 6: cuffs at the bottom of both legs."""
    cuffs = [
        lambda: '<rect x="0" y="296" width="220" height="34" fill="%s"/>' % PINK,
        lambda: '<rect x="0" y="294" width="220" height="36" fill="%s"/>' % SUN
        + '<path d="M 0 312 l 10 -10 l 10 10 l 10 -10 l 10 10 l 10 -10 l 10 10 l 10 -10 l 10 10 l 10 -10 l 10 10 l 10 -10 l 10 10 l 10 -10 l 10 10 l 10 -10 l 10 10 l 10 -10 l 10 10 l 10 -10 l 10 10 l 10 -10 l 10 10" fill="none" stroke="%s" stroke-width="4"/>' % RED,
        lambda: '<rect x="0" y="294" width="220" height="36" fill="%s"/>' % MINT
        + "".join('<circle cx="%g" cy="%g" r="5" fill="%s"/>' % (x, y, WHITE) for x in range(8, 220, 18) for y in (304, 320)),
        lambda: "".join('<rect x="0" y="%g" width="220" height="9" fill="%s"/>' % (y, c)
                        for y, c in ((290, LILAC), (299, WHITE), (308, LILAC), (317, WHITE), (326, LILAC))),
        lambda: '<rect x="0" y="294" width="220" height="36" fill="%s"/>' % RED
        + "".join(heart(x, 312, 7, PINK_LIGHT) for x in (22, 52, 78, 144, 170, 198)),
        lambda: "".join('<rect x="0" y="%g" width="220" height="7" fill="%s"/>' % (y, c)
                        for y, c in ((292, RED), (299, SUN), (306, MINT), (313, SKY), (320, LILAC), (327, PINK))),
    ]
    # Only the legs' sides and hems are edges: a line along the clip's top would cross both legs.
    return clipped("hem%d" % k, PENT_PATH, cuffs[k - 1](), CUFF_EDGES)


# category -> (garment drawer, canvas, decoration, thumbnail view box (x, y, w, h), card colour)
CATEGORIES = [
    (dress_picture, (DRESS_W, DRESS_H), skirt, (0, 130, 240, 215), PINK_LIGHT),
    (dress_picture, (DRESS_W, DRESS_H), waist, (40, 80, 160, 120), PINK_LIGHT),
    (dress_picture, (DRESS_W, DRESS_H), neck, (50, 0, 140, 110), PINK_LIGHT),
    (pent_picture, (PENT_W, PENT_H), knees, (0, 170, 220, 140), "#d7eeff"),
    (pent_picture, (PENT_W, PENT_H), pent_belt, (10, 0, 200, 90), "#d7eeff"),
    (pent_picture, (PENT_W, PENT_H), hems, (0, 230, 220, 100), "#d7eeff"),
]


def thumbnail(garment, size, body, box, card):
    """A 100 x 100 card showing the decoration on the part of the garment it dresses."""
    w, h = size
    x, y, bw, bh = box
    side = max(bw, bh)
    vb = "%g %g %g %g" % (x + bw / 2 - side / 2, y + bh / 2 - side / 2, side, side)
    return _svg.svg(100, 100, """
<rect x="3" y="5" width="94" height="92" rx="18" fill="{o}"/>
<rect x="3" y="3" width="94" height="92" rx="18" fill="{card}" stroke="{o}" stroke-width="3"/>
<svg x="9" y="9" width="82" height="80" viewBox="{vb}" overflow="hidden">{g}{b}</svg>""".format(
        o=O, card=card, vb=vb, g=garment(), b=body))


# ---------------------------------------------------------------- other pictures

def shop_bg():
    stripes = "".join('<rect x="%d" y="0" width="40" height="640" fill="%s"/>' % (x, PINK_LIGHT)
                      for x in range(0, 960, 80))
    shelves = "".join(
        '<rect x="14" y="%g" width="232" height="16" rx="4" fill="%s" %s/>' % (640 - y, WOOD_DARK, S)
        for y in (500, 396, 304, 203))
    return _svg.svg(960, 640, """
<rect width="960" height="640" fill="{cream}"/>{stripes}
<rect x="0" y="490" width="960" height="10" fill="{pink}" opacity="0.5"/>
<rect x="0" y="490" width="960" height="150" fill="{wood}"/>
<path d="M 0 490 L 960 490" stroke="{o}" stroke-width="3"/>
{planks}
<rect x="6" y="30" width="248" height="462" rx="10" fill="{lilac}" {s}/>
<rect x="20" y="44" width="220" height="446" rx="6" fill="#e6dcff" {s}/>
{shelves}
<rect x="270" y="40" width="330" height="64" rx="14" fill="{pink}" {s}/>
{title}
<ellipse cx="371" cy="434" rx="80" ry="14" fill="{wood_dark}" {s}/>
<rect x="361" y="434" width="20" height="56" fill="{wood_dark}" {s}/>
<ellipse cx="371" cy="490" rx="40" ry="8" fill="{wood_dark}" {s}/>
<rect x="820" y="150" width="110" height="150" rx="10" fill="{sky}" {s}/>
<path d="M 875 150 L 875 300 M 820 225 L 930 225" stroke="{o}" stroke-width="3"/>
<circle cx="905" cy="180" r="16" fill="{sun}"/>
""".format(cream=CREAM, stripes=stripes, pink=PINK, wood=WOOD, o=O, lilac=LILAC, s=S, shelves=shelves,
           wood_dark=WOOD_DARK, sky=SKY, sun=SUN,
           planks="".join('<path d="M 0 %d L 960 %d" stroke="%s" stroke-width="2"/>' % (y, y, WOOD_DARK)
                          for y in (540, 590)),
           title=_svg.text(435, 84, "Fabric Shop", 34, fill=WHITE, outline=O, outline_width=6)))


SHOP_ITEMS = {
    # a roll of pink fabric
    "item1": """<rect x="14" y="20" width="70" height="52" rx="10" fill="{pink}" {s}/>
<ellipse cx="84" cy="46" rx="10" ry="26" fill="{pinkl}" {s}/><ellipse cx="84" cy="46" rx="4" ry="9" fill="{o}"/>
<path d="M 30 24 L 30 68 M 48 22 L 48 70 M 66 22 L 66 70" stroke="#ffffff" stroke-width="4" opacity="0.6"/>
<path d="M 14 60 Q 6 80 26 84 L 50 84" fill="{pink}" {s}/>""",
    # spools of thread
    "item2": """<rect x="10" y="18" width="34" height="10" rx="3" fill="{wood}" {s}/><rect x="14" y="28" width="26" height="40" fill="{sky}" {s}/><rect x="10" y="68" width="34" height="10" rx="3" fill="{wood}" {s}/>
<rect x="50" y="14" width="36" height="10" rx="3" fill="{wood}" {s}/><rect x="54" y="24" width="28" height="46" fill="{mint}" {s}/><rect x="50" y="70" width="36" height="10" rx="3" fill="{wood}" {s}/>
<path d="M 16 40 L 38 36 M 16 52 L 38 48 M 56 36 L 80 32 M 56 50 L 80 46" stroke="{o}" stroke-width="2"/>""",
    # a jar of buttons
    "item3": """<rect x="18" y="12" width="60" height="12" rx="4" fill="{lilac}" {s}/>
<rect x="14" y="22" width="68" height="62" rx="14" fill="#e9f7ff" {s}/>
<circle cx="34" cy="46" r="10" fill="{pink}" {s}/><circle cx="60" cy="42" r="9" fill="{sun}" {s}/><circle cx="46" cy="66" r="10" fill="{mint}" {s}/><circle cx="66" cy="66" r="7" fill="{lilac}" {s}/>
<circle cx="31" cy="44" r="1.8" fill="{o}"/><circle cx="37" cy="48" r="1.8" fill="{o}"/><circle cx="43" cy="64" r="1.8" fill="{o}"/><circle cx="49" cy="68" r="1.8" fill="{o}"/>""",
    # a reel of ribbon
    "item4": """<circle cx="40" cy="46" r="30" fill="{sun}" {s}/><circle cx="40" cy="46" r="12" fill="{cream}" {s}/>
<path d="M 62 66 Q 80 74 74 84 L 90 80" fill="none" stroke="{o}" stroke-width="12" stroke-linecap="round"/>
<path d="M 62 66 Q 80 74 74 84 L 90 80" fill="none" stroke="{sun}" stroke-width="6" stroke-linecap="round"/>
<circle cx="40" cy="46" r="22" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.6"/>""",
    # a pin cushion with pins
    "item5": """<path d="M 26 30 L 20 10 M 48 26 L 50 6 M 68 30 L 76 12" stroke="{o}" stroke-width="3"/>
<circle cx="20" cy="10" r="5" fill="{sun}" {s}/><circle cx="50" cy="6" r="5" fill="{mint}" {s}/><circle cx="76" cy="12" r="5" fill="{sky}" {s}/>
<ellipse cx="48" cy="48" rx="38" ry="26" fill="{red}" {s}/>
<rect x="14" y="62" width="68" height="20" rx="6" fill="{wood}" {s}/>
<path d="M 30 40 Q 48 52 66 40" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.6"/>""",
}


def shop_item(name):
    return _svg.svg(96, 90, SHOP_ITEMS[name].format(
        pink=PINK, pinkl=PINK_LIGHT, o=O, s=S, wood=WOOD, sky=SKY, mint=MINT, lilac=LILAC, sun=SUN,
        cream=CREAM, red=RED))


def basket(front):
    """The trolley (240 x 200): back of the basket, or the front with wheels and handle."""
    if not front:
        return _svg.svg(240, 200, '<path d="M 16 14 L 224 14 L 206 120 L 34 120 Z" fill="#c9b6ff" %s/>' % S)
    wires = "".join('<path d="M %g 14 L %g 120" stroke="%s" stroke-width="3"/>' % (x, 34 + (x - 16) * 172 / 208.0, O)
                    for x in range(56, 224, 40))
    return _svg.svg(240, 200, """
<path d="M 224 14 L 236 -4" stroke="{o}" stroke-width="8" stroke-linecap="round" transform="translate(0 10)"/>
<path d="M 16 14 L 224 14 L 206 120 L 34 120 Z" fill="{lilac}" fill-opacity="0.55" {s}/>
{wires}
<path d="M 20 40 L 220 40 M 26 74 L 214 74" stroke="{o}" stroke-width="3"/>
<rect x="8" y="8" width="224" height="14" rx="7" fill="{pink}" {s}/>
<path d="M 40 120 L 44 160 L 200 160 L 204 120" fill="none" stroke="{o}" stroke-width="5"/>
<circle cx="60" cy="176" r="16" fill="{o}"/><circle cx="60" cy="176" r="6" fill="{sun}"/>
<circle cx="184" cy="176" r="16" fill="{o}"/><circle cx="184" cy="176" r="6" fill="{sun}"/>
""".format(o=O, lilac=LILAC, s=S, wires=wires, pink=PINK, sun=SUN))


def studio_bg():
    stripes = "".join('<rect x="%d" y="0" width="36" height="640" fill="#f1e8ff"/>' % x for x in range(0, 960, 72))
    return _svg.svg(960, 640, """
<rect width="960" height="640" fill="{cream}"/>{stripes}
<rect x="0" y="520" width="960" height="120" fill="{wood}"/>
<path d="M 0 520 L 960 520" stroke="{o}" stroke-width="3"/>
<path d="M 0 570 L 960 570 M 0 610 L 960 610" stroke="{wd}" stroke-width="2"/>
<rect x="196" y="96" width="528" height="428" rx="18" fill="{wd}" {s}/>
<rect x="210" y="110" width="500" height="400" rx="10" fill="#fffdf7" {s}/>
<circle cx="230" cy="130" r="6" fill="{pink}" {s}/><circle cx="690" cy="130" r="6" fill="{mint}" {s}/>
<circle cx="230" cy="490" r="6" fill="{sun}" {s}/><circle cx="690" cy="490" r="6" fill="{sky}" {s}/>
<rect x="270" y="30" width="330" height="58" rx="14" fill="{lilac}" {s}/>
{title}
""".format(cream=CREAM, stripes=stripes, wood=WOOD, wd=WOOD_DARK, o=O, s=S, pink=PINK, mint=MINT, sun=SUN,
           sky=SKY, lilac=LILAC, title=_svg.text(435, 70, "Design Studio", 30, fill=WHITE, outline=O, outline_width=6)))


def fabric(colour, dots, garment_svg, ox, oy, w=320, h=420):
    dot = "".join('<circle cx="%g" cy="%g" r="5" fill="%s" opacity="0.6"/>' % (x, y, dots)
                  for x in range(20, w, 40) for y in range(20, h, 40))
    return _svg.svg(w, h, """
<rect x="4" y="6" width="{w1}" height="{h1}" rx="16" fill="{o}" opacity="0.25"/>
<rect x="3" y="3" width="{w1}" height="{h1}" rx="16" fill="{c}" {s}/>{dot}
<g transform="translate({ox} {oy})">{g}</g>""".format(w1=w - 8, h1=h - 8, o=O, c=colour, s=S, dot=dot, ox=ox, oy=oy,
                                                      g=garment_svg))


def scissors(open_):
    a = 16 if open_ else 4
    blade = '<path d="M 60 40 L 6 {y} Q 2 {y2} 10 {y3} Z" fill="#e8eef7" {s}/>'
    return _svg.svg(150, 100, """<g transform="scale(1.25)">
<g transform="rotate({a} 62 40)">{b1}<circle cx="92" cy="58" r="15" fill="none" stroke="{o}" stroke-width="10"/><circle cx="92" cy="58" r="15" fill="none" stroke="{pink}" stroke-width="5"/></g>
<g transform="rotate({na} 62 40)">{b2}<circle cx="92" cy="22" r="15" fill="none" stroke="{o}" stroke-width="10"/><circle cx="92" cy="22" r="15" fill="none" stroke="{pink}" stroke-width="5"/></g>
<circle cx="62" cy="40" r="5" fill="{sun}" {s}/></g>""".format(
        a=-a, na=a, o=O, pink=PINK, s=S, sun=SUN,
        b1=blade.format(y=44, y2=40, y3=36, s=S) + '<path d="M 62 40 L 80 52" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % O,
        b2=blade.format(y=36, y2=40, y3=44, s=S) + '<path d="M 62 40 L 80 28" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % O))


def book_base():
    return _svg.svg(600, 410, """
<rect x="4" y="8" width="592" height="400" rx="18" fill="{o}" opacity="0.25"/>
<rect x="3" y="3" width="594" height="398" rx="18" fill="{pink}" {s}/>
<rect x="20" y="18" width="270" height="370" rx="8" fill="#fff0f7" {s}/>
{dots}
<path d="M 300 10 L 300 400" stroke="{o}" stroke-width="3"/>""".format(
        o=O, pink=PINK, s=S,
        dots="".join(heart(x, y, 8, PINK_LIGHT) for x in range(60, 280, 60) for y in range(60, 380, 70))))


def page(side_body, mirrored):
    """A 270 x 370 page; a page's back is drawn mirrored, as it lies turned over on the left."""
    body = ('<rect x="2" y="2" width="266" height="366" rx="8" fill="#fffdf7" %s/>%s' % (S, side_body))
    if mirrored:
        body = '<g transform="translate(270 0) scale(-1 1)">%s</g>' % body
    return _svg.svg(270, 370, body)


def check_box(cx, cy):
    return '<rect x="%g" y="%g" width="64" height="64" rx="10" fill="#ffffff" stroke="%s" stroke-width="4"/>' % (
        cx - 32, cy - 32, O)


def book_pages():
    cover = (_svg.text(135, 70, "Design", 34, fill=WHITE, outline=O, outline_width=6)
             + _svg.text(135, 112, "Book", 34, fill=WHITE, outline=O, outline_width=6)
             + '<g transform="translate(45 150) scale(0.5)">%s</g>' % dress_picture(PINK)
             + '<g transform="translate(140 155) scale(0.5)">%s</g>' % pent_picture(DENIM)
             + star(60, 330, 16, SUN) + star(210, 330, 16, SUN))
    cover = '<rect x="2" y="2" width="266" height="366" rx="8" fill="%s" %s/>' % (LILAC, S) + cover
    shopping = (_svg.text(135, 52, "We bought:", 28)
                + "".join('<g transform="translate(%g %g) scale(0.8)">%s</g>' % (x, y, SHOP_ITEMS[n].format(
                    pink=PINK, pinkl=PINK_LIGHT, o=O, s=S, wood=WOOD, sky=SKY, mint=MINT, lilac=LILAC, sun=SUN,
                    cream=CREAM, red=RED))
                          for n, (x, y) in zip(sorted(SHOP_ITEMS), ((30, 80), (145, 80), (30, 170), (145, 170), (88, 260)))))
    ideas = (_svg.text(135, 60, "Our ideas", 30)
             + flower(70, 150, 26, PINK) + star(195, 150, 30, SUN) + heart(135, 250, 30, RED)
             + '<path d="M 40 320 L 230 320" stroke="%s" stroke-width="3" stroke-dasharray="8 6"/>' % LILAC)
    # Tick boxes at (112, 144) of a left page and (136, 144) of a right page, under the hand.
    dress = (_svg.text(135, 62, "A dress", 30) + check_box(112, 144)
             + '<g transform="translate(75 190) scale(0.5)">%s</g>' % dress_picture(PINK_LIGHT))
    pent = (_svg.text(135, 62, "Trousers", 30) + check_box(136, 144)
            + '<g transform="translate(80 192) scale(0.5)">%s</g>' % pent_picture(DENIM))
    return {
        "book/page1.png": page(cover, False), "book/page1Back.png": page(shopping, True),
        "book/page2.png": page(ideas, False), "book/page2Back.png": page(dress, True),
        "book/page3.png": page(pent, False),
    }


def tick_mark():
    d = "M 10 40 L 30 60 L 66 12"
    return _svg.svg(76, 70, ('<path d="%s" fill="none" stroke="%s" stroke-width="18" stroke-linecap="round" stroke-linejoin="round"/>'
                             '<path d="%s" fill="none" stroke="#3fcf8e" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>')
                    % (d, O, d))


BUTTON_ICONS = [
    # skirt pattern, bow, necklace; knee patch, belt, cuffs
    '<path d="M 30 22 L 54 22 L 66 62 Q 42 68 18 62 Z" fill="{pl}" {s}/><circle cx="34" cy="40" r="4" fill="{mint}"/><circle cx="50" cy="38" r="4" fill="{mint}"/><circle cx="42" cy="54" r="4" fill="{mint}"/><circle cx="28" cy="56" r="3.5" fill="{mint}"/><circle cx="56" cy="56" r="3.5" fill="{mint}"/>',
    bow(42, 42, 48, PINK),
    '<path d="M 22 24 Q 42 58 62 24" fill="none" stroke="{o}" stroke-width="3"/>' + "".join(
        '<circle cx="%g" cy="%g" r="5" fill="#ffffff" %s/>' % (x, y, S) for x, y in ((26, 32), (32, 42), (42, 47), (52, 42), (58, 32)))
    + heart(42, 60, 9, RED),
    '<path d="M 26 16 L 58 16 L 62 68 L 46 68 L 42 36 L 38 68 L 22 68 Z" fill="{denim}" {s}/>' + heart(31, 54, 6, RED) + heart(53, 54, 6, RED),
    '<rect x="14" y="34" width="56" height="16" rx="6" fill="{wd}" {s}/><rect x="34" y="30" width="16" height="24" rx="4" fill="{sun}" {s}/>',
    '<path d="M 26 16 L 58 16 L 62 68 L 46 68 L 42 36 L 38 68 L 22 68 Z" fill="{denim}" {s}/><path d="M 22 58 L 38 58 L 38 68 L 22 68 Z M 46 58 L 62 58 L 62 68 L 46 68 Z" fill="{sun}" {s}/>',
]
BUTTON_FILLS = [PINK_LIGHT, MINT, SUN, PINK_LIGHT, SKY, LILAC]


def grid_panel():
    return _svg.svg(136, 470, """
<rect x="4" y="8" width="130" height="460" rx="22" fill="{o}" opacity="0.3"/>
<rect x="3" y="3" width="130" height="462" rx="22" fill="{cream}" {s}/>
<rect x="12" y="60" width="112" height="350" rx="14" fill="{pl}" opacity="0.6"/>""".format(o=O, cream=CREAM, s=S, pl=PINK_LIGHT))


def arrow(down):
    path = "M 20 16 L 80 16 L 50 44 Z" if down else "M 20 40 L 80 40 L 50 12 Z"
    return _svg.svg(100, 56, """
<rect x="3" y="3" width="94" height="50" rx="18" fill="{lilac}" {s}/>
<path d="{p}" fill="#ffffff" {s}/>""".format(lilac=LILAC, s=S, p=path))


def bubble(left):
    tail = "M 40 150 L 30 186 L 76 150" if left else "M 340 150 L 350 186 L 304 150"
    return _svg.svg(380, 190, """
<path d="{t}" fill="#ffffff" {s}/>
<rect x="3" y="3" width="374" height="150" rx="36" fill="#ffffff" {s}/>
<path d="{t2}" fill="#ffffff"/>
<circle cx="{fx}" cy="78" r="58" fill="{pl}" {s}/>""".format(t=tail, s=S, t2=tail.replace("150", "146"),
                                                              fx=72 if left else 308, pl=PINK_LIGHT))


def mouth(skin, open_):
    if open_:
        return _svg.svg(52, 34, '<ellipse cx="26" cy="17" rx="24" ry="15" fill="%s"/>'
                        '<path d="M 13 11 Q 26 9 39 11 Q 38 29 26 29 Q 14 29 13 11 Z" fill="#e0546e" %s/>'
                        '<path d="M 18 23 Q 26 17 34 23 Q 30 28 26 28 Q 22 28 18 23 Z" fill="#ff9bb5"/>' % (skin, S))
    return _svg.svg(52, 34, '<ellipse cx="26" cy="17" rx="24" ry="15" fill="%s"/>'
                    '<path d="M 14 14 Q 26 24 38 14" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (skin, O))


def bubble_text(lines):
    h = 150
    n = len(lines)
    out = "".join(_svg.text(120, h / 2 - (n - 1) * 17 + i * 34 + 10, line, 26) for i, line in enumerate(lines))
    return _svg.svg(240, h, out)


def tick_button():
    d = "M 24 44 L 37 57 L 61 28"
    return _svg.round_button(
        '<path d="%s" fill="none" stroke="%s" stroke-width="15" stroke-linecap="round" stroke-linejoin="round"/>'
        '<path d="%s" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>'
        % (d, O, d), "#3fcf8e", size=92)


def pictures(out):
    w = lambda rel, doc: _svg.write(out, PIC + rel.replace(".png", ".svg"), doc)  # noqa: E731
    for c, (garment, (gw, gh), deco, box, card) in enumerate(CATEGORIES, start=1):
        for n in range(1, 7):
            w("Apply%d/%d.png" % (c, n), _svg.svg(gw, gh, deco(n)))
            w("Apply%d/Small/%d.png" % (c, n), thumbnail(garment, (gw, gh), deco(n), box, card))
    w("shop/bg.png", shop_bg())
    for name in SHOP_ITEMS:
        w("shop/%s.png" % name, shop_item(name))
    w("shop/basketBack.png", basket(False))
    w("shop/basket.png", basket(True))
    w("studio/bg.png", studio_bg())
    w("dress/dress.png", _svg.svg(DRESS_W, DRESS_H, dress_picture()))
    w("dress/fabric.png", fabric(PINK, WHITE, dress_picture(dashed=True), 40, 40))
    w("pent/pent.png", _svg.svg(PENT_W, PENT_H, pent_picture()))
    w("pent/fabric.png", fabric(SKY, WHITE, pent_picture(dashed=True), 40, 40, 300, 410))
    w("scissorOpen.png", scissors(True))
    w("scissorClosed.png", scissors(False))
    w("cutMark.png", cut_mark())
    w("book/base.png", book_base())
    for rel, doc in book_pages().items():
        w(rel, doc)
    w("book/tick.png", tick_mark())
    for i, (icon, fill) in enumerate(zip(BUTTON_ICONS, BUTTON_FILLS), start=1):
        w("buttons/btn%d.png" % i, _svg.round_button(
            icon.format(o=O, s=S, pl=PINK_LIGHT, mint=MINT, denim=DENIM, wd=WOOD_DARK, sun=SUN), fill, size=92))
    w("buttons/tick.png", tick_button())
    w("grid/panel.png", grid_panel())
    w("grid/next.png", arrow(True))
    w("grid/previous.png", arrow(False))
    w("popup/bubbleLeft.png", bubble(True))
    w("popup/bubbleRight.png", bubble(False))
    for girl, skin in (("Girl1", "#ffe0c8"), ("Girl2", "#b97a56")):
        w("popup/mouth%sOpen.png" % girl, mouth(skin, True))
        w("popup/mouth%sClosed.png" % girl, mouth(skin, False))
    w("popup/text1.png", bubble_text(["Let's open our", "design book!"]))
    w("popup/text2.png", bubble_text(["Let's cut", "the trousers!"]))


# ---------------------------------------------------------------- scene files

def sprite(name, image, pos, **kw):
    n = {"name": name, "type": "sprite", "image": image, "pos": list(pos)}
    n.update(kw)
    return n


def nested(name, file, pos, **kw):
    n = {"name": name, "type": "file", "file": file, "pos": list(pos)}
    n.update(kw)
    return n


def track(node, prop, keys):
    """keys: (frame, value) or (frame, value, ease)."""
    out = []
    for k in keys:
        key = {"frame": k[0], "value": list(k[1]) if isinstance(k[1], tuple) else k[1]}
        if len(k) > 2:
            key["ease"] = k[2]
        out.append(key)
    return {"node": node, "property": prop, "keys": out}


def scene(name, size, children, animations, tracks):
    return {"format": "quillmoor-scene", "version": 1,
            "root": {"name": name, "size": list(size), "children": children},
            "timeline": {"animations": {k: list(v) for k, v in animations.items()}, "tracks": tracks}}


# The shop items' shelf places, the trolley's box in the shop.
ITEM_HOMES = [(89.45, 545.81), (119.39, 440.31), (123.42, 349.02), (159.39, 247.66), (370.95, 251.43)]
TROLLEY_AT = (640, 250)
IN_TROLLEY = [(64, 194), (106, 200), (148, 194), (188, 200), (126, 210)]


def shop_scene():
    children = [sprite("bg", P("shop/bg"), (480, 320))]
    children += [sprite("item%d" % (i + 1), P("shop/item%d" % (i + 1)), ITEM_HOMES[i]) for i in range(5)]
    children.append(nested("troylee", "DesShoppingTrolle.csb", TROLLEY_AT, anchor=[0.5, 0.5]))
    anims, tracks = {}, []
    for i in range(5):
        b = 40 * i
        anims["ItemAni%d" % (i + 1)] = (b, b + 39)
        tracks.append(track("item%d" % (i + 1), "scale", [(b, 1), (b + 10, 1.18, "inout"), (b + 20, 1, "inout"),
                                                           (b + 39, 1)]))
        tracks.append(track("item%d" % (i + 1), "rotation", [(b, 0), (b + 6, -7, "inout"), (b + 14, 7, "inout"),
                                                              (b + 20, 0, "inout"), (b + 39, 0)]))
    return scene("DesigShopping", (960, 640), children, anims, tracks)


def trolley_scene():
    children = [
        nested("girl", "Girl1.csb", (262, -30), anchor=[0.5, 0], scale=0.56, z=0),
        sprite("basketBack", P("shop/basketBack"), (120, 100), z=1),
    ]
    children += [sprite("in%d" % (i + 1), P("shop/item%d" % (i + 1)), IN_TROLLEY[i], scale=0.62, visible=False,
                        z=2) for i in range(5)]
    children.append(sprite("basket", P("shop/basket"), (120, 100), z=3))
    anims, tracks = {}, []
    squash = [(0, (1, 1))]
    for i in range(5):
        b = 30 * i
        anims["Drop%d" % (i + 1)] = (b, b + 29)
        x, y = IN_TROLLEY[i]
        tracks.append(track("in%d" % (i + 1), "visible", [(0, False), (b + 1, True)]))
        keys = [(0, (x, y + 130))] if b + 1 > 0 else []
        keys += [(b + 1, (x, y + 130)), (b + 14, (x, y), "in"), (b + 20, (x, y + 10), "out"), (b + 26, (x, y), "in")]
        tracks.append(track("in%d" % (i + 1), "position", keys))
        squash += [(b + 14, (1, 1)), (b + 18, (1.04, 0.95), "out"), (b + 26, (1, 1), "inout")]
    tracks.append(track("basket", "scale", squash))
    return scene("DesShoppingTrolle", (240, 200), children, anims, tracks)


def popup_scene(index):
    girl = "Girl%d" % index
    left = index == 1
    fx = 72 if left else 308
    face = {"name": "face", "pos": [fx, 84], "scale": 0.34, "children": [
        sprite("head", "Armatures/%s/head.png" % girl, (0, 83), z=0),
        sprite("eyeWhites", "Armatures/%s/eyeWhites.png" % girl, (0, 95), z=1),
        sprite("lens", "Armatures/%s/lens.png" % girl, (0, 95), z=2),
        sprite("eyeTop", "Armatures/%s/eyeTop.png" % girl, (0, 95), z=3),
        sprite("mouth", P("popup/mouth%sClosed" % girl), (0, 38.5), z=4),
        sprite("fringe", "Armatures/%s/fringe.png" % girl, (0, 155), z=5),
    ]}
    children = [sprite("bubble", P("popup/bubble%s" % ("Left" if left else "Right")), (190, 95), z=0), face,
                sprite("text", P("popup/text%d" % index), (252 if left else 128, 112), z=1)]
    op, cl = P("popup/mouth%sOpen" % girl), P("popup/mouth%sClosed" % girl)
    tracks = [track("mouth", "image", [(0, op), (7, cl), (15, op), (22, cl), (60, cl)]),
              track("face", "rotation", [(0, 0), (15, 4, "inout"), (30, 0, "inout"), (60, 0)])]
    return scene("DesigPopUp%d" % index, (380, 190), children, {"lipAni": (0, 30)}, tracks)


BOOK_SPINE = (460, 330)
TICKS_AT = [(302, 371), (596, 371)]


def book_scene():
    children = [
        sprite("base", P("book/base"), (460, 330)),
        sprite("page3", P("book/page3"), BOOK_SPINE, anchor=[0, 0.5]),
        sprite("tick2", P("book/tick"), TICKS_AT[1], scale=0),
        sprite("page2", P("book/page2"), BOOK_SPINE, anchor=[0, 0.5]),
        sprite("page1", P("book/page1"), BOOK_SPINE, anchor=[0, 0.5]),
        sprite("tick1", P("book/tick"), TICKS_AT[0], scale=0),
    ]
    anims = {"PageAni1": (0, 40), "PageAni2": (40, 80), "tick1": (80, 100), "tick2": (100, 120)}
    tracks = [
        track("page1", "scale", [(0, (1, 1)), (20, (0.02, 1.04), "in"), (40, (-1, 1), "out")]),
        track("page1", "image", [(0, P("book/page1")), (20, P("book/page1Back"))]),
        track("page2", "scale", [(0, (1, 1)), (40, (1, 1)), (60, (0.02, 1.04), "in"), (80, (-1, 1), "out")]),
        track("page2", "image", [(0, P("book/page2")), (60, P("book/page2Back"))]),
        track("tick1", "scale", [(0, 0), (80, 0), (92, 1.3, "out"), (100, 1, "inout")]),
        track("tick2", "scale", [(0, 0), (100, 0), (112, 1.3, "out"), (120, 1, "inout")]),
    ]
    return scene("DesigBook", (960, 640), children, anims, tracks)


DRESS_AT = (450, 330)
PENT_AT = (560, 330)


def garment_outline(path_pts, at, size):
    """Path points of a garment picture (y down) in the studio's space."""
    x0, y0 = at[0] - size[0] / 2, at[1] + size[1] / 2
    return [(x0 + px, y0 - py) for px, py in path_pts]


CUT_STEP = 12  # points between the pieces of the cut line


def cut_marks(path, first, seg, hide_at):
    """The cut so far: short solid pieces along the dashed line, each shown as the scissors pass
    it (they reach path[i] at frame first + i * seg, moving evenly), so the child sees the
    scissors' progress. They go when the cut piece takes the fabric's place."""
    import math
    children, tracks = [], []
    for i in range(len(path) - 1):
        (x0, y0), (x1, y1) = path[i], path[i + 1]
        length = math.hypot(x1 - x0, y1 - y0)
        angle = -math.degrees(math.atan2(y1 - y0, x1 - x0))
        steps = max(1, int(length // CUT_STEP))
        for k in range(steps):
            u = (k + 0.5) / steps
            name = "cut%d" % (len(children) + 1)
            children.append(sprite(name, P("cutMark"), (round(x0 + (x1 - x0) * u, 1), round(y0 + (y1 - y0) * u, 1)),
                                   rotation=round(angle, 1), visible=False, z=4))
            shown = int(round(first + seg * (i + u)))
            tracks.append(track(name, "visible", [(0, False), (shown, True), (hide_at, False)]))
    return children, tracks


def cut_mark():
    """One piece of the cut: a light slit between two dark edges; pieces overlap into a line."""
    return _svg.svg(18, 10, '<rect x="0" y="0" width="18" height="10" rx="2" fill="%s"/>'
                    '<rect x="0" y="2.5" width="18" height="5" fill="%s"/>' % (O, CREAM))


def cutting_scene(name, scissor, fabric_pic, piece_pic, at, size, start, path, come, rest, cut_end,
                  extra_children=()):
    """The scissors come in, wait (looped), then snip along the garment's outline; at the end
    the fabric around the piece fades away."""
    children = [sprite("fabric", fabric_pic, at, z=0), sprite(name + "Piece", piece_pic, at, opacity=0, z=1)]
    children += list(extra_children)
    children.append(sprite(scissor, P("scissorOpen"), (1010, 120), z=5))
    wait_end = rest - 1
    anims = {"ScissorComing": (0, come), "ScissorAni": (come, wait_end), "ScissorCutting": (rest, cut_end)}
    pos = [(0, (1010, 120)), (come, start, "out"), (rest, start)]
    travel_end = cut_end - 40
    seg = (travel_end - rest) / float(len(path))
    for i, p in enumerate(path):
        pos.append((rest + int(round(seg * (i + 1))), p, "inout" if i == len(path) - 1 else "linear"))
    pos.append((cut_end - 10, (1250, 800), "in"))
    images = [(0, P("scissorOpen"))]
    f = come
    while f < wait_end:
        images.append((f, P("scissorOpen" if (f - come) % 20 == 0 else "scissorClosed")))
        f += 10
    images.append((rest, P("scissorOpen")))
    f = rest + 8
    k = 1
    while f < travel_end:
        images.append((f, P("scissorClosed" if k % 2 else "scissorOpen")))
        f += 8
        k += 1
    images.append((travel_end, P("scissorOpen")))
    marks, mark_tracks = cut_marks(path, rest + seg, seg, travel_end + 10)
    children += marks
    tracks = mark_tracks + [
        track(scissor, "position", pos),
        track(scissor, "image", images),
        track(scissor, "scale", [(0, 1), (come, 1), (come + (wait_end - come) // 2, 1.18, "inout"), (wait_end, 1, "inout"),
                                 (rest, 1)]),
        track("fabric", "opacity", [(0, 255), (travel_end - 20, 255), (travel_end + 20, 0, "inout")]),
        track(name + "Piece", "opacity", [(0, 0), (travel_end - 20, 0), (travel_end + 20, 255, "inout")]),
    ]
    return children, anims, tracks


def dress_scene():
    pts = [(235, 318), (168, 140), (180, 62), (170, 10), (145, 10), (120, 48), (95, 10), (70, 10), (60, 62),
           (72, 140), (5, 318), (120, 340), (235, 318)]
    path = garment_outline(pts, DRESS_AT, (DRESS_W, DRESS_H))
    start = (path[0][0] + 40, path[0][1] + 12)
    children, anims, tracks = cutting_scene("dress", "Scissor1", P("dress/fabric"), P("dress/dress"), DRESS_AT,
                                            (DRESS_W, DRESS_H), start, path, 40, 80, 590)
    return scene("DesigDressCutting", (960, 640), children, anims, tracks)


def pent_scene():
    pts = [(215, 326), (125, 326), (110, 150), (95, 326), (5, 326), (8, 120), (30, 4), (190, 4), (212, 120),
           (215, 326)]
    path = garment_outline(pts, PENT_AT, (PENT_W, PENT_H))
    start = (path[0][0] + 40, path[0][1] + 12)
    targets = [sprite("ApplyItem%d" % k, P("Apply%d/1" % (k + 3)), PENT_AT, visible=False, z=2 + k)
               for k in (1, 2, 3)]
    children, anims, tracks = cutting_scene("pent", "Scissor", P("pent/fabric"), P("pent/pent"), PENT_AT,
                                            (PENT_W, PENT_H), start, path, 40, 70, 580, targets)
    return scene("DesigPentCutting", (960, 640), children, anims, tracks)


# The pattern list stands between girl 1 (x 5 .. 165) and the dress, so her face stays in view;
# the buttons start right of it.
GRID_AT = (170, 64)
BUTTON_X = [360, 460, 560]
TICK_AT = (670, 70)
GIRLS_AT = [(85, 10), (875, 10)]
DRESS_ASIDE, DRESS_END = (300, 340), (470, 340)
END_SCALE = 0.7
# The trousers' centre lands at (640, 330) at the end; PentBg turns about its middle (480, 320).
PENT_END = (640 - END_SCALE * (PENT_AT[0] - 480), 330 - END_SCALE * (PENT_AT[1] - 320))


def pop_in(start, peak=12, settle=18):
    return [(start, 0), (start + peak, 1.15, "out"), (start + settle, 1, "inout")]


def pulse(lo, hi, k):
    return [(lo + 12 + 12 * k, 1), (lo + 24 + 12 * k, 1.1, "inout"), (lo + 36 + 12 * k, 1, "inout"), (hi, 1)]


def main_scene():
    children = [
        sprite("bg", P("studio/bg"), (480, 320), z=0),
        nested("girl1", "Girl1.csb", (-150, GIRLS_AT[0][1]), anchor=[0.5, 0], scale=0.55, z=2),
        nested("girl2", "Girl2.csb", (1110, GIRLS_AT[1][1]), anchor=[0.5, 0], scale=0.55, z=2),
        nested("DressBg", "DesigDressCutting.csb", (1440, 320), anchor=[0.5, 0.5], z=3),
        {"name": "dumy", "type": "sprite", "image": P("dress/dress"), "pos": list(DRESS_AT), "visible": False,
         "z": 3, "children": [
             sprite("ShirtApplyitem%d" % k, P("Apply%d/1" % k), (DRESS_W / 2, DRESS_H / 2), visible=False, z=k)
             for k in (1, 2, 3)]},
        nested("PentBg", "DesigPentCutting.csb", (1440, 320), anchor=[0.5, 0.5], z=3),
        nested("Book", "DesigBook.csb", (480, -340), anchor=[0.5, 0.5], z=5),
    ]
    for i in range(6):
        children.append(sprite("btn%d" % (i + 1), P("buttons/btn%d" % (i + 1)), (BUTTON_X[i % 3], 70), scale=0, z=6))
    children.append(sprite("tickbtn", P("buttons/tick"), TICK_AT, scale=0, z=6))
    children.append({"name": "grid", "type": "sprite", "image": P("grid/panel"), "pos": list(GRID_AT),
                     "anchor": [0, 0], "visible": False, "z": 7, "children": [
                         sprite("girdbtn2", P("grid/previous"), (68, 436)),
                         sprite("girdbtn1", P("grid/next"), (68, 34))]})
    children.append(nested("Popup1", "DesigPopUp1.csb", (150, 300), anchor=[0.08, 0], scale=0, z=8))
    children.append(nested("Popup2", "DesigPopUp2.csb", (810, 300), anchor=[0.92, 0], scale=0, z=8))

    anims = {
        "GirlComing": (0, 60), "PopUpComing": (70, 90), "PopUpOut": (100, 120),
        "SelectionBookComing": (130, 170), "SelectionBookOut": (180, 210),
        "DressCuttingComing": (220, 260), "DressBgOut": (270, 310),
        "DressButtonComing": (320, 350), "ButtonAni": (360, 460), "ButtonOut": (470, 500),
        "PopUpComingAgain": (510, 530), "PopUpOut1": (540, 560), "PentBgComing": (570, 620),
        "PentButtonComing": (630, 660), "PentButtonAni": (670, 770), "RemovePentBg": (780, 840),
    }
    tracks = [
        track("girl1", "position", [(0, (-150, GIRLS_AT[0][1])), (60, GIRLS_AT[0], "out")]),
        track("girl2", "position", [(0, (1110, GIRLS_AT[1][1])), (60, GIRLS_AT[1], "out")]),
        track("Popup1", "scale", [(0, 0), (70, 0), (90, 1, "out"), (100, 1), (120, 0, "in")]),
        track("Popup2", "scale", [(0, 0), (510, 0), (530, 1, "out"), (540, 1), (560, 0, "in")]),
        track("Book", "position", [(0, (480, -340)), (130, (480, -340)), (170, (480, 320), "out"), (180, (480, 320)),
                                   (210, (480, -340), "in")]),
        track("DressBg", "position", [(0, (1440, 320)), (220, (1440, 320)), (260, (480, 320), "out")]),
        track("DressBg", "opacity", [(0, 255), (270, 255), (282, 0)]),
        track("dumy", "visible", [(0, False), (270, True)]),
        track("dumy", "position", [(0, DRESS_AT), (570, DRESS_AT), (620, DRESS_ASIDE, "inout"), (780, DRESS_ASIDE),
                                   (840, DRESS_END, "inout")]),
        track("dumy", "scale", [(0, 1), (270, 1), (284, 1.06, "out"), (298, 1, "inout"), (570, 1),
                                (620, 0.75, "inout"), (780, 0.75), (840, END_SCALE, "inout")]),
        track("PentBg", "position", [(0, (1440, 320)), (570, (1440, 320)), (620, (480, 320), "out"), (780, (480, 320)),
                                     (840, PENT_END, "inout")]),
        track("PentBg", "scale", [(0, 1), (780, 1), (840, END_SCALE, "inout")]),
    ]
    for k in range(3):
        keys = [(0, 0)] + pop_in(320 + 4 * k) + [(360, 1)] + pulse(360, 460, k)[:-1] + [(470, 1), (500, 0, "in")]
        tracks.append(track("btn%d" % (k + 1), "scale", keys))
        keys = [(0, 0)] + pop_in(630 + 4 * k) + [(670, 1)] + pulse(670, 770, k)[:-1] + [(780, 1), (800, 0, "in")]
        tracks.append(track("btn%d" % (k + 4), "scale", keys))
    keys = ([(0, 0)] + pop_in(332) + [(360, 1)] + pulse(360, 460, 3)[:-1] + [(470, 1), (500, 0, "in")]
            + pop_in(642) + [(670, 1)] + pulse(670, 770, 3)[:-1] + [(780, 1), (800, 0, "in")])
    tracks.append(track("tickbtn", "scale", keys))
    return scene("Designing", (960, 640), children, anims, tracks)


def scenes(out):
    for rel, doc in (("Designing.csb", main_scene()), ("DesigShopping.csb", shop_scene()),
                     ("DesShoppingTrolle.csb", trolley_scene()), ("DesigPopUp1.csb", popup_scene(1)),
                     ("DesigPopUp2.csb", popup_scene(2)), ("DesigBook.csb", book_scene()),
                     ("DesigDressCutting.csb", dress_scene()), ("DesigPentCutting.csb", pent_scene())):
        _svg.write_json(out, SCN + rel + ".json", doc)


def main(argv):
    args = _svg.parse_args(argv)
    pictures(args.out)
    scenes(args.out)


if __name__ == "__main__":
    main(sys.argv[1:])
