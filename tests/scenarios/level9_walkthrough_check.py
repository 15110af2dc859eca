"""Checks the trace and shots of level9_walkthrough.script: launch -> map -> level 9 played
through -> level-up overlay -> home -> map. Each step at its time to the frame, the touches
that must do nothing, the rub counts with their sounds, and a look at the main moments."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_check import (FRAME, TRAIL, Check, effects_at, entries, load, near, pixel,  # noqa: E402
                         png_size, read_png, same_time, share, taps)

LEVEL = "GamePlayScenceRoomCleaning"
MAIN = "RoomCleaning"  # the main scene node's name in the trace
BOX = "BoxPacking"
BURST = "particles/explosion.plist"
SELECT = "sounds/selection.mp3"
LITTER_PICK_UP = [210, 250, 290, 330, 370]

c = Check("level9_walkthrough", load(sys.argv[1]))
shots = sys.argv[2]


def frames(n):
    return n * FRAME


def releases(after):
    """Times the finger was lifted (the trail stops), from `after` on."""
    return [e["t"] for e in c.all("particle", after=after, file=TRAIL, do="stop")]


def probe(name):
    found = c.all("probe", node=name)
    c.expect(found, "a probe of %s" % name)
    return found[0] if found else None


def burst_at(t):
    c.at(t, "particle", file=BURST, do="reset")


def nothing_at(t, what):
    """A touch the level must not answer: no sound, no animation started or paused."""
    moved = [e for e in c.events if e["ev"] in ("effect", "anim", "anim-pause") and same_time(e["t"], t)
             and e.get("node") not in ("girl1", "girl2", "girl3")]
    c.expect(not moved, "%s does nothing: %s" % (what, moved))


scenes = [e["screen"] for e in c.all("scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL,
                    "GamePlaySceneSelection"], "screens in order: %s" % scenes)

visits = entries(c, LEVEL)
end = None
if c.expect(len(visits) == 1, "one visit of level 9: %s" % visits):
    e = visits[0]
    opened = c.first("scene", screen=LEVEL)
    c.expect(opened and same_time(opened["t"] + 0.5, e), "level 9 entered 0.5 s after it was opened")
    c.at(opened["t"], "layer", **{"class": "loading"})
    for node in (MAIN, "DustBin", "Pop1", BOX):
        c.at(opened["t"], "anim-pause", node=node, frame=0)
    # The girls' timelines are attached without being set to a frame.
    c.count(0, "anim-pause", node="girl1")

    # The opening: the talk pop-up, then dress 1 is armed at E+7.2.
    c.at(e, "effect", file="sounds/Cleanstart.mp3", loop=False)
    c.at(e + 1.1, "anim", node=MAIN, anim="PopComing1", loop=False)
    # The pop-up's request ("Tap the pink dress!") is said when the dress can be touched: with its
    # first cue at E+7.2, and not before.
    c.at(e + 7.2, "effect", file="sounds/girl-1.mp3", loop=False)
    c.at(e + 7.2, "hint", node="dress1", gesture="tap")
    c.count(0, "effect", after=e, before=e + 7.2, file="sounds/girl-1.mp3")
    c.count(0, "anim", after=e, before=e + 7.2, node="Pop1", anim="lipAni")
    c.at(e + 6.1, "anim-pause", node="Pop1", frame=60)
    burst_at(e + 6.1)
    c.at(e + 6.1, "anim", node=MAIN, anim="PopOut1", loop=False)

    overlay = c.all("layer", **{"class": "LevelUp"})
    t = taps(c, after=e, before=overlay[0]["t"] if overlay else None)
    if c.expect(len(t) == 26, "26 touches reached the level: %s" % t):
        (early1, early2, unarmed2, dress1, again1, dress2, litter2early, carried, *litter,
         ) = t[:13]
        machine1, machine2, brush1, brush2, box2early = t[13:18]
        box = t[18:26]

        # Dresses: nothing before they are armed, one at a time.
        c.expect(early2 < e + 7.2 and unarmed2 > e + 7.2, "early taps before, the rest after E+7.2")
        for tap, what in ((early1, "the pink dress before it is armed"),
                          (early2, "the mint dress before it is armed"),
                          (unarmed2, "the mint dress while the pink one is armed"),
                          (again1, "the pink dress a second time")):
            nothing_at(tap, what)
        c.at(dress1, "effect", file=SELECT)
        c.at(dress1, "anim", node=MAIN, anim="DressMove1", loop=False)
        c.expect(dress2 > dress1 + 1.1, "the mint dress was tapped after it was armed")
        c.at(dress2, "effect", file=SELECT)
        c.at(dress2, "anim", node=MAIN, anim="DressMove2", loop=False)
        # Girl 1 comes and cheers, the dustbin comes, the first piece of litter is armed.
        burst_at(dress2 + 1.1)
        c.at(dress2 + 2.1, "effect", file="sounds/girlspeaking/4.mp3", loop=False)
        c.at(dress2 + 2.1, "anim", node="girl1", anim="HeadAni", loop=False)
        c.at(dress2 + 7.1, "anim", node=MAIN, anim="itemAni1", loop=True)
        bin_probe = probe("DustBin")
        c.expect(bin_probe and bin_probe["pos"] == [722, 22], "the dustbin stands at (722, 22): %s" % bin_probe)

        # Litter: the banana peel before the paper ball is not picked up; the paper ball let go
        # off the bin goes back and pulses again.
        nothing_at(litter2early, "the banana peel while the paper ball is armed")
        c.expect(litter2early > dress2 + 7.1, "the banana peel was tried after the paper ball was armed")
        c.at(carried, "effect", file=SELECT)
        c.at(carried, "anim-pause", node=MAIN, frame=210)
        up = releases(carried)
        if c.expect(up, "the paper ball was let go"):
            c.at(up[0] + 0.3, "anim", node=MAIN, anim="itemAni1", loop=True)
        back = probe("RoomCleaning/item1")
        # (its cue bobs it up to 9 points above its place again)
        c.expect(back and back["pos"][0] == 296.43 and 169.13 <= back["pos"][1] <= 169.13 + 9.01
                 and back["visible"], "the paper ball is back at its place: %s" % back)
        drops = c.all("anim", node="DustBin")
        c.expect([d["anim"] for d in drops] == ["Drop%d" % n for n in range(1, 6)],
                 "the five pieces dropped in order: %s" % [d["anim"] for d in drops])
        last_drop = None
        for n, (tap, drop) in enumerate(zip(litter, drops), start=1):
            c.at(tap, "effect", file=SELECT)
            c.at(tap, "anim-pause", node=MAIN, frame=LITTER_PICK_UP[n - 1])
            d = drop["t"]
            c.expect(tap < d < tap + 0.5, "piece %d dropped during its drag (%.3f, %.3f)" % (n, tap, d))
            c.at(d, "effect", file="sounds/put-in-dustbin.mp3", loop=False)
            if n < 5:
                c.at(d + 1.1, "anim", node=MAIN, anim="itemAni%d" % (n + 1), loop=True)
                c.expect(litter[n] > d + 1.1, "piece %d was carried after it was armed" % (n + 1))
            last_drop = d
        if last_drop is not None:
            d = last_drop
            c.at(d, "anim-pause", node=MAIN, frame=430)
            c.at(d + 2.1, "effect", file="sounds/girlspeaking/5.mp3", loop=False)
            c.at(d + 2.1, "anim", node="girl3", anim="HandAni", loop=False)
            c.at(d + 5.1, "anim", node=MAIN, anim="DustBinRemove", loop=False)
            burst_at(d + 5.1)
            c.at(d + 6.2, "anim", node=MAIN, anim="MachineComing1", loop=False)
            c.at(d + 7.2, "anim", node=MAIN, anim="MachineAni", loop=True)
            c.expect(machine1 > d + 7.2, "the machine was picked up after it was armed")

        # The cleaning machine: its loop starts at the 10th move on the dust, stops when it
        # leaves, starts again at the 10th move after it comes back; let go on the dust it stops.
        cleaner = "sounds/cleaner-sound.mp3"
        c.at(machine1, "effect", file=SELECT)
        c.at(machine1, "anim-pause", node=MAIN, frame=560)
        c.at(machine1 + frames(10), "effect", file=cleaner, loop=True)
        c.at(machine1 + frames(16), "stop-effects")
        c.at(machine1 + frames(26), "effect", file=cleaner, loop=True)
        c.count(2, "effect", after=machine1, before=machine2, file=cleaner)
        c.count(0, "stop-effects", after=machine1 + frames(17), before=machine1 + frames(29))
        up = releases(machine1)
        if c.expect(up and same_time(up[0], machine1 + frames(29)), "the machine let go on the dust"):
            c.at(up[0], "stop-effects")
            c.at(up[0] + 0.3, "anim", node=MAIN, anim="MachineAni", loop=True)
        # 15 + 12 counted moves so far: the dust stays at 255 - 27.
        d1 = probe("dust1")
        c.expect(d1 and d1["opacity"] == 228, "dust 1 keeps what was rubbed: %s" % d1)
        # 208 more moves take it to 20; the next one finishes it (235 counted in all).
        c.at(machine2, "anim-pause", node=MAIN, frame=560)
        c.at(machine2 + frames(10), "effect", file=cleaner, loop=True)
        done1 = machine2 + frames(209)
        c.count(0, "stop-effects", after=machine2 + frames(11), before=done1)
        c.at(done1, "stop-effects")
        c.count(1, "effect", after=machine2, before=done1 + 1, file=cleaner)
        burst_at(done1 + 1.3)
        c.at(done1 + 1.3, "anim", node=MAIN, anim="BrushComing", loop=False)
        c.at(done1 + 2.4, "anim", node=MAIN, anim="BrushAni", loop=True)
        c.expect(brush1 > done1 + 2.4, "the floor brush was picked up after it was armed")

        # The floor brush: a swish every 60th move on the dust, its count kept across a let-go.
        swish = "sounds/floor-brush.mp3"
        c.at(brush1, "anim-pause", node=MAIN, frame=640)
        c.at(brush1 + frames(60), "effect", file=swish, loop=False)
        c.at(brush1 + frames(101), "stop-effects")
        up = releases(brush1)
        if c.expect(up, "the floor brush was let go"):
            c.at(up[0] + 0.3, "anim", node=MAIN, anim="BrushAni", loop=True)
        b2 = probe("Brush2")
        if b2:
            x, y, w, h = b2["box"]
            # Hanging from its top right corner again (anchor (1, 1)), not by its middle.
            c.expect(abs(x + w - 760.18) < 0.5 and y < 130, "the floor brush hangs at its place: %s" % b2)
        d2 = probe("dust2")
        c.expect(d2 and d2["opacity"] == 155, "dust 2 keeps what was rubbed: %s" % d2)
        c.at(brush2, "anim-pause", node=MAIN, frame=640)
        c.at(brush2 + frames(20), "effect", file=swish, loop=False)   # move 120
        c.at(brush2 + frames(80), "effect", file=swish, loop=False)   # move 180
        done2 = brush2 + frames(136)
        c.count(3, "effect", after=brush1, before=done2 + 1, file=swish)
        c.at(done2, "stop-effects")
        burst_at(done2 + 1.3)
        c.at(done2 + 1.3, "effect", file="sounds/after-cleaning.mp3", loop=False)
        c.at(done2 + 2.3, "effect", file="sounds/girlspeaking/6.mp3", loop=False)
        c.at(done2 + 2.3, "anim", node="girl2", anim="HeadAni", loop=False)
        c.at(done2 + 7.4, "anim", node=BOX, anim="Boxfallen", loop=False)
        c.at(done2 + 9.4, "effect", file="sounds/fill-that-box.mp3", loop=False)
        c.at(done2 + 9.4, "anim", node=BOX, anim="ItemAni1", loop=True)

        # The box: the hat before the teddy does nothing; then one item a second.
        nothing_at(box2early, "the hat while the teddy bear is armed")
        c.expect(box2early > done2 + 9.4, "the hat was tried after the teddy bear was armed")
        for n, tap in enumerate(box, start=1):
            c.at(tap, "effect", file=SELECT)
            c.at(tap, "anim", node=BOX, anim="MoveItem%d" % n, loop=False)
            c.at(tap + 0.7, "effect", file="sounds/put-items-in-box.mp3", loop=False)
            if n < 8:
                c.at(tap + 1.0, "anim", node=BOX, anim="ItemAni%d" % (n + 1), loop=True)
                c.expect(box[n] > tap + 1.0, "box item %d was tapped after it was armed" % (n + 1))
        b8 = box[-1]
        burst_at(b8 + 1.0)
        c.at(b8 + 2.0, "effect", file="sounds/endboxfilling.mp3", loop=False)
        c.at(b8 + 2.0, "anim", node=BOX, anim="RemoveTable", loop=False)
        c.at(b8 + 3.0, "anim", node="tickBook", anim="TickAni", loop=False)
        tick = c.at(b8 + 3.0, "effect", file="sounds/tick-sound.mp3", loop=True)
        end = b8 + 7.1
        stops = c.all("stop-effects", after=b8 + 3.0)
        c.expect(stops and same_time(stops[0]["t"], end), "the tick sound is stopped at the end")
        c.at(end, "layer", **{"class": "LevelUp"})
        c.count(1, "layer", **{"class": "LevelUp"})
        c.at(end + FRAME, "effect", file="congradulation.mp3", loop=False)

        # Each sound of the level, in order (the cleaning machine's loop three times).
        played = [x["file"] for x in c.all("effect", after=e, before=end)]
        cue = lambda n: "sounds/cues/level9/%s.mp3" % n  # noqa: E731
        want = (["sounds/Cleanstart.mp3", "sounds/girl-1.mp3", SELECT, cue("dress2"), SELECT,
                 "sounds/girlspeaking/4.mp3", cue("litter1"), SELECT]
                + sum([[SELECT, "sounds/put-in-dustbin.mp3", cue("litter%d" % n)] for n in range(2, 6)], [])
                + [SELECT, "sounds/put-in-dustbin.mp3", "sounds/girlspeaking/5.mp3"]
                + [cue("tool1"), SELECT, cleaner, cleaner, SELECT, cleaner]
                + [cue("tool2"), SELECT, swish, SELECT, swish, swish]
                + ["sounds/after-cleaning.mp3", "sounds/girlspeaking/6.mp3", "sounds/fill-that-box.mp3"]
                + [SELECT, "sounds/put-items-in-box.mp3"]
                + sum([[cue("box%d" % n), SELECT, "sounds/put-items-in-box.mp3"] for n in range(2, 9)], [])
                + ["sounds/endboxfilling.mp3", "sounds/tick-sound.mp3"])
        c.expect(played == want, "the level's sounds: %s" % played)
        back = c.all("scene", screen="GamePlaySceneSelection", after=end)
        c.expect(back and back[0]["fade"] == 0.5, "home on the overlay opens the map: %s" % back)

# The shots: every main moment at full size; a few pixels say the right thing is on screen.
names = ["01_map", "02_loading", "03_pop_up", "04_dress1_hand", "05_dress1_moving", "06_dress2_hand",
         "07_girl1", "08_litter_ready", "09_litter_carried", "10_litter_dropped", "11_girl3",
         "12_machine_ready", "13_machine_rubbing", "14_brush_ready", "15_brush_rubbing", "16_girl2",
         "17_box_ready", "18_teddy_flying", "19_box_closed", "20_tick_book", "21_level_up",
         "22_map_again"]
for n in names:
    p = os.path.join(shots, n + ".png")
    c.expect(os.path.isfile(p) and png_size(p) == (960, 640), "shot %s (960 x 640)" % n)
if all(os.path.isfile(os.path.join(shots, n + ".png")) for n in names):
    look = lambda n: read_png(os.path.join(shots, n + ".png"))  # noqa: E731
    dust, skin, teddy = (169, 154, 142), (255, 224, 200), (217, 154, 94)
    # The hand hint on the pink dress, gone once both dresses are away.
    c.expect(share(look("04_dress1_hand"), 700, 300, 740, 340, skin) > 0.2, "the hand points at the pink dress")
    c.expect(share(look("08_litter_ready"), 700, 300, 740, 340, skin) < 0.05, "no hand on the bed later")
    # Dust 1 (at the left, by the machine) is there while the machine waits and gone when the
    # brush comes; dust 2 (at the right, under the brush) until it is brushed away.
    c.expect(share(look("12_machine_ready"), 80, 140, 140, 200, dust, 14) > 0.3, "dust 1 before the machine")
    c.expect(share(look("14_brush_ready"), 80, 140, 140, 200, dust, 14) < 0.02, "dust 1 gone")
    c.expect(share(look("14_brush_ready"), 740, 140, 800, 200, dust, 14) > 0.3, "dust 2 before the brush")
    c.expect(share(look("16_girl2"), 740, 140, 800, 200, dust, 14) < 0.02, "dust 2 gone")
    # The teddy bear on the toy shelf, packed by the end.
    c.expect(share(look("17_box_ready"), 45, 330, 75, 355, teddy, 14) > 0.3, "the teddy bear on the shelf")
    c.expect(share(look("19_box_closed"), 45, 330, 75, 355, teddy, 14) < 0.05, "the teddy bear packed")
    up = look("21_level_up")
    c.expect(near(pixel(up, 400, 330), (255, 246, 233), 8) and near(pixel(up, 420, 320), (249, 206, 91), 16),
             "the level-up overlay is up, its stars shown")
c.done()
