"""Checks the trace of level5_idle.script: left alone, level 5 says its buttons' line when the
buttons can first be touched (as the loading overlay goes, not under it) and once at each
repeat, however many buttons glow together; after the photo the next arrow is the only cue."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cue_check import overlay_spans  # noqa: E402
from level_check import FRAME, Check, entries, load, same_time  # noqa: E402

LEVEL = "GamePlayScenceMakeUp"
LINE = "sounds/cues/level5/buttons.mp3"
c = Check("level5_idle", load(sys.argv[1]))


def lines_at(t):
    return [e for e in c.all("effect", file=LINE) if same_time(e["t"], t)]


visits = entries(c, LEVEL)
if c.expect(len(visits) == 1, "one visit of level 5: %s" % visits):
    e = visits[0]
    gone = [g for shown, g in overlay_spans(c.events) if shown < e < g]
    shows = [h["t"] for h in c.all("hint", after=e, node="btn1")]
    if c.expect(gone and len(shows) >= 3, "the overlay went and btn1 was cued 3 times: %s, %s" % (gone, shows)):
        c.expect(same_time(shows[0], gone[0]), "the buttons' cue shows as the overlay goes (%.3f, %.3f)"
                 % (shows[0], gone[0]))
        # The first showing and each repeat say the line once, and only then.
        for t in shows[:3]:
            c.expect(len(lines_at(t)) == 1, "one buttons line at %.3f: %d" % (t, len(lines_at(t))))
        said = [x["t"] for x in c.all("effect", file=LINE, after=e)]
        c.expect(len(said) == len(shows), "the line is said at each showing only: %s for %s" % (said, shows))

    capture = c.first("capture", after=e, ok=True)
    friend = c.all("hint", after=e, node="girlBtn2")
    if capture and c.expect(friend and friend[0]["t"] < capture["t"], "her friend's button was cued before the photo"):
        arrow = c.all("hint", after=capture["t"], node="next")
        if c.expect(arrow, "the next arrow is cued after the photo"):
            t = arrow[0]["t"]
            c.at(t, "hint-end", node="girlBtn2")
            c.count(0, "hint", after=t + FRAME, node="girlBtn2")
            # Only the arrow's lines after the photo: no second request beside it.
            cued = {x["file"] for x in c.all("effect", after=t + FRAME) if x["file"].startswith("sounds/cues/")}
            c.expect(cued <= {"sounds/cues/next-level.mp3"}, "only the arrow is asked for: %s" % sorted(cued))
            c.expect(len(c.all("hint", after=t + FRAME, node="next")) >= 1, "the arrow's cue comes back")
c.done()
