"""Checks the trace of level1_next.script: next on level 1 cuts its click at once and opens
level 2 through the 0.5 s fade; while level 2 is not built it does nothing at all."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level1_trace import Check, check_opening, entries, load, same_time, source_has, taps  # noqa: E402

c = Check("level1_next", load(sys.argv[1]))
LEVEL2 = "GamePlayScenceConstruction"
built = source_has("levels/" + LEVEL2)
visits = entries(c)
if c.expect(len(visits) == 1, "one visit: %s" % visits):
    e = visits[0]
    c.count(0, "particle", after=e, file="particles/tinyExp.plist", do="reset")  # not a level touch
    c.expect(not taps(c, after=e), "the next touch is not the level's")
    if built:
        go = c.first("scene", after=e, screen=LEVEL2)
        if go:
            t = go["t"]
            c.expect(go["fade"] == 0.5, "through the 0.5 s fade")
            sound = [x for x in c.events if same_time(x["t"], t) and x["ev"] in ("effect", "stop-effects")]
            got = [(x["ev"], x.get("file")) for x in sound]
            c.expect(got[:2] == [("effect", "sounds/selection.mp3"), ("stop-effects", None)],
                     "the click, cut straight after it: %s" % got)
            c.at(t, "set", key="touchState", value=False)
            c.at(t + 0.5, "entered", screen=LEVEL2)
    else:
        # Nothing happens: no click, no cut, no scene, and the level goes on as if untouched.
        c.count(0, "scene", after=e)
        c.count(0, "effect", after=e, file="sounds/selection.mp3")
        c.count(0, "stop-effects", after=e)
        c.count(0, "set", after=e, key="touchState", value=False)
        check_opening(c, e, until=c.events[-1]["t"])
c.done()
