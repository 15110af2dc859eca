"""Level 10, the fashion show: its pictures ("concert/..." and the two models' names under
"ShoesDesigning/Name1/") and its scene files "MusicConcert.csb", "MusicLight.csb",
"MusicCard.csb" and "MusicePop1.csb" .. "MusicePop3.csb".

The layout (design space, origin bottom-left): the two hosts (girl 1 and 2) stand at the front
left, the boy at the front right; the two models (girl 3 and girl 4) wait small on the back
platform, where the hand hint points at their heads, and walk down the runway when called.
The card, the pencil and the magazine live in "MusicCard.csb" ("Crad"), a 960 x 640 panel laid
over the stage at (0, 0), so their boxes are in screen space too.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402
from _svg import OUTLINE as O, CREAM, PINK, PINK_LIGHT, LILAC, MINT, SUN, SKY  # noqa: E402

S = 'stroke="%s" stroke-width="3" stroke-linejoin="round"' % O
MODEL_NAMES = ("Ruby", "Sunny")  # girl 3 and girl 4, as the card and the voices call them

# ---- pictures


def stage():
    spots = "\n".join(
        '<g transform="translate(%d 30)"><rect x="-18" y="-6" width="36" height="30" rx="8" fill="#5b4a7a" %s/>'
        '<ellipse cx="0" cy="26" rx="14" ry="6" fill="%s" %s/></g>' % (x, S, SUN, S)
        for x in (150, 380, 580, 810))
    bulbs = "\n".join('<circle cx="%d" cy="311" r="5" fill="%s" stroke="%s" stroke-width="2"/>'
                      % (x, SUN if i % 2 else PINK_LIGHT, O) for i, x in enumerate(range(345, 900, 30)))
    crowd = "\n".join(
        '<circle cx="%d" cy="%d" r="%d" fill="#4a3a66"/>' % (x, 648 - (i % 3) * 4, 22 + (i % 2) * 4)
        for i, x in enumerate(range(-10, 980, 48)))
    body = """
<rect x="0" y="0" width="960" height="640" fill="#7b64c4"/>
<rect x="0" y="0" width="960" height="38" fill="#5b4a7a"/>
<path d="M 0 0 L 960 0 L 960 30 L 0 30 Z" fill="#4a3a66"/>
{spots}
<!-- back wall with stars -->
<g fill="{sun}" opacity="0.55">
  <path transform="translate(120 150) scale(0.5)" d="M 0 -44 L 12.6 -17.4 L 41.8 -13.6 L 20.4 6.6 L 25.8 35.6 L 0 21.6 L -25.8 35.6 L -20.4 6.6 L -41.8 -13.6 L -12.6 -17.4 Z"/>
  <path transform="translate(250 230) scale(0.35)" d="M 0 -44 L 12.6 -17.4 L 41.8 -13.6 L 20.4 6.6 L 25.8 35.6 L 0 21.6 L -25.8 35.6 L -20.4 6.6 L -41.8 -13.6 L -12.6 -17.4 Z"/>
  <path transform="translate(650 110) scale(0.4)" d="M 0 -44 L 12.6 -17.4 L 41.8 -13.6 L 20.4 6.6 L 25.8 35.6 L 0 21.6 L -25.8 35.6 L -20.4 6.6 L -41.8 -13.6 L -12.6 -17.4 Z"/>
</g>
<!-- the back platform where the models wait -->
<rect x="330" y="96" width="560" height="262" rx="18" fill="{lilac}" {s}/>
<path d="M 350 110 C 420 150 470 150 540 110 L 540 350 L 350 350 Z" fill="{pink}" {s}/>
<path d="M 870 110 C 800 150 750 150 680 110 L 680 350 L 870 350 Z" fill="{pink}" {s}/>
<rect x="320" y="345" width="580" height="22" rx="8" fill="#f3c98b" {s}/>
{bulbs}
<!-- curtains at the sides -->
<path d="M 0 30 L 120 30 C 100 200 140 330 90 420 L 0 420 Z" fill="{pink}" {s}/>
<path d="M 960 30 L 840 30 C 860 200 820 330 870 420 L 960 420 Z" fill="{pink}" {s}/>
<path d="M 30 40 C 26 200 52 330 30 410 M 70 40 C 64 200 92 330 64 410" stroke="#e8609c" stroke-width="5" fill="none"/>
<path d="M 930 40 C 934 200 908 330 930 410 M 890 40 C 896 200 868 330 896 410" stroke="#e8609c" stroke-width="5" fill="none"/>
<!-- the front stage and the runway -->
<rect x="0" y="400" width="960" height="240" fill="#f3c98b"/>
<path d="M 0 400 L 960 400" stroke="{o}" stroke-width="3"/>
<path d="M 0 450 L 960 450 M 0 510 L 960 510 M 0 580 L 960 580" stroke="#e0b071" stroke-width="3"/>
<path d="M 390 367 L 570 367 L 660 640 L 300 640 Z" fill="{pink_light}" {s}/>
<path d="M 480 380 L 480 640" stroke="#ffffff" stroke-width="6" stroke-dasharray="22 18" opacity="0.8"/>
{crowd}
<!-- the show's name, low enough to stay whole inside the photo frame's 40-point border -->
<rect x="318" y="50" width="324" height="54" rx="20" fill="{o}"/>
<rect x="314" y="45" width="324" height="54" rx="20" fill="{sun}" {s}/>
{title}
""".format(spots=spots, bulbs=bulbs, crowd=crowd, s=S, o=O, sun=SUN, lilac=LILAC, pink=PINK,
           pink_light=PINK_LIGHT, title=_svg.text(476, 83, "Fashion Show", 32))
    return _svg.svg(960, 640, body)


def beam(colour):
    return _svg.svg(200, 460, """
<path d="M 80 0 L 120 0 L 200 460 L 0 460 Z" fill="{c}" opacity="0.35"/>
<path d="M 90 0 L 110 0 L 150 460 L 50 460 Z" fill="#ffffff" opacity="0.25"/>
""".format(c=colour))


def round_icon_button(icon, fill):
    return _svg.round_button(icon, fill, size=104)


CARD_ICON = """<rect x="18" y="24" width="48" height="36" rx="5" fill="#ffffff" {s}/>
<path d="M 18 28 L 42 46 L 66 28" fill="none" {s}/>
<path d="M 42 18 l 3 6 l 7 1 l -5 5 l 1 7 l -6 -3 l -6 3 l 1 -7 l -5 -5 l 7 -1 z" fill="{sun}" {s}/>""".format(s=S, sun=SUN)
PENCIL_ICON = """<g transform="rotate(-40 42 42)"><rect x="34" y="14" width="16" height="46" rx="3" fill="{sun}" {s}/>
<path d="M 34 60 L 50 60 L 42 74 Z" fill="#f3c98b" {s}/><path d="M 40 70 L 44 70 L 42 74 Z" fill="{o}"/>
<rect x="34" y="10" width="16" height="9" rx="3" fill="{pink}" {s}/></g>""".format(s=S, sun=SUN, o=O, pink=PINK)
MAGAZINE_ICON = """<rect x="22" y="16" width="40" height="52" rx="4" fill="#ffffff" {s}/>
<rect x="26" y="20" width="32" height="10" rx="2" fill="{pink}"/>
<circle cx="42" cy="44" r="9" fill="{sun}" {s}/><path d="M 30 62 C 34 52 50 52 54 62" fill="{lilac}" {s}/>""".format(
    s=S, pink=PINK, sun=SUN, lilac=LILAC)


def card():
    # Name lines under the two bars: bar 1 centred at (249.84, 338.44), bar 2 at
    # (266.58, 210.82) of the card (origin bottom-left); the card is 500 x 440.
    def line(cx, cy):
        y = 440 - cy + 30
        return ('<path d="M %g %g L %g %g" stroke="%s" stroke-width="4" stroke-linecap="round" stroke-dasharray="2 10"/>'
                '<path transform="translate(%g %g) scale(0.32)" d="M 0 -44 L 12.6 -17.4 L 41.8 -13.6 L 20.4 6.6 L 25.8 35.6 L 0 21.6 L -25.8 35.6 L -20.4 6.6 L -41.8 -13.6 L -12.6 -17.4 Z" fill="%s" %s/>'
                % (cx - 150, y, cx + 150, y, LILAC, cx - 175, y - 22, SUN, S))
    return _svg.svg(500, 440, """
<rect x="10" y="12" width="484" height="422" rx="30" fill="{o}"/>
<rect x="6" y="6" width="484" height="422" rx="30" fill="{pink}" {s}/>
<rect x="24" y="24" width="448" height="386" rx="20" fill="{cream}" {s}/>
{title}
{l1}
{l2}
<g fill="{pink_light}"><circle cx="60" cy="380" r="10"/><circle cx="440" cy="380" r="10"/><circle cx="440" cy="64" r="10"/><circle cx="60" cy="64" r="10"/></g>
""".format(o=O, pink=PINK, s=S, cream=CREAM, pink_light=PINK_LIGHT,
           title=_svg.text(248, 396, "Our Star Models", 34),
           l1=line(249.84, 338.44), l2=line(266.58, 210.82)))


def name(text, colour):
    return _svg.svg(300, 64, _svg.text(150, 50, text, 46, fill=colour, outline="#ffffff", outline_width=6))


def pencil():
    # The tip is the bottom-left corner (anchor (0.1, 0.1) of 130 x 130 puts it on the point).
    return _svg.svg(130, 130, """
<g transform="rotate(45 13 117)">
<path d="M 13 117 L 27 89 L -1 89 Z" fill="#f3c98b" {s}/>
<path d="M 13 117 L 17 109 L 9 109 Z" fill="{o}"/>
<rect x="-1" y="4" width="28" height="85" rx="3" fill="{sun}" {s}/>
<path d="M 8 10 L 8 84" stroke="#ffffff" stroke-width="4" opacity="0.5"/>
<rect x="-1" y="-8" width="28" height="16" rx="5" fill="{pink}" {s}/>
</g>""".format(s=S, o=O, sun=SUN, pink=PINK))


def magazine():
    star = ('<path transform="translate(%g %g) scale(%g)" d="M 0 -44 L 12.6 -17.4 L 41.8 -13.6 L 20.4 6.6 L 25.8 35.6 L 0 21.6 L -25.8 35.6 L -20.4 6.6 L -41.8 -13.6 L -12.6 -17.4 Z" fill="%s" %s/>')
    return _svg.svg(320, 420, """
<rect x="12" y="14" width="300" height="400" rx="14" fill="{o}"/>
<rect x="8" y="8" width="300" height="400" rx="14" fill="#ffffff" {s}/>
<rect x="22" y="22" width="272" height="76" rx="8" fill="{pink}" {s}/>
{mast}
<circle cx="158" cy="220" r="86" fill="{sky}" {s}/>
{star1}{star2}{star3}
<path d="M 108 300 C 118 250 198 250 208 300 Z" fill="{lilac}" {s}/>
<circle cx="158" cy="222" r="34" fill="#ffe0c8" {s}/>
<path d="M 124 218 C 124 176 192 176 192 218 C 180 198 136 198 124 218 Z" fill="#c8553d" {s}/>
<circle cx="146" cy="224" r="4" fill="{o}"/><circle cx="170" cy="224" r="4" fill="{o}"/>
<path d="M 150 238 C 154 244 162 244 166 238" fill="none" stroke="{o}" stroke-width="3" stroke-linecap="round"/>
{line1}
{line2}
""".format(o=O, s=S, pink=PINK, sky=SKY, lilac=LILAC,
           mast=_svg.text(158, 78, "STYLE", 52, fill="#ffffff"),
           star1=star % (70, 150, 0.4, SUN, S), star2=star % (250, 140, 0.3, SUN, S),
           star3=star % (255, 280, 0.35, MINT, S),
           line1=_svg.text(158, 350, "Show of the year!", 26),
           line2=_svg.text(158, 388, "%s & %s" % MODEL_NAMES, 24, fill=PINK)))


def shade():
    return _svg.svg(96, 64, '<rect x="0" y="0" width="96" height="64" fill="#2a1f3a" opacity="0.45"/>')


def text_picture(lines):
    rows = "\n".join(_svg.text(118, 31.05 + 27 * i, l, 23) for i, l in enumerate(lines))
    return _svg.svg(236, 100, rows)


POP_TEXTS = {
    1: ("Welcome to", "the show!", "Tap %s!" % MODEL_NAMES[0]),
    2: ("Bravo! Now tap", "the card to write", "their names!"),
    3: ("We are in the", "magazine! Tap", "the camera!"),
}

# ---- scene files


def k(frame, value, ease=None):
    key = {"frame": frame, "value": value}
    if ease:
        key["ease"] = ease
    return key


def track(node, prop, *keys):
    return {"node": node, "property": prop, "keys": list(keys)}


def pulse(node, first, last, size=1.12):
    """Scale keys for a button pulsing between first and last (starts and ends at 1)."""
    mid = (first + last) // 2
    return [k(first, 1), k(mid, size, "inout"), k(last, 1, "inout")]


def scene(name, size, children, animations, tracks, events=None):
    doc = {"format": "quillmoor-scene", "version": 1,
           "root": {"name": name, "size": size, "children": children}}
    if animations is not None:
        tl = {"animations": animations, "tracks": tracks}
        if events:
            tl["events"] = events
        doc["timeline"] = tl
    return doc


def figure(name, file, pos, scale, z):
    return {"name": name, "type": "file", "file": file, "pos": pos, "anchor": [0.5, 0],
            "scale": scale, "z": z}


def popup(name, file, pos, anchor_x, z):
    return {"name": name, "type": "file", "file": file, "pos": pos, "anchor": [anchor_x, 0],
            "scale": 0, "z": z}


BELOW = [480, -120]
CARD_BUTTON_AT = [480, 170]
SIDE_BUTTON_AT = [846, 400]
SIDE_BUTTON_OFF = [1080, 400]
PLATFORM = {"girl3": [470, 285], "girl4": [770, 285]}
# Where the hosts stand during the show: girl 1 whole, clear of the left edge.
HOSTS_ASIDE = ([98, 20], [222, 20])


def main_scene():
    children = [
        {"name": "bg", "type": "sprite", "image": "concert/stage.png", "pos": [480, 320], "z": 0},
        {"name": "Light", "type": "file", "file": "MusicLight.csb", "pos": [0, 0], "z": 1},
        figure("girl3", "Girl3.csb", PLATFORM["girl3"], 0.5, 2),
        figure("girl4", "Girl5.csb", PLATFORM["girl4"], 0.5, 2),
        figure("girl1", "Girl1.csb", [150, 30], 0.62, 4),
        figure("girl2", "Girl2.csb", [290, 30], 0.62, 4),
        figure("Boy", "Boy.csb", [880, 20], 0.62, 4),
        {"name": "Crad", "type": "file", "file": "MusicCard.csb", "pos": [0, 0], "z": 8},
        {"name": "btn1", "type": "sprite", "image": "concert/cardButton.png", "pos": BELOW, "visible": False, "z": 10},
        {"name": "btn2", "type": "sprite", "image": "concert/pencilButton.png", "pos": SIDE_BUTTON_OFF, "visible": False, "z": 10},
        {"name": "btn3", "type": "sprite", "image": "concert/magazineButton.png", "pos": SIDE_BUTTON_OFF, "visible": False, "z": 10},
        # The pop-ups are anchored at the tips of their tails, by the speaker's head.
        popup("Pop1", "MusicePop1.csb", [175, 345], 0.0789, 12),
        popup("Pop2", "MusicePop2.csb", [860, 335], 0.9211, 12),
        popup("Pop3", "MusicePop3.csb", [205, 335], 0.0789, 12),
    ]
    animations = {
        "PopUpComing": [0, 20], "PoUpOut": [20, 40], "GirlOut": [40, 100],
        "GirlComing1": [100, 220], "GirlComing2": [220, 340], "girlOutAgain": [340, 460],
        "boyPopUpComig": [460, 480], "boyPopUpOut": [480, 500],
        "CardbtnComing": [500, 540], "CardbtnAni": [540, 600], "CardbtnOut": [770, 790],
        "PencilbtnComing": [800, 840], "PencilbtnAni": [840, 890], "PeniclbtnOut": [910, 930],
        "MaginzeComing": [940, 980], "MaginzeAni": [980, 1010],
        "PopUplastComing": [1030, 1050], "PopUplastout": [1050, 1070],
    }
    tracks = [
        track("Pop1", "scale", k(0, 0), k(20, 1, "out"), k(40, 0, "in")),
        track("Pop2", "scale", k(0, 0), k(460, 0), k(480, 1, "out"), k(500, 0, "in")),
        track("Pop3", "scale", k(0, 0), k(1030, 0), k(1050, 1, "out"), k(1070, 0, "in")),
        # The hosts step aside for the show.
        track("girl1", "position", k(0, [150, 30]), k(40, [150, 30]), k(100, HOSTS_ASIDE[0], "inout")),
        track("girl2", "position", k(0, [290, 30]), k(40, [290, 30]), k(100, HOSTS_ASIDE[1], "inout")),
        # Ruby walks down the runway; Sunny follows; both go back up to the platform.
        track("girl3", "position", k(0, PLATFORM["girl3"]), k(100, PLATFORM["girl3"]),
              k(160, [480, 150], "inout"), k(220, [480, 36], "inout"),
              k(340, [330, 46], "inout"), k(460, PLATFORM["girl3"], "inout")),
        track("girl3", "scale", k(0, 0.5), k(100, 0.5), k(220, 0.9, "inout"),
              k(340, 0.8, "inout"), k(460, 0.5, "inout")),
        track("girl3", "z", k(0, 2), k(100, 5), k(460, 2)),
        track("girl4", "position", k(0, PLATFORM["girl4"]), k(220, PLATFORM["girl4"]),
              k(280, [640, 150], "inout"), k(340, [630, 36], "inout"), k(460, PLATFORM["girl4"], "inout")),
        track("girl4", "scale", k(0, 0.5), k(220, 0.5), k(340, 0.9, "inout"), k(460, 0.5, "inout")),
        track("girl4", "z", k(0, 2), k(220, 5), k(460, 2)),
        # The card button rises at the front, pulses, rests on 760 and goes.
        track("btn1", "visible", k(0, False), k(500, True), k(790, False)),
        track("btn1", "position", k(0, BELOW), k(500, BELOW), k(540, CARD_BUTTON_AT, "out")),
        track("btn1", "scale", k(0, 1), *pulse("btn1", 540, 600), k(770, 1), k(790, 0, "in")),
        # The pencil and the magazine buttons come in at the right, beside the card.
        track("btn2", "visible", k(0, False), k(800, True), k(905, False)),
        track("btn2", "position", k(0, SIDE_BUTTON_OFF), k(800, SIDE_BUTTON_OFF), k(840, SIDE_BUTTON_AT, "out")),
        track("btn2", "scale", k(0, 1), *pulse("btn2", 840, 890), k(910, 1), k(930, 0, "in")),
        track("btn3", "visible", k(0, False), k(940, True), k(1025, False)),
        track("btn3", "position", k(0, SIDE_BUTTON_OFF), k(940, SIDE_BUTTON_OFF), k(980, SIDE_BUTTON_AT, "out")),
        track("btn3", "scale", k(0, 1), *pulse("btn3", 980, 1010)),
    ]
    return scene("MusicConcert", [960, 640], children, animations, tracks)


def light_scene():
    colours = [("beam1", 150, SUN, -14), ("beam2", 380, PINK_LIGHT, -6), ("beam3", 580, MINT, 6),
               ("beam4", 810, SKY, 14)]
    children = [{"name": n, "type": "sprite", "image": "concert/beam%d.png" % (i + 1), "pos": [x, 606],
                 "anchor": [0.5, 1], "rotation": r, "z": i} for i, (n, x, _c, r) in enumerate(colours)]
    tracks = []
    for i, (n, _x, _c, r) in enumerate(colours):
        swing = 12 if i % 2 == 0 else -12
        tracks.append(track(n, "rotation", k(0, r), k(120, r + swing, "inout"), k(240, r, "inout")))
        tracks.append(track(n, "opacity", k(0, 255), k(60 + 30 * i, 150, "inout"), k(240, 255, "inout")))
    return scene("MusicLight", [960, 640], children, {"MusiclightAni": [0, 240]}, tracks)


# Where the pencil writes (screen space: the card's bottom-left corner is at (230, 100)).
LINE1 = (330, 412, 630)   # start x, y of the tip, end x
LINE2 = (347, 284, 647)


def writing(first, last, line):
    x0, y, x1 = line
    keys, n = [], 8
    for i in range(n + 1):
        f = first + (last - first) * i // n
        keys.append(k(f, [x0 + (x1 - x0) * i / n, y + (10 if i % 2 else 0)], "inout"))
    return keys


def card_scene():
    children = [
        {"name": "shade", "type": "sprite", "image": "concert/shade.png", "pos": [480, 320], "scale": [10, 10], "z": 0},
        {"name": "card", "type": "sprite", "image": "concert/card.png", "pos": [480, 320], "z": 1},
        {"name": "pencil", "type": "sprite", "image": "concert/pencil.png", "pos": [LINE1[0], LINE1[1]],
         "anchor": [0.1, 0.1], "z": 3},
        {"name": "magazine", "type": "sprite", "image": "concert/magazine.png", "pos": [480, 330], "scale": 0,
         "visible": False, "z": 4},
    ]
    animations = {"PencilWri1": [0, 120], "PencilAni": [120, 160], "PencilWri2": [170, 310],
                  "CardOut": [320, 360], "bookComing": [370, 430]}
    start2 = [LINE2[0], LINE2[1]]
    tracks = [
        track("pencil", "position", *writing(0, 110, LINE1), k(120, start2, "inout"),
              k(140, [start2[0], start2[1] + 16], "inout"), k(160, start2, "inout"),
              k(170, start2), k(190, start2), *writing(190, 300, LINE2)[1:], k(320, [LINE2[2], LINE2[1]])),
        track("pencil", "visible", k(0, True), k(320, False)),
        # Flown wholly out of sight, and hidden there: turned, a corner would poke in at the top.
        track("card", "position", k(0, [480, 320]), k(320, [480, 320]), k(360, [480, 1000], "in")),
        track("card", "visible", k(0, True), k(360, False)),
        track("card", "rotation", k(0, 0), k(320, 0), k(360, -20, "in")),
        track("magazine", "visible", k(0, False), k(370, True)),
        track("magazine", "scale", k(0, 0), k(370, 0), k(410, 1.1, "out"), k(430, 1, "inout")),
        track("magazine", "rotation", k(0, -30), k(370, -30), k(410, 4, "out"), k(430, 0, "inout")),
    ]
    return scene("MusicCard", [960, 640], children, animations, tracks)


def popup_scene(src, n, level1_file, swaps):
    """A talk pop-up of this level, on the layout of a level 1 pop-up with other words (and
    another speaker)."""
    with open(os.path.join(src, "scenes", "level1", level1_file), encoding="utf-8") as f:
        text = f.read()
    for old, new in swaps:
        text = text.replace(old, new)
    doc = json.loads(text)
    doc["root"]["name"] = "MusicePop%d" % n
    # Only the lip animation and the rest frame 60 are used here.
    doc["timeline"]["animations"] = {"lipAni": doc["timeline"]["animations"]["lipAni"]}
    children = [c for c in doc["root"]["children"] if not c["name"].startswith("text")]
    children.append({"name": "text1", "type": "sprite", "image": "concert/textPop%d.png" % n,
                     "pos": [252, 93], "z": 1})
    doc["root"]["children"] = children
    doc["timeline"]["tracks"] = [t for t in doc["timeline"]["tracks"] if not t["node"].startswith("text")]
    return doc


def main(argv):
    args = _svg.parse_args(argv)
    out = args.out
    pic = "pictures/level10/concert/"
    _svg.write(out, pic + "stage.svg", stage())
    for i, c in enumerate((SUN, PINK_LIGHT, MINT, SKY)):
        _svg.write(out, pic + "beam%d.svg" % (i + 1), beam(c))
    _svg.write(out, pic + "cardButton.svg", round_icon_button(CARD_ICON, PINK))
    _svg.write(out, pic + "pencilButton.svg", round_icon_button(PENCIL_ICON, MINT))
    _svg.write(out, pic + "magazineButton.svg", round_icon_button(MAGAZINE_ICON, SKY))
    _svg.write(out, pic + "card.svg", card())
    _svg.write(out, pic + "pencil.svg", pencil())
    _svg.write(out, pic + "magazine.svg", magazine())
    _svg.write(out, pic + "shade.svg", shade())
    for n, lines in POP_TEXTS.items():
        _svg.write(out, pic + "textPop%d.svg" % n, text_picture(lines))
    for i, (nm, colour) in enumerate(zip(MODEL_NAMES, (PINK, "#8a6ae0"))):
        _svg.write(out, "pictures/level10/ShoesDesigning/Name1/%d.svg" % (i + 1), name(nm, colour))

    sc = "scenes/level10/"
    _svg.write_json(out, sc + "MusicConcert.csb.json", main_scene())
    _svg.write_json(out, sc + "MusicLight.csb.json", light_scene())
    _svg.write_json(out, sc + "MusicCard.csb.json", card_scene())
    _svg.write_json(out, sc + "MusicePop1.csb.json",
                    popup_scene(args.src, 1, "BusineesGirlPopUp1.csb.json", []))
    _svg.write_json(out, sc + "MusicePop2.csb.json",
                    popup_scene(args.src, 2, "BusineesGirlPopUp3.csb.json", [("bubbleLeft", "bubbleRight")]))
    _svg.write_json(out, sc + "MusicePop3.csb.json",
                    popup_scene(args.src, 3, "BusineesGirlPopUp2.csb.json", [("bubbleRight", "bubbleLeft")]))


if __name__ == "__main__":
    main(sys.argv[1:])
