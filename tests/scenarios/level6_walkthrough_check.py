"""Checks the trace and shots of level6_walkthrough.script: map -> level 6 -> talk -> girl 1
dressed in her three categories -> girl 2 in hers -> back and forth -> photo -> next -> home."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level6_trace import (FRAME, LEVEL, STAGE, TRAIL, Check, check_arrow, check_build,  # noqa: E402
                          check_category, check_cell, check_ignored, check_opening, check_switch,
                          entries, load, near, pixel, png_size, probes, read_png, same_time, share,
                          taps)

c = Check("level6_walkthrough", load(sys.argv[1]))
shots = sys.argv[2]


def level7_wired():
    src = os.environ.get("QM_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
    try:
        with open(os.path.join(src, "app", "LevelOrder.cpp"), encoding="utf-8") as f:
            return re.search(r"&GamePlayScenceDesigning::createScene", f.read()) is not None
    except OSError:
        return False


LEVEL7 = "GamePlayScenceDesigning"
wired = level7_wired()
scenes = [e["screen"] for e in c.all("scene")]
want = ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL]
want += [LEVEL7, "GamePlaySceneSelection"] if wired else ["GamePlaySceneSelection"]
c.expect(scenes == want, "screens in order: %s (wanted %s)" % (scenes, want))

visits = entries(c)
if c.expect(len(visits) == 1, "one visit of level 6: %s" % visits):
    e = visits[0]
    opened = c.first("scene", screen=LEVEL)
    c.expect(opened and same_time(opened["t"] + 0.5, e), "level 6 entered 0.5 s after it was opened")
    c.at(opened["t"], "layer", **{"class": "loading"})
    check_build(c, opened["t"])
    leave = c.all("scene", after=e)
    leave_t = leave[0]["t"] if leave else e + 60
    check_opening(c, e, leave_t)

    t = taps(c, after=e)
    if c.expect(len(t) == 24, "24 taps reached the level: %s" % t):
        (early_btn, early_girl, btn1, next_page, cell1, btn2, cell2, btn3, prev_page, cell3,
         to_girl2, girl1_soon, girl2_again, arrow_closed, btn4, cell4, btn5, cell5, btn6,
         prev_page2, cell6, to_girl1, to_girl2b, btn5_after) = t

        # Nothing reacts before E+11: not the category button, not the girl button.
        c.expect(early_btn < e + 11 and early_girl < e + 11, "the early taps came before E+11")
        check_ignored(c, early_btn, "category button before E+11")
        check_ignored(c, early_girl, "girl button before E+11")
        c.expect(btn1 > e + 11, "the first category button tap after E+11")

        # Girl 1: dresses (page 2, cell 5), earrings (the page stays on 2, cell 4), necklaces
        # (back to page 1, cell 1).
        for b in (btn1, btn2, btn3):
            check_category(c, b)
        for a in (next_page, prev_page):
            check_arrow(c, a)
        for cell, category in ((cell1, 1), (cell2, 2), (cell3, 3)):
            check_cell(c, cell, category)

        # To girl 2; the two taps within 1.2 s do nothing; girl 1's button is back after 1.2 s.
        check_switch(c, to_girl2, 2)
        c.expect(girl1_soon - to_girl2 < 1.2 and girl2_again - to_girl2 < 1.2,
                 "both girl buttons tapped again within 1.2 s of the switch")
        check_ignored(c, girl1_soon, "girl button 1 within 1.2 s")
        check_ignored(c, girl2_again, "girl button 2 just used")

        # Girl 2: the arrow turns the page while the grid is closed; dresses (page 2, cell 4),
        # earrings (cell 5), necklaces (page 1, cell 2).
        check_arrow(c, arrow_closed)
        for b in (btn4, btn5, btn6):
            check_category(c, b)
        check_arrow(c, prev_page2)
        for cell, category in ((cell4, 4), (cell5, 5), (cell6, 6)):
            check_cell(c, cell, category)

        # Back and forth, each after its button came back.
        c.expect(to_girl1 - to_girl2 >= 1.2 and to_girl2b - to_girl1 >= 1.2, "switches 1.2 s apart")
        check_switch(c, to_girl1, 1)
        check_switch(c, to_girl2b, 2)
        c.count(3, "anim", after=e + 11, node=STAGE)

        # The photo: once, after the first piece was put on (the earlier camera taps did
        # nothing), between the last switch and the next tap.
        cams = c.count(1, "effect", file="sounds/camera.mp3")
        c.count(1, "capture", file="GalleryImageName.png")
        if cams:
            cam = cams[0]["t"]
            c.expect(to_girl2b < cam < btn5_after, "the photo came after the switches: %.3f" % cam)
            c.at(cam + FRAME, "capture", file="GalleryImageName.png", ok=True)
            c.at(cam + FRAME, "bridge-out", json='{"calling_method_name":"savePhoto"}')
        c.count(1, "bridge-out", after=e, json='{"calling_method_name":"savePhoto"}')

        # After the photo all six buttons show; girl 2's earrings button opens her grid.
        check_category(c, btn5_after)

        # Next: level 7 when it is in the build, else nothing at all.
        stops = c.all("particle", after=btn5_after + FRAME, file=TRAIL, do="stop")
        if wired:
            go = c.first("scene", after=btn5_after, screen=LEVEL7)
            if go:
                c.expect(go["fade"] == 0.5, "next opens level 7 through a fade: %s" % go)
                c.at(go["t"], "effect", file="sounds/selection.mp3")
                c.at(go["t"], "stop-effects")
        elif c.expect(stops, "the next tap came"):
            up = stops[0]["t"]
            c.count(0, "effect", after=btn5_after + FRAME, before=leave_t)
            c.count(0, "stop-effects", after=btn5_after + FRAME, before=leave_t)
            c.expect(leave_t > up + 0.5, "next did not leave the level (level 7 is not in the build)")
            print("level6_walkthrough: level 7 is not in this build; next was checked to do nothing")

        # Home: the map, with the click after every sound was stopped.
        if not wired:
            home = c.first("scene", after=btn5_after, screen="GamePlaySceneSelection")
            if home:
                c.expect(home["fade"] == 0.5, "home opens the map through a fade")
                c.at(home["t"], "stop-effects")
                c.at(home["t"], "effect", file="sounds/selection.mp3")

# The probes: where the pieces sit, which cells show, the buttons after the photo.
def probe(ref, n=0):
    found = probes(c, ref)
    c.expect(len(found) > n, "probe %s #%d" % (ref, n + 1))
    return found[n] if len(found) > n else None


def centre(p):
    x, y, w, h = p["box"]
    return (x + w / 2.0, y + h / 2.0)


def shown(ref, n, visible):
    p = probe(ref, n)
    if p:
        c.expect(p["visible"] == visible, "%s (probe %d) %s" % (ref, n + 1, "shown" if visible else "hidden"))


# Girl 1 then girl 2 with their pieces: scale, place in the slot's parent, and where the
# picture's middle lands on the screen (the girl at (470, 28), scale 0.96; the pieces are drawn
# around those middles). The girls breathe, so the middles are checked to a few points.
PIECES = [
    ("girl1/dress", [1.7, 1.7], [516.04, 21.16], (463.2, 193.1)),
    ("girl1/earring", [1.7, 1.7], [78, 0], (470, 381.3)),
    ("girl1/Neckle", [1.5, 1.5], [852, 0], (470, 300.6)),
    ("girl2/dress", [1.7, 1.7], [428.55, 38.5], (457.7, 165.1)),
    ("girl2/earring", [1.77, 1.77], [78, 0], (470, 381.3)),
    ("girl2/Neckle", [1.21, 1.21], [906.07, 7.4], (467.6, 317.9)),
]
for ref, scale, pos, mid in PIECES:
    p = probe(ref)
    if p:
        c.expect(p["visible"], "%s is shown" % ref)
        c.expect(all(abs(a - b) < 1e-3 for a, b in zip(p["scale"], scale)), "%s scale %s" % (ref, p["scale"]))
        c.expect(all(abs(a - b) < 1e-2 for a, b in zip(p["pos"], pos)), "%s at %s" % (ref, p["pos"]))
        cx, cy = centre(p)
        c.expect(abs(cx - mid[0]) < 6 and abs(cy - mid[1]) < 8,
                 "%s's middle at (%.1f, %.1f), wanted about %s" % (ref, cx, cy, mid))

shown("btn4", 0, False)          # girl 2's buttons wait for the first switch
shown("grid", 0, False)
shown("grid", 1, True)
shown("cell1_1", 0, True)        # page 1 of the dresses ...
shown("cell1_4", 0, False)
shown("cell1_1", 1, False)       # ... page 2 after the arrow
shown("cell1_4", 1, True)
shown("cell2_4", 0, True)        # the earrings open on page 2, the dresses are hidden
shown("cell1_4", 2, False)
shown("cell3_1", 0, True)        # the necklaces back on page 1
shown("cell3_4", 0, False)
shown("grid", 2, False)          # a switch closes the grid
shown("cell4_1", 0, False)       # girl 2's dresses open on the page the closed grid was turned to
shown("cell4_4", 0, True)
for n in range(1, 7):
    shown("btn%d" % n, 1 if n == 4 else 0, True)
for ref in ("girlBtn1", "girlBtn2", "camera"):
    shown(ref, 0, True)
shown("photoFrame", 0, False)
shown("cell5_1", 0, True)        # after the photo: girl 2's earrings, not girl 1's
shown("cell2_1", 0, False)
for ref, n, at in (("girl1", 0, [-200, 28]), ("girl2", 0, [470, 28]),
                   ("girl1", 1, [470, 28]), ("girl2", 1, [1160, 28])):
    p = probe(ref, n)
    if p:
        c.expect(p["pos"] == at, "%s (probe %d) at %s: %s" % (ref, n + 1, at, p["pos"]))

# The shots: every main moment, at full size; a few pixels say the right thing is on screen.
names = ["01_map", "02_loading", "03_talk", "04_girl1_ready", "05_dresses_page1",
         "06_dresses_page2", "07_earrings_page2", "08_necklaces_page1", "09_girl1_dressed",
         "10_girl2", "11_girl2_dresses_page2", "12_girl2_dressed", "13_girl1_again",
         "14_girl2_again", "15_after_photo", "16_girl2_earrings", "17_after_next", "18_map_again"]
for n in names:
    p = os.path.join(shots, n + ".png")
    c.expect(os.path.isfile(p) and png_size(p) == (960, 640), "shot %s (960 x 640)" % n)
if all(os.path.isfile(os.path.join(shots, n + ".png")) for n in names):
    look = lambda n: read_png(os.path.join(shots, n + ".png"))  # noqa: E731
    mint, lilac, panel = (127, 224, 196), (180, 156, 255), (255, 240, 247)
    # The grid panel's edge by the left wall, only while the grid is open.
    c.expect(near(pixel(look("05_dresses_page1"), 13, 250), panel, 4), "the grid is open")
    c.expect(not near(pixel(look("04_girl1_ready"), 13, 250), panel, 4), "the grid is closed at first")
    # Girl 1's skirt turns mint (dress 5) and stays so after the switches; girl 2's bodice
    # turns lilac (dress 4) from her own mint top.
    skirt1 = lambda n: share(look(n), 420, 120, 446, 150, mint, tol=12, step=2)  # noqa: E731
    body2 = lambda n, col: share(look(n), 445, 268, 455, 280, col, tol=12, step=2)  # noqa: E731
    c.expect(skirt1("04_girl1_ready") < 0.1, "girl 1 starts in her own dress")
    c.expect(skirt1("09_girl1_dressed") > 0.5, "girl 1 wears the mint dress")
    c.expect(skirt1("13_girl1_again") > 0.5, "girl 1 still wears it after the switches")
    c.expect(body2("10_girl2", mint) > 0.3 and body2("10_girl2", lilac) < 0.05,
             "girl 2 comes in her own mint top")
    c.expect(body2("12_girl2_dressed", lilac) > 0.5, "girl 2 wears the lilac dress")
    c.expect(body2("14_girl2_again", lilac) > 0.5, "girl 2 still wears it after the switches")
    # Her shoulders: her own mint sleeves before, the dress's lilac ones over them after; none
    # of the old sleeve shows beside the new one.
    for side, box in (("left", (400, 262, 425, 288)), ("right", (515, 262, 540, 288))):
        c.expect(share(look("10_girl2"), *box, mint, tol=16, step=1) > 0.4, "girl 2's own %s sleeve" % side)
        dressed = look("12_girl2_dressed")
        c.expect(share(dressed, *box, mint, tol=16, step=1) == 0 and share(dressed, *box, lilac, tol=16, step=1) > 0.4,
                 "the dress covers girl 2's %s sleeve" % side)
c.done()
