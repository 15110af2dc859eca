"""The level 2 checkers' own landmarks: its screen and the nodes its timelines run on, the
opening, and the per-item and per-piece tables the level plays from."""

import functools

from level_check import (FRAME, TRAIL, Check, effects_at, load, near, pixel, png_size,  # noqa: F401
                         read_png, same_time, share, source_has, taps)
from level_check import entries as level_entries

LEVEL = "GamePlayScenceConstruction"
MAIN = "ConstructionScence"      # the main scene node's name in the trace
SHOP = "ConstructionShopping"
BURST = "particles/explosion.plist"

# Shop item n (1..7): the shopping timeline's frame while it is held, its shelf place, and the
# girl who slides in after it lands (with her line), if any.
ITEMS = {
    1: (30, (145.02, 367.72), None),
    2: (70, (182.84, 123.58), ("girl2", "sounds/girlspeaking/1.mp3")),
    3: (110, (364.51, 217.95), None),
    4: (150, (339.94, 325.22), ("girl1", "sounds/girlspeaking/2.mp3")),
    5: (190, (609.98, 387.36), None),
    6: (230, (708.19, 306.04), ("girl2", "sounds/girlspeaking/3.mp3")),
    7: (270, (890.76, 349.0), None),
}
POPUP_SHOWN = (653.49, 100.03)
POPUP_HIDDEN = (653.49, -242.03)

entries = functools.partial(level_entries, level=LEVEL)


def check_opening(c, e):
    """The opening from the entry at e: the start sound, the button coming in and armed."""
    c.at(e, "effect", file="sounds/Constructionstart.mp3", loop=False)
    c.at(e + 1.0, "anim", node=MAIN, anim="ButtonComing", loop=False)
    c.at(e + 2.5, "anim", node=MAIN, anim="ButtonAni", loop=True)


def check_nothing_at(c, t, what):
    """A touch at t that reached the level and did nothing but the trail and the eyes."""
    c.expect(effects_at(c, t) == [], "%s at %.3f does nothing: %s" % (what, t, effects_at(c, t)))
    fired = [e for e in c.events if same_time(e["t"], t) and e["ev"] in ("anim", "anim-pause")]
    c.expect(not fired, "%s at %.3f starts no animation: %s" % (what, t, fired))


def probes(c, node, after=None):
    return c.all("probe", after=after, node=node)


def close_to(a, b, tol=0.01):
    return a is not None and all(abs(x - y) <= tol for x, y in zip(a, b))
