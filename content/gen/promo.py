"""The exit dialog, the main menu's promotion panel, the parental gate, the promotion folder
the test server serves, and the privacy page shipped with the game.

Pictures go to "exitMenu/", "mainAd/", "gate/" and "promotion/" (misc); scenes are
"exitMenu.csb", "exitMenuLand.csb" and "mainAd.csb". Besides them the script writes
"promotion/back_exit.xml", "promotion/start_universal_landscape.txt" and
"privacy/privacy.html", which the build copies next to the content ("{server}" in the lists
is the promotion server's own address, filled in when it serves them).
"""

import html
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _svg  # noqa: E402
from _svg import OUTLINE as O, CREAM, PINK, PINK_LIGHT, LILAC, MINT, SUN, SKY  # noqa: E402

S = 'stroke="%s" stroke-width="3" stroke-linejoin="round"' % O
GREEN = "#6fd08c"
QUIET = "#b9b0c9"

# The four promoted apps (stand-in store ids), in the order of both lists and both sheets.
APPS = [
    ("net.tarnworks.CupcakeBakery", "Cupcake Bakery", "cupcake", PINK_LIGHT),
    ("net.tarnworks.StarPainter", "Star Painter", "palette", SKY),
    ("net.tarnworks.PetSalon", "Pet Salon", "puppy", MINT),
    ("net.tarnworks.BalloonPop", "Balloon Pop", "balloons", SUN),
]
UNIVERSAL = "{server}/tarnworks_extra/universal/"


# ---- icons, drawn in a 100 x 100 box centred on (0, 0)

def icon(kind):
    if kind == "cupcake":
        return """
<path d="M -30 0 L 30 0 L 22 40 L -22 40 Z" fill="{sky}" {s}/>
<path d="M -16 4 L -12 36 M 0 4 L 0 36 M 16 4 L 12 36" stroke="{o}" stroke-width="2.5"/>
<path d="M -36 2 C -44 -16 -26 -30 -12 -24 C -8 -40 14 -40 16 -24 C 30 -30 44 -16 36 2 Z" fill="{pink}" {s}/>
<circle cx="0" cy="-40" r="8" fill="#ff5a5a" {s}/>
<circle cx="-14" cy="-12" r="3" fill="#ffffff"/><circle cx="10" cy="-16" r="3" fill="#ffffff"/><circle cx="22" cy="-6" r="3" fill="{sun}"/>
""".format(sky=SKY, pink=PINK, sun=SUN, o=O, s=S)
    if kind == "palette":
        return """
<path d="M 0 -40 C 30 -40 44 -18 40 4 C 36 22 20 16 12 24 C 4 34 14 42 0 42 C -28 42 -44 22 -44 0 C -44 -24 -24 -40 0 -40 Z" fill="{cream}" {s}/>
<circle cx="-22" cy="-12" r="8" fill="{pink}" {s}/><circle cx="-2" cy="-24" r="8" fill="{sun}" {s}/>
<circle cx="20" cy="-14" r="8" fill="{mint}" {s}/><circle cx="-24" cy="14" r="8" fill="{lilac}" {s}/>
<path d="M 32 -46 l 5 10 l 11 1 l -8 8 l 2 11 l -10 -6 l -10 6 l 2 -11 l -8 -8 l 11 -1 z" fill="{sun}" {s}/>
""".format(cream=CREAM, pink=PINK, sun=SUN, mint=MINT, lilac=LILAC, s=S)
    if kind == "puppy":
        return """
<ellipse cx="-30" cy="-10" rx="12" ry="24" fill="#c98b5a" {s} transform="rotate(20 -30 -10)"/>
<ellipse cx="30" cy="-10" rx="12" ry="24" fill="#c98b5a" {s} transform="rotate(-20 30 -10)"/>
<circle cx="0" cy="0" r="32" fill="#f2c28f" {s}/>
<circle cx="-12" cy="-6" r="5" fill="{o}"/><circle cx="12" cy="-6" r="5" fill="{o}"/>
<ellipse cx="0" cy="10" rx="8" ry="6" fill="{o}"/>
<path d="M -8 20 Q 0 28 8 20" fill="none" stroke="{o}" stroke-width="3" stroke-linecap="round"/>
<path d="M -10 -38 L 0 -30 L 10 -38 L 10 -24 L -10 -24 Z" fill="{pink}" {s}/>
""".format(pink=PINK, o=O, s=S)
    return """
<path d="M -18 4 L -6 44 M 20 0 L 4 44" stroke="{o}" stroke-width="2.5"/>
<ellipse cx="-18" cy="-18" rx="20" ry="24" fill="{pink}" {s}/>
<ellipse cx="20" cy="-22" rx="20" ry="24" fill="{lilac}" {s}/>
<ellipse cx="-24" cy="-26" rx="5" ry="8" fill="#ffffff" opacity="0.6"/>
<ellipse cx="14" cy="-30" rx="5" ry="8" fill="#ffffff" opacity="0.6"/>
""".format(pink=PINK, lilac=LILAC, o=O, s=S)


def tile(x, y, size, app, label_size):
    _, name, kind, colour = app
    k = size / 200.0
    return """
<g transform="translate({x} {y})">
<rect x="{p}" y="{p}" width="{w}" height="{w}" rx="{r}" fill="{c}" {s}/>
<g transform="translate({cx} {cy}) scale({k})">{icon}</g>
{label}
</g>""".format(x=x, y=y, p=4, w=size - 8, r=size * 0.14, c=colour, s=S, cx=size / 2,
               cy=size * 0.42, k=k * 1.2, icon=icon(kind),
               label=_svg.text(size / 2, size * 0.88, name, label_size))


def sheet(size):
    t = size // 2
    body = "".join(tile((i % 2) * t, (i // 2) * t, t, app, 20 if t >= 200 else 15)
                   for i, app in enumerate(APPS))
    return _svg.svg(size, size, body)


def big_picture():
    return _svg.svg(600, 400, """
<rect x="4" y="4" width="592" height="392" rx="30" fill="{pl}" {s}/>
<circle cx="470" cy="90" r="120" fill="#ffffff" opacity="0.35"/>
<circle cx="90" cy="330" r="90" fill="#ffffff" opacity="0.3"/>
<g transform="translate(170 215) scale(2.4)">{icon}</g>
{title}
{sub}
<rect x="340" y="270" width="200" height="74" rx="37" fill="{green}" {s}/>
{play}
""".format(pl=PINK_LIGHT, s=S, green=GREEN, icon=icon("cupcake"),
           title=_svg.text(440, 120, "Cupcake", 52),
           sub=_svg.text(440, 180, "Bakery", 52),
           play=_svg.text(440, 320, "Play!", 36, fill="#ffffff", outline=O, outline_width=6)))


# ---- the exit dialog

def panel(w, h, lines, size=34, top=70, fill=CREAM):
    body = ['<rect x="8" y="12" width="%d" height="%d" rx="34" fill="%s"/>' % (w - 12, h - 16, O),
            '<rect x="4" y="4" width="%d" height="%d" rx="34" fill="%s" %s/>' % (w - 12, h - 16, fill, S)]
    for i, line in enumerate(lines):
        body.append(_svg.text(w / 2 - 4, top + i * (size + 10), line, size))
    return _svg.svg(w, h, "\n".join(body))


def pill(w, h, label, fill, size=40, icon_svg=""):
    return _svg.svg(w, h, """
<rect x="6" y="10" width="{iw}" height="{ih}" rx="{r}" fill="{o}"/>
<rect x="3" y="3" width="{iw}" height="{ih}" rx="{r}" fill="{f}" {s}/>
<ellipse cx="{hx}" cy="16" rx="{hr}" ry="6" fill="#ffffff" opacity="0.35"/>
{icon}
{t}""".format(iw=w - 9, ih=h - 13, r=(h - 13) / 2, o=O, f=fill, s=S, hx=w * 0.35, hr=w * 0.2,
               icon=icon_svg, t=_svg.text(w / 2, h / 2 + size * 0.32, label, size, fill="#ffffff",
                                          outline=O, outline_width=6)))


def star(cx, cy, r):
    import math
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy - rr * math.sin(a)))
    return '<polygon points="%s" fill="%s" %s/>' % (" ".join(pts), SUN, S)


def rate_us():
    return _svg.svg(200, 130, """
<rect x="6" y="10" width="191" height="117" rx="26" fill="{o}"/>
<rect x="3" y="3" width="191" height="117" rx="26" fill="{l}" {s}/>
{stars}
{t}""".format(o=O, l=LILAC, s=S, stars=star(58, 42, 22) + star(100, 36, 26) + star(142, 42, 22),
               t=_svg.text(100, 102, "Rate us", 32, fill="#ffffff", outline=O, outline_width=6)))


def tile_frame():
    # Shown only until the exit sheet replaces it; the promotion layout is built with the sheet.
    return _svg.svg(200, 200, '<rect x="4" y="4" width="192" height="192" rx="28" fill="%s" %s/>'
                    % (PINK_LIGHT, S))


def node(name, kind="node", **kw):
    n = {"name": name}
    if kind != "node":
        n["type"] = kind
    n.update(kw)
    return n


CLOSED_Y = 1120  # the dialog's closed place: every button above the screen
OPEN_Y = 320


def exit_scene(land):
    if land:
        kids = [
            node("panel", "sprite", image="exitMenu/panelLand.png", pos=[0, 0]),
            node("exitAd_0", "sprite", image="exitMenu/tile.png", pos=[-250, 10]),
            node("exitAd_1", "sprite", image="exitMenu/tile.png", pos=[-35, 10]),
            node("rateus", "sprite", image="exitMenu/rateus.png", pos=[220, 20]),
            node("yes", "sprite", image="exitMenu/yes.png", pos=[-130, -170]),
            node("no", "sprite", image="exitMenu/no.png", pos=[130, -170]),
        ]
    else:
        kids = [
            node("panel", "sprite", image="exitMenu/panel.png", pos=[0, 20]),
            node("yes", "sprite", image="exitMenu/yes.png", pos=[-120, -70]),
            node("no", "sprite", image="exitMenu/no.png", pos=[120, -70]),
        ]
    return {
        "format": "quillmoor-scene", "version": 1,
        "root": {"name": "exitMenuLand" if land else "exitMenu", "size": [960, 640], "children": [
            node("shade", "sprite", image="black.png", size=[960, 640], pos=[480, 320], opacity=0),
            node("text", pos=[480, CLOSED_Y], children=kids),
        ]},
        "timeline": {
            "animations": {"exitIn": [0, 20], "exitOut": [21, 40]},
            "tracks": [
                {"node": "text", "property": "position", "keys": [
                    {"frame": 0, "value": [480, CLOSED_Y]},
                    {"frame": 20, "value": [480, OPEN_Y], "ease": "out"},
                    {"frame": 21, "value": [480, OPEN_Y]},
                    {"frame": 40, "value": [480, CLOSED_Y], "ease": "in"}]},
                {"node": "shade", "property": "opacity", "keys": [
                    {"frame": 0, "value": 0}, {"frame": 20, "value": 150},
                    {"frame": 21, "value": 150}, {"frame": 40, "value": 0}]},
            ],
        },
    }


# ---- the main menu's panel

AD_POS = [480, 330]
MODAL_OPEN = [480, 320]
MODAL_CLOSED = [480, -330]


def main_ad_scene():
    return {
        "format": "quillmoor-scene", "version": 1,
        "root": {"name": "mainAd", "size": [960, 640], "children": [
            node("newImg", "sprite", image="mainAd/thumb.png", pos=[96, 520], children=[
                node("newAppImages", "sprite", image="mainAd/newApps.png", pos=[75.9, 85.76], z=1)]),
            node("privacyBtn", "sprite", image="mainAd/privacyBtn.png", pos=[904, 586]),
            node("ad", "sprite", image="mainAd/adFrame.png", pos=AD_POS, opacity=0, children=[
                node("cross", "sprite", image="mainAd/cross.png", pos=[582, 382])]),
            node("modal", pos=MODAL_CLOSED, children=[
                node("panel", "sprite", image="mainAd/notice.png", pos=[0, 10]),
                node("link", "sprite", image="mainAd/link.png", pos=[0, -110]),
                node("btnOk", "sprite", image="mainAd/ok.png", pos=[0, -180]),
                node("cross", "sprite", image="mainAd/cross.png", pos=[300, 210]),
            ]),
        ]},
        "timeline": {
            "animations": {"adIncoming": [0, 24], "adOutGoing": [25, 45],
                           "policyInComing": [46, 70], "policyOutGoing": [71, 91]},
            "tracks": [
                {"node": "ad", "property": "opacity", "keys": [
                    {"frame": 0, "value": 0}, {"frame": 24, "value": 255},
                    {"frame": 25, "value": 255}, {"frame": 45, "value": 0}]},
                {"node": "ad", "property": "scale", "keys": [
                    {"frame": 0, "value": 0.3}, {"frame": 24, "value": 1, "ease": "out"},
                    {"frame": 25, "value": 1}, {"frame": 45, "value": 0.3, "ease": "in"}]},
                {"node": "modal", "property": "position", "keys": [
                    {"frame": 0, "value": MODAL_CLOSED}, {"frame": 46, "value": MODAL_CLOSED},
                    {"frame": 70, "value": MODAL_OPEN, "ease": "out"},
                    {"frame": 71, "value": MODAL_OPEN},
                    {"frame": 91, "value": MODAL_CLOSED, "ease": "in"}]},
            ],
        },
    }


NOTICE_LINES = [
    "This game keeps its settings on this",
    "device. It asks for no name, photo or",
    "place, and has no chat and no sign-in.",
    "Links to the store open outside the",
    "game. Ask a grown-up before buying.",
]


def notice():
    body = ['<rect x="10" y="14" width="650" height="436" rx="36" fill="%s"/>' % O,
            '<rect x="5" y="5" width="650" height="436" rx="36" fill="%s" %s/>' % (CREAM, S),
            '<rect x="5" y="5" width="650" height="84" rx="36" fill="%s" %s/>' % (SKY, S),
            '<rect x="8" y="60" width="644" height="28" fill="%s"/>' % SKY,
            '<path d="M 5 88 L 655 88" stroke="%s" stroke-width="3"/>' % O,
            _svg.text(330, 62, "For parents: your privacy", 34, fill="#ffffff", outline=O,
                      outline_width=6)]
    for i, line in enumerate(NOTICE_LINES):
        body.append(_svg.text(330, 134 + i * 36, line, 25))
    return _svg.svg(664, 454, "\n".join(body))


def link():
    return _svg.svg(380, 56, """
<rect x="3" y="3" width="374" height="50" rx="25" fill="#ffffff" {s}/>
{t}
<path d="M 46 42 L 334 42" stroke="#3a5fc8" stroke-width="3"/>""".format(
        s=S, t=_svg.text(190, 36, "Read our privacy policy", 24, fill="#3a5fc8")))


def cross():
    return _svg.round_button("""
<path d="M 28 28 L 56 56 M 56 28 L 28 56" stroke="{o}" stroke-width="14" stroke-linecap="round"/>
<path d="M 28 28 L 56 56 M 56 28 L 28 56" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>
""".format(o=O), PINK, 72)


def privacy_button():
    return _svg.round_button("""
<path d="M 42 14 L 64 22 C 64 44 58 60 42 70 C 26 60 20 44 20 22 Z" fill="#ffffff" {s}/>
<rect x="32" y="38" width="20" height="16" rx="3" fill="{sun}" {s}/>
<path d="M 35 38 L 35 32 A 7 7 0 0 1 49 32 L 49 38" fill="none" stroke="{o}" stroke-width="3"/>
""".format(s=S, sun=SUN, o=O), LILAC, 84)


def new_apps_frame():
    # A frame round the cycler's 150 x 150 tile with a tab on top; the middle stays clear.
    return _svg.svg(176, 184, """
<path fill-rule="evenodd" fill="{sun}" {s} d="M 6 30 L 170 30 L 170 180 L 6 180 Z M 17 42 L 159 42 L 159 170 L 17 170 Z"/>
<rect x="28" y="4" width="120" height="40" rx="18" fill="{pink}" {s}/>
{t}""".format(sun=SUN, pink=PINK, s=S,
               t=_svg.text(88, 32, "New!", 24, fill="#ffffff", outline=O, outline_width=5)))


def thumb_placeholder():
    return _svg.svg(150, 150, '<rect x="4" y="4" width="142" height="142" rx="20" fill="%s" %s/>'
                    % (PINK_LIGHT, S))


def ad_frame():
    return _svg.svg(600, 400, '<rect x="4" y="4" width="592" height="392" rx="30" fill="%s" %s/>'
                    % (PINK_LIGHT, S))


# ---- the parental gate

GATE_NUMBERS = {47: "forty-seven", 28: "twenty-eight", 63: "sixty-three"}
GATE_CHOICES = [74, 47, 17, 40, 28, 82, 20, 18, 36, 13, 63, 60]


def gate_panel():
    return _svg.svg(660, 380, """
<rect x="10" y="14" width="646" height="362" rx="34" fill="{o}"/>
<rect x="5" y="5" width="646" height="362" rx="34" fill="{c}" {s}/>
{t}""".format(o=O, c=CREAM, s=S, t=_svg.text(330, 62, "For grown-ups", 34)))


def gate_question(n):
    return _svg.svg(600, 60, _svg.text(300, 44, "Tap the number %s" % GATE_NUMBERS[n], 32))


def gate_number(n):
    return _svg.svg(120, 100, """
<rect x="6" y="10" width="111" height="87" rx="24" fill="{o}"/>
<rect x="3" y="3" width="111" height="87" rx="24" fill="{sky}" {s}/>
{t}""".format(o=O, sky=SKY, s=S, t=_svg.text(58, 62, str(n), 44, fill="#ffffff", outline=O,
                                                 outline_width=6)))


# ---- the lists and the privacy page

def exit_list():
    return "<ids>%s</ids><img>%sexitSheet.png</img>\n" % (
        ",".join(a[0] for a in APPS), UNIVERSAL)


def promotion_list():
    fields = [("panel", "off"), ("notice", "off"), ("useCase", "2"), ("load", "5"), ("show", "1"),
              ("apps", ",".join(a[0] for a in APPS)), ("thumbs", UNIVERSAL + "thumbSheet.png"),
              ("featured", APPS[0][0]), ("picture", UNIVERSAL + "bigPicture.png")]
    return "|".join("%s=%s" % f for f in fields) + "\n"


PRIVACY = [
    ("What the game keeps", [
        "Quillmoor keeps a few settings on this device: whether music and sounds are on, which "
        "screen is showing, and the pictures it has downloaded to show other games. Photos the "
        "child takes in the game are saved to the device's own gallery when asked to.",
    ]),
    ("What the game sends", [
        "The game asks for no name, no e-mail, no photo and no location. It has no chat, no "
        "sign-in and no way to talk to other players.",
        "Only when a promotion server has been set up, the game asks that server for two short "
        "lists and three pictures of our other games. Those requests carry nothing about the "
        "child. Without a promotion server the game makes no network requests at all.",
    ]),
    ("Links that leave the game", [
        "Some buttons open a store page of one of our games, or this page. They never buy "
        "anything. You can turn on a parental gate, so that a grown-up's question must be "
        "answered before any link opens.",
    ]),
    ("Questions", [
        "If you have a question about this notice, please contact the maker of the game "
        "through its store page.",
    ]),
]


def privacy_page():
    parts = ["<!DOCTYPE html>", '<html lang="en">', "<head>", '<meta charset="utf-8">',
             '<meta name="viewport" content="width=device-width, initial-scale=1">',
             "<title>Quillmoor: privacy for parents</title>",
             "<style>body{font-family:'DejaVu Sans',sans-serif;max-width:40em;margin:2em auto;"
             "padding:0 1em;color:#3b2a4a;background:#fff6e9;line-height:1.5}"
             "h1{color:#3b2a4a}h2{margin-top:1.5em}</style>",
             "</head>", "<body>", "<h1>Quillmoor: privacy, in plain words for parents</h1>"]
    for title, paras in PRIVACY:
        parts.append("<h2>%s</h2>" % html.escape(title))
        parts.extend("<p>%s</p>" % html.escape(p) for p in paras)
    parts += ["</body>", "</html>", ""]
    return "\n".join(parts)


def main(argv):
    args = _svg.parse_args(argv)
    out = args.out
    w = lambda rel, text: _svg.write(out, rel, text)  # noqa: E731
    pic = "pictures/promo/"
    # exit dialog
    w(pic + "exitMenu/panel.svg", panel(560, 300, ["Do you want to", "leave the game?"], 40, 92))
    w(pic + "exitMenu/panelLand.svg", panel(800, 500, ["Do you want to leave the game?"], 36, 64))
    # Staying is the inviting choice: "No" big and green, leaving small and quiet.
    w(pic + "exitMenu/yes.svg", pill(160, 82, "Yes", QUIET, 32))
    w(pic + "exitMenu/no.svg", pill(230, 112, "No", GREEN, 50))
    w(pic + "exitMenu/rateus.svg", rate_us())
    w(pic + "exitMenu/tile.svg", tile_frame())
    # main-menu panel
    w(pic + "mainAd/adFrame.svg", ad_frame())
    w(pic + "mainAd/cross.svg", cross())
    w(pic + "mainAd/thumb.svg", thumb_placeholder())
    w(pic + "mainAd/newApps.svg", new_apps_frame())
    w(pic + "mainAd/privacyBtn.svg", privacy_button())
    w(pic + "mainAd/notice.svg", notice())
    w(pic + "mainAd/link.svg", link())
    w(pic + "mainAd/ok.svg", pill(170, 90, "OK", GREEN))
    # parental gate
    w(pic + "gate/panel.svg", gate_panel())
    w(pic + "gate/cross.svg", cross())
    for n in GATE_NUMBERS:
        w(pic + "gate/q%d.svg" % n, gate_question(n))
    for n in GATE_CHOICES:
        w(pic + "gate/n%d.svg" % n, gate_number(n))
    # the promotion folder's pictures
    w(pic + "promotion/exitSheet.svg", sheet(400))
    w(pic + "promotion/thumbSheet.svg", sheet(300))
    w(pic + "promotion/bigPicture.svg", big_picture())
    # scenes
    _svg.write_json(out, "scenes/promo/exitMenu.csb.json", exit_scene(False))
    _svg.write_json(out, "scenes/promo/exitMenuLand.csb.json", exit_scene(True))
    _svg.write_json(out, "scenes/promo/mainAd.csb.json", main_ad_scene())
    # the promotion folder's lists, and the privacy page
    w("promotion/back_exit.xml", exit_list())
    w("promotion/start_universal_landscape.txt", promotion_list())
    w("promotion/privacy.html", privacy_page())
    w("privacy/privacy.html", privacy_page())


if __name__ == "__main__":
    main(sys.argv[1:])
