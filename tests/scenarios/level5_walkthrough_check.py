"""Checks the trace and shots of level5_walkthrough.script: map -> level 5, the opening and the
girls' idle loops, every category applied on both girls with its sounds and its picture in
place, the page arrows, the girl buttons and their re-arming, the photo, and next."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_check import (FRAME, Check, effects_at, entries, load, near, pixel, png_size,  # noqa: E402
                         read_png, same_time, share, source_has, taps)

LEVEL = "GamePlayScenceMakeUp"
MAIN = "MakeUp"       # the main scene node: the buttons' timeline
STAGE = "GirlBg"      # the girls' stage timeline
LEVEL6 = "GamePlayScenceDressUp"
GRID_STOPS = 3        # gridFun stops the sounds once for each slot of the page it shows

c = Check("level5_walkthrough", load(sys.argv[1]))
shots = sys.argv[2]


def played(t):
    return effects_at(c, t)


def stops_at(t):
    return len([e for e in c.events if e["ev"] == "stop-effects" and same_time(e["t"], t)])


def chose_category(t, what):
    c.expect(played(t) == ["selection.mp3"] and stops_at(t) == GRID_STOPS,
             "%s opens the grid at %.3f: %s, %d stops" % (what, t, played(t), stops_at(t)))


def turned_page(t, what):
    c.expect(played(t) == [] and stops_at(t) == GRID_STOPS,
             "%s shows the other page at %.3f: %s, %d stops" % (what, t, played(t), stops_at(t)))


def applied(t, category):
    want = ["sounds/DressApply/%d.mp3" % (category - 1), "MakeUpApply.mp3"]
    c.expect(played(t) == want, "category %d applied at %.3f: %s" % (category, t, played(t)))


def did_nothing(t, what):
    acted = [e for e in c.events if same_time(e["t"], t) and (
        e["ev"] in ("effect", "stop-effects") or (e["ev"] in ("anim", "anim-pause") and e["node"] in (MAIN, STAGE)))]
    c.expect(not acted, "%s does nothing at %.3f: %s" % (what, t, acted))


def switched(t, girl):
    """A girl button: `girl` comes to the front; the other button is armed 1.2 s later."""
    girl_frame, walk, buttons_frame, change, loop = {
        1: (90, "ScondGirlCome", 180, "ScondButtonGoing", "FirstButtonAni"),
        2: (40, "firstGirlOut", 80, "FirtsButtonGoing", "FirstButtonAni2")}[girl]
    c.expect(played(t) == ["sounds/selection.mp3"], "girl button %d clicks at %.3f: %s" % (girl, t, played(t)))
    c.at(t, "anim-pause", node=STAGE, frame=girl_frame)
    c.at(t, "anim", node=STAGE, anim=walk, loop=False)
    c.at(t, "anim-pause", node=MAIN, frame=buttons_frame)
    c.at(t, "anim", node=MAIN, anim=change, loop=False)
    c.at(t + 1.2, "anim", node=MAIN, anim=loop, loop=True)
    c.count(0, "anim", after=t + FRAME, before=t + 1.2, node=MAIN)


scenes = [e["screen"] for e in c.all("scene")]
level6 = source_has("levels/" + LEVEL6)
want = ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL] + ([LEVEL6] if level6 else [])
c.expect(scenes == want, "screens in order: %s" % scenes)

visits = entries(c, LEVEL)
if c.expect(len(visits) == 1, "one visit of level 5: %s" % visits):
    e = visits[0]
    opened = c.first("scene", screen=LEVEL)
    c.expect(opened and same_time(opened["t"] + 0.5, e), "level 5 entered 0.5 s after it was opened")
    c.at(opened["t"], "layer", **{"class": "loading"})

    # The opening: the voice at once, the first girl and her buttons after 1 s, armed at 2.5 s.
    c.at(e, "effect", file="sounds/MakeUpstr.mp3", loop=False)
    c.at(e + 1.0, "anim", node=MAIN, anim="FirstButtonComing", loop=False)
    c.at(e + 1.0, "anim", node=STAGE, anim="firstGirlCome", loop=False)
    c.at(e + 2.5, "anim", node=MAIN, anim="FirstButtonAni", loop=True)
    # Until the level is left through next (level 6 built), else to the end of the run.
    left = c.all("scene", after=e + FRAME)
    end = left[0]["t"] if left else c.events[-1]["t"]
    # Idle loops for ever: girl 1 every 6.8 s, girl 2 every 8.5 s.
    for name, first, anims, period in (("girl1", 0.5, [(0, "Breath")], 6.8),
                                       ("girl2", 1.0, [(0, "Breath"), (2.3, "HeadAni")], 8.5)):
        rounds = [e + first + k * period for k in range(int((end - e) / period) + 1)]
        due = [(r + offset, anim) for r in rounds for offset, anim in anims if r + offset < end]
        for at, anim in due:
            c.at(at, "anim", node=name, anim=anim, loop=False)
        c.count(len(due), "anim", after=e, before=end, node=name)

    t = taps(c, after=e, before=end)
    if c.expect(len(t) == 25, "25 touches reached the level: %s" % t):
        (early_btn1, early_girl2, btn1, item1, btn2, prev_arrow, item2, btn3, item3, girl2,
         early_girl1, btn4, item4, btn5, next_arrow, item5, btn6, item6, btn4_again, girl1,
         hidden_arrow, hidden_item, btn3_again, item3_again, girl2_again) = t
        # Before 2.5 s nothing is armed.
        c.expect(early_girl2 < e + 2.5, "the early taps came before the buttons were armed")
        did_nothing(early_btn1, "category 1 before it is armed")
        did_nothing(early_girl2, "girl button 2 before it is armed")

        # Girl 1: cheek shade (page 1), eyelashes (page 2 through the previous-page arrow),
        # lips (page 2 still: a category keeps the page).
        chose_category(btn1, "category 1")
        applied(item1, 1)
        chose_category(btn2, "category 2")
        turned_page(prev_arrow, "the previous-page arrow on page 1")
        applied(item2, 2)
        chose_category(btn3, "category 3")
        applied(item3, 3)

        # The photo: the camera's touch is not the level's.
        cam = c.first("effect", after=item3, file="sounds/camera.mp3")
        if cam:
            c.expect(cam["t"] < girl2, "the photo was taken before the girls changed places")
            shot_done = c.first("capture", after=cam["t"], file="GalleryImageName.png")
            if shot_done:
                c.expect(shot_done["ok"] and shot_done["t"] - cam["t"] < 2 * FRAME, "the capture: %s" % shot_done)
                c.at(shot_done["t"], "bridge-out", json='{"calling_method_name":"savePhoto"}')
        c.count(1, "effect", after=e, file="sounds/camera.mp3")
        c.count(1, "bridge-out", after=e, json='{"calling_method_name":"savePhoto"}')

        # Girl 2 comes; girl button 1 is armed again only 1.2 s later.
        switched(girl2, 2)
        c.expect(early_girl1 - girl2 < 1.2, "the second girl-button tap came within 1.2 s")
        did_nothing(early_girl1, "girl button 1 within 1.2 s")
        # Girl 2: lenses and eyelashes (page 2, then page 1 through the next-page arrow), shadow.
        chose_category(btn4, "category 4")
        applied(item4, 4)
        chose_category(btn5, "category 5")
        turned_page(next_arrow, "the next-page arrow on page 2")
        applied(item5, 5)
        chose_category(btn6, "category 6")
        applied(item6, 6)

        # The grid is open when girl 1 comes back: it goes, and its items cannot be picked.
        chose_category(btn4_again, "category 4 again")
        c.expect(girl1 - girl2 > 1.2, "girl button 1 was tapped once armed")
        switched(girl1, 1)
        did_nothing(hidden_arrow, "a hidden page arrow")
        did_nothing(hidden_item, "a hidden grid item")
        # Girl 1 again: a new pair of lips replaces the old one.
        chose_category(btn3_again, "category 3 again")
        applied(item3_again, 3)
        switched(girl2_again, 2)
        c.expect(girl2_again - girl1 > 1.2, "girl button 2 was tapped once armed")
        if not level6:
            # Next, after the last change of girls, cuts no sound and changes nothing.
            c.count(0, "stop-effects", after=girl2_again + FRAME)

        # Every sound of the level, in order.
        sounds = [x["file"] for x in c.all("effect", after=e, before=end)]
        cat = lambda n: ["selection.mp3"]  # noqa: E731
        put = lambda n: ["sounds/DressApply/%d.mp3" % (n - 1), "MakeUpApply.mp3"]  # noqa: E731
        want = (["sounds/MakeUpstr.mp3"] + cat(1) + put(1) + cat(2) + put(2) + cat(3) + put(3)
                + ["sounds/camera.mp3", "sounds/cues/photo-done.mp3", "sounds/selection.mp3"] + cat(4) + put(4) + cat(5) + put(5)
                + cat(6) + put(6) + cat(4) + ["sounds/selection.mp3"] + cat(3) + put(3)
                + ["sounds/selection.mp3"])
        c.expect(sounds == want, "the level's sounds: %s" % sounds)

    # Each picture in its slot, at its place in "faceBone"; the lens is not moved.
    probes = {p["node"]: p for p in c.all("probe")}
    for node, pos, scale in (("girl1/chickShade", [34.63, 3.77], 0.95),
                             ("girl1/eyelashesBack", [104.07, 5.94], 1),
                             ("girl1/lip1", [24.17, 4.67], 1),
                             ("girl2/len", [0, 0], 0.4),
                             ("girl2/eyelashes", [114.93, 0.09], 1),
                             ("girl2/eyelashesBack", [125.03, 0.54], 1)):
        p = probes.get(node)
        if c.expect(p, "probe of %s" % node):
            c.expect(p["visible"] and all(abs(a - b) < 1e-3 for a, b in zip(p["pos"], pos))
                     and abs(p["scale"][0] - scale) < 1e-4,
                     "%s shown at %s, scale %s: %s" % (node, pos, scale, p))

    # Next: level 6 through the fade without the click, or nothing while it is not built.
    if level6:
        go = c.first("scene", after=e, screen=LEVEL6)
        if go:
            c.expect(go["fade"] == 0.5, "next opens level 6 through the 0.5 s fade")
            c.at(go["t"], "stop-effects")
            c.at(go["t"], "set", key="touchState", value=False)
            c.count(0, "effect", after=go["t"], before=go["t"] + FRAME, file="sounds/selection.mp3")
    else:
        c.count(0, "scene", after=e)
        c.count(0, "set", after=e, key="touchState", value=False)

# The shots: every main moment, at full size; a few pixels say the right thing is on screen.
names = ["01_map", "02_loading", "03_girl1_ready", "04_grid_cheeks", "05_grid_lashes_page2",
         "06_girl1_made_up", "07_after_photo", "08_girls_changing", "09_grid_shadows",
         "10_girl2_made_up", "11_girl1_again", "12_girl1_new_lips", "13_girl2_again",
         "14_after_next"]
for n in names:
    p = os.path.join(shots, n + ".png")
    c.expect(os.path.isfile(p) and png_size(p) == (960, 640), "shot %s (960 x 640)" % n)
if all(os.path.isfile(os.path.join(shots, n + ".png")) for n in names):
    look = lambda n: read_png(os.path.join(shots, n + ".png"))  # noqa: E731
    panel, mirror = (255, 248, 240), (223, 243, 255)
    # The grid panel: shown while a category is open, gone once something is applied.
    c.expect(near(pixel(look("04_grid_cheeks"), 800, 300), panel), "the grid is open")
    c.expect(not near(pixel(look("06_girl1_made_up"), 800, 300), panel), "the grid has gone")
    # Girl 1's lips (crimson, then red) and girl 2's lenses (amber) where they belong.
    crimson, red, lips = (194, 24, 91), (224, 48, 78), (455, 268, 481, 281)
    before, after = look("06_girl1_made_up"), look("12_girl1_new_lips")
    c.expect(share(before, *lips, crimson, 16) > 0.25 and share(before, *lips, red, 16) == 0, "crimson lips on girl 1")
    c.expect(share(after, *lips, red, 16) > 0.25 and share(after, *lips, crimson, 16) == 0, "red lips replace them")
    c.expect(share(look("10_girl2_made_up"), 405, 340, 445, 362, (224, 160, 32), 30) > 0.1, "amber lenses on girl 2")
    # While the girls change places the mirror shows between them.
    c.expect(near(pixel(look("08_girls_changing"), 467, 420), mirror, 12), "the girls are changing places")
    c.expect(not near(pixel(look("10_girl2_made_up"), 467, 420), mirror, 12), "girl 2 is in front")
c.done()
