"""Level 3, the invitation card: its pictures and scene files.

Writes, below --out:
  pictures/level3/InvitationCard/*.svg         backgrounds, shop items, trolley, card, buttons
  pictures/level3/Invitation/CardText/1..4.svg  the card's four text lines
  pictures/level3/Invitation/applyitemN/*.svg   the decorations (1..9) and their Small/ thumbnails
  scenes/level3/*.csb.json                      the level's seven scene files

The layout the level relies on is described in content/scenes/level3/README.md.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402
from _svg import OUTLINE as O, PINK, PINK_LIGHT, LILAC, MINT, SUN, SKY, CREAM  # noqa: E402

PIC = "pictures/level3/"
OWN = "InvitationCard/"          # content names of this level's own pictures
CORAL = "#ff9b6a"
RED = "#e0546e"
WHITE = "#ffffff"
WOOD = "#e8b27a"
WOOD_DARK = "#c98c55"

# The card and its four text lines: (centre on screen, text, font size, text width). The bars
# sit at fixed centres that step to the right, so each picture reaches from one shared left
# edge (LINE_LEFT) to twice its centre's distance from it: every line starts at the same
# indent, and the rest of the picture is clear.
CARD = (510, 280, 620, 360)     # centre x, y, width, height on screen
LINES = [
    ((411.46, 330.53), "You're invited!", 36, 290),
    ((525.11, 285.85), "to our big shop party", 30, 357),
    ((586.15, 242.77), "this Saturday at 3 pm!", 30, 375),
    ((650.77, 186.52), "See you there!", 30, 244),
]
LINE_LEFT = 256                 # on screen; the letters start 10 px in
LINE_HEIGHT = 50


def line_width(n):
    return 2 * (LINES[n][0][0] - LINE_LEFT)


# The decorations stay inside the frame's clear middle (x 234..786, y 128..432 on screen) and
# off the lines: the sticker in the free lower right corner, drawn at STICKER_SCALE.
FRAME_AT = (CARD[0], CARD[1])   # applyitem1: a frame around the card
STICKER_AT = (715, 188)         # applyitem2: a sticker in the lower right corner
STICKER_SCALE = 0.85
BOW_AT = (696, 372)             # applyitem3: a bow at the top right
GRID_AT = (12, 30)              # the grid panel's lower left corner on screen
SLOTS = [(69, 345), (69, 225), (69, 128)]
CATEGORY_AT = [(890, 450), (890, 320), (890, 190)]
PENCIL_BUTTON_AT = (888, 300)

# Shopping: item homes (the level's table) and the trolley's basket box on screen.
ITEMS = [(109.56, 544.56), (100.54, 434.02), (123.42, 349.02), (159.39, 247.66), (370.95, 251.43)]
TROLLEY_BOX = (540, 262, 240, 150)   # x, y, w, h: what an item must touch to drop in

GIRL_SCALE = 0.65


# ---------------------------------------------------------------- small drawing helpers

def path(d, fill, stroke=O, width=_svg.STROKE, extra=""):
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round" '
            'stroke-linecap="round" %s/>' % (d, fill, stroke, width, extra))


def circle(cx, cy, r, fill, stroke=O, width=_svg.STROKE):
    return ('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
            % (cx, cy, r, fill, stroke, width))


def rect(x, y, w, h, fill, rx=0, stroke=O, width=_svg.STROKE, extra=""):
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" '
            'stroke-width="%g" %s/>' % (x, y, w, h, rx, fill, stroke, width, extra))


def shine(cx, cy, rx, ry, angle=-30):
    return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ffffff" opacity="0.45" '
            'transform="rotate(%g %g %g)"/>' % (cx, cy, rx, ry, angle, cx, cy))


def star_points(cx, cy, r, inner=0.45, n=5, turn=-90):
    pts = []
    for i in range(n * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(turn + i * 180.0 / n)
        pts.append("%.1f %.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return "M " + " L ".join(pts) + " Z"


def heart(cx, cy, s):
    return ("M {x} {y2} C {x1} {y3} {x2} {y0} {x} {y1} C {x3} {y0} {x4} {y3} {x} {y2} Z".format(
        x=cx, y0=cy - s * 0.9, y1=cy - s * 0.35, y2=cy + s * 0.8, y3=cy - s * 0.05,
        x1=cx - s * 1.1, x2=cx - s * 0.55, x3=cx + s * 0.55, x4=cx + s * 1.1))


def flower(cx, cy, r, petal, centre=SUN):
    out = []
    for i in range(5):
        a = math.radians(i * 72 - 90)
        out.append(circle(cx + r * 0.62 * math.cos(a), cy + r * 0.62 * math.sin(a), r * 0.45, petal))
    out.append(circle(cx, cy, r * 0.36, centre))
    return "".join(out)


def label(x, y, s, size, fill=O, anchor="middle"):
    return _svg.text(x, y, s, size, fill=fill, anchor=anchor)


def put(rel, w, h, body):
    return (rel, _svg.svg(w, h, body))


# ---------------------------------------------------------------- backgrounds

def room():
    """The party room where the girls talk: striped wall, bunting, balloons, a floor."""
    b = [rect(0, 0, 960, 640, CREAM, stroke="none")]
    for x in range(0, 960, 64):
        b.append(rect(x, 0, 32, 470, "#ffe4ef", stroke="none"))
    b.append(rect(0, 470, 960, 170, "#f3d2a8", stroke="none"))
    for x in range(0, 960, 120):
        b.append('<path d="M %d 470 L %d 640" stroke="#e2b98a" stroke-width="3"/>' % (x, x - 30))
    b.append('<path d="M 0 470 L 960 470" stroke="%s" stroke-width="3"/>' % O)
    b.append(rect(-5, 455, 970, 18, PINK, stroke=O))
    # bunting across the top
    b.append('<path d="M 240 40 Q 600 90 960 30" fill="none" stroke="%s" stroke-width="3"/>' % O)
    colours = [PINK, SUN, MINT, SKY, LILAC]
    for i in range(12):
        t = i / 11.0
        x = 250 + t * 690
        y = (1 - t) ** 2 * 40 + 2 * (1 - t) * t * 90 + t * t * 30 + 2
        b.append(path("M %g %g L %g %g L %g %g Z" % (x - 17, y, x + 17, y, x, y + 34),
                      colours[i % 5]))
    # a party banner on the wall
    b.append(rect(360, 130, 240, 64, PINK, rx=18))
    b.append(rect(366, 136, 228, 52, PINK_LIGHT, rx=14, stroke="none"))
    b.append(label(480, 173, "Party Time!", 30))
    # balloons in the corners
    for (x, y, c) in [(70, 170, SKY), (120, 130, PINK), (860, 150, SUN), (905, 195, MINT)]:
        b.append('<path d="M %g %g Q %g %g %g %g" fill="none" stroke="%s" stroke-width="2.5"/>'
                 % (x, y + 48, x - 12, y + 120, x + 5, y + 190, O))
        b.append('<ellipse cx="%g" cy="%g" rx="36" ry="46" fill="%s" stroke="%s" stroke-width="3"/>'
                 % (x, y, c, O))
        b.append(shine(x - 12, y - 18, 9, 15, 20))
    # a low table in the middle, with a party cloth
    b.append(rect(350, 420, 20, 80, WOOD_DARK, rx=4))
    b.append(rect(590, 420, 20, 80, WOOD_DARK, rx=4))
    for x in range(335, 640, 30):
        b.append(circle(x, 440, 15, PINK_LIGHT))
    b.append(rect(320, 398, 320, 42, PINK_LIGHT, rx=4))
    b.append(rect(322, 430, 316, 12, PINK_LIGHT, stroke="none"))
    for x in range(340, 640, 40):
        b.append(circle(x, 418, 5, WHITE, width=2))
    b.append('<ellipse cx="480" cy="590" rx="330" ry="40" fill="%s" stroke="%s" stroke-width="3"/>'
             % (LILAC, O))
    b.append('<ellipse cx="480" cy="590" rx="300" ry="28" fill="none" stroke="#ffffff" '
             'stroke-width="3" stroke-dasharray="12 10" opacity="0.8"/>')
    return put(PIC + OWN + "room.svg", 960, 640, "".join(b))


def shop():
    """The party shop: a tall shelf on the left, a low display table, a sign, the floor."""
    b = [rect(0, 0, 960, 640, "#e9f7ff", stroke="none")]
    for y in range(20, 470, 60):
        b.append('<path d="M 0 %d L 960 %d" stroke="#d3ecfb" stroke-width="6"/>' % (y, y))
    b.append(rect(0, 470, 960, 170, "#dfe6f2", stroke="none"))
    for x in range(0, 960, 80):
        b.append('<path d="M %d 470 L %d 640" stroke="#c9d3e3" stroke-width="2"/>' % (x, x))
    for y in (520, 580):
        b.append('<path d="M 0 %d L 960 %d" stroke="#c9d3e3" stroke-width="2"/>' % (y, y))
    b.append('<path d="M 0 470 L 960 470" stroke="%s" stroke-width="3"/>' % O)
    # sign
    b.append(rect(300, 40, 250, 70, LILAC, rx=20))
    b.append(label(425, 88, "Party Shop", 32, fill=WHITE))
    b.append('<path d="M 340 40 L 340 10 M 510 40 L 510 10" stroke="%s" stroke-width="3"/>' % O)
    # tall shelf: boards under the items (screen y of each board -> svg y = 640 - y)
    b.append(rect(28, 80, 190, 420, "#ffd9a8", rx=6))
    b.append(rect(40, 92, 166, 396, "#ffe9c9", rx=4, stroke="none"))
    for board in (497, 388, 303):
        y = 640 - board
        b.append(rect(22, y, 202, 16, WOOD, rx=4))
    # low display table (items 4 and 5 stand on it)
    y = 640 - 200
    b.append(rect(18, y, 450, 20, WOOD, rx=6))
    b.append(rect(30, y + 20, 426, 60, "#ffd9a8", stroke=O))
    for x in (60, 180, 300, 420):
        b.append(circle(x, y + 50, 7, SUN))
    # price tags and bunting on the far wall
    colours = [PINK, SUN, MINT, SKY, LILAC]
    b.append('<path d="M 660 150 Q 800 190 940 150" fill="none" stroke="%s" stroke-width="3"/>' % O)
    for i in range(7):
        t = i / 6.0
        x = 670 + t * 260
        y = (1 - t) ** 2 * 150 + 2 * (1 - t) * t * 190 + t * t * 150 + 2
        b.append(path("M %g %g L %g %g L %g %g Z" % (x - 13, y, x + 13, y, x, y + 26), colours[i % 5]))
    return put(PIC + OWN + "shop.svg", 960, 640, "".join(b))


def desk():
    """The craft desk the card lies on."""
    b = [rect(0, 0, 960, 640, "#ffe7cf", stroke="none")]
    for i in range(0, 960, 96):
        b.append(rect(i, 0, 48, 640, "#ffdfc2", stroke="none"))
    for (x, y, r, c) in [(180, 560, 18, PINK_LIGHT), (860, 90, 22, MINT), (820, 600, 14, SKY),
                         (170, 80, 14, SUN), (920, 430, 12, LILAC), (180, 300, 10, PINK)]:
        b.append(circle(x, y, r, c, stroke="none"))
    b.append('<path d="M 0 0 L 960 0 L 960 640 L 0 640 Z" fill="none" stroke="%s" stroke-width="6"/>'
             % WOOD_DARK)
    return put(PIC + OWN + "desk.svg", 960, 640, "".join(b))


# ---------------------------------------------------------------- shopping things

def balloons():
    b = []
    for (x, y, c) in [(30, 40, PINK), (60, 30, SKY), (46, 58, SUN)]:
        b.append('<path d="M %g %g Q %g %g 46 100" fill="none" stroke="%s" stroke-width="2.5"/>'
                 % (x, y + 26, x - 4, y + 50, O))
    for (x, y, c) in [(30, 40, PINK), (60, 30, SKY), (46, 58, SUN)]:
        b.append('<ellipse cx="%g" cy="%g" rx="21" ry="26" fill="%s" stroke="%s" stroke-width="3"/>'
                 % (x, y, c, O))
        b.append(shine(x - 7, y - 10, 5, 9, 20))
    b.append(path("M 40 96 L 52 96 L 50 104 L 42 104 Z", RED, width=2.5))
    return "".join(b)


def party_hat():
    b = [path("M 44 6 L 76 92 Q 44 104 12 92 Z", LILAC),
         path("M 30 50 L 60 50", "none", WHITE, 5), path("M 22 72 L 68 72", "none", WHITE, 5),
         circle(33, 61, 4, SUN, width=2), circle(56, 38, 4, PINK, width=2),
         circle(50, 84, 4, MINT, width=2), circle(44, 8, 9, SUN)]
    return "".join(b)


def cupcake():
    b = [path("M 16 56 L 74 56 L 66 100 L 24 100 Z", SKY),
         path("M 30 58 L 34 98 M 45 58 L 45 98 M 60 58 L 56 98", "none", WHITE, 3),
         path("M 12 58 Q 8 38 26 36 Q 26 18 45 18 Q 64 18 64 36 Q 82 38 78 58 Z", PINK_LIGHT),
         circle(45, 14, 9, RED)]
    for (x, y, c) in [(28, 44, SUN), (46, 32, MINT), (62, 46, LILAC), (40, 50, SKY)]:
        b.append(rect(x - 4, y - 2, 8, 4, c, rx=2, stroke="none", extra='transform="rotate(30 %g %g)"' % (x, y)))
    return "".join(b)


def gift():
    b = [rect(10, 42, 72, 58, MINT, rx=6), rect(4, 30, 84, 18, "#a5ecd8", rx=5),
         rect(40, 30, 12, 70, PINK, stroke=O),
         path("M 46 30 Q 22 2 16 22 Q 14 32 46 30 Z", PINK),
         path("M 46 30 Q 70 2 76 22 Q 78 32 46 30 Z", PINK)]
    return "".join(b)


def candy_jar():
    b = [rect(22, 8, 48, 14, RED, rx=5),
         rect(12, 20, 68, 82, "#dff4ff", rx=18, extra='fill-opacity="0.9"')]
    for (x, y, c) in [(30, 84, PINK), (50, 86, SUN), (66, 80, MINT), (38, 64, LILAC), (58, 62, SKY),
                      (28, 44, SUN), (48, 42, PINK), (64, 46, CORAL)]:
        b.append(circle(x, y, 9, c, width=2))
    b.append(shine(26, 36, 5, 16, 0))
    return "".join(b)


SHOP_THINGS = [("balloons", balloons), ("partyHat", party_hat), ("cupcake", cupcake),
               ("gift", gift), ("candyJar", candy_jar)]


def shop_items():
    out = []
    for name, draw in SHOP_THINGS:
        out.append(put(PIC + OWN + "%s.svg" % name, 92, 108, draw()))
    return out


def trolley_back():
    # The basket's inside, drawn behind what lies in it (240 x 150 box, 20 px of room around).
    return put(PIC + OWN + "trolleyBack.svg", 260, 90,
               path("M 14 8 L 246 8 L 238 86 L 22 86 Z", "#c6d7ea"))


def trolley_front():
    b = [path("M 18 70 L 262 70 L 238 170 L 42 170 Z", SKY, extra='fill-opacity="0.92"')]
    for x in range(62, 240, 30):
        b.append('<path d="M %d 74 L %d 166" stroke="%s" stroke-width="2.5" opacity="0.6"/>'
                 % (x, x - 4, O))
    b.append('<path d="M 30 104 L 250 104 M 36 136 L 244 136" stroke="%s" stroke-width="2.5" '
             'opacity="0.6"/>' % O)
    b.append(path("M 262 70 L 300 10 L 330 10", "none", O, 7))
    b.append(path("M 262 70 L 300 10 L 330 10", "none", "#9aa9ba", 3))
    b.append(rect(318, 2, 26, 16, RED, rx=6))
    b.append(path("M 60 170 L 70 200 L 220 200 L 230 170", "none", O, 5))
    for x in (78, 210):
        b.append(circle(x, 206, 13, "#5b4a6a"))
        b.append(circle(x, 206, 5, "#c6d7ea", width=2))
    return put(PIC + OWN + "trolleyFront.svg", 350, 224, "".join(b))


# ---------------------------------------------------------------- buttons and panels

def envelope_button():
    b = [rect(10, 20, 150, 100, "#3b2a4a", rx=12, stroke="none"),
         rect(6, 14, 150, 100, PINK_LIGHT, rx=12),
         path("M 8 18 L 81 74 L 154 18", "none"),
         path("M 8 112 L 64 64 M 154 112 L 98 64", "none"),
         path(heart(81, 72, 16), RED),
         shine(32, 34, 14, 6)]
    return put(PIC + OWN + "cardButton.svg", 166, 126, "".join(b))


def pencil_icon(x, y, s, angle=-45):
    return ('<g transform="translate(%g %g) rotate(%g) scale(%g)">' % (x, y, angle, s) +
            rect(-34, -9, 52, 18, SUN, rx=2) + rect(-46, -9, 14, 18, PINK, rx=4) +
            path("M 18 -9 L 36 0 L 18 9 Z", "#ffe0c8") + path("M 30 -3 L 36 0 L 30 3 Z", O, width=1.5) +
            "</g>")


def pencil_button():
    return put(PIC + OWN + "pencilButton.svg", 120, 120,
               circle(60, 64, 54, O, stroke="none") + circle(60, 60, 54, MINT) +
               shine(40, 34, 16, 8) + pencil_icon(60, 62, 1.25))


def pencil():
    # Pointing down to the left; the tip is 12 px in from the lower left corner.
    return put(PIC + OWN + "pencil.svg", 150, 150,
               '<g transform="translate(75 75) rotate(135) scale(2.05)">' +
               rect(-30, -8, 46, 16, SUN, rx=2) + rect(-18, -8, 4, 16, "#ffb347", stroke="none") +
               rect(-42, -8, 14, 16, PINK, rx=4) + rect(-31, -9, 5, 18, "#c6d7ea", width=1.5) +
               path("M 16 -8 L 34 0 L 16 8 Z", "#ffe0c8", width=2) +
               path("M 28 -3 L 34 0 L 28 3 Z", O, width=1.2) + "</g>")


def category_buttons():
    icons = [
        # frames
        rect(30, 32, 50, 46, WHITE, rx=4) + rect(38, 40, 34, 30, SKY, rx=2, width=2) +
        "".join(circle(x, y, 4, PINK, width=1.5) for (x, y) in [(30, 32), (80, 32), (30, 78), (80, 78)]),
        # stickers
        path(star_points(55, 56, 26), SUN),
        # bows
        path("M 55 55 Q 28 30 24 50 Q 22 72 55 55 Z", PINK) +
        path("M 55 55 Q 82 30 86 50 Q 88 72 55 55 Z", PINK) +
        path("M 52 58 L 40 84 M 58 58 L 70 84", "none", RED, 5) + circle(55, 55, 7, RED),
    ]
    fills = [SKY, SUN, PINK_LIGHT]
    out = []
    for i, (icon, fill) in enumerate(zip(icons, fills)):
        out.append(put(PIC + OWN + "category%d.svg" % (i + 1), 110, 110,
                       circle(55, 59, 50, O, stroke="none") + circle(55, 55, 50, fill) +
                       shine(36, 30, 14, 7) + icon))
    return out


def grid_panel():
    b = [rect(4, 4, 132, 462, "#3b2a4a", rx=24, stroke="none"),
         rect(2, 2, 132, 460, LILAC, rx=24)]
    for (x, y) in SLOTS:
        b.append(rect(x - 47, 470 - y - 47, 94, 94, "#e2d8ff", rx=16, width=2))
    return put(PIC + OWN + "gridPanel.svg", 140, 470, "".join(b))


def arrow(name, down):
    d = ("M 14 14 L 66 14 L 40 46 Z" if down else "M 14 46 L 66 46 L 40 14 Z")
    return put(PIC + OWN + "%s.svg" % name, 80, 60,
               rect(4, 4, 72, 52, O, rx=18, stroke="none") + rect(2, 2, 72, 52, SUN, rx=18) +
               path(d, WHITE))


def bubble(right):
    tail = "M 328 118 L 350 158 L 290 118 Z" if right else "M 52 118 L 30 158 L 90 118 Z"
    cut = "M 294 125 L 324 125" if right else "M 56 125 L 86 125"
    cx = 310 if right else 70
    return put(PIC + OWN + ("bubbleRight.svg" if right else "bubbleLeft.svg"), 380, 160,
               rect(12, 9, 360, 124, O, rx=30, stroke="none") + path(tail, WHITE) +
               rect(8, 5, 360, 124, WHITE, rx=30) +
               '<path d="%s" stroke="#ffffff" stroke-width="6"/>' % cut +
               circle(cx, 68, 52, PINK_LIGHT if not right else "#c8f4e6"))


def pop_text(name, lines, size=23):
    w, h = 236, 100
    top = (h - len(lines) * (size + 4)) / 2.0 + size
    body = "".join(label(w / 2, top + i * (size + 4), s, size) for i, s in enumerate(lines))
    return put(PIC + OWN + name + ".svg", w, h, body)


def mouths():
    out = []
    for girl, skin in (("Girl1", "#ffe0c8"), ("Girl2", "#b97a56")):
        out.append(put(PIC + OWN + "mouth%sClosed.svg" % girl, 52, 34,
                       '<ellipse cx="26" cy="17" rx="24" ry="15" fill="%s"/>' % skin +
                       path("M 14 14 Q 26 24 38 14", "none")))
        out.append(put(PIC + OWN + "mouth%sOpen.svg" % girl, 52, 34,
                       '<ellipse cx="26" cy="17" rx="24" ry="15" fill="%s"/>' % skin +
                       path("M 13 11 Q 26 9 39 11 Q 38 29 26 29 Q 14 29 13 11 Z", RED) +
                       '<path d="M 18 23 Q 26 17 34 23 Q 30 28 26 28 Q 22 28 18 23 Z" fill="#ff9bb5"/>'))
    return out


# ---------------------------------------------------------------- the card

def card():
    w, h = CARD[2], CARD[3]
    b = [rect(8, 10, w - 12, h - 12, O, rx=22, stroke="none"),
         rect(4, 4, w - 12, h - 12, WHITE, rx=22),
         rect(20, 20, w - 44, h - 44, "none", rx=14, stroke=PINK_LIGHT, width=3,
              extra='stroke-dasharray="10 8"')]
    # printed confetti in the free corner above the first line
    for (x, y, c) in [(70, 50, SUN), (110, 78, MINT), (160, 46, SKY), (210, 80, PINK),
                      (262, 52, LILAC), (318, 82, SUN), (372, 48, MINT)]:
        b.append(path(star_points(x, y, 9), c, width=2) if (x // 10) % 2 else circle(x, y, 6, c, width=2))
    return put(PIC + OWN + "card.svg", w, h, "".join(b))


def card_text():
    out = []
    for n, (_at, s, size, _text_width) in enumerate(LINES):
        colour = PINK if n == 0 else O
        body = _svg.text(10, LINE_HEIGHT / 2.0 + size * 0.36, s, size, fill=colour, anchor="start")
        out.append(put(PIC + "Invitation/CardText/%d.svg" % (n + 1), round(line_width(n)),
                       LINE_HEIGHT, body))
    return out


# Decorations: 9 of each kind. Each is drawn by one function from its number (0..8), and its
# thumbnail shows the same drawing on a tile.
PALETTE = [PINK, SKY, MINT, SUN, LILAC, CORAL, RED, "#7ec8ff", "#ff9fd2"]


def frame_design(i):
    """A frame around the card: a coloured band with a pattern, clear in the middle."""
    w, h = CARD[2] + 20, CARD[3] + 20
    c, c2 = PALETTE[i], PALETTE[(i + 4) % 9]
    b = ['<path d="M 22 2 H %g Q %g 2 %g 22 V %g Q %g %g %g %g H 22 Q 2 %g 2 %g V 22 Q 2 2 22 2 Z '
         'M 44 38 V %g H %g V 38 Z" fill="%s" fill-rule="evenodd" stroke="%s" stroke-width="3"/>'
         % (w - 22, w - 2, w - 2, h - 22, w - 2, h - 2, w - 22, h - 2, h - 2, h - 22,
            h - 38, w - 44, c, O)]
    shapes = []
    step = 46
    pts = ([(x, 20) for x in range(30, w - 20, step)] + [(x, h - 20) for x in range(30, w - 20, step)] +
           [(22, y) for y in range(66, h - 50, step)] + [(w - 22, y) for y in range(66, h - 50, step)])
    for k, (x, y) in enumerate(pts):
        kind = i % 3
        if kind == 0:
            shapes.append(path(heart(x, y, 8), c2, width=2))
        elif kind == 1:
            shapes.append(path(star_points(x, y, 10), c2, width=2))
        else:
            shapes.append(circle(x, y, 7 if k % 2 else 5, c2 if k % 2 else WHITE, width=2))
    b += shapes
    return w, h, "".join(b)


def sticker_design(i):
    s = 130
    c = PALETTE[i]
    kinds = [
        lambda: path(star_points(65, 68, 54), c) + shine(48, 44, 10, 5),
        lambda: path(heart(65, 62, 46), c) + shine(40, 42, 10, 5),
        lambda: flower(65, 65, 56, c),
        lambda: ('<ellipse cx="65" cy="52" rx="38" ry="46" fill="%s" stroke="%s" stroke-width="3"/>'
                 % (c, O) + shine(52, 34, 8, 14, 20) +
                 '<path d="M 65 98 Q 55 112 68 126" fill="none" stroke="%s" stroke-width="3"/>' % O +
                 path("M 58 96 L 72 96 L 68 104 L 62 104 Z", c, width=2.5)),
        lambda: (path("M 16 110 L 22 40 L 44 70 L 65 24 L 86 70 L 108 40 L 114 110 Z", c) +
                 "".join(circle(x, y, 6, WHITE, width=2) for (x, y) in [(22, 40), (65, 24), (108, 40)])),
        lambda: "".join('<path d="M %g 100 A %g %g 0 0 1 %g 100" fill="none" stroke="%s" stroke-width="12"/>'
                        % (65 - r, r, r, 65 + r, col)
                        for r, col in zip((50, 38, 26, 14), [RED, SUN, MINT, SKY]))
                + '<circle cx="20" cy="104" r="14" fill="#ffffff" stroke="%s" stroke-width="3"/>' % O
                + '<circle cx="110" cy="104" r="14" fill="#ffffff" stroke="%s" stroke-width="3"/>' % O,
        lambda: (path("M 65 64 Q 20 10 14 50 Q 10 86 65 64 Z", c) +
                 path("M 65 64 Q 110 10 116 50 Q 120 86 65 64 Z", c) +
                 path("M 65 66 Q 34 112 30 90 Q 30 72 65 66 Z", PALETTE[(i + 3) % 9]) +
                 path("M 65 66 Q 96 112 100 90 Q 100 72 65 66 Z", PALETTE[(i + 3) % 9]) +
                 rect(60, 40, 10, 56, O, rx=5, stroke="none")),
        lambda: (path("M 24 60 L 106 60 L 96 116 L 34 116 Z", c) +
                 path("M 18 62 Q 14 40 34 38 Q 36 16 65 16 Q 94 16 96 38 Q 116 40 112 62 Z", WHITE) +
                 circle(65, 14, 10, RED)),
        lambda: (rect(18, 50, 94, 66, c, rx=8) + rect(10, 36, 110, 20, PALETTE[(i + 4) % 9], rx=6) +
                 rect(58, 36, 14, 80, WHITE) +
                 path("M 65 36 Q 38 4 30 26 Q 28 38 65 36 Z", WHITE) +
                 path("M 65 36 Q 92 4 100 26 Q 102 38 65 36 Z", WHITE)),
    ]
    return s, s, kinds[i]()


def bow_design(i):
    w, h = 180, 110
    c = PALETTE[i]
    dark = PALETTE[(i + 3) % 9]
    b = [path("M 84 58 L 56 104 L 70 100 L 74 110 L 92 62 Z", dark),
         path("M 96 58 L 124 104 L 110 100 L 106 110 L 88 62 Z", dark),
         path("M 90 54 Q 40 0 16 30 Q 4 60 30 80 Q 60 90 90 54 Z", c),
         path("M 90 54 Q 140 0 164 30 Q 176 60 150 80 Q 120 90 90 54 Z", c)]
    if i % 3 == 1:
        b += [circle(x, y, 5, WHITE, width=1.5) for (x, y) in [(40, 40), (56, 62), (30, 60), (140, 40), (124, 62), (150, 60)]]
    elif i % 3 == 2:
        b += [path("M 30 36 Q 50 50 70 56 M 150 36 Q 130 50 110 56", "none", WHITE, 4)]
    b += [rect(76, 40, 28, 30, dark, rx=10), shine(38, 34, 12, 6)]
    return w, h, "".join(b)


DESIGNS = [frame_design, sticker_design, bow_design]


def frame_tile(i, t):
    """The frame's tile: a little card with the frame's band drawn thick, so it reads at
    thumbnail size."""
    c, c2 = PALETTE[i], PALETTE[(i + 4) % 9]
    x0, y0, w, h = 12, 20, t - 24, t - 40
    b = [rect(3, 5, t - 6, t - 6, O, rx=16, stroke="none"), rect(3, 3, t - 6, t - 6, CREAM, rx=16),
         rect(x0, y0, w, h, c, rx=6), rect(x0 + 11, y0 + 11, w - 22, h - 22, WHITE, rx=2, width=2)]
    for (x, y) in [(x0 + 6, y0 + 6), (x0 + w - 6, y0 + 6), (x0 + 6, y0 + h - 6), (x0 + w - 6, y0 + h - 6),
                   (x0 + w / 2.0, y0 + 5.5), (x0 + w / 2.0, y0 + h - 5.5)]:
        kind = i % 3
        if kind == 0:
            b.append(path(heart(x, y, 4.5), c2, width=1.5))
        elif kind == 1:
            b.append(path(star_points(x, y, 5.5), c2, width=1.5))
        else:
            b.append(circle(x, y, 3.5, c2, width=1.5))
    return "".join(b)


def decorations():
    out = []
    for cat, draw in enumerate(DESIGNS):
        folder = PIC + "Invitation/applyitem%d/" % (cat + 1)
        for i in range(9):
            w, h, body = draw(i)
            out.append(put(folder + "%d.svg" % (i + 1), w, h, body))
            t = 88
            scale = min((t - 18) / float(w), (t - 18) / float(h))
            tile = (rect(3, 5, t - 6, t - 6, O, rx=16, stroke="none") + rect(3, 3, t - 6, t - 6, CREAM, rx=16) +
                    '<g transform="translate(%g %g) scale(%g)">%s</g>'
                    % ((t - w * scale) / 2, (t - h * scale) / 2, scale, body))
            if cat == 0:
                tile = frame_tile(i, t)
            out.append(put(folder + "Small/%d.svg" % (i + 1), t, t, tile))
    return out


# ---------------------------------------------------------------- scene files

def node(name, kind="node", image=None, pos=(0, 0), **extra):
    n = {"name": name}
    if kind != "node":
        n["type"] = kind
    if image:
        n["image" if kind in ("sprite", "button") else "file"] = image
    n["pos"] = [round(pos[0], 2), round(pos[1], 2)]
    n.update(extra)
    return n


def track(name, prop, keys):
    out = []
    for k in keys:
        if out and out[-1]["frame"] == k[0]:
            continue  # a table that starts on frame 0 repeats its first key
        key = {"frame": k[0], "value": list(k[1]) if isinstance(k[1], tuple) else k[1]}
        if len(k) > 2:
            key["ease"] = k[2]
        out.append(key)
    return {"node": name, "property": prop, "keys": out}


def scene(root, animations=None, tracks=None):
    doc = {"format": "quillmoor-scene", "version": 1, "root": root}
    if animations is not None:
        doc["timeline"] = {"animations": animations, "tracks": tracks or []}
    return doc


def face(girl, mouth):
    return node("face", pos=(70 if girl == "Girl1" else 310, 64), scale=0.34, children=[
        node("head", "sprite", "Armatures/%s/head.png" % girl, (0, 83), z=0),
        node("eyeWhites", "sprite", "Armatures/%s/eyeWhites.png" % girl, (0, 95), z=1),
        node("lens", "sprite", "Armatures/%s/lens.png" % girl, (0, 95), z=2),
        node("eyeTop", "sprite", "Armatures/%s/eyeTop.png" % girl, (0, 95), z=3),
        node("mouth", "sprite", OWN + "mouth%sClosed.png" % girl, (0, 38.5), z=4),
        node("fringe", "sprite", "Armatures/%s/fringe.png" % girl, (0, 155), z=5),
    ])


def pop_up(n):
    girl = "Girl%d" % n
    right = n == 2
    root = node("PopUp%d" % n, size=[380, 160], children=[
        node("bubble", "sprite", OWN + ("bubbleRight.png" if right else "bubbleLeft.png"), (190, 80)),
        face(girl, None),
        node("text", "sprite", OWN + "textPop%d.png" % n, (128 if right else 252, 93), z=1),
    ])
    closed, opened = OWN + "mouth%sClosed.png" % girl, OWN + "mouth%sOpen.png" % girl
    tracks = [
        track("mouth", "image", [(0, opened), (7, closed), (15, opened), (22, closed), (60, closed)]),
        track("face", "rotation", [(0, 0), (15, 4, "inout"), (30, 0, "inout"), (60, 0)]),
    ]
    return scene(root, {"lipAni": [0, 30]}, tracks)


def main_scene():
    g1_out, g1_in = (-150, 40), (190, 40)
    g2_out, g2_in = (1110, 40), (770, 40)
    card_away, card_at = (480, -120), (480, 300)
    root = node("InvitationScence", size=[960, 640], children=[
        node("bg", "sprite", OWN + "room.png", (480, 320), z=0),
        node("girl1", "file", "Girl1.csb", g1_out, anchor=[0.5, 0], scale=GIRL_SCALE, z=3),
        node("girl2", "file", "Girl2.csb", g2_out, anchor=[0.5, 0], scale=GIRL_SCALE, z=3),
        node("PhoneButton", "sprite", OWN + "cardButton.png", card_away, z=4),
        node("girlpop1", "file", "invitationPopUp1.csb", (235, 372), anchor=[0.0789, 0], scale=0, z=8),
        node("girlpop2", "file", "invitationPopUp2.csb", (725, 372), anchor=[0.9211, 0], scale=0, z=8),
        node("Shoppingbg", "file", "InvitationShopping.csb", (0, 0), opacity=0, z=9),
        node("CardDeco", "file", "invitationCardDeco.csb", (0, 0), opacity=0, z=10),
    ])
    anims = {"girlComing": [0, 60], "ComingPop1": [60, 80], "OutPop1": [80, 100],
             "ComingPop2": [100, 120], "OutPop2": [120, 140],
             "CardButtonComeing": [260, 290], "CardButtonAni": [290, 320],
             "CardButtonOut": [330, 360]}
    tracks = [
        track("girl1", "position", [(0, g1_out), (60, g1_in, "out")]),
        track("girl2", "position", [(0, g2_out), (60, g2_in, "out")]),
        track("girlpop1", "scale", [(0, 0), (60, 0), (80, 1, "out"), (100, 0, "in")]),
        track("girlpop2", "scale", [(0, 0), (100, 0), (120, 1, "out"), (140, 0, "in")]),
        track("PhoneButton", "position", [(0, card_away), (260, card_away), (290, card_at, "out"),
                                          (330, card_at), (360, (480, 420), "in")]),
        track("PhoneButton", "scale", [(0, 1), (290, 1), (305, 1.1, "inout"), (320, 1, "inout"),
                                       (330, 1), (360, 0, "in")]),
    ]
    return scene(root, anims, tracks)


def shopping_scene():
    children = [node("bg", "sprite", OWN + "shop.png", (480, 320))]
    for i, (name, _draw) in enumerate(SHOP_THINGS):
        children.append(node("item%d" % (i + 1), "sprite", OWN + name + ".png", ITEMS[i]))
    x, y, w, h = TROLLEY_BOX
    children.append(node("troylee", "file", "InvitaionShoppingTrolle.csb", (x, y)))
    root = node("InvitationShopping", size=[960, 640], children=children)
    anims, tracks = {}, []
    for i in range(5):
        s = 40 * i
        anims["ItemAni%d" % (i + 1)] = [s, s + 40]
        tracks.append(track("item%d" % (i + 1), "scale", [
            (0, 1), (s, 1), (s + 6, 1.18, "out"), (s + 12, 0.96, "inout"), (s + 18, 1.1, "inout"),
            (s + 24, 1, "inout"), (200, 1)]))
        tracks.append(track("item%d" % (i + 1), "rotation", [
            (0, 0), (s, 0), (s + 6, -9, "inout"), (s + 12, 9, "inout"), (s + 18, -5, "inout"),
            (s + 24, 0, "inout"), (200, 0)]))
    return scene(root, anims, tracks)


def trolley_scene():
    x, y, w, h = TROLLEY_BOX
    # Two rows, so the full trolley shows every thing: the hat and the jar stand at the back
    # (z 1) and peek out between and above the balloons, cupcake and gift in front (z 2).
    inside = [((40, 114), 2), ((70, 142), 1), ((120, 110), 2), ((200, 114), 2), ((170, 142), 1)]
    cart = [node("back", "sprite", OWN + "trolleyBack.png", (128, 88), z=0)]
    for i, (name, _draw) in enumerate(SHOP_THINGS):
        at, z = inside[i]
        cart.append(node("in%d" % (i + 1), "sprite", OWN + name + ".png", at, scale=0.8,
                         visible=False, z=z))
    cart.append(node("front", "sprite", OWN + "trolleyFront.png", (156, 48), z=3))
    girl_at = (850 - x, 48 - y)
    root = node("InvitaionShoppingTrolle", size=[w, h], children=[
        node("girl", "file", "Girl1.csb", girl_at, anchor=[0.5, 0], scale=GIRL_SCALE, z=0),
        node("cart", pos=(120, 0), children=[
            node("cartBody", pos=(-120, 0), children=cart)], z=1),
    ])
    anims, tracks = {}, []
    rot = [(0, 0)]
    for i in range(5):
        f = 40 * i + 10
        anims["Drop%d" % (i + 1)] = [f, f + 30]
        tracks.append(track("in%d" % (i + 1), "visible", [(0, False), (f, True)]))
        tracks.append(track("in%d" % (i + 1), "scale", [(0, 0.8), (f, 0.2), (f + 14, 0.95, "out"),
                                                        (f + 30, 0.8, "inout")]))
        rot += [(f, 0), (f + 8, -4, "out"), (f + 16, 3, "inout"), (f + 24, 0, "inout")]
    tracks.append(track("cart", "rotation", rot))
    return scene(root, anims, tracks)


def card_scene():
    gx, gy = GRID_AT
    btn_keys = []
    children = [
        node("bg", "sprite", OWN + "desk.png", (480, 320), z=0),
        node("card", "sprite", OWN + "card.png", (CARD[0], CARD[1]), z=1),
        node("applyitem1", "sprite", "Invitation/applyitem1/1.png", FRAME_AT, visible=False, z=2),
        node("applyitem2", "sprite", "Invitation/applyitem2/1.png", STICKER_AT, scale=STICKER_SCALE,
             visible=False, z=3),
        node("applyitem3", "sprite", "Invitation/applyitem3/1.png", BOW_AT, visible=False, z=3),
        node("gird", pos=(gx, gy), size=[140, 470], visible=False, z=4, children=[
            node("panel", "sprite", OWN + "gridPanel.png", (70, 235), z=0),
            node("girdbtn1", "sprite", OWN + "arrowDown.png", (70, 38), z=3),
            node("girdbtn2", "sprite", OWN + "arrowUp.png", (70, 432), z=3),
        ]),
        node("PencilButton", "sprite", OWN + "pencilButton.png", (1060, PENCIL_BUTTON_AT[1]), z=5),
    ]
    for c in range(3):
        children.append(node("btn%d" % (c + 1), "sprite", OWN + "category%d.png" % (c + 1),
                             CATEGORY_AT[c], scale=0, z=5))
    children.append(node("CardExplosion", "particle", "particles/dressExp.plist", (CARD[0], CARD[1]), z=8))
    root = node("invitationCardDeco", size=[960, 640], children=children)
    away, at = (1060, PENCIL_BUTTON_AT[1]), PENCIL_BUTTON_AT
    anims = {"PencilButtonComing": [0, 30], "PencilButtonAni": [30, 60],
             "PencilButtonOut": [80, 110], "CardDecoButtonCome": [120, 160],
             "CardButtonAni": [170, 230]}
    tracks = [
        track("PencilButton", "position", [(0, away), (30, at, "out"), (80, at), (110, away, "in")]),
        track("PencilButton", "scale", [(0, 1), (30, 1), (45, 1.12, "inout"), (60, 1, "inout"), (230, 1)]),
    ]
    for c in range(3):
        s = 120 + 8 * c
        p = 170 + 10 * c
        btn_keys = [(0, 0), (s, 0), (s + 16, 1.15, "out"), (s + 24, 1, "inout"),
                    (p, 1), (p + 12, 1.1, "inout"), (p + 24, 1, "inout"), (230, 1)]
        tracks.append(track("btn%d" % (c + 1), "scale", btn_keys))
    return scene(root, anims, tracks)


def pencil_scene():
    # Frame 1 is the first stroke; each line is written in its bar's time, at 60 frames a second.
    frames = []   # (frame, (x, y))
    f = 1
    starts = [0, 1.6666, 4.3333, 6.6666]
    lengths = [1, 2, 2, 1]
    for n, ((cx, cy), _s, _size, text_width) in enumerate(LINES):
        # The tip follows the bar's edge across the letters, then rests at the line's end while
        # the bar crosses the clear rest of its picture.
        width = line_width(n)
        x0, x1 = LINE_LEFT + 8, LINE_LEFT + 10 + text_width
        y = cy - 6
        f0 = 1 + int(round(starts[n] * 60))
        f1 = 1 + int(round((starts[n] + lengths[n]) * 60))
        fe = f0 + int(round((f1 - f0) * (x1 - LINE_LEFT) / width))
        steps = max(2, (fe - f0) // 6)
        for k in range(steps + 1):
            t = k / float(steps)
            wiggle = 0 if k in (0, steps) else (6 if k % 2 else -6)
            frames.append((f0 + int(round(t * (fe - f0))), (x0 + t * (x1 - x0), y + wiggle)))
        frames.append((f1, (x1, y)))
        f = f1
    end = frames[-1][1]
    keys = [(0, frames[0][1])] + frames + [(f + 18, (end[0] + 60, end[1] + 80), "out")]
    # drop duplicates of frame numbers (first wins)
    seen, pos_keys = set(), []
    for k in keys:
        if k[0] in seen:
            continue
        seen.add(k[0])
        pos_keys.append((k[0], (round(k[1][0], 2), round(k[1][1], 2))) + tuple(k[2:]))
    last = pos_keys[-1][0]
    root = node("InviationPencil", size=[960, 640], children=[
        node("pencil", "sprite", OWN + "pencil.png", pos_keys[0][1], anchor=[0.08, 0.08], opacity=0),
    ])
    tracks = [
        track("pencil", "position", pos_keys),
        track("pencil", "opacity", [(0, 0), (1, 255), (f, 255), (last, 0)]),
    ]
    return scene(root, {"PencilAni": [1, last]}, tracks)


def main(argv):
    args = _svg.parse_args(argv)
    pictures = ([room(), shop(), desk(), envelope_button(), pencil_button(), pencil(), grid_panel(),
                 arrow("arrowDown", True), arrow("arrowUp", False), bubble(False), bubble(True),
                 pop_text("textPop1", ["Let's throw a", "party for", "our new shop!"]),
                 pop_text("textPop2", ["Yay! Let's go", "shopping!"]),
                 trolley_back(), trolley_front(), card()]
                + shop_items() + category_buttons() + mouths() + card_text() + decorations())
    for rel, content in pictures:
        _svg.write(args.out, rel, content)
    scenes = {"InvitationScence": main_scene(), "invitationPopUp1": pop_up(1),
              "invitationPopUp2": pop_up(2), "InvitationShopping": shopping_scene(),
              "InvitaionShoppingTrolle": trolley_scene(), "invitationCardDeco": card_scene(),
              "InviationPencil": pencil_scene()}
    for name, doc in scenes.items():
        _svg.write_json(args.out, "scenes/level3/%s.csb.json" % name, doc)


if __name__ == "__main__":
    main(sys.argv[1:])
