"""Shared part of the level checkers: read a trace, find events, compare times to the frame,
the landmarks every level has (its entries, the taps that reached its own rules, the sounds of
one frame) and a look at pixels of a shot. Standard library only.

A checker collects failures with Check.expect() and ends with Check.done(), which prints every
failure and exits non-zero if there was any; a `missing` event or an exit code other than 0
always fails.
"""

import os
import struct
import sys

from screens_trace import FRAME, load, pixel_at_design, read_png, same_time  # noqa: F401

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


# ---- the landmarks every level has


def entries(c, level):
    """Times at which the level's entry transition finished (one per visit)."""
    return [e["t"] for e in c.all("entered", screen=level)]


def taps(c, after=None, before=None):
    """Times of the touches that reached the level's own rules (each restarts the trail)."""
    return [e["t"] for e in c.all("particle", after=after, before=before, file=TRAIL, do="reset")]


def effects_at(c, t):
    return [e["file"] for e in c.events if e["ev"] == "effect" and same_time(e["t"], t)]


def sparkle_put_out(c, t):
    """An unclaimed touch at t (it gets no end): the finger's sparkle is stopped on its frame."""
    return bool([e for e in c.all("particle", file=TRAIL, do="stop") if same_time(e["t"], t)])


def is_cue_line(name):
    return name.startswith("sounds/cues/")


def sounds_at(c, t):
    """The level's own sounds at t, without the spoken cue lines that may come with them."""
    return [f for f in effects_at(c, t) if not is_cue_line(f)]


def check_home(c, after):
    """The first home touch after `after`: the gate closed, all sounds cut, the click and the map
    asked for, in that order on one frame, and the map entered 0.5 s later. Its time, or None."""
    gate = c.first("set", after=after, key="touchState", value=False)
    if not gate:
        return None
    t = gate["t"]
    frame = [e for e in c.events if same_time(e["t"], t) and e["ev"] in ("set", "stop-effects", "effect", "scene")
             and not (e["ev"] == "set" and e["key"] != "touchState")]
    got = [(e["ev"], e.get("file") or e.get("screen") or e.get("key")) for e in frame]
    # (the map's screen, built next, opens the gate again for itself)
    c.expect(got[:3] == [("set", "touchState"), ("stop-effects", None), ("effect", "sounds/selection.mp3")]
             and got[-1] == ("scene", "GamePlaySceneSelection"), "home at %.3f: %s" % (t, got))
    c.at(t + 0.5, "entered", screen="GamePlaySceneSelection")
    return t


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
