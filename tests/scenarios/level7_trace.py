"""The level 7 checkers' own landmarks: its screen and nodes, the shop with its drops, the talk,
the book, the two cutting chains, the tick chains and the level end, each from the moment the
step was taken."""

import functools

from level_check import (FRAME, TRAIL, Check, effects_at, load, near, pixel, png_size,  # noqa: F401
                         read_png, same_time, share, taps)
from level_check import entries as level_entries

LEVEL = "GamePlayScenceDesigning"
MAIN = "Designing"          # the main scene node's name in the trace
SHOP = "DesigShopping"
BURST = "particles/explosion.plist"
REST_FRAMES = [30, 70, 110, 150, 190]
PRAISE = ["sounds/girlspeaking/1.mp3", "sounds/girlspeaking/4.mp3", "sounds/girlspeaking/3.mp3",
          "sounds/girlspeaking/4.mp3"]
# 8.6666 s in whole frames, as the clock runs them.
SCISSOR_SOUND = round(8.6666 * 60) / 60.0

entries = functools.partial(level_entries, level=LEVEL)


def check_idle_loops(c, e, trolley_until):
    """The girls' idle rounds from 1 s after the entry at e; the trolley girl's stop at
    `trolley_until`."""
    start = e + 1.0
    loops = (("girl1", [(0.5, "Breath"), (2.3, "HeadAni"), (3.0, "HandAni"), (6.0, None)]),
             ("girl2", [(1.0, "Breath"), (2.3, "HeadAni"), (4.2, "MainAni"), (6.0, None)]),
             ("girl", [(0.5, "Breath"), (2.3, "HeadAni"), (3.0, "HandAni"), (6.0, None)]))
    for name, steps in loops:
        t = start
        for _round in range(2):
            for wait, anim in steps:
                t += wait
                if anim and (name != "girl" or t < trolley_until):
                    c.at(t, "anim", node=name, anim=anim, loop=False)
    late = [x["t"] for x in c.all("anim", node="girl", after=trolley_until + FRAME)]
    c.expect(not late, "the trolley girl's idle loop stopped at %.3f: %s" % (trolley_until, late[:3]))


def check_drops(c, e):
    """The shop from the entry at e: ItemAni1 after 1 s, then each drop and its follow-up.
    Returns the drop times."""
    c.at(e, "effect", file="sounds/desingPurchasestr.mp3", loop=False)
    c.at(e + 1.0, "anim", node=SHOP, anim="ItemAni1", loop=True)
    drops = [x["t"] for x in c.all("effect", file="sounds/dropthinginnasker.mp3", after=e)]
    if not c.expect(len(drops) == 5, "five drops into the trolley: %s" % drops):
        return None
    for i, d in enumerate(drops):
        c.at(d, "anim", node="troylee", anim="Drop%d" % (i + 1), loop=False)
        if i < 4:
            c.at(d + 1.0, "particle", file=BURST, do="reset")
            c.at(d + 1.0, "anim", node=SHOP, anim="ItemAni%d" % (i + 2), loop=True)
            c.at(d + 1.0, "effect", file=PRAISE[i], loop=False)
    # Each item is picked while it is armed (1 s after the drop before), with its rest frame.
    picks = c.all("anim-pause", node=SHOP, after=e)
    for i, d in enumerate(drops):
        armed = e + 1.0 if i == 0 else drops[i - 1] + 1.0
        mine = [p for p in picks if p["frame"] == REST_FRAMES[i] and p["t"] < d + FRAME / 2]
        c.expect(mine and all(p["t"] > armed for p in mine),
                 "item %d picked only once armed (at %.3f): %s" % (i + 1, armed, [p["t"] for p in mine]))
        for p in mine:
            c.at(p["t"], "effect", file="sounds/selection.mp3", loop=False)
    return drops


def check_talk(c, d5):
    """The talk chain from the drop of item 5 at d5; returns when page 1 is armed."""
    c.at(d5 + 1.0, "effect", file="sounds/girlspeaking/5.mp3", loop=False)
    c.at(d5 + 1.0, "particle", file=BURST, do="reset")
    c.at(d5 + 1.0, "anim-pause", node="girl", frame=0)
    c.at(d5 + 5.0, "effect", file="sounds/desigstart.mp3", loop=False)
    c.at(d5 + 5.0, "anim", node=MAIN, anim="GirlComing", loop=False)
    c.at(d5 + 8.2, "anim", node=MAIN, anim="PopUpComing", loop=False)
    c.at(d5 + 9.2, "effect", file="sounds/dressdespop1.mp3", loop=False)
    c.at(d5 + 9.2, "anim", node="Popup1", anim="lipAni", loop=True)
    c.at(d5 + 15.2, "anim-pause", node="Popup1", frame=60)
    c.at(d5 + 15.2, "particle", file=BURST, do="reset")
    c.at(d5 + 15.2, "anim", node=MAIN, anim="PopUpOut", loop=False)
    c.at(d5 + 16.4, "anim", node=MAIN, anim="SelectionBookComing", loop=False)
    return d5 + 17.4


def check_book(c, armed):
    """Page 1, page 2, tick 1, tick 2, each armed 1.1 s after the step before; returns tick 2."""
    turns = [x["t"] for x in c.all("effect", file="sounds/page-turn.mp3", after=armed - 5)]
    ticks = [x["t"] for x in c.all("effect", file="sounds/touch-on-tick.mp3", after=armed - 5)][:2]
    if not c.expect(len(turns) == 2 and len(ticks) == 2, "two page turns, two ticks: %s %s" % (turns, ticks)):
        return None
    steps = list(zip(turns + ticks, ["PageAni1", "PageAni2", "tick1", "tick2"]))
    for t, anim in steps:
        c.expect(t > armed - FRAME / 2, "%s taken at %.3f, armed at %.3f" % (anim, t, armed))
        c.at(t, "anim", node="Book", anim=anim, loop=False)
        armed = t + 1.1
    return ticks[1]


def check_dress_coming(c, k2):
    c.at(k2 + 1.5, "particle", file=BURST, do="reset")
    c.at(k2 + 1.5, "anim", node=MAIN, anim="SelectionBookOut", loop=False)
    c.at(k2 + 3.5, "anim", node=MAIN, anim="DressCuttingComing", loop=False)
    c.at(k2 + 4.7, "anim", node="DressBg", anim="ScissorComing", loop=False)
    c.at(k2 + 5.8, "effect", file="sounds/scissor-cutting.mp3", loop=False)
    c.at(k2 + 5.8, "anim", node="DressBg", anim="ScissorAni", loop=True)
    return k2 + 5.8


def check_cutting(c, cut, node, rest, clicks):
    """A scissors touch at `cut`: the cut with its looped snipping, cut off 8.6666 s later."""
    c.at(cut, "anim-pause", node=node, frame=rest)
    c.at(cut, "anim", node=node, anim="ScissorCutting", loop=False)
    c.at(cut, "effect", file="sounds/scissor-loop.mp3", loop=True)
    c.expect(("sounds/selection.mp3" in effects_at(c, cut)) == clicks,
             "%s scissors %s the click: %s" % (node, "with" if clicks else "without", effects_at(c, cut)))
    stops = c.all("stop-effects", after=cut + FRAME)
    c.expect(stops and same_time(stops[0]["t"], cut + SCISSOR_SOUND),
             "the snipping stops at %.3f: %s" % (cut + SCISSOR_SOUND, [s["t"] for s in stops][:2]))
    c.at(cut + 11.0, "particle", file=BURST, do="reset")


def check_dress_tick(c, t):
    c.at(t, "anim-pause", node=MAIN, frame=470)
    c.at(t, "anim", node=MAIN, anim="ButtonOut", loop=False)
    c.at(t + 1.1, "anim", node=MAIN, anim="PopUpComingAgain", loop=False)
    c.at(t + 2.1, "effect", file="sounds/dressdespop2.mp3", loop=False)
    c.at(t + 2.1, "anim", node="Popup2", anim="lipAni", loop=True)
    c.at(t + 4.1, "anim-pause", node="Popup2", frame=60)
    c.at(t + 4.1, "anim", node=MAIN, anim="PopUpOut1", loop=False)
    c.at(t + 5.2, "anim", node=MAIN, anim="PentBgComing", loop=False)
    c.at(t + 6.3, "anim", node="PentBg", anim="ScissorComing", loop=False)
    c.at(t + 7.4, "anim", node="PentBg", anim="ScissorAni", loop=True)
    c.at(t + 7.4, "effect", file="sounds/scissor-cutting.mp3", loop=False)
    return t + 7.4


def check_end(c, t):
    """The trousers tick at t, up to the level-up overlay; returns its time."""
    c.at(t, "anim-pause", node=MAIN, frame=780)
    c.at(t, "anim", node=MAIN, anim="RemovePentBg", loop=False)
    c.at(t + 2.2, "anim", node="tickBook", anim="TickAni", loop=False)
    tick = c.at(t + 2.2, "effect", file="sounds/tick-sound.mp3", loop=True)
    end = t + 6.3
    c.count(0, "layer", after=t, before=end, **{"class": "LevelUp"})
    c.at(end, "layer", **{"class": "LevelUp"})
    if tick:
        idx = c.events.index(tick)
        between = [x for x in c.events[idx + 1:] if x["ev"] == "stop-effects"]
        c.expect(between and same_time(between[0]["t"], end), "the tick sound loops until the end")
    c.at(end + FRAME, "effect", file="congradulation.mp3", loop=False)
    return end


def ease_cubic_in_out(u):
    return 4 * u ** 3 if u < 0.5 else 1 - (-2 * u + 2) ** 3 / 2
