"""The level 4 checkers' own landmarks: its screen and main node, the opening with the girls'
idle loops, the rub counter shared by the three rubbing tools, and the quiet of a tap that
must do nothing."""

import functools

from level_check import (FRAME, TRAIL, Check, effects_at, load, near, pixel, png_size,  # noqa: F401
                         read_png, same_time, share, taps)
from level_check import entries as level_entries

LEVEL = "GamePlayScenceInagurationSpa"
MAIN = "InagurationSpa"          # the main scene node's name in the trace
BURST = "particles/explosion.plist"
RUB_PERIOD = 60                  # the rub sound on every 60th counted rub move of the level
# The nodes the level's timelines run on.
LEVEL_NODES = {MAIN, "popUp", "Shower", "HandMask", "Droper", "EarBg", "girl1", "girl2", "tickBook"}

entries = functools.partial(level_entries, level=LEVEL)


def check_opening(c, e, until=None):
    """The opening chain and the girls' first idle rounds (those before `until`), from the
    entry at e. Returns the time item 1 is armed."""
    c.at(e, "effect", file="sounds/Spastart.mp3", loop=False)
    c.at(e + 1.5, "anim", node=MAIN, anim="PopupCome", loop=False)
    c.at(e + 3.0, "effect", file="sounds/spapop.mp3", loop=False)
    c.at(e + 3.0, "anim", node="popUp", anim="lipAni", loop=True)
    c.at(e + 9.0, "anim-pause", node="popUp", frame=60)
    c.at(e + 9.0, "particle", file=BURST, do="reset")
    c.at(e + 9.0, "anim", node=MAIN, anim="PopUpOut", loop=False)
    c.at(e + 10.5, "anim", node=MAIN, anim="girlComing", loop=False)
    c.at(e + 13.5, "anim", node=MAIN, anim="ThingComing", loop=False)
    c.at(e + 15.5, "anim", node=MAIN, anim="workingAni1", loop=True)
    # Idle loops: girl 1 0.5 / 2.3 / 3 / 6 s, girl 2 1 / 2.3 / 4.2 / 6 s, for ever.
    for name, steps in (("girl1", [(0.5, "Breath"), (2.3, "HeadAni"), (3.0, "HandAni"), (6.0, None)]),
                        ("girl2", [(1.0, "Breath"), (2.3, "HeadAni"), (4.2, "MainAni"), (6.0, None)])):
        t = e
        for _round in range(2):
            for wait, anim in steps:
                t += wait
                if anim and (until is None or t < until):
                    c.at(t, "anim", node=name, anim=anim, loop=False)
    return e + 15.5


def quiet_tap(c, t, what):
    """A tap that reaches the level but must do nothing: no sound, no animation of the level."""
    done = [x for x in c.events if same_time(x["t"], t) and
            (x["ev"] == "effect" or (x["ev"] in ("anim", "anim-pause") and x.get("node") in LEVEL_NODES
                                     and x.get("node") not in ("girl1", "girl2")))]
    c.expect(not done, "%s at %.3f did something: %s" % (what, t, done))


class RubCounter:
    """The level's one rub counter. A gesture is described from its touch-down at `down`: the
    moves come one a frame from the frame after it; `counted` moves each add one to the counter,
    `other` moves do not (off the target, or over a layer already done). Each multiple of the
    period must bring its rub sound on that move's frame, and no other rub sound may play."""

    def __init__(self, c):
        self.c = c
        self.count = 0
        self.expected = {}   # sound -> times

    def gesture(self, down, sound, *runs):
        frame = 1
        for kind, n in runs:
            for _ in range(n):
                if kind == "counted":
                    self.count += 1
                    if self.count % RUB_PERIOD == 0:
                        self.expected.setdefault(sound, []).append(down + frame * FRAME)
                frame += 1
        return down + (frame - 1) * FRAME   # the frame of the last move described

    def check(self):
        for sound, times in self.expected.items():
            played = [x["t"] for x in self.c.all("effect", file=sound)]
            self.c.expect(len(played) == len(times) and all(same_time(a, b) for a, b in zip(played, times)),
                          "%s at %s, wanted at %s" % (sound, played, ["%.3f" % t for t in times]))
            for x in self.c.all("effect", file=sound):
                self.c.expect(x["loop"] is False, "%s is not looped" % sound)
