"""Checks the trace of menu_eyes.script: every lens moves by the eye-following rule and returns
to its rest position when the finger lifts."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens_trace import Check, load  # noqa: E402

events = load(sys.argv[1])
c = Check("menu_eyes", events)
CHARS = ["girl1", "girl2", "girl3", "girl4", "boy"]
# The finger's positions in the script, one per round of probes after the first.
TOUCHES = [(480, 470), (940, 620), (20, 20), (480, 470)]
K = 3.0

probes = [e for e in events if e["ev"] == "probe"]
rounds = [probes[i:i + 5] for i in range(0, len(probes), 5)]
if c.expect(len(rounds) == 6 and all(len(r) == 5 for r in rounds), "six rounds of five probes: %d" % len(probes)):
    rest = [p["pos"] for p in rounds[0]]
    c.expect(all(p["node"].endswith("/len") and p["visible"] for p in probes), "every probe found a visible lens")


    def world(p):
        x, y, w, h = p["box"]
        return (x + w / 2, y + h / 2)

    for r in range(1, 5):
        touch = TOUCHES[r - 1]
        for i, name in enumerate(CHARS):
            # The rule looks at the lens's world position just before the touch event.
            wx, wy = world(rounds[r - 1][i])
            want = (rest[i][0] + K * (touch[0] - wx) / (960 - wx), rest[i][1] + K * (touch[1] - wy) / (640 - wy))
            got = rounds[r][i]["pos"]
            c.expect(abs(got[0] - want[0]) < 0.02 and abs(got[1] - want[1]) < 0.02,
                     "%s lens for a touch at %s: %s, want %s" % (name, touch, got, want))
    for i, name in enumerate(CHARS):
        # Towards the top right the pupils move right and up, towards the bottom left back past rest.
        c.expect(rounds[2][i]["pos"][0] > rest[i][0] + 1 and rounds[2][i]["pos"][1] > rest[i][1] + 1,
                 "%s looks to the top right: %s from %s" % (name, rounds[2][i]["pos"], rest[i]))
        c.expect(rounds[3][i]["pos"][0] < rest[i][0] - 0.2 and rounds[3][i]["pos"][1] < rest[i][1] - 0.2,
                 "%s looks to the bottom left: %s from %s" % (name, rounds[3][i]["pos"], rest[i]))
        c.expect(rounds[5][i]["pos"] == rest[i], "%s's lens back at rest: %s, want %s" % (name, rounds[5][i]["pos"], rest[i]))
c.done()
