"""Checks the trace of level1_levelup.script: the overlay 17.6 s after the third digit with
the tick sound stopped; a touch on its home button on the frame after it appeared does
nothing; refresh opens level 1 again from its start; home on that visit leads to the map."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level1_trace import FRAME, LEVEL, Check, check_closing, check_opening, entries, load, same_time, taps  # noqa: E402

c = Check("level1_levelup", load(sys.argv[1]))
scenes = [e["screen"] for e in c.all("scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL, LEVEL,
                    "GamePlaySceneSelection"], "screens: %s" % scenes)
visits = entries(c)
if c.expect(len(visits) == 2, "two visits: %s" % visits):
    e1, e2 = visits
    t = taps(c, after=e1, before=e2)
    if c.expect(len(t) == 9, "eight rule taps and one on the new overlay: %s" % t):
        end = check_closing(c, t[7])
        # The early touch came through to the level (the overlay never claims a touch) on the
        # frame after the overlay appeared, and did not go home.
        c.expect(same_time(t[8], end + FRAME), "the early touch at %.3f, one frame after the overlay" % t[8])
        stars = [x for x in c.all("anim", node="levelUpMenu") if x["anim"].startswith("star")]
        c.expect(len(stars) == 1 and stars[0]["anim"] in ("star1", "star2") and
                 same_time(stars[0]["t"], end + 2 * FRAME), "one or two stars after the early touch: %s" % stars)
        again = c.all("scene", after=end)
        c.expect(again and again[0]["screen"] == LEVEL and again[0]["t"] > t[8] + 2.5,
                 "nothing happens until refresh: %s" % again[:1])
        if again:
            r = again[0]["t"]
            c.expect(again[0]["fade"] == 0.5, "refresh through the 0.5 s fade")
            c.at(r, "layer", **{"class": "loading"})
            c.expect(same_time(e2, r + 0.5), "the new visit starts after the fade")
    home = c.first("set", after=e2, key="touchState", value=False)
    check_opening(c, e2, until=home["t"] if home else None)
c.done()
