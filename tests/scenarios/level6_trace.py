"""The level 6 checkers' own landmarks: its screen and nodes, the opening sequence, the girls'
idle loops, and what each kind of tap on the level leaves in the trace."""

import functools

from level_check import (FRAME, TRAIL, Check, effects_at, load, near, pixel, png_size,  # noqa: F401
                         read_png, same_time, share, sounds_at, source_has, sparkle_put_out, taps)
from level_check import entries as level_entries

LEVEL = "GamePlayScenceDressUp"
MAIN = "DressUp"        # the main scene node's name in the trace
STAGE = "GirlBg"        # the girls' stage, where the girl timeline runs
EXPLOSION = "particles/explosion.plist"

entries = functools.partial(level_entries, level=LEVEL)

# Idle loops: girl 1 0.5 / 2.3 / 4 s, girl 2 1 / 2.3 / 5.2 s, for ever.
IDLE = (("girl1", [(0.5, "Breath"), (2.3, "HeadAni"), (4.0, None)]),
        ("girl2", [(1.0, "Breath"), (2.3, "HeadAni"), (5.2, None)]))


def check_build(c, opened):
    """Every timeline paused at frame 0 when the level is built."""
    for name in (MAIN, "popUp", STAGE, "girl1", "girl2"):
        c.at(opened, "anim-pause", node=name, frame=0)


def check_opening(c, e, until):
    """The talk and the girls' idle rounds (those before `until`), from the entry at e."""
    c.at(e, "effect", file="sounds/dressstart.mp3", loop=False)
    c.at(e + 1.5, "anim", node=MAIN, anim="PopupCome", loop=False)
    # The pop-up's request ("Tap a button...") is said when its buttons can be touched: with the
    # buttons' first cue at E+11, and not before.
    c.at(e + 11.0, "effect", file="sounds/dressUppop.mp3", loop=False)
    c.at(e + 11.0, "hint", node="btn1", gesture="tap")
    c.count(0, "effect", after=e, before=e + 11.0, file="sounds/dressUppop.mp3")
    c.count(0, "anim", after=e, before=e + 11.0, node="popUp", anim="lipAni")
    c.at(e + 6.0, "anim-pause", node="popUp", frame=60)
    c.at(e + 6.0, "particle", file=EXPLOSION, do="reset")
    c.at(e + 6.0, "anim", node=MAIN, anim="PopUpOut", loop=False)
    c.at(e + 7.5, "anim", node=MAIN, anim="FirstButtonComing", loop=False)
    c.at(e + 9.0, "anim", node=STAGE, anim="firstGirlCome", loop=False)
    c.at(e + 11.0, "anim", node=MAIN, anim="AniButton", loop=True)
    # (besides the burst that celebrates each photo)
    photos = [x["t"] for x in c.all("capture", ok=True)]
    bursts = [x["t"] for x in c.all("particle", after=e, before=until, file=EXPLOSION, do="reset")
              if not any(same_time(x["t"], p) for p in photos)]
    c.expect(len(bursts) == 1, "one burst in the opening: %s" % bursts)
    for name, steps in IDLE:
        t, rounds = e, 0
        while t < until:
            for wait, anim in steps:
                t += wait
                if anim and t < until - FRAME:
                    c.at(t, "anim", node=name, anim=anim, loop=False)
            rounds += 1
        wanted = sum(1 for _ in range(rounds) for _w, a in steps if a)
        found = c.all("anim", after=e, before=until - FRAME, node=name)
        c.expect(len(found) <= wanted, "%s: no idle animation besides its loop: %d of %d" % (
            name, len(found), wanted))


def claimed(c, t):
    """Whether the touch down at t got its touch-end handling: the trail stopped on its up,
    the frame after."""
    return bool([e for e in c.all("particle", file=TRAIL, do="stop") if same_time(e["t"], t + FRAME)])


def check_ignored(c, t, what):
    """A tap that reaches the level and does nothing: no sound, the stage still, claimed."""
    c.expect(effects_at(c, t) == [], "%s at %.3f plays nothing: %s" % (what, t, effects_at(c, t)))
    c.count(0, "anim", after=t, before=t + FRAME, node=STAGE)
    c.count(0, "stop-effects", after=t, before=t + FRAME)
    c.expect(claimed(c, t), "%s at %.3f is claimed (the trail stops on its up)" % (what, t))


def check_category(c, t):
    """A category button: the grid opens with the click; the touch is not claimed."""
    c.expect(sounds_at(c, t) == ["selection.mp3"], "category button at %.3f: %s" % (t, sounds_at(c, t)))
    c.expect(c.all("stop-effects", after=t, before=t + FRAME), "the grid stops the sounds at %.3f" % t)
    c.expect(not claimed(c, t), "category button at %.3f is not claimed" % t)
    c.expect(sparkle_put_out(c, t), "the sparkle goes out on the category button at %.3f" % t)


def check_arrow(c, t):
    """A page arrow: the page is shown again (sounds stopped), silently; not claimed."""
    c.expect(effects_at(c, t) == [], "page arrow at %.3f plays nothing: %s" % (t, effects_at(c, t)))
    c.expect(c.all("stop-effects", after=t, before=t + FRAME), "the arrow shows the page at %.3f" % t)
    c.expect(not claimed(c, t), "page arrow at %.3f is not claimed" % t)
    c.expect(sparkle_put_out(c, t), "the sparkle goes out on the page arrow at %.3f" % t)


def check_cell(c, t, category):
    """A cell of category (1 to 6): its cheer and the sparkle; claimed."""
    want = ["sounds/DressApply/%d.mp3" % (category - 1), "dressapply-items.mp3"]
    c.expect(sounds_at(c, t) == want, "cell of category %d at %.3f: %s" % (category, t, sounds_at(c, t)))
    c.expect(claimed(c, t), "cell at %.3f is claimed" % t)


def check_switch(c, t, to_girl):
    """A girl button: the click, the stage paused on the current girl and the swap played."""
    frame, anim = (40, "firstGirlOut") if to_girl == 2 else (90, "ScondGirlCome")
    c.expect(sounds_at(c, t) == ["sounds/selection.mp3"], "girl button at %.3f: %s" % (t, sounds_at(c, t)))
    c.at(t, "anim-pause", node=STAGE, frame=frame)
    c.at(t, "anim", node=STAGE, anim=anim, loop=False)
    c.expect(claimed(c, t), "girl button at %.3f is claimed" % t)


def probes(c, ref):
    return [e for e in c.events if e["ev"] == "probe" and e["node"] == ref]
