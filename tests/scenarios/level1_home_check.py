"""Checks the trace of level1_home.script: home cancels the pending steps of the level (the
rest of the opening; the arming of the first page) and the map appears after the fade."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_check import check_home  # noqa: E402
from level1_trace import LEVEL, MAIN, Check, check_opening, entries, load, same_time, taps  # noqa: E402

c = Check("level1_home", load(sys.argv[1]))
scenes = [e["screen"] for e in c.all("scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL,
                    "GamePlaySceneSelection", LEVEL, "GamePlaySceneSelection"], "screens: %s" % scenes)
LEVEL_NODES = {MAIN, "Book", "Phone", "girl1", "girl2", "girlpop1", "girlpop2", "girlpop3", "tickBook"}


def home(after, until=None):
    """The home touch: the gate closed, all sounds cut, the click, the map asked for, in order;
    after it nothing of the level happens (up to `until`)."""
    t = check_home(c, after)
    if t is None:
        return None
    # Nothing of the level happens any more.
    later = [e for e in c.events if e["t"] > t + 0.001 and e["ev"] in ("anim", "anim-pause")
             and e.get("node") in LEVEL_NODES and (until is None or e["t"] < until)]
    c.expect(not later, "level steps after home at %.3f: %s" % (t, later[:4]))
    return t


visits = entries(c)
if c.expect(len(visits) == 2, "two visits: %s" % visits):
    e1, e2 = visits
    h1 = home(e1, until=e2 - 0.5)
    if h1 is not None:
        c.expect(e1 + 4.5 < h1 < e1 + 8.5, "the first home comes while pop-up 1 talks")
        c.at(e1 + 4.5, "anim", node="girlpop1", anim="lipAni", loop=True)
        for anim in ("OutPop1", "ComingPop2", "OutPop2", "bookAni"):
            c.count(0, "anim", after=e1, before=e2, node=MAIN, anim=anim)
        c.count(0, "effect", after=h1 + 0.001, before=e2, file="sounds/businessPop2.mp3")
        c.count(0, "anim-pause", after=e1, before=e2, node="girlpop1", frame=60)
    # The second visit starts from the beginning.
    t = taps(c, after=e2)
    check_opening(c, e2, until=t[0] + 0.5 if t else None)
    if c.expect(len(t) == 1, "one tap in the second visit: %s" % t):
        book = t[0]
        c.at(book, "anim-pause", node=MAIN, frame=250)
        h2 = home(book)
        if h2 is not None:
            c.expect(book < h2 < book + 1.0, "the second home comes before page 1 is armed")
            c.count(0, "effect", file="sounds/choose-best-building.mp3")
            c.count(0, "particle", after=book + 0.5, file="particles/explosion.plist", do="reset")
c.done()
