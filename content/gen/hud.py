"""Round HUD buttons (home, next, camera, sound on/off, replay, save, refresh), all from one
button base so they match: 84 x 84 pictures (at least 72 x 72 points for a small finger); and
the save button's two 48 x 48 badges (saved, not saved)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402
from _svg import OUTLINE as O, CREAM as C  # noqa: E402


def outlined_stroke(d, width=7, colour=C, cap="round"):
    """A thick light stroke with the dark outline around it (drawn twice)."""
    return ('<path d="{d}" fill="none" stroke="{o}" stroke-width="{w2}" stroke-linecap="{cap}" '
            'stroke-linejoin="round"/><path d="{d}" fill="none" stroke="{c}" stroke-width="{w}" '
            'stroke-linecap="{cap}" stroke-linejoin="round"/>').format(
                d=d, o=O, c=colour, w=width, w2=width + 6, cap=cap)


SPEAKER = ('<path d="M 18 35 L 28 35 L 41 24 L 41 60 L 28 49 L 18 49 Z" fill="%s" stroke="%s" '
           'stroke-width="3" stroke-linejoin="round"/>' % (C, O))

ICONS = {
    "home": (_svg.PINK, """
<rect x="52" y="24" width="7" height="14" rx="1.5" fill="{c}" stroke="{o}" stroke-width="3"/>
<path d="M 19 45 L 42 23 L 65 45 Z" fill="{c}" stroke="{o}" stroke-width="3" stroke-linejoin="round"/>
<rect x="26" y="41" width="32" height="22" rx="3" fill="{c}" stroke="{o}" stroke-width="3"/>
<rect x="37" y="48" width="10" height="15" rx="3" fill="{o}"/>
<path d="M 24 42 L 60 42" stroke="{c}" stroke-width="3"/>"""),
    "next": (_svg.MINT, """
<path d="M 22 35 L 41 35 L 41 23 L 63 42 L 41 61 L 41 49 L 22 49 Z" fill="{c}" stroke="{o}" stroke-width="3" stroke-linejoin="round"/>"""),
    "camera": (_svg.SKY, """
<rect x="31" y="23" width="18" height="10" rx="3" fill="{c}" stroke="{o}" stroke-width="3"/>
<rect x="18" y="30" width="48" height="32" rx="7" fill="{c}" stroke="{o}" stroke-width="3"/>
<circle cx="42" cy="46" r="11" fill="{sky}" stroke="{o}" stroke-width="3"/>
<circle cx="42" cy="46" r="4.5" fill="{o}"/>
<circle cx="45" cy="43" r="1.8" fill="#ffffff"/>
<circle cx="58" cy="37" r="3" fill="{sun}" stroke="{o}" stroke-width="2"/>"""),
    "soundOn": (_svg.SUN, SPEAKER + """
<path d="M 48 34 Q 54 42 48 50" fill="none" stroke="{o}" stroke-width="4.5" stroke-linecap="round"/>
<path d="M 54 27 Q 65 42 54 57" fill="none" stroke="{o}" stroke-width="4.5" stroke-linecap="round"/>"""),
    "soundOff": (_svg.PINK_LIGHT, SPEAKER + """
<path d="M 49 33 L 64 51 M 64 33 L 49 51" fill="none" stroke="#e0546e" stroke-width="6" stroke-linecap="round"/>"""),
    "replay": (_svg.LILAC, outlined_stroke("M 60 42 A 18 18 0 1 1 52 27") + """
<path d="M 46 19 L 61 24 L 52 36 Z" fill="{c}" stroke="{o}" stroke-width="3" stroke-linejoin="round"/>
<path d="M 37 34 L 50 42 L 37 50 Z" fill="{c}" stroke="{o}" stroke-width="3" stroke-linejoin="round"/>"""),
    "refresh": (_svg.LILAC, outlined_stroke("M 24 40 A 18 18 0 0 1 55 29")
                + outlined_stroke("M 60 44 A 18 18 0 0 1 29 55") + """
<path d="M 50 20 L 63 27 L 51 36 Z" fill="{c}" stroke="{o}" stroke-width="3" stroke-linejoin="round"/>
<path d="M 34 64 L 21 57 L 33 48 Z" fill="{c}" stroke="{o}" stroke-width="3" stroke-linejoin="round"/>"""),
    "save": (_svg.MINT, """
<path d="M 36 20 L 48 20 L 48 38 L 57 38 L 42 54 L 27 38 L 36 38 Z" fill="{c}" stroke="{o}" stroke-width="3" stroke-linejoin="round"/>
<path d="M 20 50 L 20 62 Q 20 64 22 64 L 62 64 Q 64 64 64 62 L 64 50" fill="none" stroke="{o}" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M 20 50 L 20 62 Q 20 64 22 64 L 62 64 Q 64 64 64 62 L 64 50" fill="none" stroke="{c}" stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round"/>"""),
}


# Small round badges worn by the save button once the gallery has answered: a tick when the
# photo was kept, a cross when it was not. Deeper colours than the buttons so they stand out.
BADGES = {
    "saved": ("#4cc38a", outlined_stroke("M 24 44 L 37 57 L 61 29", width=10)),
    "notSaved": ("#e0546e", outlined_stroke("M 29 29 L 55 55 M 55 29 L 29 55", width=10)),
}
BADGE_SIZE = 48


def main(argv):
    args = _svg.parse_args(argv)
    for name, (fill, icon) in ICONS.items():
        body = icon.format(c=C, o=O, sky=_svg.SKY, sun=_svg.SUN)
        _svg.write(args.out, "pictures/misc/%s.svg" % name, _svg.round_button(body, fill))
    for name, (fill, icon) in BADGES.items():
        _svg.write(args.out, "pictures/misc/%s.svg" % name,
                   _svg.round_button(icon, fill, size=BADGE_SIZE))


if __name__ == "__main__":
    main(sys.argv[1:])
