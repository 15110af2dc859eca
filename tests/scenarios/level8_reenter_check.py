"""Checks level8_reenter.script: home with dress form 2's arming pending cancels it; the second
visit starts from the first talk and dress form 1 reacts once again."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level8_trace import LEVEL, MAIN, Check, check_opening, effects_at, entries, load, taps  # noqa: E402

c = Check("level8_reenter", load(sys.argv[1]))
scenes = [e["screen"] for e in c.all("scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL,
                    "GamePlaySceneSelection", LEVEL], "screens in order: %s" % scenes)
visits = entries(c)
if c.expect(len(visits) == 2, "two visits: %s" % visits):
    first, second = visits
    t1 = taps(c, after=first, before=second)
    if c.expect(len(t1) == 1, "one tap on the first visit reached the level: %s" % t1):
        home = c.first("scene", after=t1[0], screen="GamePlaySceneSelection")
        c.expect(home and home["t"] < t1[0] + 1.1, "home was tapped before dress form 2 was armed")
        # The 1.1 s step after dress form 1 (burst, hand shown) never ran.
        c.count(0, "particle", after=t1[0] + 0.02, before=second, file="particles/explosion.plist", do="reset")
    check_opening(c, second, until=second + 9)
    t2 = taps(c, after=second)
    if c.expect(len(t2) == 2, "two taps on the second visit: %s" % t2):
        c.expect(effects_at(c, t2[0]) == ["sounds/selection.mp3", "sounds/dress-zoom-in.mp3"],
                 "dress form 1 reacts again: %s" % effects_at(c, t2[0]))
        c.at(t2[0], "anim", node=MAIN, anim="DummyComing1", loop=False)
        c.expect(effects_at(c, t2[1]) == [], "and only once")
        c.at(t2[0] + 1.1, "particle", file="particles/explosion.plist", do="reset")
c.done()
