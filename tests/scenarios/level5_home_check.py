"""Checks the trace of level5_home.script: home shortly after girl button 2 cancels the step
that would re-arm girl button 1 (1.2 s after it) and opens the map through the fade."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_check import FRAME, Check, entries, load, same_time, taps  # noqa: E402

LEVEL = "GamePlayScenceMakeUp"
c = Check("level5_home", load(sys.argv[1]))
visits = entries(c, LEVEL)
if c.expect(len(visits) == 1, "one visit of level 5: %s" % visits):
    e = visits[0]
    t = taps(c, after=e)
    if c.expect(len(t) == 1, "one touch reached the level (girl button 2): %s" % t):
        girl2 = t[0]
        c.at(girl2, "anim", node="MakeUp", anim="FirtsButtonGoing", loop=False)
        back = c.first("scene", after=girl2, screen="GamePlaySceneSelection")
        if back:
            home = back["t"]
            c.expect(home < girl2 + 1.2, "home tapped while the re-arming step was pending")
            c.expect(back["fade"] == 0.5, "the map through the 0.5 s fade")
            stops = [x for x in c.events if x["ev"] == "stop-effects" and same_time(x["t"], home)]
            c.expect(stops, "home stops the sounds")
            c.at(home, "effect", file="sounds/selection.mp3", loop=False)
            c.at(home + 0.5, "entered", screen="GamePlaySceneSelection")
            # The re-arming step, due during the fade, never comes (the girls' idle loops run on
            # the girls and go with the old scene).
            c.expect(girl2 + 1.2 < home + 0.5, "the step was due before the old scene went")
            c.count(0, "anim", after=home + FRAME, anim="FirstButtonAni2")
c.done()
