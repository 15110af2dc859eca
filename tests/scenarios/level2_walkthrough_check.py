"""Checks the trace and shots of level2_walkthrough.script: launch -> map -> level 2 played
through -> level-up overlay -> home -> map; every armed step on its timings to the frame, the
early and repeated taps doing nothing, item 1 let go on the floor going back to its shelf."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level2_trace import (BURST, FRAME, ITEMS, LEVEL, MAIN, POPUP_HIDDEN, POPUP_SHOWN, SHOP,  # noqa: E402
                          Check, check_nothing_at, check_opening, close_to, effects_at, entries,
                          load, near, pixel, png_size, probes, read_png, same_time, share, taps)
from cue_check import overlay_spans  # noqa: E402

c = Check("level2_walkthrough", load(sys.argv[1]))
shots = sys.argv[2]

scenes = [e["screen"] for e in c.all("scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL,
                    "GamePlaySceneSelection"], "screens in order: %s" % scenes)


def check_digging_and_truck(start, early, d1, again, d2, third, truck):
    # The start button: hidden, the scene rests on frame 60, the machines drive in.
    c.expect(start > e + 2.5, "the start button was tapped after it was armed")
    c.at(start, "effect", file="sounds/selection.mp3")
    c.at(start, "anim-pause", node=MAIN, frame=60)
    c.at(start, "anim", node="TruckBg", anim="ThingComing", loop=False)
    c.at(start + 1.5, "effect", file="sounds/digingstr.mp3", loop=False)
    c.at(start + 1.5, "particle", file=BURST, do="reset")
    c.at(start + 1.5, "anim", node="TruckBg", anim="AniBrush1", loop=True)
    # The digger only digs when armed: not before the start, not while the machines come in,
    # not during a dig, not a third time.
    check_nothing_at(c, early, "the digger before the start button")
    c.expect(early < start + 1.5, "the early dig tap came before the digger was armed")
    for t, what in ((again, "a second tap during the first dig"), (third, "a third dig")):
        check_nothing_at(c, t, what)
    c.count(1, "anim", node="TruckBg", anim="DugMovAni1")
    c.count(1, "anim", node="TruckBg", anim="DugMovAni2")
    # First dig: the digging sound, cut when the mud lands; armed again 5 s after the tap.
    c.expect(d1 > start + 1.5, "the first dig after it was armed")
    c.at(d1, "effect", file="sounds/selection.mp3")
    c.at(d1, "anim", node="TruckBg", anim="DugMovAni1", loop=False)
    c.at(d1 + 0.1, "effect", file="sounds/digging.mp3", loop=False)
    c.at(d1 + 1.6, "stop-effects")
    c.at(d1 + 1.6, "effect", file="sounds/mud-drop.mp3", loop=False)
    c.at(d1 + 5.0, "particle", file=BURST, do="reset")
    c.at(d1 + 5.0, "anim", node="TruckBg", anim="AniBrush2", loop=True)
    # Second dig: the mud lands after 2.1 s; 5 s after the tap the truck is armed.
    c.expect(d2 > d1 + 5.0, "the second dig after it was armed")
    c.at(d2, "anim", node="TruckBg", anim="DugMovAni2", loop=False)
    c.at(d2 + 0.1, "effect", file="sounds/digging.mp3", loop=False)
    c.at(d2 + 2.1, "stop-effects")
    c.at(d2 + 2.1, "effect", file="sounds/mud-drop.mp3", loop=False)
    c.at(d2 + 5.0, "particle", file=BURST, do="reset")
    hand = probes(c, "hand", after=d2 + 5.0)
    c.expect(hand and hand[0]["visible"] and close_to(hand[0]["pos"][:1], [179.77]),
             "the hand hint shows at the truck: %s" % hand[:1])
    # The truck: the horn, it drives off; the builder's pop-up, then the shop.
    c.expect(truck > d2 + 5.0, "the truck was tapped after it was armed")
    c.at(truck, "effect", file="sounds/selection.mp3")
    c.at(truck, "effect", file="sounds/tractor-horn-sound.mp3", loop=False)
    c.at(truck, "anim", node="TruckBg", anim="TruckAni", loop=False)
    c.expect(len(hand) > 1 and not hand[1]["visible"] and close_to(hand[1]["pos"][:1], [761.09]),
             "the hand hint hides and waits at the trolley: %s" % hand[1:2])
    c.at(truck + 3.3, "effect", file="sounds/conpop1.mp3", loop=False)
    c.at(truck + 3.3, "anim", node="PopUp", anim="lipAni", loop=True)
    c.at(truck + 7.3, "anim-pause", node="PopUp", frame=60)
    c.at(truck + 7.3, "particle", file=BURST, do="reset")
    c.at(truck + 10.3, "anim", node="PopUp", anim="ChangeText", loop=False)
    c.at(truck + 11.3, "effect", file="sounds/pickingConstruction.mp3", loop=False)
    c.at(truck + 11.3, "anim", node=SHOP, anim="ItemAni1", loop=True)
    pop = probes(c, "PopUp", after=truck)
    c.expect(len(pop) == 2 and close_to(pop[0]["pos"], POPUP_SHOWN) and close_to(pop[1]["pos"], POPUP_HIDDEN),
             "the pop-up shown while it talks, then back below the screen: %s" % [p["pos"] for p in pop])
    return truck + 11.3


def check_shopping(armed, picks):
    """picks: the touch-down times on items 1 (twice: let go on the floor, then bought) to 7."""
    floor, rest = picks[0], picks[1:]
    # Item 1 let go on the floor: back to exactly its shelf place, its pulse again 0.5 s after
    # the release, and it can be picked again.
    c.expect(floor > armed, "item 1 picked after it was armed")
    c.at(floor, "effect", file="sounds/selection.mp3")
    c.at(floor, "anim-pause", node=SHOP, frame=30)
    # (a probe on the frame of the next pick is taken before that touch)
    held = [p for p in probes(c, "hand", after=floor) if p["t"] < rest[0] + FRAME / 2]
    c.expect(len(held) == 2 and held[0]["visible"] and close_to(held[0]["pos"][:1], [761.09]),
             "the hand hint points at the trolley while the item is held: %s" % held[:1])
    c.expect(len(held) == 2 and not held[1]["visible"], "the hand hint hides when the item is let go")
    bought = [p for p in probes(c, "hand", after=rest[0]) if p["t"] < rest[1]]
    c.expect(bought and not bought[0]["visible"], "the hand hint hides when the item lands: %s" % bought[:1])
    item1 = [p for p in probes(c, "Item1", after=floor) if p["t"] < rest[0] + FRAME / 2]
    c.expect(len(item1) == 2 and close_to(item1[0]["pos"], (420, 520)),
             "item 1 follows the finger: %s" % item1[:1])
    again = c.all("anim", after=floor + FRAME, node=SHOP, anim="ItemAni1")
    c.expect(again and floor + 0.5 < again[0]["t"] <= floor + 0.5 + 5 * FRAME,
             "item 1 pulses again 0.5 s after it was let go: %s" % [x["t"] - floor for x in again[:1]])
    # (cued again, it bobs up to 9 points above its place)
    c.expect(len(item1) == 2 and close_to(item1[1]["pos"][:1], ITEMS[1][1][:1])
             and -0.01 <= item1[1]["pos"][1] - ITEMS[1][1][1] <= 9.01 and item1[1]["visible"],
             "item 1 is back on its shelf place: %s" % item1[1:])
    c.count(0, "effect", after=floor, before=rest[0], file="sounds/Condropitem.mp3")

    t = armed
    for n, pick in enumerate(rest, 1):
        frame, _shelf, girl = ITEMS[n]
        c.expect(pick > t, "item %d picked after it was armed" % n)
        c.at(pick, "effect", file="sounds/selection.mp3")
        c.at(pick, "anim-pause", node=SHOP, frame=frame)
        drops = c.all("effect", after=pick, file="sounds/Condropitem.mp3")
        if not c.expect(drops, "item %d lands in the trolley" % n):
            return None
        d = drops[0]["t"]
        c.expect(d < pick + 0.6, "item %d lands while the finger still moves (%.3f)" % (n, d - pick))
        c.at(d, "anim", node="Troylee", anim="Drop%d" % n, loop=False)
        c.at(d + 1.3, "effect", file="sounds/girlspeaking/%d.mp3" % n, loop=False)
        c.at(d + 1.3, "particle", file=BURST, do="reset")
        # The release after the drop finds no dragged item: no pulse comes back for it.
        c.count(0, "anim", after=d + FRAME, node=SHOP, anim="ItemAni%d" % n)
        if n == 7:
            return d
        if girl:
            who, line = girl
            c.at(d + 2.3, "effect", file=line, loop=False)
            c.at(d + 2.3, "anim", node=who, anim="HeadAni", loop=False)
            t = d + 6.3
        else:
            t = d + 1.3
        c.at(t, "anim", node=SHOP, anim="ItemAni%d" % (n + 1), loop=True)
    return None


def check_building(last, early, pieces):
    c.at(last + 4.8, "particle", file=BURST, do="reset")
    c.at(last + 5.8, "effect", file="sounds/conpop2.mp3", loop=False)
    c.at(last + 5.8, "anim", node="PopUp", anim="LipAni1", loop=True)
    c.at(last + 7.8, "anim-pause", node="PopUp", frame=160)
    c.at(last + 7.8, "anim", node=MAIN, anim="GridComing", loop=False)
    armed = last + 10.1
    c.at(armed, "effect", file="sounds/ConBuildstr.mp3", loop=False)
    c.at(armed, "anim", node=MAIN, anim="GridAni1", loop=True)
    check_nothing_at(c, early, "grid piece 2 while piece 1 is armed")
    t = armed
    for n, tap in enumerate(pieces, 1):
        c.expect(tap > t, "piece %d tapped after it was armed" % n)
        c.expect(effects_at(c, tap) == ["sounds/construcMove.mp3"], "piece %d's sound: %s" % (n, effects_at(c, tap)))
        c.at(tap, "anim", node=MAIN, anim="GridItemMove%d" % n, loop=False)
        c.count(1, "anim", node=MAIN, anim="GridItemMove%d" % n)
        if n == 4:
            c.at(tap + 1.3, "anim", node=MAIN, anim="NewItemComing", loop=False)
            t = tap + 2.6
        elif n == 7:
            break
        else:
            t = tap + 1.3
        c.at(t, "anim", node=MAIN, anim="GridAni%d" % (n + 1), loop=True)
    g7 = pieces[-1]
    c.at(g7 + 1.3, "particle", file=BURST, do="reset")
    c.at(g7 + 1.3, "anim", node=MAIN, anim="RemoveGrid", loop=False)
    c.at(g7 + 2.6, "anim", node="tickBook", anim="TickAni", loop=False)
    tick = c.at(g7 + 2.6, "effect", file="sounds/tick-sound.mp3", loop=True)
    end = g7 + 6.7
    if tick:
        after = [x for x in c.events[c.events.index(tick) + 1:] if x["ev"] == "stop-effects"]
        c.expect(after and same_time(after[0]["t"], end), "the tick sound runs until the level end")
    c.at(end, "layer", **{"class": "LevelUp"})
    c.count(1, "layer", **{"class": "LevelUp"})
    c.at(end + FRAME, "anim", node="levelUpMenu", anim="enter", loop=False)
    return end


visits = entries(c)
if c.expect(len(visits) == 1, "one visit of level 2: %s" % visits):
    e = visits[0]
    opened = c.first("scene", screen=LEVEL)
    c.expect(opened and same_time(opened["t"] + 0.5, e), "level 2 entered 0.5 s after it was opened")
    c.at(opened["t"], "layer", **{"class": "loading"})
    check_opening(c, e)
    c.count(0, "layer", **{"class": "loading"}, after=e)
    # The start button is armed under the loading overlay: its cue waits for the overlay to go,
    # and its line still comes 0.8 s after the hint.
    gone = [g for shown, g in overlay_spans(c.events) if opened and same_time(shown, opened["t"])]
    if c.expect(len(gone) == 1, "one loading overlay on level 2: %s" % gone):
        c.expect(same_time(gone[0], e + 5.7), "the overlay goes at E+5.7: t=%.3f" % gone[0])
        c.count(1, "hint", node="Button", before=gone[0] + 10)
        c.at(gone[0], "hint", node="Button", gesture="tap")
        c.at(gone[0] + 0.8, "effect", file="sounds/cues/level2/start.mp3", loop=False)

    t = taps(c, after=e)
    # 8 taps up to the truck, 8 picks of shop items, 8 taps on the grid.
    if c.expect(len(t) == 24, "24 touches reached the level: %s" % t):
        before_start, start, early_dig, d1, again, d2, third, truck = t[:8]
        check_nothing_at(c, before_start, "a tap before the start button is armed")
        shop = check_digging_and_truck(start, early_dig, d1, again, d2, third, truck)
        last = check_shopping(shop, t[8:16])
        # The girls slide 200 in and back: girl 2 probed while she speaks after item 2, and after.
        girl = probes(c, "girl2")
        c.expect(len(girl) == 2 and close_to(girl[0]["pos"], (600, 14)) and close_to(girl[1]["pos"], (800, 14)),
                 "girl 2 slides in by 200 and back: %s" % [g["pos"] for g in girl])
        if last:
            end = check_building(last, t[16], t[17:24])
            played = [x["file"] for x in c.all("effect", after=e, before=end)]
            c.expect(played[:15] == [
                "sounds/Constructionstart.mp3", "sounds/cues/level2/start.mp3", "sounds/selection.mp3",
                "sounds/digingstr.mp3", "sounds/selection.mp3", "sounds/digging.mp3", "sounds/mud-drop.mp3",
                "sounds/cues/level2/dig-again.mp3", "sounds/selection.mp3", "sounds/digging.mp3",
                "sounds/mud-drop.mp3", "sounds/cues/level2/truck.mp3", "sounds/selection.mp3",
                "sounds/tractor-horn-sound.mp3", "sounds/conpop1.mp3"], "the level's first sounds: %s" % played[:15])
            back = c.all("scene", screen="GamePlaySceneSelection", after=end)
            c.expect(back and back[0]["fade"] == 0.5, "home on the overlay opens the map: %s" % back)

# The shots: every main moment at full size; a few pixels say the right thing is on screen.
names = ["01_loading", "02_start_button", "03_digger_ready", "04_digging", "05_mud_flies",
         "06_truck_full", "07_truck_hand", "08_truck_leaves", "09_pop_up_1", "10_shop",
         "11_item_held", "12_item1_bought", "13_girl2_speaks", "14_girl1_speaks", "15_last_item",
         "16_pop_up_2", "17_grid", "18_new_pieces", "19_building_done", "20_tick_book",
         "21_level_up", "22_map_again"]
for n in names:
    p = os.path.join(shots, n + ".png")
    c.expect(os.path.isfile(p) and png_size(p) == (960, 640), "shot %s (960 x 640)" % n)
if all(os.path.isfile(os.path.join(shots, n + ".png")) for n in names):
    look = lambda n: read_png(os.path.join(shots, n + ".png"))  # noqa: E731
    white, sun, skin = (255, 255, 255), (255, 212, 92), (255, 224, 200)
    # The start button's yellow in the middle of the site; gone once it is tapped.
    c.expect(near(pixel(look("02_start_button"), 560, 150), sun), "the start button is up")
    c.expect(not near(pixel(look("03_digger_ready"), 560, 150), sun), "the start button has gone")
    # The hand hint's skin over the truck, and over the trolley while an item is held.
    c.expect(share(look("07_truck_hand"), 150, 440, 200, 480, skin, tol=24) > 0.15, "the hand hint points at the truck")
    c.expect(share(look("08_truck_leaves"), 150, 440, 200, 480, skin, tol=24) < 0.02, "no hand once the truck goes")
    c.expect(share(look("11_item_held"), 735, 330, 780, 360, skin, tol=24) > 0.15, "the hand hint points at the trolley")
    # The pop-up's white bubble is up while the builder talks, and the shop's floor shows later.
    c.expect(near(pixel(look("09_pop_up_1"), 700, 40), white), "the builder's pop-up is up")
    c.expect(not near(pixel(look("10_shop"), 700, 40), white), "the pop-up has gone in the shop")
c.done()
