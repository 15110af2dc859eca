"""The level 1 checkers' own landmarks: its screen and main node, the opening sequence with the
girls' idle loops, and the closing sequence up to the level-up overlay."""

import functools

from level_check import (FRAME, TRAIL, Check, effects_at, load, near, pixel, png_size,  # noqa: F401
                         read_png, same_time, share, source_has, taps)
from level_check import entries as level_entries

LEVEL = "GamePlayScenceBusinessTime"
MAIN = "BusinessTime"          # the main scene node's name in the trace

entries = functools.partial(level_entries, level=LEVEL)


def check_opening(c, e, until=None):
    """The opening sequence and the girls' first idle rounds (those before `until`), from the
    entry at e."""
    c.at(e, "effect", file="sounds/Businessstart.mp3", loop=False)
    c.at(e + 1.5, "anim", node=MAIN, anim="girlComing", loop=False)
    c.at(e + 3.0, "anim", node=MAIN, anim="ComingPop1", loop=False)
    c.at(e + 4.5, "effect", file="sounds/businessPop1.mp3", loop=False)
    c.at(e + 4.5, "anim", node="girlpop1", anim="lipAni", loop=True)
    c.at(e + 8.5, "anim-pause", node="girlpop1", frame=60)
    c.at(e + 8.5, "particle", file="particles/explosion.plist", do="reset")
    c.at(e + 8.5, "anim", node=MAIN, anim="OutPop1", loop=False)
    c.at(e + 10.0, "anim", node=MAIN, anim="ComingPop2", loop=False)
    c.at(e + 11.3, "effect", file="sounds/businessPop2.mp3", loop=False)
    c.at(e + 11.3, "anim", node="girlpop2", anim="lipAni", loop=True)
    c.at(e + 15.3, "anim-pause", node="girlpop2", frame=60)
    c.at(e + 15.3, "particle", file="particles/explosion.plist", do="reset")
    c.at(e + 15.3, "anim", node=MAIN, anim="OutPop2", loop=False)
    c.at(e + 16.8, "anim", node="girlpop2", anim="ChangeText", loop=False)
    c.at(e + 16.8, "anim", node=MAIN, anim="bookAni", loop=True)
    # Idle loops: girl 1 0.5 / 2.3 / 3 / 6 s, girl 2 1 / 2.3 / 4.2 / 6 s, for ever.
    for name, steps in (("girl1", [(0.5, "Breath"), (2.3, "HeadAni"), (3.0, "HandAni"), (6.0, None)]),
                        ("girl2", [(1.0, "Breath"), (2.3, "HeadAni"), (4.2, "MainAni"), (6.0, None)])):
        t = e
        for _round in range(2):
            for wait, anim in steps:
                t += wait
                if anim and (until is None or t < until):
                    c.at(t, "anim", node=name, anim=anim, loop=False)


def check_closing(c, d):
    """The closing sequence, from the third digit at d, up to the level-up overlay."""
    c.at(d + 0.5, "particle", file="particles/explosion.plist", do="reset")
    c.at(d + 0.5, "effect", file="sounds/call-going.mp3", loop=False)
    c.at(d + 0.5, "anim", node="Phone", anim="MobileVibration", loop=False)
    c.at(d + 1.5, "anim", node=MAIN, anim="girlPopCome", loop=False)
    c.at(d + 2.5, "effect", file="sounds/businessPop3.mp3", loop=False)
    c.at(d + 2.5, "anim", node="girlpop2", anim="LipAni1", loop=True)
    c.at(d + 6.5, "anim-pause", node="girlpop2", frame=160)
    c.at(d + 6.5, "anim", node=MAIN, anim="BoyPopUpcome", loop=False)
    c.at(d + 7.5, "effect", file="sounds/businessPop4.mp3", loop=False)
    c.at(d + 7.5, "anim", node="girlpop3", anim="lipAni", loop=True)
    c.at(d + 11.5, "anim-pause", node="girlpop3", frame=60)
    c.at(d + 11.5, "particle", file="particles/explosion.plist", do="reset")
    c.at(d + 12.5, "anim", node=MAIN, anim="PopUpOutAll", loop=False)
    c.at(d + 13.5, "anim", node="tickBook", anim="TickAni", loop=False)
    tick = c.at(d + 13.5, "effect", file="sounds/tick-sound.mp3", loop=True)
    # The level end: the tick sound (looped until now) stopped, then the overlay.
    end = d + 17.6
    stops = c.all("stop-effects", after=d + 13.5)
    c.expect(stops and same_time(stops[0]["t"], end),
             "the tick sound is stopped first at t=%.3f: %s" % (end, [s["t"] for s in stops][:3]))
    c.at(end, "layer", **{"class": "LevelUp"})
    c.count(0, "layer", after=d, before=end, **{"class": "LevelUp"})
    if tick:
        idx = c.events.index(tick)
        between = [e for e in c.events[idx + 1:] if e["ev"] == "stop-effects"]
        c.expect(between and same_time(between[0]["t"], end), "nothing stops the tick sound before the end")
    c.at(end + FRAME, "effect", file="congradulation.mp3", loop=False)
    c.at(end + FRAME, "anim", node="levelUpMenu", anim="enter", loop=False)
    return end


