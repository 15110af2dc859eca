"""Shared look for generated pictures: palette, outline, round buttons, friendly text.

Imported by the scripts in this folder (names starting with "_" are not run by the build).
"""

import json
import os
from xml.sax.saxutils import escape

OUTLINE = "#3b2a4a"
STROKE = 3
PINK = "#ff7eb6"
PINK_LIGHT = "#ffc2dd"
LILAC = "#b49cff"
MINT = "#7fe0c4"
SUN = "#ffd45c"
SKY = "#8fd3ff"
CREAM = "#fff6e9"
FONT = "DejaVu Sans"


def svg(width, height, body, view_box=None):
    vb = view_box or "0 0 %g %g" % (width, height)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">\n%s\n</svg>\n'
            % (width, height, vb, body))


def text(x, y, s, size, fill=OUTLINE, anchor="middle", outline=None, outline_width=0,
         weight="bold", extra=""):
    """Text in the game's rounded bold font; with an outline it is drawn twice (stroke under
    fill) so the letters keep their full width."""
    parts = []
    base = ('x="%g" y="%g" font-family="%s" font-weight="%s" font-size="%g" text-anchor="%s" %s'
            % (x, y, FONT, weight, size, anchor, extra))
    if outline:
        parts.append('<text %s fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round">%s</text>'
                     % (base, outline, outline, outline_width, escape(s)))
    parts.append('<text %s fill="%s">%s</text>' % (base, fill, escape(s)))
    return "\n".join(parts)


def round_button(icon, fill, size=84):
    """A round HUD button: coloured disc, 3 px outline, one soft highlight, icon on top.
    The icon is drawn in a 84 x 84 box centred on (42, 42)."""
    c = size / 2
    r = c - 4
    return svg(size, size, """
<circle cx="{c}" cy="{cy}" r="{r}" fill="{shadow}"/>
<circle cx="{c}" cy="{c}" r="{r}" fill="{fill}" stroke="{o}" stroke-width="3"/>
<ellipse cx="{hx}" cy="{hy}" rx="{hrx}" ry="{hry}" fill="#ffffff" opacity="0.35" transform="rotate(-30 {hx} {hy})"/>
<g transform="scale({s})">{icon}</g>""".format(
        c=c, cy=c + 2, r=r, shadow=OUTLINE, fill=fill, o=OUTLINE, hx=c - r * 0.38, hy=c - r * 0.5,
        hrx=r * 0.38, hry=r * 0.2, icon=icon, s=size / 84.0))


def write(out_root, rel, content):
    path = os.path.join(out_root, *rel.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


def write_json(out_root, rel, doc):
    write(out_root, rel, json.dumps(doc, indent=1, sort_keys=False) + "\n")


def parse_args(argv):
    import argparse
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    return ap.parse_args(argv)
