"""Checks the trace of level1_rules.script: each of the eight armed rules fires once, at its
tap, and every other tap (before arming, a second tap, a node whose rule is not armed) leaves
only the finger's trail and the eyes; the hand hint and the eye lenses where they must be."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level1_trace import (MAIN, Check, check_closing, check_opening, effects_at, entries, load,  # noqa: E402
                          same_time, taps)

c = Check("level1_rules", load(sys.argv[1]))
RULES = {6: "book", 9: "page 1", 11: "page 2", 12: "page 3", 17: "phone button",
         20: "digit 1", 23: "digit 2", 24: "digit 3"}
TAPS = 28

visits = entries(c)
if c.expect(len(visits) == 1, "one visit: %s" % visits):
    e = visits[0]
    t = taps(c, after=e)
    if c.expect(len(t) == TAPS, "%d touches reached the level: %s" % (TAPS, t)):
        book, p1, p2, p3, phone, d1, d2, d3 = (t[i] for i in sorted(RULES))
        c.expect(book > e + 16.8 and p1 > book + 1.0 and p2 > p1 + 1.5 and p3 > p2 + 1.5 and
                 phone > p3 + 4.5 and d1 > phone + 1.0 and d2 > d1 + 0.5 and d3 > d2 + 0.5,
                 "the rule taps come while their rules are armed")
        # The stray taps include one before each rule's arming and one straight after each rule.
        stray = [x for i, x in enumerate(t) if i not in RULES]
        for a, b, what in ((e, book, "book"), (book, p1, "page 1"), (p3, phone, "phone button"),
                           (phone, d1, "digit 1")):
            c.expect(any(a < x < b for x in stray), "a tap before %s was armed" % what)
        for x in stray:
            c.expect(effects_at(c, x) == [], "a stray tap at %.3f played %s" % (x, effects_at(c, x)))
            c.expect(not [y for y in c.all("anim-pause") if same_time(y["t"], x)],
                     "a stray tap at %.3f paused a timeline" % x)
            c.expect(not [y for y in c.all("anim", node="Book") if same_time(y["t"], x)],
                     "a stray tap at %.3f turned a page" % x)
        # Each rule once, at its tap.
        c.expect(effects_at(c, book) == ["sounds/selection.mp3"], "rule 1 clicks")
        c.count(1, "anim-pause", node=MAIN, frame=250)
        c.at(book, "anim-pause", node=MAIN, frame=250)
        c.count(1, "effect", file="sounds/choose-best-building.mp3")
        c.at(book + 1.0, "effect", file="sounds/choose-best-building.mp3")
        for n, x in ((1, p1), (2, p2), (3, p3)):
            c.count(1, "anim", node="Book", anim="page%d" % n)
            c.at(x, "anim", node="Book", anim="page%d" % n, loop=False)
            c.expect(effects_at(c, x) == ["sounds/page-turn.mp3"], "page %d turns with its sound" % n)
        c.count(3, "effect", file="sounds/page-turn.mp3")
        c.count(1, "anim", node=MAIN, anim="PhoneButtonComeing")
        c.at(p3 + 2.5, "anim", node=MAIN, anim="PhoneButtonComeing", loop=False)
        c.count(1, "anim-pause", node=MAIN, frame=330)
        c.at(phone, "anim-pause", node=MAIN, frame=330)
        c.count(1, "effect", file="sounds/cell-phone-calling.mp3")
        c.at(phone + 1.0, "effect", file="sounds/cell-phone-calling.mp3")
        for x in (phone, d1, d2, d3):
            c.expect(effects_at(c, x) == ["sounds/selection.mp3"], "a click at %.3f" % x)
        c.count(5, "effect", file="sounds/selection.mp3", after=e)
        c.count(1, "effect", file="sounds/call-going.mp3")
        c.count(1, "layer", **{"class": "LevelUp"})
        # The opening and closing keep their times whatever was tapped.
        check_opening(c, e)
        check_closing(c, d3)

probes = c.all("probe")
names = [p["node"] for p in probes]
want = ["girl1/len", "girl2/len", "girl1/len", "girl2/len", "girl1/len", "girl2/len",
        "hand", "hand", "hand", "hand", "hand", "hand", "hand", "hand", "hand", "No1", "No2",
        "hand", "No3"]
if c.expect(names == want, "probes: %s" % names):
    (rest1, rest2, drag1, drag2, back1, back2, h_open, h_early, h_page1, h_turning, h_page2,
     h_page3, h_phone, h_digit, h_slide, no1, no2, h_end, no3) = probes
    # Eyes: away from rest while the finger is down, exactly at rest after the release.
    c.expect(drag1["pos"] != rest1["pos"] and drag2["pos"] != rest2["pos"], "the lenses follow the finger")
    c.expect(back1["pos"] == rest1["pos"] and back2["pos"] == rest2["pos"],
             "the lenses are back exactly at rest: %s %s" % (back1["pos"], back2["pos"]))
    # The hand hint: hidden until a page is armed, hidden while a page turns, shown again for
    # the next page; after the third page it slides along y = 311 over the keypad.
    c.expect(not h_open["visible"] and not h_early["visible"], "no hand before page 1 is armed")
    c.expect(h_page1["visible"] and abs(h_page1["pos"][0] - 642.62) < 0.01 and
             259.17 <= h_page1["pos"][1] <= 264.19, "the hand at the tick for page 1: %s" % h_page1["pos"])
    c.expect(not h_turning["visible"], "no hand while the page turns")
    c.expect(h_page2["visible"], "the hand again for page 2")
    c.expect(not h_page3["visible"] and h_page3["pos"][1] == 311 and 442 <= h_page3["pos"][0] <= 554,
             "after the third page the hand is hidden and moved to the keypad: %s" % h_page3["pos"])
    c.expect(not h_phone["visible"], "no hand until the first digit is armed")
    c.expect(h_digit["visible"] and h_slide["visible"] and h_digit["pos"][1] == 311 and
             h_slide["pos"][1] == 311 and h_digit["pos"][0] != h_slide["pos"][0],
             "the hand slides over the keypad: %s %s" % (h_digit["pos"], h_slide["pos"]))
    c.expect(no1["visible"] and not no2["visible"], "three quick taps dial one digit")
    c.expect(not h_end["visible"] and no3["visible"], "the third digit hides the hand")
c.done()
