"""Checks the trace of level4_home.script: home cancels the pending steps of the level (the
rest of the opening; the end of the shower and the arming of the towel), cuts the looping
shower sound, and the map appears after the fade."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_check import check_home  # noqa: E402
from level4_trace import LEVEL, LEVEL_NODES, MAIN, Check, check_opening, entries, load, same_time, taps  # noqa: E402

c = Check("level4_home", load(sys.argv[1]))
scenes = [e["screen"] for e in c.all("scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL,
                    "GamePlaySceneSelection", LEVEL, "GamePlaySceneSelection"], "screens: %s" % scenes)


def home(after, until=None):
    """The home touch: the gate closed, all sounds cut, the click, the map asked for, in order;
    after it nothing of the level happens (up to `until`)."""
    t = check_home(c, after)
    if t is None:
        return None
    later = [e for e in c.events if e["t"] > t + 0.001 and (until is None or e["t"] < until)
             and ((e["ev"] in ("anim", "anim-pause") and e.get("node") in LEVEL_NODES)
                  or (e["ev"] == "effect" and e["file"].startswith("sounds/girlspeaking/")))]
    c.expect(not later, "level steps after home at %.3f: %s" % (t, later[:4]))
    return t


visits = entries(c)
if c.expect(len(visits) == 2, "two visits: %s" % visits):
    e1, e2 = visits
    h1 = home(e1, until=e2 - 0.5)
    if h1 is not None:
        c.expect(e1 + 3.0 < h1 < e1 + 9.0, "the first home comes while the pop-up talks")
        c.at(e1 + 3.0, "anim", node="popUp", anim="lipAni", loop=True)
        for anim in ("PopUpOut", "girlComing", "ThingComing", "workingAni1"):
            c.count(0, "anim", after=e1, before=e2, node=MAIN, anim=anim)
        c.count(0, "anim-pause", after=e1, before=e2, node="popUp", frame=60)
    # The second visit starts from the beginning.
    t = taps(c, after=e2)
    if c.expect(len(t) == 2, "two touches in the second visit: %s" % t):
        check_opening(c, e2, until=t[1])
        shower = t[1]
        c.at(shower, "effect", file="sounds/ShowerApply.mp3", loop=True)
        c.at(shower, "anim", node="Shower", anim="AniShower", loop=False)
        h2 = home(shower)
        if h2 is not None:
            c.expect(shower < h2 < shower + 4.0, "the second home comes while the shower runs")
            # Only home stops the sounds: the shower's own stop at +4 never comes.
            c.count(1, "stop-effects", after=shower + 0.001)
            c.count(0, "anim", node=MAIN, anim="workingAni3")
            c.count(0, "effect", file="sounds/girlspeaking/2.mp3")
c.done()
