"""Level 5, Make-Up: the salon, the two girls' stage, the item grid, the buttons and every
make-up picture with its grid thumbnail.

Writes, below --out:
  pictures/level5/MakeUp/*.svg                  salon, table, grid panel, arrows, buttons
  pictures/level5/MakeUp/Apply<c>/<n>.svg       the make-up pictures set on the face slots
  pictures/level5/MakeUp/Apply<c>/Small/<n>.svg their grid thumbnails
  scenes/level5/MakeUp.csb.json, MakeUpGirl.csb.json

The make-up pictures are drawn in the characters' head space (x right, y down, origin at the
neck pivot; eyes at (+-33, -95), cheeks at (+-54, -52), mouth at (0, -36)). A face slot at
(px, py) in "faceBone" with rotation 90 shows its picture's centre at head point (-py, -px),
so each picture's view box is centred there; a slot the level scales by s gets a view box s
times its pixel size, so the drawn feature lands on the face after the scaling.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402
from _svg import OUTLINE as O, CREAM, PINK, PINK_LIGHT, LILAC, MINT, SUN, SKY  # noqa: E402

W, H = 960, 640
SKIN = {1: "#ffe0c8", 2: "#b97a56"}          # the girls' skins, for the thumbnails
LENS_IRIS = {2: "#5a3620"}

# Where each category's picture goes: girl, slot position in faceBone, scale, picture size.
SLOTS = {
    1: ((34.63, 3.77), 0.95, (200, 80)),     # girl 1 "chickShade"
    2: ((104.07, 5.94), 1.0, (200, 100)),    # girl 1 "eyelashesBack"
    3: ((24.17, 4.67), 1.0, (84, 64)),       # girl 1 "lip1"
    5: ((114.93, 0.09), 1.0, (200, 100)),    # girl 2 "eyelashes"
    6: ((125.03, 0.54), 1.0, (170, 70)),     # girl 2 "eyelashesBack"
}


def slot_svg(category, body):
    (px, py), s, (w, h) = SLOTS[category]
    cx, cy = -py, -px
    vw, vh = w * s, h * s
    return _svg.svg(w, h, body, view_box="%g %g %g %g" % (cx - vw / 2, cy - vh / 2, vw, vh))


def both_eyes(draw):
    """draw(cx, side) for each eye; side -1 is the eye on the left of the picture."""
    return "\n".join(draw(cx, side) for cx, side in ((-33, -1), (33, 1)))


# ---- category 1: cheek shade (girl 1)

BLUSH = [
    ("round", PINK), ("round", "#ff8a6a"), ("oval", "#ffb07a"),
    ("hearts", "#ff5c9a"), ("stars", LILAC), ("freckles", "#e0546e"),
]


def heart(x, y, r, fill, stroke=None, extra=""):
    d = ("M {x} {b} C {l2} {m} {l} {t} {x} {t2} C {r1} {t} {r2} {m} {x} {b} Z".format(
        x=x, b=y + r, l=x - 1.3 * r, l2=x - 0.4 * r, m=y + 0.2 * r, t=y - 0.9 * r,
        t2=y - 0.35 * r, r1=x + 1.3 * r, r2=x + 0.4 * r))
    s = ' stroke="%s" stroke-width="2" stroke-linejoin="round"' % stroke if stroke else ""
    return '<path d="%s" fill="%s"%s %s/>' % (d, fill, s, extra)


def star(x, y, r, fill, stroke=None, extra=""):
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append("%.2f,%.2f" % (x + rr * math.cos(a), y - rr * math.sin(a)))
    s = ' stroke="%s" stroke-width="2" stroke-linejoin="round"' % stroke if stroke else ""
    return '<polygon points="%s" fill="%s"%s %s/>' % (" ".join(pts), fill, s, extra)


def blush(kind, colour, x, y):
    if kind == "round":
        return ('<ellipse cx="%g" cy="%g" rx="19" ry="12" fill="%s" opacity="0.6"/>'
                '<ellipse cx="%g" cy="%g" rx="5" ry="3" fill="#ffffff" opacity="0.5"/>'
                % (x, y, colour, x - 7, y - 4))
    if kind == "oval":
        # A little towards the nose, so it stays inside the face.
        inward = 4 if x < 0 else -4
        return ('<ellipse cx="%g" cy="%g" rx="19" ry="9" fill="%s" opacity="0.65" '
                'transform="rotate(%g %g %g)"/>' % (x + inward, y, colour, -inward * 3, x, y))
    if kind == "hearts":
        return (heart(x, y - 1, 11, colour, extra='opacity="0.8"')
                + '<ellipse cx="%g" cy="%g" rx="18" ry="11" fill="%s" opacity="0.25"/>' % (x, y, colour))
    if kind == "stars":
        return ('<ellipse cx="%g" cy="%g" rx="18" ry="11" fill="%s" opacity="0.45"/>' % (x, y, colour)
                + star(x - 5, y - 1, 8, "#8f6cf0", extra='opacity="0.85"')
                + star(x + 9, y + 4, 4.5, SUN, extra='opacity="0.95"'))
    # freckles and a soft rose
    dots = "".join('<circle cx="%g" cy="%g" r="1.9" fill="#a8553c" opacity="0.7"/>'
                   % (x + dx, y + dy) for dx, dy in ((-9, -2), (-3, 3), (3, -3), (9, 2), (0, -7)))
    return '<ellipse cx="%g" cy="%g" rx="17" ry="11" fill="%s" opacity="0.45"/>%s' % (x, y, colour, dots)


def blush_picture(n):
    kind, colour = BLUSH[n - 1]
    return slot_svg(1, blush(kind, colour, -54, -52) + blush(kind, colour, 54, -52))


# ---- categories 2 and 5: eyelashes

def lash_stroke(x0, y0, angle, length, curl, colour, width):
    """One lash from (x0, y0) out along `angle` (degrees, 0 right, 90 up), curling by `curl`."""
    a = math.radians(angle)
    x1, y1 = x0 + length * math.cos(a), y0 - length * math.sin(a)
    b = math.radians(angle + curl)
    cx, cy = x0 + 0.6 * length * math.cos(b), y0 - 0.6 * length * math.sin(b)
    return ('<path d="M %.2f %.2f Q %.2f %.2f %.2f %.2f" fill="none" stroke="%s" stroke-width="%g" '
            'stroke-linecap="round"/>' % (x0, y0, cx, cy, x1, y1, colour, width))


def rim_point(cx, deg, rx=20, ry=24, cy=-98):
    a = math.radians(deg)
    return cx + rx * math.cos(a), cy - ry * math.sin(a)


# (colour, upper lash angles round the rim, length, curl, width, lower lashes, tips); girl 1's
# fringe covers the tops of her eyes, so hers sit at the outer corners.
LASHES_GIRL1 = [
    ("#2a1d33", [150, 165, 180], 13, -25, 3.5, False, None),
    ("#2a1d33", [140, 152, 164, 176, 188], 16, -35, 3, False, None),
    ("#7a4fd8", [145, 160, 175, 190], 15, -30, 3.5, False, None),
    ("#2f6fd6", [145, 160, 175, 190], 14, -30, 3.5, False, SKY),
    ("#6b3f2a", [155, 172], 10, -20, 3, True, None),
    ("#e0468c", [145, 160, 175, 190], 14, -30, 3.5, False, PINK_LIGHT),
]
LASHES_GIRL2 = [
    ("#2a1d33", [40, 65, 90, 115, 140, 160], 12, -22, 3.5, False, None),
    ("#2a1d33", [30, 50, 70, 90, 110, 130, 150, 168], 16, -30, 3, False, None),
    ("#7a4fd8", [45, 75, 105, 135, 160], 14, -26, 4, True, None),
    ("#1f8a6a", [40, 65, 90, 115, 140, 160], 13, -24, 3.5, False, MINT),
    ("#2a1d33", [60, 90, 120, 150, 170], 18, -40, 3, True, SUN),
    ("#e0468c", [40, 65, 90, 115, 140, 160], 13, -24, 3.5, True, PINK_LIGHT),
]


def lashes(style, cx, side):
    """Lashes of one eye. Angles are given for the eye on the left of the picture (outer corner
    at 180 degrees); the other eye mirrors them."""
    colour, angles, length, curl, width, lower, tips = style
    out = []
    for i, deg in enumerate(angles):
        d = deg if side < 0 else 180 - deg
        x0, y0 = rim_point(cx, d)
        c = curl if side < 0 else -curl
        ln = length * (0.8 + 0.35 * (i / max(1, len(angles) - 1)))
        out.append(lash_stroke(x0, y0, d, ln, c, colour, width))
        if tips:
            a = math.radians(d)
            out.append('<circle cx="%.2f" cy="%.2f" r="2.6" fill="%s" stroke="%s" stroke-width="1.2"/>'
                       % (x0 + ln * math.cos(a), y0 - ln * math.sin(a), tips, colour))
    if lower:
        for deg in (200, 220, 240):
            d = deg if side < 0 else 540 - deg
            x0, y0 = rim_point(cx, d, 19, 22, -95)
            out.append(lash_stroke(x0, y0, d, 6, 0, colour, 2.2))
    # A liner along the top of the rim in the lash colour.
    a0, a1 = (70, 185) if side < 0 else (-5, 110)
    x0, y0 = rim_point(cx, a0)
    x1, y1 = rim_point(cx, a1)
    out.append('<path d="M %.2f %.2f A 20 24 0 0 0 %.2f %.2f" fill="none" stroke="%s" '
               'stroke-width="3" stroke-linecap="round"/>' % (x0, y0, x1, y1, colour))
    return "\n".join(out)


def lash_picture(category, n):
    style = (LASHES_GIRL1 if category == 2 else LASHES_GIRL2)[n - 1]
    return slot_svg(category, both_eyes(lambda cx, side: lashes(style, cx, side)))


# ---- category 3: lips (girl 1)

LIPS = [("#e0304e", None), (PINK, None), ("#ff7a59", None), ("#9b4fd0", None),
        ("#ff4f9a", "gloss"), ("#c2185b", "heart")]


def lips(colour, extra):
    # Over the drawn smile (M -16 -44 Q 0 -22 16 -44) and its tongue (down to y -28.5): a full
    # upper lip with a bow and a round lower lip, parted by the smile line. The lower lip
    # reaches to y -27 with its outline, so no sliver of tongue shows under it.
    upper = ("M -20 -43 C -14 -50 -7 -52 0 -47 C 7 -52 14 -50 20 -43 "
             "C 10 -41 -10 -41 -20 -43 Z")
    lower = "M -20 -43 C -10 -40 10 -40 20 -43 C 14 -23 -14 -23 -20 -43 Z"
    out = ['<path d="%s" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>'
           % (lower, colour, O),
           '<path d="%s" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>'
           % (upper, colour, O),
           '<path d="M -19 -43 C -10 -40.5 10 -40.5 19 -43" fill="none" stroke="%s" '
           'stroke-width="2" stroke-linecap="round"/>' % O,
           '<ellipse cx="-6" cy="-33" rx="5" ry="2" fill="#ffffff" opacity="0.45"/>']
    if extra == "gloss":
        out.append('<ellipse cx="6" cy="-34" rx="7" ry="2.6" fill="#ffffff" opacity="0.7"/>'
                   + star(-12, -46, 3.5, "#ffffff"))
    if extra == "heart":
        out.append(heart(12, -33, 4, PINK_LIGHT))
    return "\n".join(out)


def lip_picture(n):
    colour, extra = LIPS[n - 1]
    return slot_svg(3, lips(colour, extra))


# ---- category 4: lens colours (girl 2); same size and layout as the characters' lens picture

LENSES = [("#3fa9f5", "round"), ("#35b56a", "round"), ("#8f5cf0", "round"),
          ("#e0a020", "round"), ("#ff5c9a", "heart"), (SUN, "star")]


def lens_eye(cx, colour, pupil):
    out = ['<circle cx="%g" cy="-95" r="13" fill="%s" stroke="%s" stroke-width="2"/>' % (cx, colour, O),
           '<circle cx="%g" cy="-95" r="9" fill="none" stroke="#ffffff" stroke-width="1.5" opacity="0.35"/>' % cx]
    if pupil == "heart":
        out.append(heart(cx, -95.5, 6.5, "#2a1d33"))
    elif pupil == "star":
        out.append(star(cx, -95, 8, "#2a1d33"))
    else:
        out.append('<circle cx="%g" cy="-95" r="6.5" fill="#2a1d33"/>' % cx)
    out.append('<circle cx="%g" cy="-100" r="3.8" fill="#ffffff"/>' % (cx + 4.5))
    out.append('<circle cx="%g" cy="-91" r="1.8" fill="#ffffff"/>' % (cx - 4))
    return "\n".join(out)


def lens_picture(n):
    colour, pupil = LENSES[n - 1]
    return _svg.svg(120, 46, lens_eye(-33, colour, pupil) + lens_eye(33, colour, pupil),
                    view_box="-60 -118 120 46")


# ---- category 6: eye shadow (girl 2)

SHADOWS = [(LILAC, None), (SKY, None), (MINT, None), (SUN, "glitter"), (PINK, None),
           ("#ff9a5c", "two")]


def crescent(cx, side, outer, inner):
    """The band between two arcs over the upper rim, each (centre shift outwards, rx, ry),
    both ending on the line y = -98."""
    (oshift, orx, ory), (ishift, irx, iry) = outer, inner
    ocx, icx = cx + side * oshift, cx + side * ishift
    sweep = 0 if side < 0 else 1
    return ("M {a} -98 A {orx} {ory} 0 0 {s} {b} -98 L {c} -98 A {irx} {iry} 0 0 {t} {d} -98 Z".format(
        a=ocx - side * orx, b=ocx + side * orx, c=icx + side * irx, d=icx - side * irx,
        orx=orx, ory=ory, irx=irx, iry=iry, s=sweep, t=1 - sweep))


def shadow(cx, side, colour, extra):
    # Over the upper rim (rx 20, ry 24 around y -98) and under the brows (y -134): thin by the
    # nose, wide at the outer corner.
    rim = (0, 21.5, 25.5)
    out = ['<path d="%s" fill="%s" opacity="0.9"/>' % (crescent(cx, side, (5, 30, 35), rim), colour)]
    if extra == "two":
        out.append('<path d="%s" fill="#e0546e" opacity="0.85"/>'
                   % crescent(cx, side, (5, 30, 35), (9, 24, 30)))
    if extra == "glitter":
        for dx, dy in ((-10, -127), (2, -130), (14, -126), (24, -116), (-18, -118)):
            out.append(star(cx + side * dx, dy, 2.6, "#ffffff"))
    out.append('<path d="M %g -129 Q %g -131 %g -128" fill="none" stroke="#ffffff" stroke-width="2" '
               'stroke-linecap="round" opacity="0.6"/>' % (cx - 7, cx, cx + 7))
    return "\n".join(out)


def shadow_picture(n):
    colour, extra = SHADOWS[n - 1]
    return slot_svg(6, both_eyes(lambda cx, side: shadow(cx, side, colour, extra)))


# ---- grid thumbnails (100 x 100): one feature on a patch of the girl's skin

def card(body, skin):
    return _svg.svg(100, 100, """
<rect x="4" y="6" width="92" height="90" rx="20" fill="{o}"/>
<rect x="4" y="4" width="92" height="90" rx="20" fill="{c}" stroke="{o}" stroke-width="3"/>
<circle cx="50" cy="49" r="36" fill="{skin}" stroke="{o}" stroke-width="2"/>
{body}""".format(o=O, c=CREAM, skin=skin, body=body))


def eye_base(iris):
    return ('<ellipse cx="-33" cy="-95" rx="19" ry="23" fill="#ffffff"/>'
            '<circle cx="-33" cy="-95" r="13" fill="%s" stroke="%s" stroke-width="2"/>'
            '<circle cx="-33" cy="-95" r="6.5" fill="#2a1d33"/>'
            '<circle cx="-28.5" cy="-100" r="3.8" fill="#ffffff"/>'
            '<ellipse cx="-33" cy="-95" rx="19" ry="23" fill="none" stroke="%s" stroke-width="3"/>'
            '<path d="M -53 -98 A 20 24 0 0 1 -13 -98" fill="none" stroke="%s" stroke-width="5" '
            'stroke-linecap="round"/>' % (iris, O, O, O))


def zoom(body, x, y, s):
    """A head-space drawing with its point (x, y) at the card's middle, s times larger."""
    return '<g transform="translate(50 49) scale(%g) translate(%g %g)">%s</g>' % (s, -x, -y, body)


def thumbnail(category, n):
    if category == 1:
        kind, colour = BLUSH[n - 1]
        return card(zoom(blush(kind, colour, 0, 0), 0, 0, 1.7), SKIN[1])
    if category in (2, 5):
        style = (LASHES_GIRL1 if category == 2 else LASHES_GIRL2)[n - 1]
        skin = SKIN[1 if category == 2 else 2]
        return card(zoom(eye_base("#8a5330" if category == 2 else LENS_IRIS[2]) + lashes(style, -33, -1),
                         -38, -101, 1.1), skin)
    if category == 3:
        colour, extra = LIPS[n - 1]
        return card(zoom(lips(colour, extra), 0, -38, 1.6), SKIN[1])
    if category == 4:
        colour, pupil = LENSES[n - 1]
        return card(zoom('<ellipse cx="-33" cy="-95" rx="19" ry="23" fill="#ffffff"/>'
                         + lens_eye(-33, colour, pupil)
                         + '<ellipse cx="-33" cy="-95" rx="19" ry="23" fill="none" stroke="%s" '
                           'stroke-width="3"/>' % O, -33, -95, 1.55), SKIN[2])
    colour, extra = SHADOWS[n - 1]
    return card(zoom(eye_base(LENS_IRIS[2]) + shadow(-33, -1, colour, extra), -35, -104, 1.15), SKIN[2])


# ---- the salon, the table, the grid panel and its arrows

def salon():
    stripes = "".join('<rect x="%d" y="0" width="40" height="640" fill="#ffe0ee"/>' % x
                      for x in range(0, 960, 80))
    bulbs = []
    for i in range(16):
        a = math.radians(90 + i * 360 / 16.0)
        x, y = 467 + 220 * math.cos(a), 330 - 230 * math.sin(a)
        bulbs.append('<circle cx="%.1f" cy="%.1f" r="11" fill="#fff6c8" stroke="%s" stroke-width="3"/>'
                     '<circle cx="%.1f" cy="%.1f" r="4" fill="#ffffff"/>' % (x, y, O, x - 3, y - 3))
    return _svg.svg(W, H, """
<rect x="0" y="0" width="960" height="640" fill="#fff0f6"/>
{stripes}
<rect x="0" y="470" width="960" height="14" fill="{pl}" stroke="{o}" stroke-width="3"/>
<ellipse cx="467" cy="334" rx="220" ry="230" fill="{o}"/>
<ellipse cx="467" cy="330" rx="220" ry="230" fill="{sun}" stroke="{o}" stroke-width="3"/>
<ellipse cx="467" cy="330" rx="194" ry="204" fill="#dff3ff" stroke="{o}" stroke-width="3"/>
<path d="M 330 200 L 390 148 M 346 238 L 420 174" stroke="#ffffff" stroke-width="14" stroke-linecap="round" opacity="0.7"/>
{bulbs}
<rect x="556" y="12" width="370" height="58" rx="22" fill="{o}"/>
<rect x="556" y="8" width="370" height="58" rx="22" fill="{cream}" stroke="{o}" stroke-width="3"/>
{title}
{h1}{h2}{s1}{s2}
""".format(stripes=stripes, pl=PINK_LIGHT, o=O, sun=SUN, bulbs="".join(bulbs), cream=CREAM,
           title=_svg.text(741, 48, "Make-up Studio", 32, fill=O),
           h1=heart(586, 37, 10, PINK, O), h2=heart(896, 37, 10, PINK, O),
           s1=star(70, 300, 14, SUN, O), s2=star(900, 330, 12, LILAC, O)))


def table():
    bottle = lambda x, c: ('<rect x="%d" y="18" width="30" height="44" rx="8" fill="%s" stroke="%s" stroke-width="3"/>'  # noqa: E731
                           '<rect x="%d" y="6" width="14" height="14" rx="3" fill="%s" stroke="%s" stroke-width="3"/>'
                           % (x, c, O, x + 8, LILAC, O))
    return _svg.svg(960, 150, """
<rect x="-10" y="60" width="980" height="100" fill="{p}" stroke="{o}" stroke-width="3"/>
<rect x="-10" y="52" width="980" height="22" rx="8" fill="{pl}" stroke="{o}" stroke-width="3"/>
<rect x="300" y="92" width="140" height="40" rx="10" fill="{pl}" stroke="{o}" stroke-width="3"/>
<rect x="500" y="92" width="140" height="40" rx="10" fill="{pl}" stroke="{o}" stroke-width="3"/>
<circle cx="370" cy="112" r="6" fill="{sun}" stroke="{o}" stroke-width="3"/>
<circle cx="570" cy="112" r="6" fill="{sun}" stroke="{o}" stroke-width="3"/>
{b1}{b2}
<rect x="700" y="22" width="36" height="40" rx="6" fill="{mint}" stroke="{o}" stroke-width="3"/>
<path d="M 708 24 L 700 0 M 718 24 L 720 -2 M 728 24 L 738 2" stroke="{o}" stroke-width="5" stroke-linecap="round"/>
""".format(p=PINK, pl=PINK_LIGHT, o=O, sun=SUN, mint=MINT, b1=bottle(236, SKY), b2=bottle(272, PINK_LIGHT)),
        view_box="0 -10 960 150")


def grid_panel():
    return _svg.svg(136, 488, """
<rect x="4" y="8" width="128" height="476" rx="26" fill="{o}"/>
<rect x="4" y="4" width="128" height="476" rx="26" fill="{c}" stroke="{o}" stroke-width="3"/>
<rect x="14" y="70" width="108" height="350" rx="18" fill="{pl}" opacity="0.6"/>
""".format(o=O, c="#fff8f0", pl=PINK_LIGHT))


def arrow(down):
    d = ("M 22 18 L 90 18 L 56 50 Z" if down else "M 22 44 L 90 44 L 56 12 Z")
    return _svg.svg(112, 62, """
<rect x="4" y="6" width="104" height="52" rx="22" fill="{o}"/>
<rect x="4" y="3" width="104" height="52" rx="22" fill="{lilac}" stroke="{o}" stroke-width="3"/>
<path d="{d}" fill="{c}" stroke="{o}" stroke-width="3" stroke-linejoin="round"/>
""".format(o=O, lilac=LILAC, c=CREAM, d=d))


# ---- the category buttons (110 x 110) and the girl buttons' round frame

CATEGORY_ICONS = {
    1: (PINK, """
<circle cx="36" cy="46" r="20" fill="{cream}" stroke="{o}" stroke-width="3"/>
<circle cx="36" cy="46" r="13" fill="#ff5c9a"/>
<ellipse cx="31" cy="41" rx="5" ry="3" fill="#ffffff" opacity="0.6"/>
<path d="M 52 60 L 66 22" stroke="{o}" stroke-width="9" stroke-linecap="round"/>
<path d="M 52 60 L 66 22" stroke="{sun}" stroke-width="4" stroke-linecap="round"/>
<ellipse cx="68" cy="18" rx="7" ry="10" fill="{pl}" stroke="{o}" stroke-width="3" transform="rotate(20 68 18)"/>"""),
    2: (LILAC, """
<path d="M 16 44 Q 42 66 68 44" fill="none" stroke="{o}" stroke-width="5" stroke-linecap="round"/>
<path d="M 22 50 L 14 60 M 32 55 L 27 67 M 42 57 L 42 70 M 52 55 L 57 67 M 62 50 L 70 60" stroke="{o}" stroke-width="4" stroke-linecap="round"/>
<path d="M 16 44 Q 42 20 68 44" fill="{cream}" stroke="{o}" stroke-width="3"/>
<path d="M 20 40 Q 8 32 10 22 M 26 35 Q 18 22 24 14 M 34 32 Q 32 18 40 12" fill="none" stroke="{o}" stroke-width="3.5" stroke-linecap="round"/>"""),
    3: (SUN, """
<rect x="30" y="44" width="24" height="26" rx="4" fill="{lilac}" stroke="{o}" stroke-width="3"/>
<rect x="33" y="34" width="18" height="12" rx="2" fill="{cream}" stroke="{o}" stroke-width="3"/>
<path d="M 35 34 L 35 20 Q 42 10 49 16 L 49 34 Z" fill="#e0304e" stroke="{o}" stroke-width="3" stroke-linejoin="round"/>
<path d="M 39 30 L 39 20" stroke="#ffffff" stroke-width="2.5" stroke-linecap="round" opacity="0.6"/>"""),
    4: (SKY, """
<path d="M 12 42 Q 42 14 72 42 Q 42 70 12 42 Z" fill="#ffffff" stroke="{o}" stroke-width="3" stroke-linejoin="round"/>
<circle cx="42" cy="42" r="14" fill="#35b56a" stroke="{o}" stroke-width="2.5"/>
<path d="M 42 28 A 14 14 0 0 1 56 42 L 42 42 Z" fill="#3fa9f5"/>
<path d="M 28 42 A 14 14 0 0 1 42 28 L 42 42 Z" fill="#8f5cf0"/>
<circle cx="42" cy="42" r="14" fill="none" stroke="{o}" stroke-width="2.5"/>
<circle cx="42" cy="42" r="6" fill="#2a1d33"/>
<circle cx="46" cy="37" r="3" fill="#ffffff"/>"""),
    5: (MINT, """
<rect x="22" y="50" width="40" height="16" rx="6" fill="#e0468c" stroke="{o}" stroke-width="3" transform="rotate(-40 42 58)"/>
<path d="M 50 44 L 66 24" stroke="{o}" stroke-width="4" stroke-linecap="round"/>
<ellipse cx="66" cy="22" rx="6" ry="11" fill="{o}" transform="rotate(40 66 22)"/>
<path d="M 60 14 L 56 10 M 64 12 L 62 6 M 69 14 L 70 8 M 72 20 L 77 17 M 73 26 L 78 26" stroke="{o}" stroke-width="2.5" stroke-linecap="round"/>"""),
    6: (PINK_LIGHT, """
<rect x="12" y="22" width="60" height="42" rx="9" fill="{cream}" stroke="{o}" stroke-width="3"/>
<circle cx="27" cy="35" r="8" fill="{lilac}" stroke="{o}" stroke-width="2.5"/>
<circle cx="47" cy="35" r="8" fill="{sky}" stroke="{o}" stroke-width="2.5"/>
<circle cx="27" cy="52" r="8" fill="{mint}" stroke="{o}" stroke-width="2.5"/>
<circle cx="47" cy="52" r="8" fill="{sun}" stroke="{o}" stroke-width="2.5"/>
<rect x="59" y="28" width="7" height="30" rx="3" fill="{pink}" stroke="{o}" stroke-width="2.5"/>"""),
}


def girl_button():
    return _svg.svg(104, 104, """
<circle cx="52" cy="55" r="48" fill="{o}"/>
<circle cx="52" cy="52" r="48" fill="{sky}" stroke="{o}" stroke-width="3"/>
<circle cx="52" cy="52" r="40" fill="{cream}" stroke="{o}" stroke-width="2"/>
""".format(o=O, sky=SKY, cream=CREAM))


# ---- scene files

def sprite(name, image, pos, z=0, **extra):
    n = {"name": name, "type": "sprite", "image": image, "pos": list(pos), "z": z}
    n.update(extra)
    return n


def keys(*pairs):
    out = []
    for p in pairs:
        k = {"frame": p[0], "value": p[1]}
        if len(p) > 2:
            k["ease"] = p[2]
        out.append(k)
    return out


BUTTON_X, BUTTON_OFF = 92, -120
BUTTON_Y = [470, 350, 230]
GIRL_BUTTONS = [(64, 64), (172, 64)]


def portrait(girl):
    # The girl's own head layers, small, inside the round frame (head space turned y-up).
    base = "Armatures/Girl%d/" % girl
    layers = [("head", 83), ("eyeWhites", 95), ("lens", 95), ("eyeTop", 95), ("fringe", 155)]
    return {"name": "face", "pos": [52, 14], "scale": 0.34, "children": [
        sprite(layer, base + layer + ".png", (0, y), z=i) for i, (layer, y) in enumerate(layers)]}


def make_up_scene():
    children = [sprite("bg", "MakeUp/salon.png", (480, 320), z=0),
                {"name": "GirlBg", "type": "file", "file": "MakeUpGirl.csb", "z": 1}]
    for i in range(6):
        children.append(sprite("btn%d" % (i + 1), "MakeUp/btn%d.png" % (i + 1),
                               (BUTTON_OFF, BUTTON_Y[i % 3]), z=3))
    for g, pos in enumerate(GIRL_BUTTONS, 1):
        b = sprite("girlBtn%d" % g, "MakeUp/girlButton.png", pos, z=3, scale=0)
        b["children"] = [portrait(g)]
        children.append(b)

    tracks = []
    for k in range(3):
        y = BUTTON_Y[k]
        # Girl 1's buttons: in, pulse, out when girl 2 comes, in again when girl 1 comes back.
        first = [(0, [BUTTON_OFF, y])] + ([(8 * k, [BUTTON_OFF, y])] if k else []) + [
            (24 + 8 * k, [BUTTON_X, y], "out"), (80 + 6 * k, [BUTTON_X, y]),
            (98 + 6 * k, [BUTTON_OFF, y], "in"), (200 + 6 * k, [BUTTON_OFF, y]),
            (222 + 6 * k, [BUTTON_X, y], "out")]
        second = [(0, [BUTTON_OFF, y]), (100 + 6 * k, [BUTTON_OFF, y]),
                  (122 + 6 * k, [BUTTON_X, y], "out"), (180 + 6 * k, [BUTTON_X, y]),
                  (198 + 6 * k, [BUTTON_OFF, y], "in")]
        tracks.append({"node": "btn%d" % (k + 1), "property": "position", "keys": keys(*first)})
        tracks.append({"node": "btn%d" % (k + 4), "property": "position", "keys": keys(*second)})
        tracks.append({"node": "btn%d" % (k + 1), "property": "scale", "keys": keys(
            (0, 1), (40 + 4 * k, 1), (58 + 4 * k, 1.08, "inout"), (76 + 2 * k, 1, "inout"))})
        tracks.append({"node": "btn%d" % (k + 4), "property": "scale", "keys": keys(
            (0, 1), (140 + 4 * k, 1), (158 + 4 * k, 1.08, "inout"), (176 + 2 * k, 1, "inout"))})
    # The button of the girl in the mirror is the big one, so a child sees who is being made
    # up; the other one rests smaller and pulses, never past the big one.
    tracks += [
        {"node": "girlBtn1", "property": "scale", "keys": keys(
            (0, 0), (16, 0), (40, 1, "out"), (80, 1), (110, 0.85, "inout"), (140, 0.85),
            (160, 0.97, "inout"), (180, 0.85, "inout"), (210, 1, "inout"))},
        {"node": "girlBtn2", "property": "scale", "keys": keys(
            (0, 0), (24, 0), (40, 0.85, "out"), (60, 0.97, "inout"), (80, 0.85, "inout"),
            (110, 1, "inout"), (180, 1), (210, 0.85, "inout"))},
    ]
    return {"format": "quillmoor-scene", "version": 1,
            "root": {"name": "MakeUp", "size": [W, H], "children": children},
            "timeline": {"animations": {
                "FirstButtonComing": [0, 40], "FirstButtonAni": [40, 80],
                "FirtsButtonGoing": [80, 140], "FirstButtonAni2": [140, 180],
                "ScondButtonGoing": [180, 240]}, "tracks": tracks}}


GIRL_SCALE = 1.3
FRONT, LEFT, RIGHT = [467, -150], [-260, -150], [1230, -150]
GRID_AT = [792, 60]


def make_up_girl_scene():
    children = [
        {"name": "girl1", "type": "file", "file": "Girl1.csb", "pos": LEFT, "anchor": [0.5, 0],
         "scale": GIRL_SCALE, "z": 1},
        {"name": "girl2", "type": "file", "file": "Girl2.csb", "pos": RIGHT, "anchor": [0.5, 0],
         "scale": GIRL_SCALE, "z": 1},
        sprite("table", "MakeUp/table.png", (480, 60), z=2),
        sprite("grid", "MakeUp/gridPanel.png", GRID_AT, z=3, anchor=[0, 0], visible=False,
               children=[sprite("girdbtn1", "MakeUp/arrowNext.png", (68, 34), z=3),
                         sprite("girdbtn2", "MakeUp/arrowPrev.png", (68, 452), z=3)]),
    ]
    tracks = [
        {"node": "girl1", "property": "position", "keys": keys(
            (0, LEFT), (40, FRONT, "out"), (70, LEFT, "in"), (110, LEFT), (140, FRONT, "out"))},
        {"node": "girl2", "property": "position", "keys": keys(
            (0, RIGHT), (60, RIGHT), (90, FRONT, "out"), (120, RIGHT, "in"))},
    ]
    return {"format": "quillmoor-scene", "version": 1,
            "root": {"name": "MakeUpGirl", "size": [W, H], "children": children},
            "timeline": {"animations": {
                "firstGirlCome": [0, 40], "firstGirlOut": [40, 90], "ScondGirlCome": [90, 140]},
                "tracks": tracks}}


def main(argv):
    args = _svg.parse_args(argv)
    out = args.out
    pic = lambda rel, doc: _svg.write(out, "pictures/level5/MakeUp/" + rel, doc)  # noqa: E731
    pic("salon.svg", salon())
    pic("table.svg", table())
    pic("gridPanel.svg", grid_panel())
    pic("arrowNext.svg", arrow(True))
    pic("arrowPrev.svg", arrow(False))
    pic("girlButton.svg", girl_button())
    for c, (fill, icon) in CATEGORY_ICONS.items():
        body = icon.format(o=O, cream=CREAM, sun=SUN, pl=PINK_LIGHT, lilac=LILAC, sky=SKY,
                           mint=MINT, pink=PINK)
        pic("btn%d.svg" % c, _svg.round_button(body, fill, size=110))
    makers = {1: blush_picture, 2: lambda n: lash_picture(2, n), 3: lip_picture,
              4: lens_picture, 5: lambda n: lash_picture(5, n), 6: shadow_picture}
    for c, make in makers.items():
        for n in range(1, 7):
            pic("Apply%d/%d.svg" % (c, n), make(n))
            pic("Apply%d/Small/%d.svg" % (c, n), thumbnail(c, n))
    _svg.write_json(out, "scenes/level5/MakeUp.csb.json", make_up_scene())
    _svg.write_json(out, "scenes/level5/MakeUpGirl.csb.json", make_up_girl_scene())


if __name__ == "__main__":
    main(sys.argv[1:])
