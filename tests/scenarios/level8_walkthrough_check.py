"""Checks the trace and shots of level8_walkthrough.script: launch -> map -> level 8 played
through -> level-up overlay -> home -> map; every timed step to the frame, the early and
repeated taps that must do nothing, the probes and a look at the shots."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level8_trace import (LEVEL, Check, check_contract, check_dresses, check_dummies,  # noqa: E402
                          check_opening, check_pieces, check_tick, effects_at, entries, load, near,
                          pixel, png_size, probes, read_png, same_time, share, taps)

c = Check("level8_walkthrough", load(sys.argv[1]))
shots = sys.argv[2]

scenes = [e["screen"] for e in c.all("scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL,
                    "GamePlaySceneSelection"], "screens in order: %s" % scenes)

# The taps that reached the level's rules, in the script's order; "early" and "again" ones must
# do nothing at all.
NAMES = ("dummy1-early dummy1 dummy2-early dummy1-again dummy2 card card-again pencil pencil-again "
         "stamp dress2-early dress1 dress1-again dress2 dress3 dress4 dress5 dress6 item2-early "
         "item1 item2 item3 item4 item5 cat1 next prev cell1_2 cat2 next2 cell2_5 cat3 cell3_4 "
         "cat3-again cell3_6 tick tick-again").split()
GATES = [n for n in NAMES if n.endswith("-early") or n.endswith("-again") and not n.startswith("cat")]

visits = entries(c)
if c.expect(len(visits) == 1, "one visit of level 8: %s" % visits):
    e = visits[0]
    opened = c.first("scene", screen=LEVEL)
    c.expect(opened and same_time(opened["t"] + 0.5, e), "level 8 entered 0.5 s after it was opened")
    c.at(opened["t"], "layer", **{"class": "loading"})
    t = taps(c, after=e)
    if c.expect(len(t) == len(NAMES), "%d taps reached the level (wanted %d): %s" % (len(t), len(NAMES), t)):
        tap = dict(zip(NAMES, t))
        for g in GATES:
            c.expect(effects_at(c, tap[g]) == [], "the %s tap does nothing: %s" % (g, effects_at(c, tap[g])))
        c.expect(tap["dummy1-early"] < e + 7.2 < tap["dummy1"], "dress form 1 is armed at E+7.2")
        c.expect(tap["dummy2-early"] < tap["dummy1"] + 1.1 < tap["dummy2"], "dress form 2 is armed 1.1 s later")
        check_opening(c, e, until=tap["tick"] + 6.1)
        card_armed = check_dummies(c, tap["dummy1"], tap["dummy2"])
        c.expect(tap["card"] > card_armed, "the card was tapped after it was armed")
        dress_armed = check_contract(c, tap["card"], tap["pencil"], tap["stamp"])
        c.expect(tap["dress2-early"] > dress_armed, "the early dress 2 tap came while dress 1 was armed")
        dresses = [tap["dress%d" % d] for d in range(1, 7)]
        piece_armed = check_dresses(c, dresses)
        c.expect(tap["item2-early"] > piece_armed, "the early piece 2 tap came while piece 1 was armed")
        design = check_pieces(c, [tap["item%d" % k] for k in range(1, 6)])
        c.expect(tap["cat1"] > design, "the design was started after it was armed")

        # The item grid: a category button clicks (bare name), opens the grid and asks for a
        # picture; the arrows only turn the page; a cell sparkles once and closes the grid, and
        # once every category is used the tick is asked for.
        cue = lambda n: "sounds/cues/level8/%s.mp3" % n  # noqa: E731
        for n in ("cat1", "cat2", "cat3", "cat3-again"):
            c.expect(effects_at(c, tap[n]) == ["selection.mp3", cue("pattern")], "%s: %s" % (n, effects_at(c, tap[n])))
        for n in ("next", "prev", "next2"):
            c.expect(effects_at(c, tap[n]) == [], "%s: no sound" % n)
            c.expect(len(c.all("stop-effects", after=tap[n], before=tap[n] + 0.01)) == 3,
                     "%s: the page shown again (three slots)" % n)
        for n in ("cell1_2", "cell2_5", "cell3_4", "cell3_6"):
            want = ["dressapply-items.mp3"] + ([cue("tick")] if n.startswith("cell3") else [])
            c.expect(effects_at(c, tap[n]) == want, "%s: %s" % (n, effects_at(c, tap[n])))
        end = check_tick(c, tap["tick"])

        # Each sound of the level, in this order.
        played = [x["file"] for x in c.all("effect", after=e, before=end)]
        pick = "sounds/selection.mp3"
        want = (["sounds/ShoesDesistart.mp3", "sounds/shoesdesigpop1.mp3"]
                + [pick, "sounds/dress-zoom-in.mp3", cue("dummy2"), pick, "sounds/dress-zoom-in.mp3"]
                + ["sounds/shoesdesigpop2.mp3", cue("card"), pick, "sounds/contractsign.mp3",
                   pick, "sounds/PencilSounds.mp3", "sounds/PencilSounds.mp3",
                   "sounds/stampstr.mp3", pick, "sounds/stamp-apply.mp3", "sounds/packing-start.mp3"]
                + [pick, "sounds/dress-put-in-box.mp3"]
                + sum([[cue("dress%d" % d), pick, "sounds/dress-put-in-box.mp3"] for d in range(2, 7)], [])
                + ["sounds/shoesdesigpop3.mp3", "sounds/shoesdesigpop4.mp3", "sounds/startshoesmaking.mp3"]
                + [pick, "sounds/shoes-pieces.mp3"]
                + sum([[cue("piece%d" % k), pick, "sounds/shoes-pieces.mp3"] for k in range(2, 6)], [])
                + [cue("category")]
                + ["selection.mp3", cue("pattern"), "dressapply-items.mp3"] * 2
                + ["selection.mp3", cue("pattern"), "dressapply-items.mp3", cue("tick")] * 2
                + ["sounds/when-shoes-making-done.mp3", "sounds/tick-sound.mp3"])
        c.expect(played == want, "the level's sounds:\n    %s\n  wanted\n    %s" % (played, want))
        back = c.all("scene", screen="GamePlaySceneSelection", after=end)
        c.expect(back and back[0]["fade"] == 0.5, "home on the overlay opens the map: %s" % back)

# Probes: the hand hint, the buttons the stamp leaves, girl 3, the grid and the apply target.
hand = probes(c, "hand")
if c.expect(len(hand) == 3, "three probes of the hand: %s" % hand):
    at, x, y = hand[0], hand[0]["pos"][0], hand[0]["pos"][1]
    c.expect(at["visible"] and abs(x - 332) < 0.01 and abs(y - 422) <= 5, "the hand points at dress form 1: %s" % at)
    for h in hand[1:]:
        c.expect(not h["visible"] and abs(h["pos"][0] - 518) < 0.01 and abs(h["pos"][1] - 411) <= 5,
                 "the hand hidden and moved to (518, 411): %s" % h)
buttons = {n: probes(c, n) for n in ("btn1", "btn2", "btn3")}
if c.expect(all(len(v) == 1 for v in buttons.values()), "one probe of each contract button"):
    c.expect(buttons["btn1"][0]["visible"] and buttons["btn2"][0]["visible"],
             "the card and pencil buttons are not hidden by the level (only their out animations)")
    c.expect(not buttons["btn3"][0]["visible"], "the stamp button is hidden when tapped")
girl3 = probes(c, "girl3")
c.expect(girl3 and not girl3[0]["visible"], "girl 3 leaves for the box: %s" % girl3)
grid = probes(c, "grid")
c.expect([g["visible"] for g in grid] == [True, False], "the grid opened, then closed by the cell: %s" % grid)
c.expect([p["visible"] for p in probes(c, "cell1_1")] == [True, False], "cell 1 on page 1 only")
c.expect([p["visible"] for p in probes(c, "cell1_4")] == [False, True], "cell 4 on page 2 only")
c.expect([p["visible"] for p in probes(c, "Applyitem1")] == [False, True], "the side badge appears once applied")

# The shots: every main moment, at full size; a few pixels say the right thing is on screen.
names = ["01_map", "02_loading", "03_loading_first_talk", "04_dummy_hand", "05_dummies_front", "06_pop_up_again",
         "07_card_button", "08_contract", "09_writing_name_1", "10_writing_name_2", "11_stamp_button",
         "12_stamped", "13_packing", "14_three_packed", "15_more_dresses", "16_all_packed", "17_pop_up_2",
         "18_pop_up_2_again", "19_shoe_broken", "20_four_pieces", "21_design_buttons", "22_grid_open",
         "23_grid_page_2", "24_item_flying", "25_charm_4", "26_decorated", "27_tick_book", "28_level_up",
         "29_map_again"]
for n in names:
    p = os.path.join(shots, n + ".png")
    c.expect(os.path.isfile(p) and png_size(p) == (960, 640), "shot %s (960 x 640)" % n)
if all(os.path.isfile(os.path.join(shots, n + ".png")) for n in names):
    look = lambda n: read_png(os.path.join(shots, n + ".png"))  # noqa: E731
    ink = (58, 79, 191)
    # The names are revealed from the left as the pencil writes: none before, the first one
    # whole and the second one begun at P+3, both at the stamp.
    name1, name2 = (318, 369, 469, 425), (480, 369, 630, 425)
    before, writing, signed = look("08_contract"), look("10_writing_name_2"), look("11_stamp_button")
    c.expect(share(before, *name1, ink, 30, 2) == 0 and share(before, *name2, ink, 30, 2) == 0,
             "no names before the pencil")
    c.expect(share(writing, *name1, ink, 30, 2) > 0.04, "name 1 written")
    left2 = (480, 369, 555, 425)
    right2 = (590, 369, 630, 425)
    c.expect(share(writing, *left2, ink, 30, 2) > 0.04 and share(writing, *right2, ink, 30, 2) < 0.005,
             "name 2 half written (revealed from its left)")
    c.expect(share(signed, *name2, ink, 30, 2) > 0.04, "name 2 written")
    # The pop-up bubbles are white where the stage is striped.
    c.expect(near(pixel(look("06_pop_up_again"), 450, 480), (255, 255, 255)), "pop-up 1 is up again")
    c.expect(near(pixel(look("17_pop_up_2"), 700, 470), (255, 255, 255)), "pop-up 2 is up")
    # The charm slot: charm 4 (the bell, sunshine), then charm 6 (a sky bow) in its place.
    c.expect(near(pixel(look("25_charm_4"), 604, 270), (255, 212, 92), 12), "charm 4 on the ankle")
    c.expect(near(pixel(look("26_decorated"), 585, 278), (143, 211, 255), 12), "charm 6 replaced it")
    c.expect(share(look("28_level_up"), 520, 360, 600, 460, (255, 212, 92), 20) > 0.2,
             "the level-up overlay shows the number")
c.done()
