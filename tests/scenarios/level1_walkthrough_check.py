"""Checks the trace and shots of level1_walkthrough.script: launch -> map -> level 1 played
through -> level-up overlay -> home -> map, each step of the level's tables to the frame."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level1_trace import (LEVEL, MAIN, Check, check_closing, check_opening, effects_at,  # noqa: E402
                          entries, load, near, pixel, png_size, read_png, same_time, share, taps)

c = Check("level1_walkthrough", load(sys.argv[1]))
shots = sys.argv[2]

scenes = [e["screen"] for e in c.all("scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL,
                    "GamePlaySceneSelection"], "screens in order: %s" % scenes)

visits = entries(c)
if c.expect(len(visits) == 1, "one visit of level 1: %s" % visits):
    e = visits[0]
    opened = c.first("scene", screen=LEVEL)
    c.expect(opened and same_time(opened["t"] + 0.5, e), "level 1 entered 0.5 s after it was opened")
    c.at(opened["t"], "layer", **{"class": "loading"})
    check_opening(c, e)

    # The taps that reached the level: book, three ticks, phone button, three digits.
    t = taps(c, after=e)
    if c.expect(len(t) == 8, "eight taps reached the level: %s" % t):
        book, tick1, tick2, tick3, phone, d1, d2, d3 = t
        c.expect(book > e + 16.8, "the book was tapped after it was armed")
        # Rule 1: the book opens; 1 s later the first page is armed.
        c.at(book, "effect", file="sounds/selection.mp3")
        c.at(book, "anim-pause", node=MAIN, frame=250)
        c.at(book + 1.0, "effect", file="sounds/choose-best-building.mp3")
        c.at(book + 1.0, "particle", file="particles/explosion.plist", do="reset")
        # Rules 2 to 4: the pages.
        for n, tap in ((1, tick1), (2, tick2), (3, tick3)):
            c.at(tap, "effect", file="sounds/page-turn.mp3")
            c.at(tap, "anim", node="Book", anim="page%d" % n, loop=False)
        for tap in (tick1, tick2):
            c.at(tap + 1.5, "particle", file="particles/explosion.plist", do="reset")
        c.at(tick3 + 0.5, "particle", file="particles/explosion.plist", do="reset")
        c.at(tick3 + 2.5, "anim", node=MAIN, anim="PhoneButtonComeing", loop=False)
        c.at(tick3 + 4.5, "anim", node=MAIN, anim="PhoneButtonAni", loop=True)
        c.expect(phone > tick3 + 4.5, "the phone button was tapped after it was armed")
        # Rule 5: the phone; 1 s later the first digit is armed.
        c.at(phone, "effect", file="sounds/selection.mp3")
        c.at(phone, "anim-pause", node=MAIN, frame=330)
        c.at(phone + 1.0, "effect", file="sounds/cell-phone-calling.mp3")
        # Rules 6 to 8: one click per digit.
        for tap in (d1, d2, d3):
            c.expect(effects_at(c, tap) == ["sounds/selection.mp3"], "a digit's click at %.3f" % tap)
        end = check_closing(c, d3)
        # Each sound of the level once, in this order.
        played = [x["file"] for x in c.all("effect", after=e, before=end)]
        c.expect(played == [
            "sounds/Businessstart.mp3", "sounds/businessPop1.mp3", "sounds/businessPop2.mp3",
            "sounds/cues/level1/book.mp3", "sounds/selection.mp3", "sounds/choose-best-building.mp3",
            "sounds/page-turn.mp3", "sounds/cues/level1/tick.mp3", "sounds/page-turn.mp3",
            "sounds/cues/level1/tick.mp3", "sounds/page-turn.mp3", "sounds/cues/level1/phone.mp3",
            "sounds/selection.mp3", "sounds/cell-phone-calling.mp3", "sounds/cues/level1/keys.mp3",
            "sounds/selection.mp3", "sounds/selection.mp3",
            "sounds/selection.mp3", "sounds/call-going.mp3", "sounds/businessPop3.mp3",
            "sounds/businessPop4.mp3", "sounds/tick-sound.mp3"], "the level's sounds: %s" % played)
        # Home on the overlay goes to the map.
        back = c.all("scene", screen="GamePlaySceneSelection", after=end)
        c.expect(back and back[0]["fade"] == 0.5, "home on the overlay opens the map: %s" % back)

# The shots: every main moment, at full size; a few pixels say the right thing is on screen.
names = ["01_map", "02_loading", "03_pop_up_1", "04_pop_up_2", "05_book_ready", "06_book_open_hand",
         "07_page_turning", "08_plan_ready", "09_phone_button", "10_phone_hand", "11_dialled",
         "12_call_girl", "13_call_boy", "14_tick_book", "15_level_up", "16_map_again"]
for n in names:
    p = os.path.join(shots, n + ".png")
    c.expect(os.path.isfile(p) and png_size(p) == (960, 640), "shot %s (960 x 640)" % n)
if all(os.path.isfile(os.path.join(shots, n + ".png")) for n in names):
    white, sky, skin = (255, 255, 255), (143, 211, 255), (255, 224, 200)
    look = lambda n: read_png(os.path.join(shots, n + ".png"))  # noqa: E731
    # Pop-up 1's bubble covers the window; once the pop-ups have gone the window shows again.
    c.expect(near(pixel(look("03_pop_up_1"), 330, 473), white), "pop-up 1's bubble is up")
    c.expect(near(pixel(look("05_book_ready"), 330, 473), sky), "the pop-ups have gone")
    # The open book: the tick, and the hand's skin over its lower right (not there later).
    book, ready = look("06_book_open_hand"), look("08_plan_ready")
    c.expect(near(pixel(book, 650, 300), (63, 207, 142)), "the tick is on the open book")
    c.expect(share(book, 630, 230, 670, 265, skin) > 0.3, "the hand hint points at the tick")
    c.expect(share(ready, 630, 230, 670, 265, skin) < 0.05, "no hand once the plan is ready")
    c.expect(near(pixel(look("10_phone_hand"), 560, 220), (180, 156, 255)), "the mobile is shown")
    # The tick book comes down between the girls, leaving girl 1's face in sight.
    c.expect(share(look("14_tick_book"), 140, 280, 180, 300, skin) > 0.6, "girl 1 is not covered by the tick book")
    up = look("15_level_up")
    c.expect(near(pixel(up, 420, 320), (249, 206, 91), 16), "the level-up overlay is up with its first star")
    # Only the two stars that can be won have a slot: no empty third one.
    c.expect(near(pixel(up, 600, 320), (255, 246, 233), 12), "no third star slot on the panel")
c.done()
