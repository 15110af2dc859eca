"""Checks the trace and shots of level4_walkthrough.script: launch -> map -> level 4 played
through -> level-up overlay -> home -> map; every armed step to the frame, the rub counter
shared by the three rubbing tools, tools let go early keeping their progress, and the taps that
must do nothing."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_check import is_cue_line  # noqa: E402
from level4_trace import (BURST, FRAME, LEVEL, MAIN, Check, RubCounter, check_opening,  # noqa: E402
                          entries, load, near, pixel, png_size, quiet_tap, read_png, same_time, taps)

c = Check("level4_walkthrough", load(sys.argv[1]))
shots = sys.argv[2]
SELECT = "sounds/selection.mp3"


def took(t, rest_frame, node=MAIN):
    """A tool taken at t: the click and the timeline resting on the frame that comes next."""
    c.at(t, "effect", file=SELECT, loop=False)
    c.at(t, "anim-pause", node=node, frame=rest_frame)


def stops_at(t):
    c.expect(any(same_time(x["t"], t) for x in c.all("stop-effects")), "all sounds stopped at t=%.3f" % t)


def probe(node):
    found = c.all("probe", node=node)
    c.expect(found, "a probe of %s" % node)
    return found[0] if found else {}


scenes = [e["screen"] for e in c.all("scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL,
                    "GamePlaySceneSelection"], "screens in order: %s" % scenes)

visits = entries(c)
if c.expect(len(visits) == 1, "one visit of level 4: %s" % visits):
    e = visits[0]
    opened = c.first("scene", screen=LEVEL)
    c.expect(opened and same_time(opened["t"] + 0.5, e), "level 4 entered 0.5 s after it was opened")
    c.at(opened["t"], "layer", **{"class": "loading"})
    item1_armed = check_opening(c, e)
    rubs = RubCounter(c)

    t = taps(c, after=e)
    if c.expect(len(t) == 19, "nineteen touches reached the level: %s" % t):
        (gate, mask1, mask2, early2, shower, again2, towel, tweezers, early_tuzer, tuzer, pot, brush1,
         brush2, strip_item, early_strip, strip, dropper, machine_item, machine) = t
        c.expect(gate < item1_armed < mask1, "the first tap came before the tools, the mask after them")
        quiet_tap(c, gate, "a tap on the face mask's place before it came")

        # The face mask: 100 counted moves, let go; it went home and pulses again 0.5 s later.
        took(mask1, 250)
        up1 = rubs.gesture(mask1, "sounds/maskrub.mp3", ("counted", 100)) + FRAME
        c.at(up1 + 0.5, "anim", node=MAIN, anim="workingAni1", loop=True)
        home = probe("WorkingItem1")
        # (armed again, its cue bobs it up to 9 points above its place)
        pos = home.get("pos", [0, 0])
        c.expect(round(pos[0], 2) == 129.06 and 548.98 - 0.01 <= pos[1] <= 548.98 + 9.01,
                 "the face mask is back at its place: %s" % home.get("pos"))
        c.expect(probe("girl2/SpaThing1").get("opacity") == 100, "the rubbing done is kept (opacity 100)")
        # Taken again: 140 more counted moves up to 240, the next move finishes it.
        took(mask2, 250)
        done = rubs.gesture(mask2, "sounds/maskrub.mp3", ("counted", 140), ("other", 1))
        stops_at(done)
        c.at(done + 0.5, "particle", file=BURST, do="reset")
        c.at(done + 0.5, "anim", node=MAIN, anim="workingAni2", loop=True)
        c.at(done + 0.5, "effect", file="sounds/girlspeaking/1.mp3", loop=False)
        c.expect(done < early2 < done + 0.5, "the shower was tapped before it was armed")
        quiet_tap(c, early2, "the shower before it is armed")

        # The shower, once; tapped again while it works, nothing.
        took(shower, 290)
        c.at(shower, "effect", file="sounds/ShowerApply.mp3", loop=True)
        c.at(shower, "anim", node="Shower", anim="AniShower", loop=False)
        quiet_tap(c, again2, "the shower tapped again")
        stops_at(shower + 4.0)
        c.at(shower + 5.0, "particle", file=BURST, do="reset")
        c.at(shower + 5.0, "anim", node=MAIN, anim="workingAni3", loop=True)
        c.at(shower + 5.0, "effect", file="sounds/girlspeaking/2.mp3", loop=False)

        # The towel: 100 counted moves, one off the face (all sounds stop), back and 135 more
        # counted until the drops are below 21, the next move finishes it.
        took(towel, 330)
        done = rubs.gesture(towel, "sounds/towelrub.mp3", ("counted", 100), ("other", 1), ("counted", 135),
                            ("other", 1))
        stops_at(towel + 101 * FRAME)
        stops_at(done)
        c.at(done + 0.5, "anim", node=MAIN, anim="workingAni4", loop=True)
        c.at(done + 0.5, "effect", file="sounds/girlspeaking/3.mp3", loop=False)
        c.expect(probe("girl2/Waterdrop").get("opacity") == 0, "the drops are all gone")
        home = probe("WorkingItem3")
        c.expect([round(v, 2) for v in home.get("pos", [])] == [66.04, 272.29],
                 "the towel is back at its place: %s" % home.get("pos"))

        # The tweezers: at work, then waiting at the eyebrow; an early tap on them does nothing.
        took(tweezers, 370)
        c.at(tweezers, "effect", file="sounds/tweezers1.mp3", loop=False)
        c.at(tweezers, "anim", node=MAIN, anim="TuzerWorking1", loop=False)
        c.at(tweezers + 2.0, "anim", node=MAIN, anim="TuzerAni1", loop=True)
        c.expect(tweezers < early_tuzer < tweezers + 2.0 < tuzer, "the tweezers tapped early, then when armed")
        quiet_tap(c, early_tuzer, "the tweezers before they wait for the tap")
        took(tuzer, 460)
        c.at(tuzer, "effect", file="sounds/tweezers1.mp3", loop=False)
        c.at(tuzer, "anim", node=MAIN, anim="TuzerWorking2", loop=False)
        c.at(tuzer + 3.0, "particle", file=BURST, do="reset")
        c.at(tuzer + 3.0, "anim", node=MAIN, anim="RemoveThing1", loop=False)
        c.at(tuzer + 5.0, "anim", node=MAIN, anim="SecondGirlComing", loop=False)
        c.at(tuzer + 8.0, "anim", node=MAIN, anim="NewThingComing", loop=False)
        c.at(tuzer + 10.0, "anim", node=MAIN, anim="workingAni5", loop=True)
        c.at(tuzer + 10.0, "effect", file="sounds/girlspeaking/4.mp3", loop=False)

        # The wax pot: the hand close-up and the brush.
        took(pot, 790)
        c.at(pot + 0.5, "anim", node=MAIN, anim="BrushComing", loop=False)
        c.at(pot + 1.8, "anim", node=MAIN, anim="BrushAni", loop=True)
        c.at(pot + 1.8, "effect", file="sounds/girlspeaking/5.mp3", loop=False)

        # The brush over mask 1 only: 240 counted moves, the next finishes it, five more over the
        # finished mask count nothing (each stops the sounds); let go, it waits again.
        took(brush1, 870)
        up1 = rubs.gesture(brush1, "sounds/wax-apply.mp3", ("counted", 240), ("other", 6)) + FRAME
        for k in range(241, 247):
            stops_at(brush1 + k * FRAME)
        c.at(up1 + 0.5, "anim", node=MAIN, anim="BrushAni", loop=True)
        c.expect(probe("HandMask/Mask1").get("opacity") == 255 and probe("HandMask/Mask2").get("opacity") == 0,
                 "mask 1 stays painted after the brush was let go, mask 2 not yet")
        # Mask 2: with mask 1 kept done, painting it finishes the brush.
        took(brush2, 870)
        done2 = rubs.gesture(brush2, "sounds/wax-apply.mp3", ("counted", 240), ("other", 1))
        stops_at(done2)
        c.at(done2 + 0.5, "particle", file=BURST, do="reset")
        c.at(done2 + 0.5, "anim", node=MAIN, anim="RemoveBrush", loop=True)
        c.at(done2 + 1.8, "anim", node=MAIN, anim="workingAni6", loop=True)
        c.at(done2 + 1.8, "effect", file="sounds/girlspeaking/9.mp3", loop=False)
        # The shared counter: 240 + 235 moves before the brush, so its first wax sound is on its
        # fifth move (480), not its sixtieth.
        c.at(brush1 + 5 * FRAME, "effect", file="sounds/wax-apply.mp3", loop=False)
        rubs.check()
        c.expect(rubs.count == 955, "955 counted rub moves in all: %d" % rubs.count)

        # The wax strip: pressed on for 7 s; pulled only once it waits.
        took(strip_item, 950)
        c.at(strip_item, "effect", file="sounds/strip.mp3", loop=True)
        c.at(strip_item, "anim", node="HandMask", anim="Stripworking1", loop=False)
        stops_at(strip_item + 7.0)
        c.at(strip_item + 7.0, "anim", node="HandMask", anim="stripAni1", loop=True)
        c.expect(strip_item < early_strip < strip_item + 7.0 < strip, "the strip tapped early, then when armed")
        quiet_tap(c, early_strip, "the strip before it waits to be pulled")
        took(strip, 330, node="HandMask")
        c.at(strip, "effect", file="sounds/strip.mp3", loop=True)
        c.at(strip, "anim", node="HandMask", anim="Stripworking2", loop=False)
        stops_at(strip + 8.2)
        c.at(strip + 9.2, "particle", file=BURST, do="reset")
        c.at(strip + 10.2, "anim", node=MAIN, anim="workingAni7", loop=True)
        c.at(strip + 10.2, "effect", file="sounds/girlspeaking/9.mp3", loop=False)

        # The dropper.
        took(dropper, 990)
        c.at(dropper, "effect", file="sounds/dropperdrop.mp3", loop=True)
        c.at(dropper, "anim", node="Droper", anim="DropperAni", loop=False)
        stops_at(dropper + 2.0)
        c.at(dropper + 3.1, "particle", file=BURST, do="reset")
        c.at(dropper + 3.6, "anim", node=MAIN, anim="workingAni8", loop=True)
        c.at(dropper + 3.6, "effect", file="sounds/girlspeaking/10.mp3", loop=False)

        # The ear machine: the close-up fades in (fully there when probed 1.1 s later).
        took(machine_item, 1030)
        c.expect(probe("EarBg").get("opacity") == 255, "the ear close-up has faded in")
        c.at(machine_item + 1.0, "anim", node="EarBg", anim="MachineComing", loop=False)
        c.at(machine_item + 2.1, "anim", node="EarBg", anim="MachineAni", loop=True)
        c.at(machine_item + 2.1, "effect", file="sounds/germ1.mp3", loop=True)
        took(machine, 70, node="EarBg")
        c.at(machine, "effect", file="sounds/ear-brush.mp3", loop=True)
        c.at(machine, "anim", node="EarBg", anim="LightAni", loop=False)
        stops_at(machine + 3.0)
        c.at(machine + 5.5, "particle", file=BURST, do="reset")
        c.at(machine + 5.5, "effect", file="sounds/girlspeaking/11.mp3", loop=False)
        c.at(machine + 6.5, "anim", node="tickBook", anim="TickAni", loop=False)
        c.at(machine + 6.5, "effect", file="sounds/tick-sound.mp3", loop=True)
        # The level end: the tick sound stopped, then the overlay with level 4.
        end = machine + 10.6
        stops = c.all("stop-effects", after=machine + 6.5)
        c.expect(stops and same_time(stops[0]["t"], end), "the tick sound runs until the level end")
        c.at(end, "layer", **{"class": "LevelUp"})
        c.count(1, "layer", **{"class": "LevelUp"})
        c.at(end + FRAME, "effect", file="congradulation.mp3", loop=False)

        # Each sound of the level, in this order (the rub sounds on their own above).
        rub_sounds = {"sounds/maskrub.mp3", "sounds/towelrub.mp3", "sounds/wax-apply.mp3"}
        played = [x["file"] for x in c.all("effect", after=e, before=end)
                  if x["file"] not in rub_sounds and not is_cue_line(x["file"])]
        c.expect(played == [
            "sounds/Spastart.mp3", "sounds/spapop.mp3",
            SELECT, SELECT, "sounds/girlspeaking/1.mp3",
            SELECT, "sounds/ShowerApply.mp3", "sounds/girlspeaking/2.mp3",
            SELECT, "sounds/girlspeaking/3.mp3",
            SELECT, "sounds/tweezers1.mp3", SELECT, "sounds/tweezers1.mp3", "sounds/girlspeaking/4.mp3",
            SELECT, "sounds/girlspeaking/5.mp3", SELECT, SELECT, "sounds/girlspeaking/9.mp3",
            SELECT, "sounds/strip.mp3", SELECT, "sounds/strip.mp3", "sounds/girlspeaking/9.mp3",
            SELECT, "sounds/dropperdrop.mp3", "sounds/girlspeaking/10.mp3",
            SELECT, "sounds/germ1.mp3", SELECT, "sounds/ear-brush.mp3",
            "sounds/girlspeaking/11.mp3", "sounds/tick-sound.mp3"], "the level's sounds: %s" % played)
        # The rubbing is asked for by name, and each time a tool first touches its target the
        # child hears to keep rubbing (mask twice, towel once, brush twice).
        lines = [x["file"] for x in c.all("effect", after=e, before=end) if is_cue_line(x["file"])]
        c.expect(lines[:1] == ["sounds/cues/level4/cream.mp3"], "the cream's line comes first: %s" % lines[:3])
        c.expect(lines.count("sounds/cues/level4/keepRubbing.mp3") == 5, "keep rubbing, once a grab: %s" % lines)
        back = c.all("scene", screen="GamePlaySceneSelection", after=end)
        c.expect(back and back[0]["fade"] == 0.5, "home on the overlay opens the map: %s" % back)

# The shots: every main moment, at full size; a few pixels say the right thing is on screen.
names = ["01_map", "02_loading", "03_pop_up", "04_tools", "05_mask_rubbing", "06_mask_on", "07_shower",
         "08_dry", "09_tweezers", "10_girls_swap", "11_second_tools", "12_hand", "13_painting",
         "14_painted", "15_strip_on", "16_strip_off", "17_dropper", "18_ear", "19_light",
         "20_tick_book", "21_level_up", "22_map_again"]
for n in names:
    p = os.path.join(shots, n + ".png")
    c.expect(os.path.isfile(p) and png_size(p) == (960, 640), "shot %s (960 x 640)" % n)
if all(os.path.isfile(os.path.join(shots, n + ".png")) for n in names):
    look = lambda n: read_png(os.path.join(shots, n + ".png"))  # noqa: E731
    skin2, mask, wax, hand, germ = (185, 122, 86), (155, 227, 184), (242, 181, 68), (255, 224, 200), (140, 214, 90)
    # A point of girl 2's cheek away from her blush (she sits a little smaller, feet on the floor).
    face, masks = (262, 310), [(262, 352), (396, 338)]
    # Girl 2's cheek: bare, then under the green mask, then bare again once showered and dried.
    for n, colour, what in (("04_tools", skin2, "bare"), ("06_mask_on", mask, "masked"), ("08_dry", skin2, "dry")):
        c.expect(near(pixel(look(n), *face), colour), "girl 2's face is %s in %s" % (what, n))
    c.expect(near(pixel(look("03_pop_up"), 430, 395), (255, 255, 255)), "the pop-up's bubble is up")
    # The wax: mask 1 painted while mask 2 is being painted; both; gone with the strip.
    c.expect(near(pixel(look("13_painting"), *masks[0]), wax), "mask 1 is painted")
    c.expect(all(near(pixel(look("14_painted"), *m), wax) for m in masks), "both masks are painted")
    c.expect(all(near(pixel(look("16_strip_off"), *m), hand) for m in masks), "the wax is off the hand")
    c.expect(near(pixel(look("18_ear"), 446, 350), germ), "a germ in the ear")
    c.expect(not near(pixel(look("19_light"), 446, 350), germ, 30), "the light chased the germ")
c.done()
