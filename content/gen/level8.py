"""Level 8, Shoes Designing: the studio, the dress forms, the contract, the packing box and
its dresses, the shoe and its pieces, the item grid with its apply items, and the scene files
that hold them. Pictures go to "ShoesDesigning/...", scenes to "scenes/" (group level8).

Layout (screen space, 960 x 640, y up) is kept in the tables at the top, so the scene files
and the pictures agree; content/scenes/level8/README.md describes the result.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402
from _svg import (CREAM, LILAC, MINT, OUTLINE as O, PINK, PINK_LIGHT, SKY, SUN,  # noqa: E402
                  svg, text)

PIC = "pictures/level8/ShoesDesigning/"
P = "ShoesDesigning/"  # content names of the pictures
W = 'stroke="%s" stroke-width="3" stroke-linejoin="round"' % O

# ---- stage layout

GIRLS = {  # name: (file, walked-in x, start x)
    "girl1": ("Girl1.csb", 95, -140),
    "girl2": ("Girl2.csb", 865, 1100),
    "girl3": ("Girl3.csb", 480, -300),
}
GIRL_Y, GIRL_SCALE = 30, 0.6
DUMMY_BACK = {"dummy1": (309, 420), "dummy2": (495, 420)}  # on the platform, scale 0.55
DUMMY_FRONT = {"dummy1": (255, 195), "dummy2": (705, 195)}
CARD_BUTTON_AT = (480, 450)
TOOL_BUTTON_AT = (480, 68)  # pencil and stamp, under the contract: clear of girl 2's face

# ---- the contract (page 420 x 380 centred on the screen)
PAGE = (420, 380)
PAGE_AT = (480, 320)
NAMES = [(123.57, 266.84), (285.23, 266.72)]  # in the page's space (the level puts the bars)
NAME_SIZE = (150, 56)
STAMP_SPOT = (318, 78)  # in the page's space

# ---- packing (box and rail)
BOX_AT = (480, 40)  # boxback: anchor (0.5, 0), 300 x 170
BOX_SIZE = (300, 170)
BOX_ORIGIN = (BOX_AT[0] - BOX_SIZE[0] / 2, BOX_AT[1])
HOOKS = [330, 480, 630]  # dresses 1-3, then 4-6, hang here by their hooks
HOOK_Y = 500  # the rail's bar
# The rail stands on the platform (its feet at y 340), below the "Design Studio" sign.
RAIL_LEGS = 160  # the bar's middle above the picture's bottom
RAIL_AT = (480, HOOK_Y - RAIL_LEGS)  # anchor (0.5, 0)
PACKED = [(405, 200), (555, 204), (480, 210), (435, 196), (525, 198), (480, 192)]  # hooks, screen

# ---- the shoe: drawn in a 400 x 260 "shoe space" (y down) whose top-left is screen (260, 350)
SHOE_X, SHOE_Y = 260, 350
PIECES = [  # name, bbox in shoe space (x, y, w, h), scattered centre (screen), rotation, z
    ("sole", (10, 184, 342, 48), (430, 62), -4, 3),
    ("upper", (14, 40, 338, 156), (440, 428), 6, 2),
    ("toecap", (12, 122, 104, 74), (215, 318), -20, 4),
    ("laces", (108, 28, 150, 112), (232, 178), 15, 5),
    ("tongue", (206, 0, 78, 68), (615, 430), 15, 1),
]
APPLY_AT = [(545, 222), (322, 184), (604, 276)]  # side badge, toe gem, ankle charm (screen)
BOARD_AT, BOARD_SIZE = (425, 262), (520, 486)  # the work board behind the shoe
GRID_AT = (14, 40)
GRID_SIZE = (136, 480)
SLOTS = [(68, 351), (68, 231), (68, 119)]
# Between the work board and girl 2, with room for their pulse.
CATEGORY_AT = [(725, 430), (725, 320), (725, 210)]
TICK_AT = (725, 90)


def piece_centre(bbox):
    x, y, w, h = bbox
    return (SHOE_X + x + w / 2.0, SHOE_Y - (y + h / 2.0))


# ---------------------------------------------------------------- pictures


SHELF_X = 680  # the shoe shelf's left end: right of the third dress on the rail


def background():
    stripes = "".join('<rect x="%d" y="0" width="40" height="470" fill="#f3e8ff"/>' % x
                      for x in range(0, 960, 80))
    flags = []
    colours = [PINK, SUN, MINT, SKY, LILAC]
    for i, x in enumerate(range(250, 680, 52)):
        flags.append('<path d="M %d 22 L %d 22 L %d 60 Z" fill="%s" %s/>'
                     % (x, x + 40, x + 20, colours[i % 5], W))
    planks = "".join('<path d="M 0 %d L 960 %d" stroke="#d9a86a" stroke-width="3"/>' % (y, y)
                     for y in (515, 565, 610))
    shelf_shoes = ""
    for i, (x, c) in enumerate([(SHELF_X + 40, PINK), (SHELF_X + 100, SKY), (SHELF_X + 160, SUN)]):
        shelf_shoes += ('<path d="M %d 208 Q %d 186 %d 186 L %d 178 L %d 178 L %d 208 Z" fill="%s" %s/>'
                        '<rect x="%d" y="206" width="48" height="7" rx="3" fill="%s" %s/>'
                        % (x - 22, x - 22, x - 6, x + 10, x + 24, x + 24, c, W, x - 24, CREAM, W))
    body = """
<rect width="960" height="640" fill="{cream}"/>
{stripes}
<path d="M 0 22 Q 480 70 960 22" fill="none" stroke="{o}" stroke-width="3"/>
{flags}
<rect x="28" y="150" width="170" height="150" rx="14" fill="{sky}" {w}/>
<path d="M 52 200 Q 52 184 68 186 Q 74 172 90 178 Q 104 176 104 192 Q 114 196 106 206 L 56 206 Q 44 204 52 200 Z" fill="#ffffff"/>
<circle cx="160" cy="182" r="16" fill="{sun}" {w}/>
<path d="M 113 150 L 113 300 M 28 225 L 198 225" stroke="{o}" stroke-width="3"/>
<path d="M 40 160 Q 70 230 50 290 L 28 290 L 28 160 Z M 186 160 Q 156 230 176 290 L 198 290 L 198 160 Z" fill="{pinkl}" {w}/>
<rect x="{shelf_x}" y="212" width="200" height="14" rx="5" fill="#e6b57a" {w}/>
{shelf}
<rect x="232" y="72" width="290" height="56" rx="18" fill="{pink}" {w}/>
{title}
<rect x="222" y="295" width="366" height="50" rx="12" fill="{lilac}" {w}/>
<rect x="222" y="295" width="366" height="14" rx="7" fill="#d6c9ff"/>
<path d="M 222 309 L 588 309" stroke="{o}" stroke-width="3"/>
<rect x="0" y="470" width="960" height="170" fill="#f3c98b"/>
<path d="M 0 470 L 960 470" stroke="{o}" stroke-width="3"/>
{planks}
<ellipse cx="480" cy="585" rx="380" ry="40" fill="{pinkl}" {w}/>
<ellipse cx="480" cy="585" rx="350" ry="28" fill="none" stroke="#ffffff" stroke-width="3" stroke-dasharray="10 8"/>
""".format(cream=CREAM, stripes=stripes, o=O, flags="".join(flags), sky=SKY, w=W, sun=SUN,
           pinkl=PINK_LIGHT, shelf=shelf_shoes, pink=PINK,
           title=text(377, 110, "Design Studio", 28, fill="#ffffff", outline=O, outline_width=5),
           lilac=LILAC, planks=planks, shelf_x=SHELF_X)
    return svg(960, 640, body)


def dress_body(c, trim, w=150, top=10, bottom=178, pattern="dots"):
    """A sleeveless party dress in a box of width w: bodice, waist band and a flared skirt."""
    m = w / 2.0
    waist = top + (bottom - top) * 0.42
    d = ("M {a} {t} Q {m} {t2} {b} {t} L {c1} {t3} Q {c2} {wy} {c3} {wy} L {c4} {wy} Q {c5} {wy} {c6} {t3} Z"
         .format(a=m - 26, t=top, m=m, t2=top + 14, b=m + 26, c1=m + 40, t3=top + 22,
                 c2=m + 32, wy=waist, c3=m + 28, c4=m - 28, c5=m - 32, c6=m - 40))
    skirt = ("M {a} {wy} L {b} {wy} Q {c} {by} {d} {bot} Q {m} {bot2} {e} {bot} Q {f} {by} {a} {wy} Z"
             .format(a=m - 28, wy=waist, b=m + 28, c=m + 48, by=(waist + bottom) / 2, d=m + 66,
                     bot=bottom, m=m, bot2=bottom + 10, e=m - 66, f=m - 48))
    out = '<path d="%s" fill="%s" %s/><path d="%s" fill="%s" %s/>' % (skirt, c, W, d, c, W)
    if pattern == "dots":
        for (dx, dy) in [(-30, 30), (0, 42), (30, 30), (-46, 62), (-14, 66), (16, 66), (46, 62)]:
            if waist + dy < bottom:
                out += '<circle cx="%g" cy="%g" r="5" fill="#ffffff" opacity="0.85"/>' % (m + dx, waist + dy)
    elif pattern == "stripes":
        for dy in (22, 44, 66):
            if waist + dy < bottom:
                half = 28 + dy * 0.55
                out += '<path d="M %g %g Q %g %g %g %g" fill="none" stroke="#ffffff" stroke-width="6" opacity="0.8"/>' % (
                    m - half, waist + dy, m, waist + dy + 8, m + half, waist + dy)
    elif pattern == "hearts":
        for (dx, dy) in [(-28, 36), (24, 40), (-2, 66)]:
            x, y = m + dx, waist + dy
            out += ('<path d="M %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g Z" fill="#ffffff" opacity="0.9"/>'
                    % (x, y + 8, x - 12, y, x - 6, y - 9, x, y - 3, x + 6, y - 9, x + 12, y, x, y + 8))
    out += '<rect x="%g" y="%g" width="60" height="12" rx="5" fill="%s" %s/>' % (m - 30, waist - 6, trim, W)
    out += '<circle cx="%g" cy="%g" r="6" fill="%s" %s/>' % (m, waist, CREAM, W)
    return out


def dummy(c, trim, pattern):
    body = """
<path d="M 40 272 L 75 246 L 110 272" fill="none" stroke="{o}" stroke-width="11" stroke-linecap="round"/>
<path d="M 40 272 L 75 246 L 110 272" fill="none" stroke="#c89a6b" stroke-width="5" stroke-linecap="round"/>
<rect x="69" y="160" width="12" height="92" rx="5" fill="#c89a6b" {w}/>
<rect x="62" y="2" width="26" height="16" rx="8" fill="#c89a6b" {w}/>
{dress}
""".format(o=O, w=W, dress=dress_body(c, trim, 150, 16, 178, pattern))
    return svg(150, 280, body)


def hanger_dress(c, trim, pattern):
    body = """
<path d="M 55 20 L 55 12 Q 55 4 62 5 Q 68 7 66 13" fill="none" stroke="{o}" stroke-width="4" stroke-linecap="round"/>
<path d="M 16 34 L 55 18 L 94 34 Z" fill="none" stroke="{o}" stroke-width="4" stroke-linejoin="round"/>
<g transform="translate(-20 10) scale(1 0.88)">{dress}</g>
""".format(o=O, dress=dress_body(c, trim, 150, 26, 178, pattern))
    return svg(110, 170, body)


ICON_CARD = """
<rect x="26" y="22" width="52" height="66" rx="6" fill="#ffffff" {w}/>
<path d="M 36 38 L 68 38 M 36 50 L 68 50 M 36 62 L 56 62" stroke="{o}" stroke-width="4" stroke-linecap="round"/>
<circle cx="74" cy="78" r="14" fill="#e0546e" {w}/>
<path d="M 68 78 L 73 83 L 81 73" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>
"""
ICON_PENCIL = """
<g transform="rotate(40 50 50)">
<rect x="40" y="14" width="20" height="56" fill="{sun}" {w}/>
<rect x="40" y="8" width="20" height="12" rx="4" fill="{pink}" {w}/>
<path d="M 40 70 L 50 90 L 60 70 Z" fill="#f6d6a8" {w}/>
<path d="M 46 82 L 50 90 L 54 82 Z" fill="{o}"/>
</g>
"""
ICON_STAMP = """
<rect x="40" y="14" width="20" height="34" rx="9" fill="#b5651d" {w}/>
<rect x="26" y="46" width="48" height="16" rx="6" fill="{pink}" {w}/>
<rect x="20" y="62" width="60" height="14" rx="4" fill="#e0546e" {w}/>
<path d="M 22 86 L 78 86" stroke="#e0546e" stroke-width="5" stroke-linecap="round" stroke-dasharray="8 6"/>
"""


def big_button(fill, icon, size=120):
    # The icons are drawn in a 100 x 100 box; round_button draws in an 84 x 84 one.
    return _svg.round_button('<g transform="scale(0.84)">%s</g>' % icon.format(w=W, o=O, sun=SUN, pink=PINK),
                             fill, size)


def bubble(tail_left):
    tail = ("M 52 118 L 30 158 L 90 118 Z" if tail_left else "M 290 118 L 350 158 L 328 118 Z")
    gap = ("M 56 125 L 86 125" if tail_left else "M 294 125 L 324 125")
    return svg(380, 160, """
<rect x="12" y="9" width="360" height="124" rx="30" fill="{o}"/>
<path d="{tail}" fill="#ffffff" {w}/>
<rect x="8" y="5" width="360" height="124" rx="30" fill="#ffffff" {w}/>
<path d="{gap}" stroke="#ffffff" stroke-width="6"/>
<circle cx="70" cy="68" r="52" fill="{c}" {w}/>
""".format(o=O, tail=tail, w=W, gap=gap, c=PINK_LIGHT if tail_left else "#c9f2e5"))


def mouth(skin, open_):
    if open_:
        inner = ('<path d="M 13 11 Q 26 9 39 11 Q 38 29 26 29 Q 14 29 13 11 Z" fill="#e0546e" %s/>'
                 '<path d="M 18 23 Q 26 17 34 23 Q 30 28 26 28 Q 22 28 18 23 Z" fill="#ff9bb5"/>' % W)
    else:
        inner = '<path d="M 14 14 Q 26 24 38 14" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % O
    return svg(52, 34, '<ellipse cx="26" cy="17" rx="24" ry="15" fill="%s"/>%s' % (skin, inner))


def lines_picture(lines, w=236, h=100, size=23):
    top = (h - 27 * len(lines)) / 2.0 + 20
    body = "".join(text(w / 2.0, top + 27 * i, s, size) for i, s in enumerate(lines))
    return svg(w, h, body)


def page():
    # page space is y up; the svg is y down: svg y = 380 - page y
    sx = STAMP_SPOT[0]
    sy = PAGE[1] - STAMP_SPOT[1]
    order = ""
    for i, c in enumerate([PINK, LILAC, MINT, SUN, SKY, "#ff9f7e"]):
        order += '<g transform="translate(%d 250) scale(0.26)">%s</g>' % (34 + 36 * i, dress_body(c, CREAM, 150, 10, 178))
    body = """
<rect x="8" y="10" width="408" height="366" rx="18" fill="{o}"/>
<rect x="4" y="4" width="408" height="366" rx="18" fill="#fffdf6" {w}/>
<rect x="16" y="16" width="384" height="342" rx="12" fill="none" stroke="{pink}" stroke-width="3" stroke-dasharray="12 7"/>
{title}
<path d="M 52 143 L 196 143 M 212 143 L 358 143" stroke="{o}" stroke-width="3" stroke-linecap="round"/>
{l1}{l2}
{t1}
<rect x="30" y="236" width="226" height="72" rx="14" fill="#fdeef6"/>
{order}
<circle cx="{sx}" cy="{sy}" r="44" fill="none" stroke="#f0a0b8" stroke-width="3" stroke-dasharray="8 6"/>
""".format(o=O, w=W, pink=PINK, title=text(210, 62, "Contract", 38, fill="#e0546e"),
           l1=text(124, 166, "Designer", 18, fill="#6b5a7a"), l2=text(285, 166, "Shop", 18, fill="#6b5a7a"),
           t1=text(143, 222, "Six new dresses", 20), order=order, sx=sx, sy=sy)
    return svg(PAGE[0], PAGE[1], body)


def signature(name, ink):
    w, h = NAME_SIZE
    return svg(w, h, text(w / 2.0, 38, name, 30, fill=ink, extra='font-style="oblique"')
               + '<path d="M 14 48 Q 60 40 100 48 T 140 44" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % ink)


def pencil():
    # 110 x 170, the tip at (12, 166): anchor (0.109, 0.024); leaning right as a hand holds it
    return svg(110, 170, """
<g transform="rotate(30 12 166)">
<rect x="2" y="20" width="20" height="118" fill="{sun}" {w}/>
<rect x="2" y="6" width="20" height="18" rx="5" fill="{pink}" {w}/>
<rect x="2" y="22" width="20" height="6" fill="#c9c9d6" {w}/>
<path d="M 2 138 L 12 166 L 22 138 Z" fill="#f6d6a8" {w}/>
<path d="M 8 155 L 12 166 L 16 155 Z" fill="{o}"/>
</g>""".format(sun=SUN, pink=PINK, w=W, o=O))


def stamp_tool():
    return svg(120, 150, """
<rect x="44" y="6" width="32" height="62" rx="15" fill="#b5651d" {w}/>
<ellipse cx="54" cy="22" rx="6" ry="10" fill="#ffffff" opacity="0.35"/>
<rect x="24" y="64" width="72" height="26" rx="9" fill="{pink}" {w}/>
<rect x="14" y="90" width="92" height="34" rx="6" fill="#e0546e" {w}/>
<rect x="18" y="124" width="84" height="16" rx="4" fill="#b8324c" {w}/>
""".format(w=W, pink=PINK))


def stamp_mark():
    star = "M 50 22 L 57 40 L 76 40 L 61 52 L 67 71 L 50 60 L 33 71 L 39 52 L 24 40 L 43 40 Z"
    return svg(100, 100, """
<circle cx="50" cy="50" r="44" fill="none" stroke="#e0546e" stroke-width="6"/>
<circle cx="50" cy="50" r="35" fill="none" stroke="#e0546e" stroke-width="3"/>
<path d="{s}" fill="#e0546e"/>
{t}""".format(s=star, t=text(50, 90, "OK!", 14, fill="#e0546e")))


def rail():
    # A standing rail: the bar's middle is RAIL_LEGS above the feet, nothing reaches up to the
    # sign or the shelf.
    h = RAIL_LEGS + 16
    return svg(520, h, """
<path d="M 14 16 L 14 {leg} M 506 16 L 506 {leg}" stroke="{o}" stroke-width="5" stroke-linecap="round"/>
<rect x="2" y="{foot}" width="26" height="8" rx="4" fill="#c9c9d6" {w}/>
<rect x="492" y="{foot}" width="26" height="8" rx="4" fill="#c9c9d6" {w}/>
<rect x="10" y="8" width="500" height="16" rx="8" fill="#c9c9d6" {w}/>
<rect x="16" y="10" width="488" height="4" rx="2" fill="#ffffff" opacity="0.7"/>
""".format(o=O, w=W, leg=h - 8, foot=h - 10))


def box_back():
    w, h = BOX_SIZE
    return svg(w, h, """
<path d="M 6 40 L 30 6 L 270 6 L 294 40 Z" fill="#c98a4b" {w}/>
<rect x="6" y="38" width="288" height="128" rx="8" fill="#b97a3e" {w}/>
<rect x="18" y="46" width="264" height="40" fill="#a86a30"/>
""".format(w=W))


def box_front():
    return svg(320, 120, """
<rect x="4" y="4" width="312" height="112" rx="10" fill="#e0a15a" {w}/>
<rect x="4" y="4" width="312" height="22" rx="10" fill="#f0b86e" {w}/>
<rect x="118" y="42" width="84" height="56" rx="12" fill="{cream}" {w}/>
{heart}
""".format(w=W, cream=CREAM, heart=heart(PINK, 160, 72, 0.55)))


def shoe_piece(name, place=False):
    """A piece of the shoe; `place`: its faded shape where it belongs on the shoe."""
    bbox = dict((p[0], p[1]) for p in PIECES)[name]
    x, y, w, h = bbox
    body = SHOE_PARTS[name]()
    if place:
        body = '<g opacity="0.45">%s</g>' % body
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%g %g %g %g">\n%s\n</svg>\n'
            % (w, h, x, y, w, h, body))


def sole():
    return ('<path d="M 30 190 L 335 190 Q 348 190 348 205 L 348 215 Q 348 228 335 228 L 40 228 '
            'Q 12 228 14 205 Q 16 190 30 190 Z" fill="%s" %s/>'
            '<path d="M 30 210 L 336 210" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>'
            '<path d="M 60 221 L 80 221 M 120 221 L 140 221 M 180 221 L 200 221 M 240 221 L 260 221 M 300 221 L 320 221" '
            'stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (PINK, W, O))


def upper():
    return ('<path d="M 22 192 Q 18 150 60 140 L 150 118 Q 200 70 235 48 L 330 46 Q 345 46 345 60 '
            'L 345 192 Z" fill="%s" %s/>'
            '<path d="M 250 60 Q 300 56 336 62" fill="none" stroke="#ffffff" stroke-width="5" '
            'stroke-linecap="round" opacity="0.7"/>'
            '<path d="M 240 190 Q 250 120 330 110" fill="none" stroke="#6fb8e6" stroke-width="6" '
            'stroke-linecap="round"/>' % (SKY, W))


def toecap():
    return ('<path d="M 22 192 Q 16 150 58 140 L 112 128 Q 100 165 110 192 Z" fill="%s" %s/>'
            '<path d="M 36 160 Q 50 146 72 142" fill="none" stroke="#ffffff" stroke-width="4" '
            'stroke-linecap="round"/>' % (CREAM, W))


def laces():
    out = ""
    for t in (0.12, 0.36, 0.6, 0.84):
        cx, cy = 125 + 105 * t, 125 - 70 * t
        for col, wd in ((O, 11), (SUN, 5)):
            out += ('<path d="M %g %g L %g %g M %g %g L %g %g" stroke="%s" stroke-width="%d" '
                    'stroke-linecap="round"/>' % (cx - 11, cy - 9, cx + 11, cy + 9, cx - 11, cy + 9,
                                                   cx + 11, cy - 9, col, wd))
    bx, by = 236, 44
    out += ('<path d="M %g %g Q %g %g %g %g Q %g %g %g %g Z" fill="%s" %s/>'
            % (bx, by, bx - 26, by - 16, bx - 22, by + 4, bx - 14, by + 12, bx, by, SUN, W))
    out += ('<path d="M %g %g Q %g %g %g %g Q %g %g %g %g Z" fill="%s" %s/>'
            % (bx, by, bx + 16, by - 14, bx + 16, by + 6, bx + 8, by + 12, bx, by, SUN, W))
    out += '<circle cx="%g" cy="%g" r="6" fill="%s" %s/>' % (bx, by, SUN, W)
    return out


def tongue():
    return ('<path d="M 215 64 Q 210 10 245 5 Q 280 8 276 64 Z" fill="%s" %s/>'
            '<rect x="232" y="18" width="26" height="14" rx="4" fill="#ffffff" %s/>' % (LILAC, W, W))


SHOE_PARTS = {"sole": sole, "upper": upper, "toecap": toecap, "laces": laces, "tongue": tongue}


def mat():
    return svg(480, 110, """
<ellipse cx="240" cy="60" rx="232" ry="44" fill="{o}"/>
<ellipse cx="240" cy="54" rx="232" ry="44" fill="{lilac}" {w}/>
<ellipse cx="240" cy="54" rx="204" ry="32" fill="none" stroke="#ffffff" stroke-width="3" stroke-dasharray="12 8"/>
""".format(o=O, lilac=LILAC, w=W))


def board():
    w, h = BOARD_SIZE
    return svg(w, h, """
<rect x="9" y="10" width="{iw}" height="{ih}" rx="30" fill="{o}"/>
<rect x="4" y="4" width="{iw}" height="{ih}" rx="30" fill="#fdeef6" {w}/>
<rect x="20" y="20" width="{jw}" height="{jh}" rx="20" fill="none" stroke="{pink}" stroke-width="3" stroke-dasharray="14 9"/>
""".format(iw=w - 13, ih=h - 14, o=O, w=W, jw=w - 45, jh=h - 46, pink=PINK_LIGHT))


def grid_panel():
    w, h = GRID_SIZE
    return svg(w, h, """
<rect x="8" y="8" width="{iw}" height="{ih}" rx="24" fill="{o}"/>
<rect x="4" y="4" width="{iw}" height="{ih}" rx="24" fill="{cream}" {w}/>
<rect x="14" y="72" width="{cw}" height="{ch}" rx="16" fill="#f7e4f0"/>
""".format(iw=w - 12, ih=h - 12, o=O, cream=CREAM, w=W, cw=w - 32, ch=h - 150))


def arrow(up):
    d = "M 20 40 L 42 14 L 64 40 Z" if up else "M 20 16 L 42 42 L 64 16 Z"
    return svg(84, 56, '<rect x="4" y="4" width="76" height="48" rx="18" fill="%s" %s/>'
               '<path d="%s" fill="#ffffff" %s/>' % (PINK, W, d, W))


def tick_button():
    return svg(96, 96, """
<circle cx="48" cy="52" r="42" fill="{o}"/>
<circle cx="48" cy="47" r="42" fill="#3fcf8e" {w}/>
<ellipse cx="34" cy="28" rx="14" ry="8" fill="#ffffff" opacity="0.4" transform="rotate(-30 34 28)"/>
<path d="M 27 48 L 42 63 L 69 33" fill="none" stroke="{o}" stroke-width="15" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M 27 48 L 42 63 L 69 33" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>
""".format(o=O, w=W))


# ---- apply items: each drawn in a 100 x 100 box


def heart(c, x=50, y=52, s=1.0):
    return ('<path d="M {x} {b} C {l1} {m} {l2} {t} {x} {t2} C {r2} {t} {r1} {m} {x} {b} Z" fill="{c}" {w}/>'
            .format(x=x, b=y + 30 * s, l1=x - 40 * s, m=y - 2 * s, l2=x - 22 * s, t=y - 34 * s, t2=y - 14 * s,
                    r2=x + 22 * s, r1=x + 40 * s, c=c, w=W))


def star(c, x=50, y=52, r=40):
    import math
    pts = []
    for i in range(10):
        a = math.radians(-90 + 36 * i)
        rr = r if i % 2 == 0 else r * 0.45
        pts.append("%.1f %.1f" % (x + rr * math.cos(a), y + rr * math.sin(a)))
    return '<path d="M %s Z" fill="%s" %s/>' % (" L ".join(pts), c, W)


def flower(c, centre=SUN):
    out = ""
    for i in range(5):
        out += '<circle cx="50" cy="28" r="17" fill="%s" %s transform="rotate(%d 50 52)"/>' % (c, W, 72 * i)
    return out + '<circle cx="50" cy="52" r="14" fill="%s" %s/>' % (centre, W)


def rainbow():
    out = ""
    for r, c in ((42, "#e0546e"), (34, SUN), (26, MINT), (18, SKY)):
        out += '<path d="M %g 70 A %g %g 0 0 1 %g 70 Z" fill="%s" %s/>' % (50 - r, r, r, 50 + r, c, W)
    return out + '<ellipse cx="20" cy="72" rx="14" ry="9" fill="#ffffff" %s/><ellipse cx="80" cy="72" rx="14" ry="9" fill="#ffffff" %s/>' % (W, W)


def butterfly():
    return ('<ellipse cx="30" cy="38" rx="20" ry="24" fill="%s" %s/><ellipse cx="70" cy="38" rx="20" ry="24" fill="%s" %s/>'
            '<ellipse cx="33" cy="70" rx="15" ry="16" fill="%s" %s/><ellipse cx="67" cy="70" rx="15" ry="16" fill="%s" %s/>'
            '<rect x="45" y="24" width="10" height="60" rx="5" fill="%s" %s/>'
            % (LILAC, W, LILAC, W, PINK, W, PINK, W, O, W))


def crown():
    return ('<path d="M 14 78 L 10 30 L 32 50 L 50 20 L 68 50 L 90 30 L 86 78 Z" fill="%s" %s/>'
            '<circle cx="50" cy="62" r="8" fill="%s" %s/><circle cx="28" cy="66" r="5" fill="%s" %s/>'
            '<circle cx="72" cy="66" r="5" fill="%s" %s/>' % (SUN, W, PINK, W, SKY, W, MINT, W))


def gem(c, shape):
    if shape == "round":
        return ('<circle cx="50" cy="52" r="36" fill="%s" %s/><circle cx="50" cy="52" r="20" fill="#ffffff" opacity="0.35"/>'
                '<ellipse cx="38" cy="38" rx="9" ry="6" fill="#ffffff" opacity="0.8"/>' % (c, W))
    if shape == "diamond":
        return ('<path d="M 20 40 L 34 20 L 66 20 L 80 40 L 50 84 Z" fill="%s" %s/>'
                '<path d="M 20 40 L 80 40 M 34 20 L 44 40 L 50 84 L 56 40 L 66 20" fill="none" stroke="%s" stroke-width="2.5"/>' % (c, W, O))
    if shape == "heart":
        return heart(c) + '<ellipse cx="36" cy="40" rx="7" ry="5" fill="#ffffff" opacity="0.8"/>'
    if shape == "star":
        return star(c) + '<circle cx="42" cy="42" r="5" fill="#ffffff" opacity="0.8"/>'
    if shape == "oval":
        return ('<ellipse cx="50" cy="52" rx="40" ry="28" fill="%s" %s/><ellipse cx="50" cy="52" rx="26" ry="16" fill="#ffffff" opacity="0.35"/>'
                '<ellipse cx="34" cy="42" rx="8" ry="5" fill="#ffffff" opacity="0.8"/>' % (c, W))
    # drop
    return ('<path d="M 50 12 Q 82 52 74 66 A 26 26 0 0 1 26 66 Q 18 52 50 12 Z" fill="%s" %s/>'
            '<ellipse cx="40" cy="58" rx="6" ry="9" fill="#ffffff" opacity="0.8"/>' % (c, W))


def bow(c, knot=None):
    k = knot or c
    return ('<path d="M 50 50 Q 22 20 12 34 Q 6 52 12 66 Q 22 80 50 50 Z" fill="%s" %s/>'
            '<path d="M 50 50 Q 78 20 88 34 Q 94 52 88 66 Q 78 80 50 50 Z" fill="%s" %s/>'
            '<path d="M 44 56 L 34 90 L 46 84 L 50 60 Z M 56 56 L 66 90 L 54 84 L 50 60 Z" fill="%s" %s/>'
            '<circle cx="50" cy="50" r="11" fill="%s" %s/>' % (c, W, c, W, c, W, k, W))


def pompom(c):
    out = ""
    import math
    for i in range(10):
        a = math.radians(36 * i)
        out += '<circle cx="%.1f" cy="%.1f" r="14" fill="%s" %s/>' % (50 + 24 * math.cos(a), 56 + 24 * math.sin(a), c, W)
    return ('<path d="M 50 4 L 50 30" stroke="%s" stroke-width="4"/>' % O + out
            + '<circle cx="50" cy="56" r="24" fill="%s"/>' % c)


def bell():
    return ('<path d="M 50 6 L 50 20" stroke="%s" stroke-width="4"/>'
            '<path d="M 22 76 Q 24 24 50 20 Q 76 24 78 76 Z" fill="%s" %s/>'
            '<rect x="16" y="72" width="68" height="10" rx="5" fill="%s" %s/>'
            '<circle cx="50" cy="88" r="8" fill="%s" %s/>' % (O, SUN, W, SUN, W, "#e0a15a", W))


def cherry():
    return ('<path d="M 34 62 Q 40 30 62 12 Q 60 40 66 60" fill="none" stroke="#3f8f4a" stroke-width="5"/>'
            '<circle cx="32" cy="70" r="18" fill="#e0546e" %s/><circle cx="68" cy="66" r="18" fill="#e0546e" %s/>'
            '<ellipse cx="26" cy="64" rx="5" ry="4" fill="#ffffff" opacity="0.8"/>'
            '<ellipse cx="62" cy="60" rx="5" ry="4" fill="#ffffff" opacity="0.8"/>' % (W, W))


APPLY = {  # category: (full-size picture side, six drawings)
    1: (88, [lambda: heart("#e0546e"), lambda: star(SUN), lambda: flower(PINK), rainbow, butterfly, crown]),
    2: (60, [lambda: gem(PINK, "round"), lambda: gem(SKY, "diamond"), lambda: gem("#e0546e", "heart"),
             lambda: gem(SUN, "star"), lambda: gem(MINT, "oval"), lambda: gem(LILAC, "drop")]),
    3: (76, [lambda: bow(PINK, SUN), lambda: bow(MINT, PINK), lambda: pompom(LILAC), bell, cherry,
             lambda: bow(SKY, "#ffffff")]),
}
CATEGORY_ICONS = [lambda: heart("#e0546e"), lambda: gem(SKY, "diamond"), lambda: bow(PINK, SUN)]
CATEGORY_FILL = [PINK_LIGHT, "#d6f1ff", "#e4dbff"]


def apply_full(side, draw):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 100 100">\n%s\n</svg>\n'
            % (side, side, draw()))


def apply_small(draw):
    return svg(96, 96, '<rect x="6" y="8" width="86" height="86" rx="20" fill="%s"/>'
               '<rect x="4" y="4" width="86" height="86" rx="20" fill="#ffffff" %s/>'
               '<g transform="translate(12 12) scale(0.7)">%s</g>' % (O, W, draw()))


def category_button(i):
    return svg(96, 96, '<circle cx="48" cy="52" r="42" fill="%s"/><circle cx="48" cy="47" r="42" fill="%s" %s/>'
               '<g transform="translate(14 13) scale(0.68)">%s</g>' % (O, CATEGORY_FILL[i], W, CATEGORY_ICONS[i]()))


def shade():
    return svg(96, 64, '<rect width="96" height="64" fill="%s"/>' % O)


# ---------------------------------------------------------------- scene files


def sprite(name, image, pos, **kw):
    n = {"name": name, "type": "sprite", "image": P + image, "pos": list(pos)}
    n.update(kw)
    return n


def track(node, prop, keys):
    return {"node": node, "property": prop,
            "keys": [dict({"frame": k[0], "value": k[1]}, **({"ease": k[2]} if len(k) > 2 else {}))
                     for k in keys]}


def scene(name, children, animations, tracks, size=(960, 640)):
    doc = {"format": "quillmoor-scene", "version": 1,
           "root": {"name": name, "size": list(size), "children": children}}
    if animations:
        doc["timeline"] = {"animations": animations, "tracks": tracks}
    return doc


def pulse(first, last, lo=1.0, hi=1.12):
    mid = (first + last) // 2
    return [(first, lo), (mid, hi, "inout"), (last, lo, "inout")]


def main_scene():
    children = [sprite("bg", "bg.png", (480, 320), z=0)]
    for name, (x, y) in DUMMY_BACK.items():
        pic = "dummy1.png" if name == "dummy1" else "dummy2.png"
        children.append(sprite(name, pic, (x, y), scale=0.55, z=2))
    for name, (file, _x, start) in GIRLS.items():
        children.append({"name": name, "type": "file", "file": file, "pos": [start, GIRL_Y],
                         "anchor": [0.5, 0], "scale": GIRL_SCALE, "z": 3})
    children += [
        {"name": "DressPack", "type": "file", "file": "ShoesDressPackFully.csb", "z": 4},
        {"name": "CardBg", "type": "file", "file": "ShoesDesiContract.csb", "z": 6},
        sprite("btn1", "btnCard.png", CARD_BUTTON_AT, scale=0, z=7),
        sprite("btn2", "btnPencil.png", TOOL_BUTTON_AT, scale=0, z=7),
        sprite("btn3", "btnStamp.png", TOOL_BUTTON_AT, scale=0, z=7),
        {"name": "ShoesMaking", "type": "file", "file": "ShoesMaking.csb", "visible": False,
         "opacity": 0, "z": 10},
        {"name": "Pop1", "type": "file", "file": "ShoesDesiPop1.csb", "pos": [130, 345],
         "anchor": [0.0789, 0], "scale": 0, "z": 12},
        {"name": "Pop2", "type": "file", "file": "ShoesDesiPop2.csb", "pos": [830, 345],
         "anchor": [0.9211, 0], "scale": 0, "z": 12},
    ]
    anims = {
        "girlComing": [0, 60], "PopComing1": [70, 90], "PopOut1": [90, 110],
        "DummyComing1": [120, 180], "DummyComing2": [180, 240],
        "PopComingAgain1": [250, 270], "PopOutAgain1": [270, 290],
        "CardButtonComing": [300, 360], "CardButtonAni": [360, 400], "CardButtonOut": [420, 450],
        "PencilButtonAni": [460, 500], "PencilButtonOut": [530, 560],
        "StamButtonAni": [570, 610],
        "PopupComing2": [650, 670], "PopupOut2": [670, 690],
        "PopUpComingAgain": [700, 720], "PopUpOut2Again": [720, 740],
        "ShoesComing": [750, 810],
    }
    t = []
    for name, (_f, x, start) in GIRLS.items():
        keys = [(0, [start, GIRL_Y]), (60, [x, GIRL_Y], "out")]
        if name == "girl1":  # steps aside for the item grid
            keys += [(750, [x, GIRL_Y]), (800, [-140, GIRL_Y], "in")]
        t.append(track(name, "position", keys))
    for name in ("dummy1", "dummy2"):
        bx, by = DUMMY_BACK[name]
        fx, fy = DUMMY_FRONT[name]
        a = 120 if name == "dummy1" else 180
        off = -160 if name == "dummy1" else 1120
        t.append(track(name, "position", [(0, [bx, by]), (a, [bx, by]), (a + 60, [fx, fy], "inout"),
                                          (750, [fx, fy]), (800, [off, fy], "in")]))
        t.append(track(name, "scale", [(0, 0.55), (a, 0.55), (a + 60, 1.0, "inout")]))
    # pop-ups: in with a little overshoot, out again
    for pop, spans in (("Pop1", [(70, 90, 110), (250, 270, 290)]),
                       ("Pop2", [(650, 670, 690), (700, 720, 740)])):
        keys = [(0, 0)]
        for a, b, c in spans:
            keys += [(a, 0), (b - 6, 1.08, "out"), (b, 1.0, "inout"), (c, 0, "in")]
        t.append(track(pop, "scale", keys))
    t.append(track("btn1", "scale", [(0, 0), (300, 0), (345, 1.15, "out"), (360, 1.0, "inout")]
                   + pulse(360, 400)[1:] + [(420, 1.0), (450, 0, "in")]))
    t.append(track("btn2", "scale", [(0, 0), (459, 0), (460, 1.0)] + pulse(460, 500)[1:]
                   + [(530, 1.0), (560, 0, "in")]))
    t.append(track("btn3", "scale", [(0, 0), (569, 0), (570, 1.0)] + pulse(570, 610)[1:] + [(640, 1.0)]))
    t.append(track("btn2", "rotation", [(0, 0), (460, 0), (470, -8, "inout"), (490, 8, "inout"),
                                        (500, 0, "inout")]))
    t.append(track("btn3", "rotation", [(0, 0), (570, 0), (580, -8, "inout"), (600, 8, "inout"),
                                        (610, 0, "inout")]))
    t.append(track("ShoesMaking", "visible", [(0, False), (750, True)]))
    t.append(track("ShoesMaking", "opacity", [(0, 0), (750, 0), (790, 255, "out")]))
    return scene("ShoesDesigning", children, anims, t)


def pop_up(index, girl, texts, change):
    mouth_open = "%smouth%dOpen.png" % (P, index)
    mouth_closed = "%smouth%dClosed.png" % (P, index)
    face = {"name": "face", "pos": [70, 64], "scale": 0.34, "children": [
        {"name": "head", "type": "sprite", "image": "Armatures/%s/head.png" % girl, "pos": [0, 83], "z": 0},
        {"name": "eyeWhites", "type": "sprite", "image": "Armatures/%s/eyeWhites.png" % girl, "pos": [0, 95], "z": 1},
        {"name": "lens", "type": "sprite", "image": "Armatures/%s/lens.png" % girl, "pos": [0, 95], "z": 2},
        {"name": "eyeTop", "type": "sprite", "image": "Armatures/%s/eyeTop.png" % girl, "pos": [0, 95], "z": 3},
        {"name": "mouth", "type": "sprite", "image": mouth_closed, "pos": [0, 38.5], "z": 4},
        {"name": "fringe", "type": "sprite", "image": "Armatures/%s/fringe.png" % girl, "pos": [0, 155], "z": 5},
    ]}
    children = [
        sprite("bubble", "bubble%d.png" % index, (190, 80), z=0),
        face,
        sprite("text1", texts[0], (252, 93), z=1),
        sprite("text2", texts[1], (252, 93), z=1, opacity=0),
    ]
    anims = {"lipAni": [0, 30], change: [60, 90], "lipAni1": [100, 130]}
    lips = []
    for base in (0, 100):
        lips += [(base, mouth_open), (base + 7, mouth_closed), (base + 15, mouth_open), (base + 22, mouth_closed)]
    lips.insert(4, (60, mouth_closed))
    lips.append((160, mouth_closed))
    tracks = [
        track("mouth", "image", lips),
        track("face", "rotation", [(0, 0), (15, 4, "inout"), (30, 0, "inout"), (100, 0), (115, 4, "inout"),
                                   (130, 0, "inout")]),
        track("text1", "opacity", [(0, 255), (60, 255), (72, 0)]),
        track("text2", "opacity", [(0, 0), (74, 0), (90, 255)]),
    ]
    return scene("ShoesDesiPop%d" % index, children, anims, tracks, size=(380, 160))


def contract():
    pw, ph = PAGE
    px, py = PAGE_AT
    # the stamp's pad lands on the stamp spot: the tool's anchor is its bottom middle
    spot = (px - pw / 2.0 + STAMP_SPOT[0], py - ph / 2.0 + STAMP_SPOT[1])
    children = [
        {"name": "shade", "type": "sprite", "image": P + "shade.png", "pos": [0, 0], "anchor": [0, 0],
         "scale": [10, 10], "opacity": 170, "z": 0},
        {"name": "page", "type": "sprite", "image": P + "page.png", "pos": [px, py], "z": 1, "children": [
            sprite("stampMark", "stampMark.png", STAMP_SPOT, visible=False, z=7),
            sprite("pencil", "pencil.png", (NAMES[0][0] - 70, NAMES[0][1] - 18), anchor=[0.109, 0.024],
                   visible=False, z=8),
        ]},
        sprite("stamp", "stamp.png", (spot[0] + 250, spot[1] + 420), anchor=[0.5, 0.0], visible=False, z=9),
    ]
    anims = {"PenCilAni1": [1, 81], "PenCilAni2": [90, 190], "StampApply": [200, 340], "Removecard": [350, 410]}

    def writing(first, last, centre):
        keys = []
        n = 10
        for i in range(n + 1):
            f = first + (last - first) * i // n
            x = centre[0] - 68 + 136.0 * i / n
            y = centre[1] - 16 + (10 if i % 2 else -4)
            keys.append((f, [round(x, 2), round(y, 2)]))
        return keys

    pen = [(0, [NAMES[0][0] - 70, NAMES[0][1] - 18])] + writing(1, 81, NAMES[0])
    pen += [(90, [NAMES[1][0] - 68, NAMES[1][1] - 20])] + writing(90, 180, NAMES[1])[1:]
    pen += [(190, [NAMES[1][0] + 120, NAMES[1][1] + 90], "out")]
    tracks = [
        track("pencil", "position", pen),
        track("pencil", "visible", [(0, False), (1, True), (190, False)]),
        track("stamp", "visible", [(0, False), (200, True), (340, False)]),
        track("stamp", "position", [(0, [spot[0] + 250, spot[1] + 420]), (200, [spot[0] + 250, spot[1] + 420]),
                                    (255, [spot[0], spot[1] + 90], "out"), (285, [spot[0], spot[1] + 110], "inout"),
                                    (300, [spot[0], spot[1] - 40], "in"), (315, [spot[0], spot[1] - 30], "out"),
                                    (340, [spot[0] + 260, spot[1] + 420], "in")]),
        track("stampMark", "visible", [(0, False), (300, True)]),
        track("stampMark", "scale", [(0, 1.0), (300, 1.35), (312, 1.0, "out")]),
        track("page", "position", [(0, [px, py]), (350, [px, py]), (362, [px, py - 20], "out"),
                                   (410, [px, py + 700], "in")]),
        track("page", "rotation", [(0, 0), (350, 0), (410, 12, "in")]),
        track("shade", "opacity", [(0, 170), (370, 170), (410, 0)]),
    ]
    return scene("ShoesDesiContract", children, anims, tracks)


def packing():
    ox, oy = BOX_ORIGIN
    # dress d hangs at hook (d - 1) % 3; its box-space position is screen minus the box origin
    def local(pt):
        return [round(pt[0] - ox, 2), round(pt[1] - oy, 2)]

    dresses = []
    for d in range(1, 7):
        hx = HOOKS[(d - 1) % 3]
        start = (hx, HOOK_Y + 700)  # above the screen until it comes
        dresses.append(sprite("dress%d" % d, "dress%d.png" % d, local(start), anchor=[0.5, 0.9], z=d))
    children = [
        {"name": "rail", "type": "sprite", "image": P + "rail.png", "pos": [RAIL_AT[0], 640 + 160],
         "anchor": [0.5, 0], "z": 0},
        {"name": "boxback", "type": "sprite", "image": P + "boxBack.png", "pos": [BOX_AT[0], BOX_AT[1] - 260],
         "anchor": [0.5, 0], "z": 1, "children": dresses},
        {"name": "boxfront", "type": "sprite", "image": P + "boxFront.png", "pos": [BOX_AT[0], BOX_AT[1] - 265],
         "anchor": [0.5, 0], "z": 2},
    ]
    anims = {"BoxAndDressComing": [0, 55], "DressComingAgain": [362, 400], "RemoveBox": [720, 790]}
    drops = {1: 100, 2: 200, 3: 300, 4: 450, 5: 550, 6: 650}
    for d, p in drops.items():
        anims["DropDress%d" % d] = [p, p + 60]
        anims["DressAni%d" % d] = {1: [58, 98], 4: [408, 448]}.get(d, [p - 40, p - 2])
    tracks = [
        track("rail", "position", [(0, [RAIL_AT[0], 640 + 160]), (50, list(RAIL_AT), "out"),
                                   (720, list(RAIL_AT)), (760, [RAIL_AT[0], 640 + 160], "in")]),
        track("boxback", "position", [(0, [BOX_AT[0], BOX_AT[1] - 260]), (45, list(BOX_AT), "out"),
                                      (730, list(BOX_AT)), (790, [BOX_AT[0] + 760, BOX_AT[1]], "in")]),
        track("boxfront", "position", [(0, [BOX_AT[0], BOX_AT[1] - 265]), (45, [BOX_AT[0], BOX_AT[1] - 5], "out"),
                                       (730, [BOX_AT[0], BOX_AT[1] - 5]),
                                       (790, [BOX_AT[0] + 760, BOX_AT[1] - 5], "in")]),
    ]
    for d in range(1, 7):
        hx = HOOKS[(d - 1) % 3]
        hang = local((hx, HOOK_Y))
        above = local((hx, HOOK_Y + 700))
        p = drops[d]
        arrive = 50 if d <= 3 else 400
        leave = 0 if d <= 3 else 362
        keys = [(0, above)]
        if leave:
            keys.append((leave, above))
        keys.append((arrive, hang, "out"))
        keys += [(p, hang), (p + 25, local((480, 330)), "inout"), (p + 60, local(PACKED[d - 1]), "in")]
        name = "dress%d" % d
        tracks.append(track(name, "position", keys))
        ani = anims["DressAni%d" % d]
        a, b = ani
        q = (b - a) // 4
        tracks.append(track(name, "rotation", [(0, 0), (a, 0), (a + q, 7, "inout"), (a + 3 * q, -7, "inout"),
                                               (b, 0, "inout"), (p, 0), (p + 60, [-8, 6, -4, 9, -6, 3][d - 1])]))
        tracks.append(track(name, "scale", [(0, 1.0), (a, 1.0), ((a + b) // 2, 1.08, "inout"), (b, 1.0, "inout"),
                                            (p, 1.0), (p + 60, 0.8, "in")]))
    return scene("ShoesDressPackFully", children, anims, tracks)


def shoe_making():
    children = [sprite("board", "board.png", BOARD_AT, z=0), sprite("mat", "mat.png", (440, 112), z=0)]
    for name, bbox, scattered, rot, z in PIECES:
        k = [p[0] for p in PIECES].index(name) + 1
        # Where the piece goes: shown while it is the one to tap, until it lands there.
        children.append(sprite("place%d" % k, "shoe/%sPlace.png" % name, piece_centre(bbox), visible=False, z=z))
        children.append(sprite("item%d" % k, "shoe/%s.png" % name, piece_centre(bbox), z=z))
    for c in range(3):
        children.append(sprite("Applyitem%d" % (c + 1), "Apply%d/1.png" % (c + 1), APPLY_AT[c],
                               visible=False, z=6))
    children.append({"name": "grid", "type": "sprite", "image": P + "gridPanel.png", "pos": list(GRID_AT),
                     "anchor": [0, 0], "visible": False, "z": 8, "children": [
                         sprite("girdbtn1", "arrowDown.png", (68, 34), z=3),
                         sprite("girdbtn2", "arrowUp.png", (68, 440), z=3)]})
    for c in range(3):
        children.append(sprite("btn%d" % (c + 1), "category%d.png" % (c + 1), CATEGORY_AT[c], scale=0, z=8))
    children.append(sprite("tickButton", "tick.png", TICK_AT, scale=0, z=8))
    anims = {"ShoesBroken": [0, 45], "ButtonComing": [450, 500], "ButtonAni": [505, 545],
             "ButtonOut": [560, 600]}
    tracks = []
    for k, (name, bbox, scattered, rot, z) in enumerate(PIECES, start=1):
        home = list(piece_centre(bbox))
        loose = list(scattered)
        a = 80 * k
        anims["Shoes%d" % k] = [a - 32, a - 2]
        anims["ShoeMove%d" % k] = [a, a + 45]
        item = "item%d" % k
        tracks.append(track(item, "position", [(0, home), (8, home), (45, loose, "out"), (a, loose),
                                               (a + 45, home, "inout")]))
        tracks.append(track(item, "rotation", [(0, 0), (8, 0), (45, rot, "out"), (a, rot), (a + 45, 0, "inout")]))
        tracks.append(track(item, "scale", [(0, 1.0)] + pulse(a - 32, a - 2, 1.0, 1.14)))
        place = "place%d" % k
        tracks.append(track(place, "visible", [(0, False), (a - 32, True), (a + 40, False)]))
        tracks.append(track(place, "opacity", [(0, 255), (a - 32, 110), (a - 17, 255, "inout"), (a - 2, 110, "inout"),
                                               (a, 180), (a + 40, 0)]))
    for c in range(3):
        a = 450 + 10 * c
        tracks.append(track("btn%d" % (c + 1), "scale", [(0, 0), (a, 0), (a + 25, 1.15, "out"), (a + 32, 1.0)]
                            + pulse(505, 545, 1.0, 1.1)[1:] + [(560, 1.0), (590, 0, "in")]))
    tracks.append(track("tickButton", "scale", [(0, 0), (470, 0), (495, 1.15, "out"), (500, 1.0)]
                        + pulse(505, 545, 1.0, 1.1)[1:] + [(570, 1.0), (600, 0, "in")]))
    tracks.append(track("grid", "position", [(0, list(GRID_AT)), (560, list(GRID_AT)),
                                             (590, [GRID_AT[0] - 220, GRID_AT[1]], "in")]))
    return scene("ShoesMaking", children, anims, tracks)


# ---------------------------------------------------------------- writing it out

POP_TEXTS = {
    "text1a.png": ["New dresses!", "Tap the", "dress form!"],
    "text1b.png": ["The shop loves", "them! Let's sign", "the contract."],
    "text2a.png": ["Hooray!", "All packed!"],
    "text2b.png": ["Now let's", "make a shoe!"],
}


def main(argv):
    args = _svg.parse_args(argv)
    out = args.out
    w = lambda rel, body: _svg.write(out, PIC + rel, body)  # noqa: E731
    w("bg.svg", background())
    w("dummy1.svg", dummy(PINK, SUN, "dots"))
    w("dummy2.svg", dummy(MINT, LILAC, "stripes"))
    w("btnCard.svg", big_button(SUN, ICON_CARD))
    w("btnPencil.svg", big_button(MINT, ICON_PENCIL))
    w("btnStamp.svg", big_button(PINK_LIGHT, ICON_STAMP))
    w("bubble1.svg", bubble(True))
    w("bubble2.svg", bubble(False))
    w("mouth1Open.svg", mouth("#ffe0c8", True))
    w("mouth1Closed.svg", mouth("#ffe0c8", False))
    w("mouth2Open.svg", mouth("#b97a56", True))
    w("mouth2Closed.svg", mouth("#b97a56", False))
    for name, lines in POP_TEXTS.items():
        w(name.replace(".png", ".svg"), lines_picture(lines))
    w("shade.svg", shade())
    w("page.svg", page())
    w("pencil.svg", pencil())
    w("stamp.svg", stamp_tool())
    w("stampMark.svg", stamp_mark())
    w("Name/1.svg", signature("Lily", "#3a4fbf"))
    w("Name/2.svg", signature("Rosa", "#3a4fbf"))
    w("rail.svg", rail())
    w("boxBack.svg", box_back())
    w("boxFront.svg", box_front())
    for d, (c, trim, pattern) in enumerate([(PINK, SUN, "dots"), (LILAC, PINK, "hearts"), (MINT, SKY, "stripes"),
                                            (SUN, "#e0546e", "dots"), (SKY, PINK_LIGHT, "hearts"),
                                            ("#ff9f7e", MINT, "stripes")], start=1):
        w("dress%d.svg" % d, hanger_dress(c, trim, pattern))
    for name in SHOE_PARTS:
        w("shoe/%s.svg" % name, shoe_piece(name))
        w("shoe/%sPlace.svg" % name, shoe_piece(name, place=True))
    w("mat.svg", mat())
    w("board.svg", board())
    w("gridPanel.svg", grid_panel())
    w("arrowUp.svg", arrow(True))
    w("arrowDown.svg", arrow(False))
    w("tick.svg", tick_button())
    for c in range(3):
        w("category%d.svg" % (c + 1), category_button(c))
    for c, (side, draws) in APPLY.items():
        for n, draw in enumerate(draws, start=1):
            w("Apply%d/%d.svg" % (c, n), apply_full(side, draw))
            w("Apply%d/Small/%d.svg" % (c, n), apply_small(draw))

    s = lambda name, doc: _svg.write_json(out, "scenes/level8/%s.csb.json" % name, doc)  # noqa: E731
    s("ShoesDesigning", main_scene())
    s("ShoesDesiPop1", pop_up(1, "Girl1", ["text1a.png", "text1b.png"], "ShowNextText"))
    s("ShoesDesiPop2", pop_up(2, "Girl2", ["text2a.png", "text2b.png"], "ChangeText"))
    s("ShoesDesiContract", contract())
    s("ShoesDressPackFully", packing())
    s("ShoesMaking", shoe_making())


if __name__ == "__main__":
    main(sys.argv[1:])
