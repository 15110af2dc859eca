"""Tick-book checklist pages "TickBook/1.png" .. "10.png", the tick mark, and the level-up
numbers "starsPop/levelupNumebrs/1.png" .. "10.png".

The pages share one 300 x 360 layout (so a level can swap the book's picture): a spiral
notebook with the level's number and name, a big picture of the level's task and three
empty checklist boxes. Levels 5 and 6 show pages 6 and 5 (the make-up page is 6, the
dress-up page is 5), so each page carries the number of the level that shows it.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402
from _svg import OUTLINE as O, CREAM, PINK, PINK_LIGHT, LILAC, MINT, SUN, SKY  # noqa: E402

S = 'stroke="%s" stroke-width="3" stroke-linejoin="round"' % O

# page -> (level number shown, title, cover colour, icon)
ICONS = {
    "phone": """<rect x="-26" y="-44" width="52" height="88" rx="10" fill="{a}" {s}/>
<rect x="-18" y="-34" width="36" height="56" rx="4" fill="{l}" {s}/>
<circle cx="0" cy="33" r="5" fill="{c}" {s}/>
<path d="M -10 -20 L 10 -20 M -10 -8 L 6 -8 M -10 4 L 10 4" stroke="{o}" stroke-width="3" stroke-linecap="round"/>""",
    "building": """<rect x="-34" y="-30" width="68" height="72" rx="4" fill="{a}" {s}/>
<path d="M -42 -28 L 0 -56 L 42 -28 Z" fill="{l}" {s}/>
<rect x="-24" y="-18" width="16" height="14" rx="2" fill="{c}" {s}/><rect x="8" y="-18" width="16" height="14" rx="2" fill="{c}" {s}/>
<rect x="-24" y="6" width="16" height="14" rx="2" fill="{c}" {s}/><rect x="8" y="6" width="16" height="36" rx="3" fill="{l}" {s}/>""",
    "envelope": """<rect x="-44" y="-30" width="88" height="60" rx="6" fill="{c}" {s}/>
<path d="M -44 -26 L 0 6 L 44 -26" fill="none" {s}/>
<path d="M 0 -6 C -8 -16 -22 -10 -14 2 L 0 14 L 14 2 C 22 -10 8 -16 0 -6 Z" fill="{a}" {s}/>""",
    "spa": """<path d="M 0 -46 C -14 -24 -26 -8 -26 8 A 26 26 0 0 0 26 8 C 26 -8 14 -24 0 -46 Z" fill="{l}" {s}/>
<circle cx="-34" cy="30" r="12" fill="{c}" {s}/><circle cx="34" cy="-4" r="9" fill="{c}" {s}/><circle cx="38" cy="30" r="6" fill="{c}" {s}/>
<ellipse cx="-8" cy="0" rx="5" ry="9" fill="#ffffff" opacity="0.7"/>""",
    "dress": """<path d="M -16 -44 L 16 -44 L 22 -14 L 44 40 C 20 48 -20 48 -44 40 L -22 -14 Z" fill="{a}" {s}/>
<path d="M -22 -14 L 22 -14" stroke="{o}" stroke-width="3"/>
<rect x="-24" y="-18" width="48" height="9" rx="4" fill="{l}" {s}/>
<circle cx="-14" cy="16" r="4" fill="#ffffff"/><circle cx="10" cy="26" r="4" fill="#ffffff"/><circle cx="4" cy="6" r="4" fill="#ffffff"/>""",
    "lipstick": """<rect x="-20" y="0" width="40" height="42" rx="5" fill="{l}" {s}/>
<rect x="-14" y="-20" width="28" height="22" rx="3" fill="{c}" {s}/>
<path d="M -12 -20 L -12 -42 L 12 -52 L 12 -20 Z" fill="{a}" {s}/>
<path d="M -20 14 L 20 14" stroke="{o}" stroke-width="3"/>""",
    "scissors": """<circle cx="-18" cy="28" r="13" fill="{c}" stroke="{a}" stroke-width="9"/><circle cx="-18" cy="28" r="13" fill="none" {s}/>
<circle cx="18" cy="28" r="13" fill="{c}" stroke="{a}" stroke-width="9"/><circle cx="18" cy="28" r="13" fill="none" {s}/>
<path d="M -10 16 L 16 -44 L 20 -40 L 2 16 Z" fill="{l}" {s}/><path d="M 10 16 L -16 -44 L -20 -40 L -2 16 Z" fill="{l}" {s}/>
<circle cx="0" cy="4" r="4" fill="{o}"/>""",
    "shoe": """<path d="M -46 24 C -46 4 -40 -22 -30 -30 L -14 -30 C -10 -10 6 0 30 4 C 44 6 48 16 46 26 L -46 26 Z" fill="{a}" {s}/>
<path d="M -46 26 L 46 26 L 46 34 L -46 34 Z" fill="{l}" {s}/>
<path d="M -32 34 L -32 46 L -22 46 L -22 34" fill="{l}" {s}/>
<path d="M -8 -4 L 4 -12 M 2 2 L 14 -6" stroke="{o}" stroke-width="3" stroke-linecap="round"/>""",
    "broom": """<path d="M 26 -50 L -4 10" stroke="{o}" stroke-width="10" stroke-linecap="round"/><path d="M 26 -50 L -4 10" stroke="{l}" stroke-width="5" stroke-linecap="round"/>
<path d="M -14 4 L 8 14 L -2 48 C -18 46 -36 38 -44 28 Z" fill="{a}" {s}/>
<path d="M -16 18 L -30 36 M -8 22 L -18 44 M 0 24 L -6 46" stroke="{o}" stroke-width="2.5" stroke-linecap="round"/>""",
    "music": """<path d="M -22 30 L -22 -30 L 30 -42 L 30 20" fill="none" stroke="{o}" stroke-width="6" stroke-linejoin="round"/>
<path d="M -22 -20 L 30 -32" stroke="{o}" stroke-width="6"/>
<ellipse cx="-32" cy="32" rx="13" ry="10" fill="{a}" {s}/><ellipse cx="20" cy="22" rx="13" ry="10" fill="{a}" {s}/>
<path d="M 40 -52 l 4 8 l 9 1 l -7 6 l 2 9 l -8 -5 l -8 5 l 2 -9 l -7 -6 l 9 -1 z" fill="{c}" {s}/>""",
}

PAGES = {
    1: (1, "Plan it!", PINK, "phone"),
    2: (2, "Build it!", SKY, "building"),
    3: (3, "Invite!", LILAC, "envelope"),
    4: (4, "Spa Day", MINT, "spa"),
    5: (6, "Dress Up", PINK, "dress"),
    6: (5, "Make-Up", LILAC, "lipstick"),
    7: (7, "Design", SUN, "scissors"),
    8: (8, "Shoes", SKY, "shoe"),
    9: (9, "Clean Up", MINT, "broom"),
    10: (10, "Show Time", SUN, "music"),
}


def page(level, title, cover, icon):
    rings = "\n".join(
        '<rect x="14" y="%d" width="26" height="10" rx="5" fill="%s" %s/>' % (y, "#d9d4e0", S)
        for y in range(46, 330, 34))
    rows = "\n".join(
        '<rect x="62" y="%d" width="28" height="28" rx="6" fill="#ffffff" %s/>'
        '<rect x="104" y="%d" width="%d" height="10" rx="5" fill="%s"/>'
        % (y, S, y + 9, w, PINK_LIGHT) for y, w in ((232, 150), (268, 120), (304, 140)))
    art = ICONS[icon].format(a=cover, l=SUN if cover != SUN else PINK, c=CREAM, o=O, s=S)
    body = """
<rect x="12" y="14" width="284" height="342" rx="22" fill="{o}"/>
<rect x="10" y="8" width="284" height="342" rx="22" fill="{cover}" {s}/>
<rect x="30" y="18" width="254" height="322" rx="14" fill="{cream}" {s}/>
<path d="M 50 218 L 270 218" stroke="{cover}" stroke-width="3" stroke-linecap="round" opacity="0.6"/>
{rings}
<circle cx="82" cy="62" r="26" fill="{sun}" {s}/>
{num}
{title}
<circle cx="168" cy="152" r="56" fill="{cover}" opacity="0.25"/>
<g transform="translate(168 152)">{art}</g>
{rows}
""".format(o=O, cover=cover, cream=CREAM, s=S, sun=SUN if cover != SUN else PINK_LIGHT,
           rings=rings, rows=rows, art=art,
           num=_svg.text(82, 73 if level < 10 else 71, str(level), 30 if level < 10 else 25),
           title=_svg.text(122, 72, title, 26 if len(title) < 9 else 23, anchor="start"))
    return _svg.svg(300, 360, body)


TICK = _svg.svg(120, 104, """
<path d="M 14 56 L 44 86 L 106 18" fill="none" stroke="{o}" stroke-width="26" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M 14 56 L 44 86 L 106 18" fill="none" stroke="{mint}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M 20 54 L 42 76" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.6"/>
""".format(o=O, mint="#3fcf8e"))


def number(n):
    size = 112 if n < 10 else 100
    return _svg.svg(170, 130, """
<g font-family="{f}" font-weight="bold" font-size="{size}" text-anchor="middle" letter-spacing="-4">
<text x="85" y="116" fill="{o}" stroke="{o}" stroke-width="14" stroke-linejoin="round">{n}</text>
<text x="85" y="110" fill="{sun}" stroke="{o}" stroke-width="3" stroke-linejoin="round">{n}</text>
</g>
""".format(f=_svg.FONT, size=size, o=O, sun=SUN, n=n))


def main(argv):
    args = _svg.parse_args(argv)
    for n, (level, title, cover, icon) in PAGES.items():
        _svg.write(args.out, "pictures/misc/TickBook/%d.svg" % n, page(level, title, cover, icon))
    _svg.write(args.out, "pictures/misc/TickBook/tick.svg", TICK)
    for n in range(1, 11):
        _svg.write(args.out, "pictures/starsPop/levelupNumebrs/%d.svg" % n, number(n))


if __name__ == "__main__":
    main(sys.argv[1:])
