"""Shared part of the level 1 checkers: read a trace, find events, compare times to the frame,
and the level's own landmarks (its entry, the taps that reached it, its timed steps).
Standard library only.

A checker collects failures with Check.expect() and ends with Check.done(), which prints every
failure and exits non-zero if there was any; a `missing` event or an exit code other than 0
always fails.
"""

import os
import struct
import sys

from screens_trace import FRAME, load, pixel_at_design, read_png, same_time  # noqa: F401

LEVEL = "GamePlayScenceBusinessTime"
MAIN = "BusinessTime"          # the main scene node's name in the trace
TRAIL = "particles/tinyExp.plist"


def matches(e, ev, fields):
    return e.get("ev") == ev and all(e.get(k) == v for k, v in fields.items())


class Check:
    def __init__(self, name, events):
        self.name = name
        self.events = events
        self.failures = []

    def expect(self, ok, what):
        if not ok:
            self.failures.append(what)
        return ok

    def all(self, ev, after=None, before=None, **fields):
        out = [e for e in self.events if matches(e, ev, fields)]
        if after is not None:
            out = [e for e in out if e["t"] > after - FRAME / 2]
        if before is not None:
            out = [e for e in out if e["t"] < before - FRAME / 2]
        return out

    def first(self, ev, after=None, **fields):
        found = self.all(ev, after=after, **fields)
        self.expect(found, "no %s %s%s" % (ev, fields, "" if after is None else " after t=%.3f" % after))
        return found[0] if found else None

    def at(self, t, ev, **fields):
        """One event matching at time t, to the frame."""
        found = [e for e in self.all(ev, **fields) if same_time(e["t"], t)]
        self.expect(found, "no %s %s at t=%.3f (there are at %s)" % (
            ev, fields, t, [e["t"] for e in self.all(ev, **fields)][:8] or "none"))
        return found[0] if found else None

    def count(self, n, ev, after=None, before=None, **fields):
        found = self.all(ev, after=after, before=before, **fields)
        self.expect(len(found) == n, "%d x %s %s (wanted %d) at %s" % (
            len(found), ev, fields, n, [e["t"] for e in found][:10]))
        return found

    def close(self):
        for e in self.all("missing"):
            self.failures.append("missing content: %s %s (t=%.3f)" % (e.get("what"), e.get("name"), e["t"]))
        exits = self.all("exit")
        if not exits or exits[-1].get("code") != 0:
            self.failures.append("the run did not end with exit code 0: %s" % exits[-1:])

    def done(self):
        self.close()
        if self.failures:
            print("%s: %d failure(s):" % (self.name, len(self.failures)))
            for f in self.failures:
                print("  - " + f)
            sys.exit(1)
        print("%s: ok (%d events)" % (self.name, len(self.events)))


# ---- the level's landmarks


def entries(c):
    """Times at which the level's entry transition finished (one per visit)."""
    return [e["t"] for e in c.all("entered", screen=LEVEL)]


def taps(c, after=None, before=None):
    """Times of the touches that reached the level's own rules (each restarts the trail)."""
    return [e["t"] for e in c.all("particle", after=after, before=before, file=TRAIL, do="reset")]


def effects_at(c, t):
    return [e["file"] for e in c.events if e["ev"] == "effect" and same_time(e["t"], t)]


def check_opening(c, e, until=None):
    """The opening sequence and the girls' first idle rounds (those before `until`), from the
    entry at e."""
    c.at(e, "effect", file="sounds/Businessstart.mp3", loop=False)
    c.at(e + 1.5, "anim", node=MAIN, anim="girlComing", loop=False)
    c.at(e + 3.0, "anim", node=MAIN, anim="ComingPop1", loop=False)
    c.at(e + 4.5, "effect", file="sounds/businessPop1.mp3", loop=False)
    c.at(e + 4.5, "anim", node="girlpop1", anim="lipAni", loop=True)
    c.at(e + 8.5, "anim-pause", node="girlpop1", frame=60)
    c.at(e + 8.5, "particle", file="particles/explosion.plist", do="reset")
    c.at(e + 8.5, "anim", node=MAIN, anim="OutPop1", loop=False)
    c.at(e + 10.0, "anim", node=MAIN, anim="ComingPop2", loop=False)
    c.at(e + 11.3, "effect", file="sounds/businessPop2.mp3", loop=False)
    c.at(e + 11.3, "anim", node="girlpop2", anim="lipAni", loop=True)
    c.at(e + 15.3, "anim-pause", node="girlpop2", frame=60)
    c.at(e + 15.3, "particle", file="particles/explosion.plist", do="reset")
    c.at(e + 15.3, "anim", node=MAIN, anim="OutPop2", loop=False)
    c.at(e + 16.8, "anim", node="girlpop2", anim="ChangeText", loop=False)
    c.at(e + 16.8, "anim", node=MAIN, anim="bookAni", loop=True)
    # Idle loops: girl 1 0.5 / 2.3 / 3 / 6 s, girl 2 1 / 2.3 / 4.2 / 6 s, for ever.
    for name, steps in (("girl1", [(0.5, "Breath"), (2.3, "HeadAni"), (3.0, "HandAni"), (6.0, None)]),
                        ("girl2", [(1.0, "Breath"), (2.3, "HeadAni"), (4.2, "MainAni"), (6.0, None)])):
        t = e
        for _round in range(2):
            for wait, anim in steps:
                t += wait
                if anim and (until is None or t < until):
                    c.at(t, "anim", node=name, anim=anim, loop=False)


def check_closing(c, d):
    """The closing sequence, from the third digit at d, up to the level-up overlay."""
    c.at(d + 0.5, "particle", file="particles/explosion.plist", do="reset")
    c.at(d + 0.5, "effect", file="sounds/call-going.mp3", loop=False)
    c.at(d + 0.5, "anim", node="Phone", anim="MobileVibration", loop=False)
    c.at(d + 1.5, "anim", node=MAIN, anim="girlPopCome", loop=False)
    c.at(d + 2.5, "effect", file="sounds/businessPop3.mp3", loop=False)
    c.at(d + 2.5, "anim", node="girlpop2", anim="LipAni1", loop=True)
    c.at(d + 6.5, "anim-pause", node="girlpop2", frame=160)
    c.at(d + 6.5, "anim", node=MAIN, anim="BoyPopUpcome", loop=False)
    c.at(d + 7.5, "effect", file="sounds/businessPop4.mp3", loop=False)
    c.at(d + 7.5, "anim", node="girlpop3", anim="lipAni", loop=True)
    c.at(d + 11.5, "anim-pause", node="girlpop3", frame=60)
    c.at(d + 11.5, "particle", file="particles/explosion.plist", do="reset")
    c.at(d + 12.5, "anim", node=MAIN, anim="PopUpOutAll", loop=False)
    c.at(d + 13.5, "anim", node="tickBook", anim="TickAni", loop=False)
    tick = c.at(d + 13.5, "effect", file="sounds/tick-sound.mp3", loop=True)
    # The level end: the tick sound (looped until now) stopped, then the overlay.
    end = d + 17.6
    stops = c.all("stop-effects", after=d + 13.5)
    c.expect(stops and same_time(stops[0]["t"], end),
             "the tick sound is stopped first at t=%.3f: %s" % (end, [s["t"] for s in stops][:3]))
    c.at(end, "layer", **{"class": "LevelUp"})
    c.count(0, "layer", after=d, before=end, **{"class": "LevelUp"})
    if tick:
        idx = c.events.index(tick)
        between = [e for e in c.events[idx + 1:] if e["ev"] == "stop-effects"]
        c.expect(between and same_time(between[0]["t"], end), "nothing stops the tick sound before the end")
    c.at(end + FRAME, "effect", file="congradulation.mp3", loop=False)
    c.at(end + FRAME, "anim", node="levelUpMenu", anim="enter", loop=False)
    return end


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def pixel(png, x, y):
    """RGB under a design-space point (960 x 640, origin bottom-left)."""
    return pixel_at_design(png, x, y)


def share(png, x0, y0, x1, y1, colour, tol=10, step=4):
    """The part of a design-space box's pixels (sampled every `step` points) near `colour`."""
    hits = total = 0
    for y in range(y0, y1, step):
        for x in range(x0, x1, step):
            total += 1
            hits += near(pixel(png, x, y), colour, tol)
    return hits / float(total or 1)


def near(c, want, tol=10):
    return all(abs(a - b) <= tol for a, b in zip(c, want))


def source_has(rel):
    src = os.environ.get("QM_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
    return os.path.exists(os.path.join(src, rel))
