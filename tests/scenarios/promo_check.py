"""Shared checks of the promotion scenarios: the promoted apps and their tile colours, and
helpers to find events near a time. Standard library only."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens_trace import FRAME, find_all, pixel_at_design, read_png, same_time  # noqa: E402,F401

# The apps of the promotion folder, in the order of the lists and of both sheets, with the
# background colour of their tiles.
APPS = [("net.tarnworks.CupcakeBakery", (0xff, 0xc2, 0xdd)),
        ("net.tarnworks.StarPainter", (0x8f, 0xd3, 0xff)),
        ("net.tarnworks.PetSalon", (0x7f, 0xe0, 0xc4)),
        ("net.tarnworks.BalloonPop", (0xff, 0xd4, 0x5c))]


def app_of_colour(rgb):
    """Index of the app whose tile colour this is (within a small tolerance), or None."""
    for i, (_, c) in enumerate(APPS):
        if all(abs(a - b) <= 12 for a, b in zip(rgb, c)):
            return i
    return None


def app_at(shots, name, x, y):
    path = os.path.join(shots, name + ".png")
    if not os.path.exists(path):
        return None, "no shot %s" % name
    rgb = pixel_at_design(read_png(path), x, y)
    return app_of_colour(rgb), "%s at (%d, %d) is %s" % (name, x, y, rgb)


def near(events, ev, t, within=0.05, **fields):
    return [e for e in find_all(events, ev, **fields) if abs(e["t"] - t) <= within + FRAME / 2]


def touch_back_after(c, t_close, what):
    """Scene touch goes off at or before the close and comes back 0.5 s after it."""
    back = [e for e in find_all(c.events, "set", key="touchState", value=True)
            if same_time(e["t"], t_close + 0.5)]
    c.expect(back, "%s: scene touch back 0.5 s after the close at %.3f" % (what, t_close))
    early = [e for e in find_all(c.events, "set", key="touchState", value=True)
             if t_close + FRAME / 2 < e["t"] < t_close + 0.5 - FRAME / 2]
    c.expect(not early, "%s: scene touch back too early: %s" % (what, early))
