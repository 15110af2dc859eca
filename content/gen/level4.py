"""Level 4, the spa: its pictures (pictures/level4/spa/*.svg, named "spa/....png") and its scene
files (scenes/level4/*.csb.json): "InagurationSpa.csb" (the main scene), "InShower.csb",
"InagurationPop1.csb", "InHandMaks.csb", "InagDrop.csb" and "InagEarBg.csb".

Layout and rest frames: content/scenes/level4/README.md. Pictures are drawn in SVG space
(y down); scene positions are design space (y up), so a picture's point (x, y) lies at
(x, 640 - y) on screen when the picture fills the design area.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402
from _svg import CREAM, LILAC, MINT, OUTLINE, PINK, PINK_LIGHT, SKY, SUN  # noqa: E402

O = 'stroke="%s" stroke-width="3" stroke-linejoin="round" stroke-linecap="round"' % OUTLINE
WAX = "#f2b544"
WAX_LIGHT = "#ffd98a"
WATER = "#bfe9ff"
SKIN1 = "#ffe0c8"      # girl 1's skin (her hand and ear in the close-ups)
SKIN1_SHADE = "#eab394"
GERM = "#8cd65a"
WOOD = "#e8b27c"

# Where things stand (design space).
# The girl being pampered: her feet and scale. Her shoes stand on the floor inside the screen;
# the scale keeps her face where the tools work (FACE), 380 points above her feet at scale 1.
CHAIR_FEET = (290, 5)
CHAIR_SCALE = 0.86
FACE = (290, 332)                # her face there ("dummy")
LOUNGE_FEET = (790, 40)          # the girl waiting, scale 0.7
SHELF = [(129.06, 548.98), (95, 410), (66.04, 272.29), (120, 140)]   # items 1-4, then 5-8
BRUSH_HOME = (293.68, 192.78)
MASKS = [(262, 352), (396, 338)]   # the wax masks on the hand close-up
STRIP_AT = (330, 346)
TWEEZERS_AT = (283.3, 419)       # the tip touches girl 2's left eyebrow
MACHINE_AT = (640, 330)


def pic(out, name, w, h, body):
    _svg.write(out, "pictures/level4/spa/%s.svg" % name, _svg.svg(w, h, body))


def img(name):
    return "spa/%s.png" % name


# ---------------------------------------------------------------- pictures

def sparkle(x, y, r, fill="#ffffff"):
    return ('<path d="M %g %g Q %g %g %g %g Q %g %g %g %g Q %g %g %g %g Q %g %g %g %g Z" fill="%s"/>'
            % (x, y - r, x, y, x + r, y, x, y, x, y + r, x, y, x - r, y, x, y, x, y - r, fill))


def background():
    tiles = []
    for i in range(0, 961, 80):
        tiles.append('<path d="M %d 530 L %d 640" stroke="#5fc7a8" stroke-width="2"/>' % (i, i - 40))
    for y in (565, 600):
        tiles.append('<path d="M 0 %d L 960 %d" stroke="#5fc7a8" stroke-width="2"/>' % (y, y))
    plant = lambda x: (  # noqa: E731
        '<path d="M {x} 470 q -40 -60 -10 -110 q 10 50 10 110 z M {x} 470 q 40 -70 10 -120 q -12 50 -10 120 z '
        'M {x} 470 q -70 -30 -70 -70 q 50 10 70 70 z M {x} 470 q 70 -30 72 -66 q -52 8 -72 66 z" fill="{m}" {o}/>'
        '<path d="M {a} 466 L {b} 466 L {c} 536 L {d} 536 Z" fill="{p}" {o}/>').format(
        x=x, a=x - 34, b=x + 34, c=x + 26, d=x - 26, m=MINT, p=PINK, o=O)
    body = """
<rect width="960" height="640" fill="{cream}"/>
<rect y="380" width="960" height="150" fill="{pl}"/>
<path d="M 0 380 L 960 380" stroke="{o}" stroke-width="3"/>
<rect y="530" width="960" height="110" fill="{mint}"/>
{tiles}
<path d="M 0 530 L 960 530" stroke="{o}" stroke-width="3"/>
<g>
  <rect x="420" y="60" width="230" height="190" rx="24" fill="{sky}" {O}/>
  <circle cx="600" cy="110" r="26" fill="{sun}"/>
  <path d="M 420 200 q 50 -40 100 0 q 50 -40 130 -10 L 650 226 Q 650 250 626 250 L 444 250 Q 420 250 420 226 Z" fill="#ffffff"/>
  <path d="M 535 60 L 535 250 M 420 155 L 650 155" stroke="{o}" stroke-width="6"/>
  <rect x="420" y="60" width="230" height="190" rx="24" fill="none" {O}/>
</g>
<g>
  <path d="M 290 14 L 630 14 L 616 40 L 630 66 L 290 66 L 304 40 Z" fill="{pink}" {O}/>
  {title}
</g>
<g>
  <rect x="-20" y="40" width="214" height="560" rx="18" fill="{lilac}" {O}/>
  <rect x="-8" y="52" width="190" height="536" rx="12" fill="#cdbcff"/>
  {pads}
</g>
<g>
  <path d="M 150 250 Q 150 200 200 196 L 380 196 Q 430 200 430 250 L 430 600 L 150 600 Z" fill="{pink}" {O}/>
  <path d="M 176 256 Q 180 222 212 222 L 368 222 Q 400 222 404 256 L 404 600 L 176 600 Z" fill="#ff9ccb"/>
  <rect x="176" y="470" width="228" height="60" rx="26" fill="{pink}" {O}/>
</g>
<g>
  <rect x="660" y="420" width="260" height="110" rx="40" fill="{sky}" {O}/>
  <rect x="680" y="330" width="220" height="120" rx="40" fill="#b9e4ff" {O}/>
  <path d="M 690 530 L 680 600 M 890 530 L 900 600" {O}/>
</g>
{plant}
<g>
  <rect x="706" y="132" width="150" height="100" rx="14" fill="{cream}" stroke="{lilac}" stroke-width="10"/>
  <rect x="706" y="132" width="150" height="100" rx="14" fill="none" {O}/>
  <path d="M 781 212 q -34 -8 -40 -40 q 26 2 40 40 z M 781 212 q 34 -8 40 -40 q -26 2 -40 40 z M 781 212 q -16 -30 0 -60 q 16 30 0 60 z" fill="{pink}" {O}/>
  <path d="M 740 214 L 822 214" stroke="{mint}" stroke-width="6" stroke-linecap="round"/>
</g>
<g>
  <ellipse cx="556" cy="508" rx="86" ry="18" fill="{wood}" {O}/>
  <path d="M 520 524 L 514 600 M 592 524 L 598 600" stroke="{o}" stroke-width="6" stroke-linecap="round"/>
  <rect x="500" y="466" width="46" height="40" rx="8" fill="#ffffff" {O}/>
  <path d="M 523 466 q -6 -14 0 -24 q 6 10 0 24 z" fill="{sun}" {O}/>
  <rect x="560" y="478" width="60" height="14" rx="7" fill="{pl}" {O}/>
  <rect x="566" y="464" width="48" height="14" rx="7" fill="{sky}" {O}/>
</g>
{sparkles}
""".format(wood=WOOD, cream=CREAM, pl=PINK_LIGHT, o=OUTLINE, mint=MINT, tiles="\n".join(tiles), sky=SKY, sun=SUN,
           O=O, pink=PINK, lilac=LILAC,
           title=_svg.text(460, 51, "Our Spa is Open!", 30),
           pads="\n".join('<ellipse cx="%g" cy="%g" rx="58" ry="16" fill="%s" %s/>'
                          % (x, 640 - y + 40, CREAM, O) for x, y in SHELF),
           plant=plant(944), sparkles=sparkle(262, 40, 12, SUN) + sparkle(658, 40, 12, SUN))
    return body


def items(out):
    # 1: face-mask jar, open, green cream
    pic(out, "item1", 100, 96, """
<path d="M 18 44 L 82 44 L 76 88 Q 75 92 70 92 L 30 92 Q 25 92 24 88 Z" fill="{pink}" {O}/>
<path d="M 24 62 L 76 62" stroke="#ffffff" stroke-width="6" opacity="0.6"/>
<ellipse cx="50" cy="44" rx="34" ry="10" fill="#9be3b8" {O}/>
<path d="M 34 42 q 16 -22 32 0" fill="#9be3b8" {O}/>
<ellipse cx="50" cy="14" rx="30" ry="8" fill="{pl}" {O} transform="rotate(-18 50 14)"/>
{sp}""".format(pink=PINK, pl=PINK_LIGHT, O=O, sp=sparkle(80, 24, 8, SUN)))
    # 2: shower head on its hose
    pic(out, "item2", 100, 100, """
<path d="M 70 92 Q 92 60 70 40" fill="none" stroke="{o}" stroke-width="11" stroke-linecap="round"/>
<path d="M 70 92 Q 92 60 70 40" fill="none" stroke="#d8dde8" stroke-width="6" stroke-linecap="round"/>
<path d="M 76 44 L 44 20 L 22 54 Z" fill="{sky}" {O}/>
<ellipse cx="33" cy="37" rx="10" ry="22" fill="#d3eeff" {O} transform="rotate(34 33 37)"/>
<path d="M 14 62 l -8 10 M 24 70 l -6 12 M 36 72 l -4 12" stroke="#5fb8f0" stroke-width="4" stroke-linecap="round"/>
""".format(o=OUTLINE, sky=SKY, O=O))
    # 3: towel, rolled
    pic(out, "item3", 104, 90, """
<rect x="8" y="26" width="88" height="56" rx="14" fill="{pink}" {O}/>
<path d="M 8 46 L 96 46 M 8 62 L 96 62" stroke="#ffffff" stroke-width="5" opacity="0.7"/>
<circle cx="30" cy="26" r="20" fill="{pl}" {O}/>
<circle cx="30" cy="26" r="9" fill="{pink}" {O}/>
""".format(pink=PINK, pl=PINK_LIGHT, O=O))
    # 4: tweezers
    pic(out, "item4", 96, 96, """
<path d="M 80 12 L 20 80 L 26 84 L 86 18 Z" fill="#d8dde8" {O}/>
<path d="M 80 12 L 32 88 L 38 90 L 88 20 Z" fill="{lilac}" {O}/>
<circle cx="84" cy="15" r="8" fill="{lilac}" {O}/>
{sp}""".format(lilac=LILAC, O=O, sp=sparkle(28, 30, 9, SUN)))
    # 5: wax pot
    pic(out, "item5", 100, 96, """
<path d="M 14 40 L 86 40 L 80 86 Q 79 92 72 92 L 28 92 Q 21 92 20 86 Z" fill="{sky}" {O}/>
<ellipse cx="50" cy="40" rx="36" ry="11" fill="{wax}" {O}/>
<path d="M 30 38 q 4 18 10 2 q 6 20 14 2" fill="{wax}" {O}/>
<path d="M 60 8 L 42 40" stroke="{wood}" stroke-width="9" stroke-linecap="round"/>
<path d="M 60 8 L 42 40" fill="none" {O}/>
<path d="M 26 60 L 74 60" stroke="#ffffff" stroke-width="6" opacity="0.6"/>
""".format(sky=SKY, wax=WAX, wood=WOOD, O=O))
    # 6: wax strip
    pic(out, "item6", 100, 80, """
<rect x="10" y="22" width="80" height="38" rx="8" fill="#ffffff" {O} transform="rotate(-12 50 40)"/>
<rect x="20" y="30" width="50" height="22" rx="6" fill="{wl}" transform="rotate(-12 50 40)"/>
<path d="M 72 26 L 86 22" stroke="{pink}" stroke-width="6" stroke-linecap="round" transform="rotate(-12 50 40)"/>
""".format(wl=WAX_LIGHT, pink=PINK, O=O))
    # 7: dropper bottle
    pic(out, "item7", 90, 100, """
<rect x="22" y="44" width="46" height="50" rx="12" fill="{mint}" {O}/>
<rect x="32" y="28" width="26" height="18" rx="4" fill="#ffffff" {O}/>
<path d="M 36 28 Q 36 6 45 6 Q 54 6 54 28 Z" fill="{pink}" {O}/>
<path d="M 30 64 L 60 64" stroke="#ffffff" stroke-width="6" opacity="0.6"/>
<path d="M 45 72 C 41 78 39 81 39 84 A 6 6 0 0 0 51 84 C 51 81 49 78 45 72 Z" fill="{sky}" {O}/>
""".format(mint=MINT, pink=PINK, sky=SKY, O=O))
    # 8: ear machine, small
    pic(out, "item8", 100, 90, """
<rect x="30" y="22" width="62" height="46" rx="18" fill="{sun}" {O}/>
<path d="M 30 40 L 8 44 L 8 50 L 30 52 Z" fill="#ffffff" {O}/>
<circle cx="66" cy="45" r="10" fill="{sky}" {O}/>
<path d="M 44 68 L 40 84 L 80 84 L 76 68" fill="{lilac}" {O}/>
""".format(sun=SUN, sky=SKY, lilac=LILAC, O=O))


def tools(out):
    # The tweezers at work: tip at the bottom left.
    pic(out, "tweezers", 110, 150, """
<path d="M 96 10 L 12 136 L 20 140 L 104 18 Z" fill="#d8dde8" {O}/>
<path d="M 96 10 L 24 144 L 32 146 L 106 22 Z" fill="{lilac}" {O}/>
<circle cx="100" cy="14" r="10" fill="{lilac}" {O}/>
<path d="M 88 36 L 74 58" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.7"/>
""".format(lilac=LILAC, O=O))
    # The wax brush: bristles with warm wax at the bottom left.
    pic(out, "brush", 90, 140, """
<path d="M 80 8 L 40 80" stroke="{o}" stroke-width="17" stroke-linecap="round"/>
<path d="M 80 8 L 40 80" stroke="{wood}" stroke-width="11" stroke-linecap="round"/>
<path d="M 30 70 L 56 84 L 40 104 L 16 92 Z" fill="#d8dde8" {O}/>
<path d="M 16 92 L 40 104 Q 30 132 8 128 Q 2 112 16 92 Z" fill="{wax}" {O}/>
<path d="M 14 118 q 6 -6 10 4" fill="none" stroke="{wl}" stroke-width="4" stroke-linecap="round"/>
""".format(o=OUTLINE, wood=WOOD, wax=WAX, wl=WAX_LIGHT, O=O))
    # The hand close-up: a round-cornered frame with a towel, the hand lying on it, fingers left.
    pic(out, "handPanel", 384, 276, """
<rect x="6" y="6" width="372" height="264" rx="36" fill="{cream}" stroke="{pink}" stroke-width="10"/>
<rect x="6" y="6" width="372" height="264" rx="36" fill="none" {O}/>
<rect x="30" y="150" width="324" height="90" rx="24" fill="{sky}" {O}/>
<path d="M 40 176 L 344 176 M 40 214 L 344 214" stroke="#ffffff" stroke-width="5" opacity="0.7"/>
""".format(cream=CREAM, pink=PINK, sky=SKY, O=O))
    pic(out, "hand", 340, 150, """
<path d="M 40 52 Q 20 50 18 62 Q 18 72 40 74 L 96 80 L 96 54 Z" fill="{s}" {O}/>
<path d="M 50 78 Q 22 80 22 92 Q 24 104 52 100 L 100 96 L 98 76 Z" fill="{s}" {O}/>
<path d="M 58 100 Q 34 106 38 116 Q 42 126 64 118 L 104 108 L 100 94 Z" fill="{s}" {O}/>
<path d="M 70 30 Q 52 22 46 32 Q 44 42 66 48 L 100 56 L 102 36 Z" fill="{s}" {O}/>
<path d="M 150 26 Q 120 0 96 18 Q 84 30 94 40 L 120 56 Z" fill="{s}" {O}/>
<path d="M 92 40 Q 90 22 130 22 L 336 30 L 336 112 L 150 120 Q 96 122 92 96 Z" fill="{s}" {O}/>
<path d="M 120 52 q 10 -6 20 0 M 118 80 q 10 -6 20 0" fill="none" stroke="{sh}" stroke-width="3" stroke-linecap="round"/>
<path d="M 336 30 L 336 112" stroke="{pl}" stroke-width="14"/>
{nails}
""".format(s=SKIN1, sh=SKIN1_SHADE, pl=PINK_LIGHT, O=O, nails="\n".join(
        '<ellipse cx="%g" cy="%g" rx="7" ry="5" fill="%s" stroke="%s" stroke-width="2"/>' % (x, y, PINK, OUTLINE)
        for x, y in ((28, 62), (32, 91), (47, 114), (55, 35), (98, 25)))))
    # Where the wax goes, until the strip takes it off.
    pic(out, "waxGuide", 100, 70, '<ellipse cx="50" cy="35" rx="44" ry="30" fill="none" stroke="%s" '
        'stroke-width="4" stroke-dasharray="9 7"/>' % WAX)
    pic(out, "waxMask", 100, 70, """
<path d="M 14 30 Q 10 8 40 8 Q 62 2 80 12 Q 96 22 90 42 Q 86 64 56 62 Q 36 68 20 56 Q 6 46 14 30 Z" fill="{wax}" {O}/>
<path d="M 30 22 q 12 -8 26 -4" fill="none" stroke="{wl}" stroke-width="6" stroke-linecap="round"/>
""".format(wax=WAX, wl=WAX_LIGHT, O=O))
    pic(out, "strip", 260, 84, """
<rect x="6" y="10" width="248" height="64" rx="12" fill="#ffffff" {O}/>
<rect x="26" y="22" width="180" height="40" rx="10" fill="{wl}" opacity="0.8"/>
<path d="M 220 24 L 220 60" stroke="{pink}" stroke-width="10" stroke-linecap="round"/>
""".format(wl=WAX_LIGHT, pink=PINK, O=O))
    pic(out, "shine", 300, 120, sparkle(40, 60, 22, SUN) + sparkle(150, 30, 16, "#ffffff")
        + sparkle(250, 70, 24, SUN) + sparkle(110, 96, 12, "#ffffff"))
    # Shower head and the water falling from it.
    pic(out, "showerHead", 170, 96, """
<path d="M 150 10 Q 168 10 166 30 L 120 36" fill="none" stroke="{o}" stroke-width="11" stroke-linecap="round"/>
<path d="M 150 10 Q 168 10 166 30 L 120 36" fill="none" stroke="#d8dde8" stroke-width="6" stroke-linecap="round"/>
<path d="M 124 26 L 124 50 L 30 80 Q 20 60 44 40 Z" fill="{sky}" {O}/>
<ellipse cx="78" cy="68" rx="62" ry="14" fill="#d3eeff" {O} transform="rotate(-12 78 68)"/>
""".format(o=OUTLINE, sky=SKY, O=O))
    for n, shift in ((1, 0), (2, 18)):
        lines = []
        for i, x in enumerate(range(30, 231, 28)):
            y0 = 10 + (shift + i * 13) % 36
            lines.append('<path d="M %d %d L %d %d" stroke="#5fb8f0" stroke-width="6" stroke-linecap="round" '
                         'stroke-dasharray="34 22"/>' % (x, y0, x - 10, 300))
        pic(out, "water%d" % n, 240, 310, '<path d="M 40 0 L 200 0 L 236 310 L 4 310 Z" fill="%s" opacity="0.45"/>\n%s'
            % (WATER, "\n".join(lines)))
    # The dropper and its drop.
    pic(out, "dropper", 56, 140, """
<path d="M 16 40 Q 16 6 28 6 Q 40 6 40 40 Z" fill="{pink}" {O}/>
<rect x="10" y="38" width="36" height="12" rx="4" fill="#ffffff" {O}/>
<path d="M 18 50 L 38 50 L 32 120 L 28 134 L 24 120 Z" fill="#e6f6ff" {O}/>
<path d="M 21 80 L 35 80 L 32 118 L 24 118 Z" fill="{mint}"/>
""".format(pink=PINK, mint=MINT, O=O))
    pic(out, "drop", 28, 38, """
<path d="M 14 4 C 8 14 4 20 4 26 A 10 10 0 0 0 24 26 C 24 20 20 14 14 4 Z" fill="{mint}" {O}/>
<circle cx="10" cy="25" r="2.5" fill="#ffffff"/>
""".format(mint=MINT, O=O))
    # The ear close-up: a soft veil over the spa, a round window with girl 1's ear.
    pic(out, "earBg", 960, 640, """
<rect width="960" height="640" fill="{lilac}" opacity="0.85"/>
<circle cx="470" cy="320" r="282" fill="#3b2a4a"/>
<circle cx="466" cy="314" r="280" fill="{cream}" {O}/>
<circle cx="466" cy="314" r="256" fill="none" stroke="{pl}" stroke-width="12"/>
{sp}""".format(lilac=LILAC, cream=CREAM, pl=PINK_LIGHT, O=O,
               sp=sparkle(130, 110, 20, SUN) + sparkle(820, 520, 24, SUN) + sparkle(840, 120, 16, "#ffffff")))
    pic(out, "ear", 280, 400, """
<path d="M 160 390 Q 60 400 50 300 Q 40 230 60 150 Q 80 30 170 22 Q 260 18 266 120 Q 270 200 214 240 Q 180 262 190 320 Q 196 380 160 390 Z" fill="{s}" {O}/>
<path d="M 96 160 Q 110 70 176 70 Q 226 72 226 130 Q 224 180 184 200 Q 156 214 160 260" fill="none" stroke="{sh}" stroke-width="14" stroke-linecap="round"/>
<ellipse cx="140" cy="208" rx="26" ry="34" fill="#c98a6a" {O}/>
<ellipse cx="136" cy="206" rx="14" ry="20" fill="#7a4a3a"/>
""".format(s=SKIN1, sh=SKIN1_SHADE, O=O))
    pic(out, "germ", 56, 56, """
<path d="M 28 4 l 4 8 l 9 -3 l -1 10 l 10 2 l -6 8 l 8 6 l -10 4 l 3 10 l -10 -2 l -3 10 l -6 -8 l -8 6 l -1 -10 l -10 0 l 5 -9 l -9 -6 l 10 -4 l -3 -10 l 10 2 Z" fill="{g}" {O}/>
<circle cx="22" cy="26" r="4" fill="#ffffff" stroke="{o}" stroke-width="2"/>
<circle cx="34" cy="26" r="4" fill="#ffffff" stroke="{o}" stroke-width="2"/>
<circle cx="22" cy="27" r="1.8" fill="{o}"/><circle cx="34" cy="27" r="1.8" fill="{o}"/>
<path d="M 23 36 q 5 3 10 0" fill="none" stroke="{o}" stroke-width="2" stroke-linecap="round"/>
""".format(g=GERM, o=OUTLINE, O=O))
    pic(out, "machine", 250, 170, """
<rect x="70" y="30" width="170" height="110" rx="40" fill="{sun}" {O}/>
<path d="M 70 70 L 14 78 Q 6 85 14 92 L 70 100 Z" fill="#ffffff" {O}/>
<circle cx="176" cy="84" r="28" fill="{sky}" {O}/>
<circle cx="176" cy="84" r="16" fill="#ffffff" {O}/>
<path d="M 176 60 L 176 52 M 200 84 L 208 84 M 193 67 L 199 61 M 193 101 L 199 107" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>
<path d="M 12 80 l -9 -7 M 10 85 l -9 0 M 12 90 l -9 7" stroke="{lilac}" stroke-width="4" stroke-linecap="round"/>
<rect x="100" y="52" width="34" height="14" rx="7" fill="{pink}" {O}/>
<path d="M 110 140 L 100 164 L 210 164 L 200 140" fill="{lilac}" {O}/>
""".format(sun=SUN, sky=SKY, pink=PINK, lilac=LILAC, O=O))
    pic(out, "light", 230, 140, """
<path d="M 230 56 L 230 84 L 10 136 Q 0 70 10 4 Z" fill="{sun}" opacity="0.55"/>
<path d="M 230 64 L 230 76 L 40 104 Q 34 70 40 36 Z" fill="#ffffff" opacity="0.6"/>
""".format(sun=SUN))
    # The talk pop-up: bubble, girl 1's mouth, the line.
    pic(out, "bubble", 420, 170, """
<rect x="12" y="9" width="400" height="134" rx="32" fill="{o}"/>
<path d="M 52 128 L 30 166 L 90 128 Z" fill="#ffffff" {O}/>
<rect x="8" y="5" width="400" height="134" rx="32" fill="#ffffff" {O}/>
<path d="M 56 135 L 86 135" stroke="#ffffff" stroke-width="6"/>
<circle cx="76" cy="72" r="56" fill="{pl}" {O}/>
""".format(o=OUTLINE, pl=PINK_LIGHT, O=O))
    pic(out, "textPop", 264, 110, "\n".join([
        _svg.text(132, 34, "Hooray! Our", 25),
        _svg.text(132, 64, "spa is open!", 25),
        _svg.text(132, 96, "Let's pamper!", 25, fill="#d6408a")]))
    pic(out, "mouthClosed", 52, 34, '<ellipse cx="26" cy="17" rx="24" ry="15" fill="%s"/>'
        '<path d="M 14 14 Q 26 24 38 14" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
        % (SKIN1, OUTLINE))
    pic(out, "mouthOpen", 52, 34, '<ellipse cx="26" cy="17" rx="24" ry="15" fill="%s"/>'
        '<path d="M 13 11 Q 26 9 39 11 Q 38 29 26 29 Q 14 29 13 11 Z" fill="#e0546e" %s/>'
        '<path d="M 18 23 Q 26 17 34 23 Q 30 28 26 28 Q 22 28 18 23 Z" fill="#ff9bb5"/>' % (SKIN1, O))


# ---------------------------------------------------------------- scene files

def sprite(name, image, pos, z=0, **kw):
    n = {"name": name, "type": "sprite", "image": img(image) if "/" not in image else image,
         "pos": [round(pos[0], 3), round(pos[1], 3)], "z": z}
    n.update(kw)
    return n


def keys(*pairs):
    out = []
    for p in pairs:
        v = p[1]
        if isinstance(v, tuple):
            v = [round(v[0], 3), round(v[1], 3)]
        k = {"frame": p[0], "value": v}
        if len(p) > 2:
            k["ease"] = p[2]
        out.append(k)
    return out


def track(node, prop, *pairs):
    return {"node": node, "property": prop, "keys": keys(*pairs)}


def scene(name, size, children, animations, tracks):
    return {"format": "quillmoor-scene", "version": 1,
            "root": {"name": name, "size": list(size), "children": children},
            "timeline": {"animations": animations, "tracks": tracks}}


def pulse(start, end, peak=1.15):
    mid = (start + end) // 2
    return [(start, 1), (mid, peak, "inout"), (end, 1, "inout")]


def main_scene():
    children = [
        sprite("bg", "bg", (480, 320)),
        {"name": "girl1", "type": "file", "file": "Girl1.csb", "pos": [1150, 40], "anchor": [0.5, 0],
         "scale": 0.7, "z": 3},
        {"name": "girl2", "type": "file", "file": "Girl2.csb", "pos": [1150, CHAIR_FEET[1]],
         "anchor": [0.5, 0], "scale": CHAIR_SCALE, "z": 4},
        {"name": "dummy", "pos": list(FACE), "size": [130, 130], "anchor": [0.5, 0.5]},
        {"name": "Shower", "type": "file", "file": "InShower.csb", "z": 5},
        {"name": "HandMask", "type": "file", "file": "InHandMaks.csb", "z": 6, "visible": False},
        {"name": "Droper", "type": "file", "file": "InagDrop.csb", "z": 6},
    ]
    for n in range(1, 9):
        children.append(sprite("WorkingItem%d" % n, "item%d" % n, SHELF[(n - 1) % 4], z=7, scale=0))
    children += [
        sprite("Tuzer", "tweezers", SHELF[3], z=8, scale=0),
        sprite("MaskBrush", "brush", BRUSH_HOME, z=8, scale=0),
        {"name": "popUp", "type": "file", "file": "InagurationPop1.csb", "pos": [480, 330],
         "anchor": [0.5, 0.5], "scale": 0, "z": 9},
        {"name": "EarBg", "type": "file", "file": "InagEarBg.csb", "z": 10, "visible": False,
         "opacity": 0},
    ]
    anims = {
        "PopupCome": [0, 24], "PopUpOut": [30, 50], "girlComing": [50, 140], "ThingComing": [140, 200],
        "workingAni1": [200, 240], "workingAni2": [250, 290], "workingAni3": [290, 330],
        "workingAni4": [330, 370], "TuzerWorking1": [370, 430], "TuzerAni1": [430, 460],
        "TuzerWorking2": [460, 560], "RemoveThing1": [560, 640], "SecondGirlComing": [640, 740],
        "NewThingComing": [740, 790], "BrushComing": [790, 830], "BrushAni": [830, 870],
        "RemoveBrush": [870, 950], "workingAni7": [950, 990], "workingAni8": [990, 1030],
        "workingAni5": [1040, 1080], "workingAni6": [1080, 1120],
    }
    tracks = [
        track("popUp", "scale", (0, 0), (24, 1, "out"), (30, 1), (50, 0, "in")),
        track("girl2", "position", (50, (1150, CHAIR_FEET[1])), (140, CHAIR_FEET, "out"),
              (560, CHAIR_FEET), (640, (560, 20), "inout"), (740, LOUNGE_FEET, "inout")),
        track("girl2", "scale", (560, CHAIR_SCALE), (640, 0.8, "inout"), (740, 0.7, "inout")),
        track("girl1", "position", (50, (1150, 40)), (140, LOUNGE_FEET, "out"), (640, LOUNGE_FEET),
              (740, CHAIR_FEET, "inout")),
        track("girl1", "scale", (640, 0.7), (740, CHAIR_SCALE, "inout")),
        # girl 1 steps in front of the chair when she takes it
        track("girl1", "z", (0, 3), (690, 5)),
        track("girl2", "z", (0, 4), (690, 3)),
    ]
    work = {1: (200, 240), 2: (250, 290), 3: (290, 330), 4: (330, 370),
            5: (1040, 1080), 6: (1080, 1120), 7: (950, 990), 8: (990, 1030)}
    for n in range(1, 5):
        come = 140 + (n - 1) * 10
        ks = [(0, 0), (come, 0), (come + 20, 1, "out")] + pulse(*work[n])
        if n == 4:
            ks += [(380, 0, "in")]           # the tweezers leave the shelf to work
        else:
            ks += [(560 + n * 5, 1), (580 + n * 5, 0, "in")]
        tracks.append(track("WorkingItem%d" % n, "scale", *ks))
    for n in range(5, 9):
        come = 740 + (n - 5) * 8
        tracks.append(track("WorkingItem%d" % n, "scale", (0, 0), (come, 0), (come + 22, 1, "out"),
                            *pulse(*work[n])))
    tip_up = (TWEEZERS_AT[0] + 6, TWEEZERS_AT[1] + 10)
    tracks += [
        track("Tuzer", "position", (370, SHELF[3]), (420, TWEEZERS_AT, "inout"), (430, TWEEZERS_AT),
              (445, (TWEEZERS_AT[0] + 5, TWEEZERS_AT[1] + 8), "inout"), (460, TWEEZERS_AT, "inout"),
              (475, tip_up, "out"), (490, TWEEZERS_AT, "in"), (505, tip_up, "out"), (520, TWEEZERS_AT, "in"),
              (535, (TWEEZERS_AT[0] + 40, TWEEZERS_AT[1] + 60), "out"), (560, SHELF[3], "in")),
        track("Tuzer", "scale", (0, 0), (370, 0), (390, 1, "out"), (535, 1), (560, 0, "in")),
        track("Tuzer", "rotation", (460, 0), (475, -10, "out"), (490, 0), (505, -10, "out"), (520, 0)),
        track("MaskBrush", "scale", (0, 0), (790, 0), (818, 1.12, "out"), (830, 1), (870, 1),
              (888, 0, "in")),
        track("MaskBrush", "rotation", (830, 0), (840, -10, "inout"), (850, 0, "inout"), (860, 10, "inout"),
              (870, 0, "inout")),
    ]
    return scene("InagurationSpa", (960, 640), children, anims, tracks)


def shower_scene():
    head_at = (300, 518)
    children = [
        sprite("water", "water1", (290, 366), z=0, visible=False),
        sprite("head", "showerHead", head_at, z=1, visible=False),
    ]
    water_images = [(f, img("water%d" % (1 + (f // 6) % 2))) for f in range(30, 211, 6)]
    tracks = [
        track("head", "visible", (0, False), (1, True), (238, False)),
        track("head", "position", (1, SHELF[1]), (30, head_at, "out"), (210, head_at), (238, SHELF[1], "in")),
        track("head", "scale", (1, 0.6), (30, 1, "out"), (210, 1), (238, 0.6, "in")),
        track("water", "visible", (0, False), (30, True), (212, False)),
        track("water", "opacity", (30, 0), (50, 255), (190, 255), (212, 0)),
        track("water", "image", (0, img("water1")), *water_images),
    ]
    return scene("InShower", (960, 640), children, {"AniShower": [0, 240]}, tracks)


def pop_scene():
    face = {"name": "face", "pos": [76, 70], "scale": 0.34, "children": [
        sprite("head", "Armatures/Girl1/head.png", (0, 83), z=0),
        sprite("eyeWhites", "Armatures/Girl1/eyeWhites.png", (0, 95), z=1),
        sprite("lens", "Armatures/Girl1/lens.png", (0, 95), z=2),
        sprite("eyeTop", "Armatures/Girl1/eyeTop.png", (0, 95), z=3),
        sprite("mouth", "mouthClosed", (0, 38.5), z=4),
        sprite("fringe", "Armatures/Girl1/fringe.png", (0, 155), z=5),
    ]}
    children = [sprite("bubble", "bubble", (210, 85)), face, sprite("text", "textPop", (278, 90), z=1)]
    tracks = [
        track("mouth", "image", (0, img("mouthOpen")), (7, img("mouthClosed")), (15, img("mouthOpen")),
              (22, img("mouthClosed")), (60, img("mouthClosed"))),
        track("face", "rotation", (0, 0), (15, 4, "inout"), (30, 0, "inout"), (60, 0)),
    ]
    return scene("InagurationPop1", (420, 170), children, {"lipAni": [0, 30]}, tracks)


def hand_scene():
    children = [
        sprite("panel", "handPanel", (330, 350), z=0),
        sprite("palm", "hand", (330, 340), z=1),
        sprite("guide1", "waxGuide", MASKS[0], z=2),
        sprite("guide2", "waxGuide", MASKS[1], z=2),
        sprite("Mask1", "waxMask", MASKS[0], z=3),
        sprite("Mask2", "waxMask", MASKS[1], z=3),
        sprite("strip", "strip", STRIP_AT, z=4, visible=False),
        sprite("shine", "shine", (330, 350), z=5, visible=False),
    ]
    lift = (STRIP_AT[0] + 10, STRIP_AT[1] + 14)
    tracks = [
        track("strip", "visible", (0, False), (1, True), (450, False)),
        track("strip", "position", (1, SHELF[1]), (40, STRIP_AT, "out"), (250, STRIP_AT), (330, STRIP_AT),
              (345, lift, "out"), (360, STRIP_AT, "in"), (375, lift, "out"), (390, STRIP_AT, "in"),
              (440, (640, 600), "in")),
        track("strip", "rotation", (1, -30), (40, 0, "out"), (260, 0), (275, -4, "inout"), (290, 0, "inout"),
              (305, -4, "inout"), (320, 0, "inout"), (390, 0), (440, 40, "in")),
        track("strip", "scale", (40, 1), (60, 0.94, "inout"), (80, 1, "inout"), (100, 0.94, "inout"),
              (120, 1, "inout"), (140, 0.94, "inout"), (160, 1, "inout")),
        track("strip", "opacity", (400, 255), (440, 0)),
        # the wax comes off with the strip
        track("Mask1", "visible", (0, True), (392, False)),
        track("Mask2", "visible", (0, True), (392, False)),
        track("guide1", "visible", (0, True), (392, False)),
        track("guide2", "visible", (0, True), (392, False)),
        track("shine", "visible", (0, False), (400, True), (700, False)),
        track("shine", "scale", (400, 0.4), (430, 1.1, "out"), (460, 1), (520, 1.1, "inout"), (580, 1, "inout"),
              (640, 1.1, "inout"), (700, 1, "inout")),
    ]
    anims = {"Stripworking1": [0, 250], "stripAni1": [260, 320], "Stripworking2": [330, 700]}
    return scene("InHandMaks", (960, 640), children, anims, tracks)


def drop_scene():
    above = (FACE[0] + 20, FACE[1] + 150)
    tip = (above[0], above[1] - 66)
    landing = [(FACE[0] - 24, FACE[1] + 14), (FACE[0] + 20, FACE[1] - 20), (FACE[0] + 36, FACE[1] + 22)]
    children = [sprite("dropper", "dropper", SHELF[2], z=1, visible=False)]
    tracks = [
        track("dropper", "visible", (0, False), (1, True), (178, False)),
        track("dropper", "position", (1, SHELF[2]), (30, above, "out"), (150, above), (178, SHELF[2], "in")),
        track("dropper", "rotation", (30, 0), (40, -8, "inout"), (140, -8), (150, 0)),
    ]
    for k, spot in enumerate(landing):
        name = "drop%d" % (k + 1)
        start = 45 + k * 30
        children.append(sprite(name, "drop", tip, z=0, visible=False))
        tracks += [
            track(name, "visible", (0, False), (start, True), (start + 34, False)),
            track(name, "position", (start, tip), (start + 22, spot, "in")),
            track(name, "scale", (start, 0.6), (start + 10, 1), (start + 22, 1), (start + 34, 0.2, "in")),
        ]
    return scene("InagDrop", (960, 640), children, {"DropperAni": [0, 180]}, tracks)


def ear_scene():
    germs = [(446, 350), (478, 292), (404, 262), (462, 398)]
    children = [sprite("bg", "earBg", (480, 320), z=0), sprite("ear", "ear", (420, 320), z=1)]
    tracks = []
    for k, at in enumerate(germs):
        name = "germ%d" % (k + 1)
        children.append(sprite(name, "germ", at, z=2))
        gone = 130 + k * 30
        tracks.append(track(name, "scale", (0, 1), (70, 1), *pulse(70 + (k % 2) * 5, 95 + (k % 2) * 5, 1.2)[1:],
                            (gone, 1), (gone + 20, 0, "in")))
        tracks.append(track(name, "rotation", (gone, 0), (gone + 20, 180, "in")))
    children += [
        sprite("light", "light", (MACHINE_AT[0] - 170, MACHINE_AT[1] + 4), z=3, visible=False),
        sprite("Machine", "machine", (1150, MACHINE_AT[1]), z=4),
        sprite("sparkles", "shine", (500, 340), z=5, visible=False),
    ]
    tracks += [
        track("Machine", "position", (0, (1150, MACHINE_AT[1])), (60, MACHINE_AT, "out")),
        track("Machine", "rotation", (70, 0), (77, -3, "inout"), (85, 3, "inout"), (92, -3, "inout"),
              (100, 0, "inout")),
        track("light", "visible", (0, False), (100, True), (270, False)),
        track("light", "opacity", (100, 120), (115, 255), (130, 170), (145, 255), (160, 170), (175, 255),
              (190, 170), (205, 255), (220, 170), (235, 255), (270, 120)),
        track("sparkles", "visible", (0, False), (250, True), (300, False)),
        track("sparkles", "scale", (250, 0.4), (270, 1.2, "out"), (300, 1)),
    ]
    anims = {"MachineComing": [0, 60], "MachineAni": [70, 100], "LightAni": [100, 300]}
    return scene("InagEarBg", (960, 640), children, anims, tracks)


def main(argv):
    args = _svg.parse_args(argv)
    out = args.out
    pic(out, "bg", 960, 640, background())
    items(out)
    tools(out)
    for name, doc in (("InagurationSpa", main_scene()), ("InShower", shower_scene()),
                      ("InagurationPop1", pop_scene()), ("InHandMaks", hand_scene()),
                      ("InagDrop", drop_scene()), ("InagEarBg", ear_scene())):
        _svg.write_json(out, "scenes/level4/%s.csb.json" % name, doc)


if __name__ == "__main__":
    main(sys.argv[1:])
