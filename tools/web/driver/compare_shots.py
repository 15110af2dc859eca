"""compare_shots.py A_DIR B_DIR NAME...: the mean difference per channel (of 255) of each
picture NAME.png in the two folders; fails when one differs by more than 3 or in size."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tests", "scenarios"))
from screens_trace import read_png  # noqa: E402


def rgb(path):
    w, h, rows = read_png(path)
    bpp = len(rows[0]) // w
    return w, h, [row[i:i + 3] for row in rows for i in range(0, len(row), bpp)]


bad = False
for name in sys.argv[3:]:
    wa, ha, a = rgb(os.path.join(sys.argv[1], name + ".png"))
    wb, hb, b = rgb(os.path.join(sys.argv[2], name + ".png"))
    if (wa, ha) != (wb, hb):
        print("%s: %dx%d against %dx%d" % (name, wa, ha, wb, hb))
        bad = True
        continue
    diff = sum(abs(x - y) for pa, pb in zip(a, b) for x, y in zip(pa, pb)) / (3.0 * len(a))
    print("%s: mean difference %.2f per channel" % (name, diff))
    bad = bad or diff > 3
sys.exit(1 if bad else 0)
