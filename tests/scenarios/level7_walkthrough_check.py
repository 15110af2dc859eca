"""Checks the trace and shots of level7_walkthrough.script: launch -> map -> level 7 played
through (shop, talk, book, dress, trousers, photos, ticks) -> level-up overlay -> home -> map,
each step to the frame from the moment it was taken, and the early taps doing nothing."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level7_trace import (FRAME, LEVEL, MAIN, SHOP, Check, check_book, check_cutting,  # noqa: E402
                          check_dress_coming, check_dress_tick, check_drops, check_end, check_idle_loops,
                          check_talk, ease_cubic_in_out, entries, load, near, pixel, png_size, read_png,
                          same_time, taps)

c = Check("level7_walkthrough", load(sys.argv[1]))
shots = sys.argv[2]


def probes(node):
    return [x for x in c.all("probe") if x["node"] == node]


def touches(after, before):
    """Times of every touch that began on the level (the eye tracking logs each one)."""
    return sorted({x["t"] for x in c.all("log", after=after, before=before)
                   if x["text"].startswith("eye position")})


def check_claims(chosen, applied, start, end, arrows):
    """Category and arrow touches are not claimed (no release follows); a cell touch is."""
    stops = [x["t"] for x in c.all("particle", file="particles/tinyExp.plist", do="stop", after=start, before=end)]
    grid_sounds = sorted({x["t"] for x in c.all("stop-effects", after=start, before=end)})
    turned = [t for t in grid_sounds if not any(same_time(t, k) for k in chosen)]
    c.expect(len(turned) == arrows, "%d page arrows: %s" % (arrows, turned))
    for t in chosen + turned:
        c.expect(not any(same_time(x, t + FRAME) for x in stops), "the touch at %.3f is not claimed" % t)
        # With no end to come, the sparkle lit under the finger is put out at once.
        c.expect(any(same_time(x, t) for x in stops), "the sparkle of the touch at %.3f goes out" % t)
    for t in applied:
        c.expect(any(same_time(x, t + FRAME) for x in stops), "the cell touch at %.3f is claimed" % t)


def first_after(ev, t, **fields):
    found = c.all(ev, after=t, **fields)
    c.expect(found, "no %s %s after %.3f" % (ev, fields, t))
    return found[0]["t"] if found else None


scenes = [x["screen"] for x in c.all("scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL,
                    "GamePlaySceneSelection"], "screens in order: %s" % scenes)

visits = entries(c)
drops = None
if c.expect(len(visits) == 1, "one visit of level 7: %s" % visits):
    e = visits[0]
    opened = c.first("scene", screen=LEVEL)
    c.expect(opened and same_time(opened["t"] + 0.5, e), "level 7 entered 0.5 s after it was opened")
    c.at(opened["t"], "layer", **{"class": "loading"})
    # The drag begun before item 1 was armed picked nothing.
    c.count(0, "anim-pause", after=e, before=e + 1.0, node=SHOP)
    drops = check_drops(c, e)

if drops:
    # Let go short of the trolley: back home, glowing again 0.5 s after the release.
    let_go = c.all("anim-pause", node=SHOP, frame=30, after=e)[0]["t"]
    release = [x["t"] for x in c.all("particle", file="particles/tinyExp.plist", do="stop", after=let_go)][0]
    c.at(release + 0.5, "anim", node=SHOP, anim="ItemAni1", loop=True)
    home = probes("item1")
    # (its cue bobs it up to 9 points above its place again)
    c.expect(home and home[0]["pos"][0] == 89.45 and 545.81 <= home[0]["pos"][1] <= 545.81 + 9.01,
             "item 1 went back to its shelf: %s" % home[:1])

    d5 = drops[4]
    check_idle_loops(c, e, d5 + 1.0)
    page1 = check_talk(c, d5)
    early = taps(c, after=d5 + 15.3, before=page1)
    c.expect(early, "a tap on the book before page 1 was armed")
    k2 = check_book(c, page1)
if drops and k2:
    scissors1 = check_dress_coming(c, k2)
    cut1 = first_after("anim-pause", scissors1, node="DressBg", frame=80)
    c.expect(cut1 > scissors1 - FRAME / 2, "the dress scissors touched once armed")
    check_cutting(c, cut1, "DressBg", 80, clicks=True)
    c.at(cut1 + 11.0, "anim", node=MAIN, anim="DressBgOut", loop=False)
    c.at(cut1 + 12.5, "anim", node=MAIN, anim="DressButtonComing", loop=False)
    design1 = cut1 + 13.6
    c.at(design1, "anim", node=MAIN, anim="ButtonAni", loop=True)

    ticks = [x["t"] for x in c.all("effect", file="sounds/touch-on-tick.mp3", after=design1)]
    cameras = [x["t"] for x in c.all("effect", file="sounds/camera.mp3", after=e)]
    if c.expect(len(ticks) == 2 and len(cameras) == 2, "two design ticks, two photos: %s %s" % (ticks, cameras)):
        t1, t2 = ticks
        # The dress: three categories, each chosen (not claimed: no sound of its own but the
        # grid's) and applied once; the camera did nothing before the first apply.
        chosen = [x["t"] for x in c.all("effect", file="selection.mp3", after=design1, before=t1)]
        applied = [x["t"] for x in c.all("effect", file="dressapply-items.mp3", after=design1, before=t1)]
        c.expect(len(chosen) == 3 and len(applied) == 3, "dress: 3 categories, 3 applies: %s %s" % (chosen, applied))
        c.expect(applied and cameras[0] > applied[0], "no photo before the first apply")
        c.expect(touches(design1, chosen[0] if chosen else t1),
                 "a camera tap before anything was applied")
        for t in chosen:
            c.count(3, "stop-effects", after=t, before=t + FRAME)
        check_claims(chosen, applied, design1, t1, arrows=2)
        # The flight: 0.7 s, cubic in-out, from cell 2 of the skirts (slot 1) to the dress.
        fly = probes("flyingApplyItem")
        if c.expect(fly and applied, "the flying picture was probed"):
            src, dst = (238.0, 295.0), (450.0, 330.0)
            ok = False
            for k in (21, 22, 23):
                u = ease_cubic_in_out(k / 42.0)
                want = [src[0] + (dst[0] - src[0]) * u, src[1] + (dst[1] - src[1]) * u]
                # The list bobs while it waits: the flight starts up to 9 points above the cell's place.
                pos = fly[0]["pos"]
                ok = ok or (abs(fly[0]["scale"][0] - (0.2 + 0.8 * u)) < 0.005 and abs(pos[0] - want[0]) < 0.5
                            and -0.5 < pos[1] - want[1] < 9 * (1 - u) + 0.5)
            c.expect(ok, "the picture flies eased from the cell to the dress: %s" % fly[0])
        for node, shown in (("cell24", True), ("cell21", False), ("cell34", True),
                            ("ShirtApplyitem1", True), ("ShirtApplyitem2", True)):
            p = probes(node)
            c.expect(p and p[0]["visible"] == shown, "%s %s: %s" % (node, "shown" if shown else "hidden", p[:1]))

        # The photo, then the dress tick.
        c.at(cameras[0] + FRAME, "capture", file="GalleryImageName.png", ok=True)
        c.at(cameras[0] + FRAME, "bridge-out", json='{"calling_method_name":"savePhoto"}')
        c.at(t1, "effect", file="sounds/selection.mp3", loop=False)
        scissors2 = check_dress_tick(c, t1)
        c.expect(touches(t1 + 1, scissors2), "a camera tap after the dress tick")

        # The trousers.
        cut2 = first_after("anim-pause", scissors2, node="PentBg", frame=70)
        check_cutting(c, cut2, "PentBg", 70, clicks=False)
        c.at(cut2 + 11.0, "anim", node=MAIN, anim="PentButtonComing", loop=False)
        design2 = cut2 + 12.2
        c.at(design2, "anim", node=MAIN, anim="PentButtonAni", loop=True)
        chosen = [x["t"] for x in c.all("effect", file="selection.mp3", after=design2, before=t2)]
        applied = [x["t"] for x in c.all("effect", file="dressapply-items.mp3", after=design2, before=t2)]
        c.expect(len(chosen) == 3 and len(applied) == 3, "trousers: 3 categories, 3 applies: %s %s" % (chosen, applied))
        check_claims(chosen, applied, design2, t2, arrows=3)
        for node in ("cell61", "cell65"):
            p = probes(node)
            c.expect(p and p[0]["visible"], "%s shown after the arrows wrapped: %s" % (node, p[:1]))
        c.expect(cameras[1] > design2, "the second photo in the trousers design")
        c.at(cameras[1] + FRAME, "capture", file="GalleryImageName.png", ok=True)
        c.count(2, "bridge-out", json='{"calling_method_name":"savePhoto"}')
        c.at(t2, "effect", file="sounds/selection.mp3", loop=False)
        end = check_end(c, t2)

        # Each sound of the level, in order.
        played = [x["file"] for x in c.all("effect", after=e, before=end)]
        pick, drop = "sounds/selection.mp3", "sounds/dropthinginnasker.mp3"
        cue = lambda n: "sounds/cues/level7/%s.mp3" % n  # noqa: E731
        # The first button's line, then for each category: the list's line, its sounds.
        grid = [cue("category")] + ["selection.mp3", cue("pattern"), "dressapply-items.mp3"] * 3
        want = (["sounds/desingPurchasestr.mp3", cue("item1"), pick]
                + [pick, drop, "sounds/girlspeaking/1.mp3", pick, drop, "sounds/girlspeaking/4.mp3",
                   pick, drop, "sounds/girlspeaking/3.mp3", pick, drop, "sounds/girlspeaking/4.mp3",
                   pick, drop, "sounds/girlspeaking/5.mp3", "sounds/desigstart.mp3", "sounds/dressdespop1.mp3",
                   cue("page1"), "sounds/page-turn.mp3", cue("page2"), "sounds/page-turn.mp3", cue("tick1"),
                   "sounds/touch-on-tick.mp3", cue("tick2"), "sounds/touch-on-tick.mp3",
                   "sounds/scissor-cutting.mp3", pick, "sounds/scissor-loop.mp3"]
                + grid + [cue("dressTick"), "sounds/camera.mp3", pick, "sounds/touch-on-tick.mp3",
                          "sounds/dressdespop2.mp3", "sounds/scissor-cutting.mp3", "sounds/scissor-loop.mp3"]
                + grid + [cue("pentTick"), "sounds/camera.mp3", pick, "sounds/touch-on-tick.mp3",
                          "sounds/tick-sound.mp3"])
        c.expect(played == want, "the level's sounds:\n    %s\n  wanted\n    %s" % (played, want))
        back = c.all("scene", screen="GamePlaySceneSelection", after=end)
        c.expect(back and back[0]["fade"] == 0.5, "home on the overlay opens the map: %s" % back)

# The shots: every main moment, at full size; a few pixels say the right thing is on screen.
names = ["01_map", "02_loading", "03_shop", "04_item_going_back", "05_first_drop", "06_trolley_full",
         "07_studio", "08_pop_up_1", "09_book_hand", "10_page_turning", "11_tick1_hand", "12_book_ticked",
         "13_dress_scissors", "14_dress_cutting", "15_dress_buttons", "16_grid_dress", "17_flying",
         "18_grid_page2", "19_dress_done", "20_after_photo", "21_pop_up_2", "22_pent_scissors",
         "23_pent_buttons", "24_pent_done", "25_outfit", "26_tick_book", "27_level_up", "28_map_again"]
for n in names:
    p = os.path.join(shots, n + ".png")
    c.expect(os.path.isfile(p) and png_size(p) == (960, 640), "shot %s (960 x 640)" % n)
if all(os.path.isfile(os.path.join(shots, n + ".png")) for n in names):
    look = lambda n: read_png(os.path.join(shots, n + ".png"))  # noqa: E731
    pink, red, sun, white, sky = (255, 126, 182), (240, 96, 122), (255, 212, 92), (255, 255, 255), (143, 211, 255)
    dress, pent = look("19_dress_done"), look("24_pent_done")
    # The dress: a red belt (waist, category 2) and a white collar (neck, category 3).
    c.expect(near(pixel(dress, 410, 360), red), "the belt sits on the dress's waist")
    c.expect(near(pixel(dress, 450, 446), white), "the collar sits on the dress's neck")
    # The trousers: a flower on the left knee, a pink belt, red cuffs.
    c.expect(near(pixel(pent, 504, 255), sun), "the knee patch sits on the knee")
    c.expect(near(pixel(pent, 510, 475), pink), "the belt sits on the waistband")
    c.expect(near(pixel(pent, 490, 195), red), "the cuff sits at the hem")
    c.expect(near(pixel(look("16_grid_dress"), 176, 300), (255, 246, 233)), "the grid is open on the left")
    c.expect(near(pixel(look("20_after_photo"), 660, 600), sky), "the camera button is back after the photo")
    c.expect(near(pixel(look("27_level_up"), 560, 380), sun), "the level-up overlay shows the number 7")
c.done()
