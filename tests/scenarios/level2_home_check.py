"""Checks the trace of level2_home.script: home cancels the rest of a pending chain of level 2
(the first dig's mud and re-arming; girl 2's line and slide back and item 3 after item 2) and
the map appears after the fade."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_check import check_home  # noqa: E402
from level2_trace import BURST, LEVEL, MAIN, SHOP, Check, check_opening, entries, load, same_time, taps  # noqa: E402

c = Check("level2_home", load(sys.argv[1]))
scenes = [e["screen"] for e in c.all("scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL,
                    "GamePlaySceneSelection", LEVEL, "GamePlaySceneSelection"], "screens: %s" % scenes)
LEVEL_NODES = {MAIN, "TruckBg", "PopUp", SHOP, "Troylee", "girl1", "girl2", "tickBook"}


def home(after):
    """The home touch: gate closed, sounds cut, the click, the map asked for; after it nothing
    of the level happens."""
    t = check_home(c, after)
    if t is None:
        return None
    # The level's screen lives on through the fade: nothing of its chains may come then.
    later = [e for e in c.events if t + 0.001 < e["t"] < t + 0.5 + 0.001 and (
        (e["ev"] in ("anim", "anim-pause") and e.get("node") in LEVEL_NODES) or
        (e["ev"] == "particle" and e["file"] == BURST) or
        (e["ev"] == "effect" and e["file"] != "sounds/selection.mp3"))]
    c.expect(not later, "level steps after home at %.3f: %s" % (t, later[:4]))
    return t


visits = entries(c)
if c.expect(len(visits) == 2, "two visits: %s" % visits):
    e1, e2 = visits
    check_opening(c, e1)
    t = taps(c, after=e1, before=e2)
    if c.expect(len(t) == 2, "start and one dig in the first visit: %s" % t):
        d1 = t[1]
        c.at(d1, "anim", node="TruckBg", anim="DugMovAni1", loop=False)
        c.at(d1 + 0.1, "effect", file="sounds/digging.mp3", loop=False)
        h1 = home(d1)
        if h1 is not None:
            # (so that the mud would land during the fade, while the screen still runs)
            c.expect(d1 + 1.1 < h1 < d1 + 1.6, "the first home comes just before the mud lands")
            c.count(0, "effect", after=e1, before=e2, file="sounds/mud-drop.mp3")
            c.count(0, "anim", after=e1, before=e2, node="TruckBg", anim="AniBrush2")

    check_opening(c, e2)
    t = taps(c, after=e2)
    if c.expect(len(t) == 6, "start, two digs, the truck and two items in the second visit: %s" % t):
        drops = c.all("effect", after=t[5], file="sounds/Condropitem.mp3")
        if c.expect(drops, "item 2 lands in the trolley"):
            d = drops[0]["t"]
            c.at(d + 1.3, "effect", file="sounds/girlspeaking/2.mp3", loop=False)
            h2 = home(d)
            if h2 is not None:
                c.expect(d + 1.8 < h2 < d + 2.3, "the second home comes just before girl 2 speaks")
                c.count(0, "effect", after=h2, file="sounds/girlspeaking/1.mp3")
                c.count(0, "anim", after=e2, before=h2 + 0.5, node="girl2", anim="HeadAni")
                c.count(0, "anim", node=SHOP, anim="ItemAni3")
c.done()
