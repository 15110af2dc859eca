"""Checks the trace of level3_rules.script: the balloons let go outside the trolley go home in
0.3 s to their exact place and wiggle again 0.5 s after the release; taken again they drop in;
home 0.5 s later cancels the praise and the arming of the next thing."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level3_trace import (LEVEL, MAIN, SHOP, TRAIL, Check, check_opening, check_pick,  # noqa: E402
                          entries, load, same_time, taps)

c = Check("level3_rules", load(sys.argv[1]))
scenes = [e["screen"] for e in c.all("scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL,
                    "GamePlaySceneSelection"], "screens: %s" % scenes)
visits = entries(c)
if c.expect(len(visits) == 1, "one visit: %s" % visits):
    e = visits[0]
    check_opening(c, e)
    t = taps(c, after=e)
    if c.expect(len(t) == 2, "two touches reached the level: %s" % t):
        first, second = t
        check_pick(c, first, 0)
        stops = c.all("particle", after=first + 0.001, file=TRAIL, do="stop")
        release = stops[0]["t"] if stops else first
        c.count(0, "effect", after=first, before=second, file="sounds/shoppingdrop.mp3")
        probe = c.first("probe", after=release, node="item1")
        if probe:
            x, y = probe["pos"]
            c.expect(abs(x - 109.56) < 1e-3 and abs(y - 544.56) < 1e-3 and probe["visible"],
                     "back on its shelf place 0.35 s after the release: %s" % probe["pos"])
        c.at(release + 0.5, "anim", node=SHOP, anim="ItemAni1", loop=True)
        # Taken again and dropped in.
        check_pick(c, second, 0)
        drop = c.first("effect", after=second, file="sounds/shoppingdrop.mp3")
        home = c.first("set", after=second, key="touchState", value=False)
        if drop and home:
            d, h = drop["t"], home["t"]
            c.at(d, "anim", node="troylee", anim="Drop1", loop=False)
            c.expect(d < h < d + 1.0, "home came before the next step (%.3f, %.3f)" % (d, h))
            c.at(h, "scene", screen="GamePlaySceneSelection")
            c.at(h + 0.5, "entered", screen="GamePlaySceneSelection")
            c.count(0, "effect", after=h + 0.001, file="sounds/girlspeaking/1.mp3")
            level_nodes = {MAIN, SHOP, "troylee", "CardDeco"}
            later = [x for x in c.events if x["t"] > h + 0.001 and x["ev"] in ("anim", "anim-pause")
                     and x.get("node") in level_nodes]
            c.expect(not later, "nothing of the level after home: %s" % later[:3])
c.done()
