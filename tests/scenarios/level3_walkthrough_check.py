"""Checks the trace and shots of level3_walkthrough.script: map -> level 3 played through ->
the photo saved -> next, each armed step on its timings to the frame and each gate."""
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level3_trace import (CARD_BURST, LEVEL, LEVEL4, FRAME, Check, check_card, check_drop,  # noqa: E402
                          check_idle, check_opening, check_pick, check_writing, effects_at,
                          entries, grid_shown, load, near, pixel, png_size, read_png, same_time,
                          share, source_has, taps)

c = Check("level3_walkthrough", load(sys.argv[1]))
shots = sys.argv[2]
level4_built = source_has("levels/" + LEVEL4)

scenes = [e["screen"] for e in c.all("scene")]
want = ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL] + ([LEVEL4] if level4_built else [])
c.expect(scenes == want, "screens in order: %s" % scenes)

visits = entries(c)
if c.expect(len(visits) == 1, "one visit of level 3: %s" % visits):
    e = visits[0]
    opened = c.first("scene", screen=LEVEL)
    c.expect(opened and same_time(opened["t"] + 0.5, e), "level 3 entered 0.5 s after it was opened")
    c.at(opened["t"], "layer", **{"class": "loading"})
    check_opening(c, e)

    t = taps(c, after=e)
    if c.expect(len(t) == 19, "nineteen touches reached the level: %s" % t):
        (early, i1, i2, i3, i4, i5, card, card_again, pencil, frames, next1, apply1,
         stickers, prev1, prev2, apply2, bows, next2, apply3) = t
        # The tap at E+17, before the first item is armed, does nothing at all.
        c.expect(early < e + 17.6, "the early tap came before the shop was ready")
        c.expect(effects_at(c, early) == [], "the early tap is silent: %s" % effects_at(c, early))
        c.count(0, "anim-pause", after=early, before=i1, node="Shoppingbg")

        # The five things, each armed 1 s after the drop before it.
        armed = e + 17.6
        drops = c.all("effect", after=e, file="sounds/shoppingdrop.mp3")
        if c.expect(len(drops) == 5, "five drops: %s" % [d["t"] for d in drops]):
            for n, (pick, drop) in enumerate(zip((i1, i2, i3, i4, i5), drops)):
                c.expect(pick > armed, "item %d taken after it was armed (%.3f > %.3f)" % (n + 1, pick, armed))
                check_pick(c, pick, n)
                c.expect(drop["t"] > pick, "item %d dropped after it was taken" % (n + 1))
                armed = check_drop(c, drop["t"], n)
        c.expect(card > armed, "the card button was tapped after it was armed")
        armed = check_card(c, card)
        # Tapping the card button again does nothing.
        c.expect(effects_at(c, card_again) == [], "a second tap on the card button is silent")
        c.count(1, "anim", after=card, node="InvitationScence", anim="CardButtonOut")
        c.expect(pencil > armed, "the pencil was tapped after it was armed")
        armed = check_writing(c, pencil)
        c.expect(frames > armed, "the first kind was chosen after the buttons were armed")

        # The camera does nothing while nothing is on the card.
        photo = c.all("effect", after=e, file="sounds/camera.mp3")
        c.expect(len(photo) == 1 and photo[0]["t"] > apply3, "one photo, after the decorations: %s"
                 % [p["t"] for p in photo])

        # The grid: each kind button shows a page (three cuts, the click without a folder);
        # arrows show a page silently; a thumbnail puts its picture on the card with a burst.
        for tap in (frames, stickers, bows):
            c.expect(grid_shown(c, tap), "the grid page shown at %.3f" % tap)
            c.expect(effects_at(c, tap) == ["selection.mp3"], "the kind's click at %.3f: %s" % (tap, effects_at(c, tap)))
        for tap in (next1, prev1, prev2, next2):
            c.expect(grid_shown(c, tap), "an arrow shows a page at %.3f" % tap)
            c.expect(effects_at(c, tap) == [], "an arrow is silent at %.3f" % tap)
        for tap in (apply1, apply2, apply3):
            c.expect(effects_at(c, tap) == ["card-design-apply.mp3"], "applied at %.3f" % tap)
            c.at(tap, "particle", file=CARD_BURST, do="reset")

        # The photo: click, shutter, the capture on the next frame, then "savePhoto".
        if photo:
            p = photo[0]["t"]
            c.expect(effects_at(c, p) == ["sounds/selection.mp3", "sounds/camera.mp3"],
                     "the photo's click and shutter: %s" % effects_at(c, p))
            cap = c.first("capture", after=p)
            c.expect(cap and cap["ok"] and cap["file"] == "GalleryImageName.png" and cap["t"] - p < 2.5 * FRAME,
                     "the capture: %s" % cap)
            if cap:
                c.at(cap["t"], "bridge-out", json='{"calling_method_name":"savePhoto"}')
                c.at(cap["t"], "log", text="photo saved")

        # Next: level 4 through the fade, with the click cut at once; while level 4 is not in
        # this build it does nothing and the level runs on.
        probe = c.first("probe", after=e, node="next")
        if probe:
            go = probe["t"]
            later = [x for x in c.events if x["t"] > go - FRAME / 2 and x["ev"] in ("effect", "stop-effects", "scene")]
            if level4_built:
                # (building level 4 plays its own first sound before its scene is announced)
                got = [(x["ev"], x.get("file")) for x in later[:2]]
                c.expect(got == [("effect", "sounds/selection.mp3"), ("stop-effects", None)],
                         "next: the click, cut at once: %s" % got)
                c.expect(later and any(x["ev"] == "scene" and x["screen"] == LEVEL4 and same_time(x["t"], later[0]["t"])
                                       and x["fade"] == 0.5 for x in later), "next opens level 4 through the fade")
            else:
                c.expect(later == [], "next does nothing while level 4 is not built: %s" % later[:3])

        # The idle loops: the girls for the whole run, the trolley girl until the shopping ends.
        check_idle(c, e, 3, until={"girl": drops[-1]["t"] + 1.0 if drops else None})

    # Each sound once in this order, up to the photo (the girls' praise in between).
    played = [x["file"] for x in c.all("effect", after=e)]
    c.expect(played[:4] == ["sounds/invitstart.mp3", "sounds/invipop1.mp3", "sounds/invipop2.mp3",
                            "sounds/invishoppingstr.mp3"], "the talk's sounds: %s" % played[:4])

# Where the photo went: one picture in the pictures folder of this run.
pictures = os.environ.get("QM_PICTURES_DIR")
if c.expect(pictures, "the test gives the pictures folder"):
    saved = glob.glob(os.path.join(pictures, "Quillmoor", "Quillmoor-*.png"))
    c.expect(len(saved) == 1 and png_size(saved[0]) == (960, 640), "the photo saved: %s" % saved)

# The shots: every main moment, at full size; a few pixels say the right thing is on screen.
names = ["01_map", "02_loading", "03_pop_up_1", "04_pop_up_2", "05_shopping", "06_dragging",
         "07_trolley_full", "08_card_button", "09_card_open", "10_writing", "11_written",
         "12_grid_frames", "13_grid_stickers_page3", "14_decorated", "15_after_photo", "16_after_next"]
for n in names:
    path = os.path.join(shots, n + ".png")
    c.expect(os.path.isfile(path) and png_size(path) == (960, 640), "shot %s (960 x 640)" % n)
if all(os.path.isfile(os.path.join(shots, n + ".png")) for n in names):
    look = lambda n: read_png(os.path.join(shots, n + ".png"))  # noqa: E731
    white, ink = (255, 255, 255), (59, 42, 74)
    skin = (255, 224, 200)
    # Pop-up 1's bubble, then pop-up 2's.
    c.expect(near(pixel(look("03_pop_up_1"), 330, 520), white), "pop-up 1 is up")
    c.expect(near(pixel(look("04_pop_up_2"), 630, 520), white), "pop-up 2 is up")
    # The hand hint points into the trolley only while a thing is held.
    c.expect(share(look("06_dragging"), 660, 270, 700, 300, skin) > 0.3, "the hand points at the trolley")
    c.expect(share(look("07_trolley_full"), 660, 270, 700, 300, skin) < 0.05, "no hand once dropped")
    # The card's lines: two written at 4 s, all four at the end.
    writing, written = look("10_writing"), look("11_written")
    for n, (x0, y0, x1, y1) in enumerate([(270, 320, 550, 342), (345, 275, 705, 297),
                                         (400, 232, 770, 254), (530, 176, 770, 198)]):
        ink_now = share(writing, x0, y0, x1, y1, ink, tol=30, step=2)
        ink_end = share(written, x0, y0, x1, y1, ink, tol=30, step=2) + share(
            written, x0, y0, x1, y1, (255, 126, 182), tol=30, step=2)
        c.expect(ink_end > 0.05, "line %d is written at the end (%.3f)" % (n + 1, ink_end))
        if n >= 2:
            c.expect(ink_now < 0.01, "line %d is not written yet at 4 s (%.3f)" % (n + 1, ink_now))
    # Stickers, page 3: its first thumbnail is the red butterfly.
    c.expect(share(look("13_grid_stickers_page3"), 60, 360, 100, 390, (224, 84, 110), tol=16) > 0.1,
             "sticker page 3 shows the butterfly first")
    # On the card: the lilac frame of page 2, the butterfly, the mint bow.
    done = look("14_decorated")
    c.expect(near(pixel(done, 205, 300), (180, 156, 255)), "the lilac frame is on the card")
    c.expect(share(done, 255, 165, 290, 200, (224, 84, 110), tol=16) > 0.2, "the butterfly is on the card")
    c.expect(share(done, 630, 400, 680, 430, (127, 224, 196), tol=16) > 0.2, "the mint bow is on the card")
    # After the photo the HUD is back, the category buttons too, and the photo frame gone.
    after = look("15_after_photo")
    c.expect(near(pixel(after, 730, 560), (143, 211, 255), 16), "the camera button is back")
    c.expect(near(pixel(after, 890, 320), (255, 212, 92), 16), "the stickers button is back")
c.done()
