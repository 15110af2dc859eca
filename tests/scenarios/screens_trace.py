"""Helpers for the front-end scenario checkers: read a trace, find events, compare times to the
frame, read a pixel of a shot. Standard library only.

A checker collects failures with `Check.expect(...)` and ends with `check.done()`, which prints
every failure and exits non-zero if there was any (and always fails on a `missing` event).
"""

import json
import struct
import sys
import zlib

FRAME = 1.0 / 60


def load(path):
    events = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            try:
                events.append(json.loads(line))
            except json.JSONDecodeError as e:
                raise SystemExit("%s:%d: not JSON: %s" % (path, n, e))
    return events


def matches(e, ev, fields):
    if e.get("ev") != ev:
        return False
    return all(e.get(k) == v for k, v in fields.items())


def find_all(events, ev, **fields):
    return [e for e in events if matches(e, ev, fields)]


def same_time(a, b):
    """Times in the trace have three decimals; two times are the same frame within half a frame."""
    return abs(a - b) < FRAME / 2


class Check:
    def __init__(self, name, events):
        self.name = name
        self.events = events
        self.failures = []

    def expect(self, ok, what):
        if not ok:
            self.failures.append(what)
        return ok

    def one(self, ev, **fields):
        """The first event matching, or None (a failure)."""
        found = find_all(self.events, ev, **fields)
        self.expect(found, "no %s event with %s" % (ev, fields))
        return found[0] if found else None

    def at(self, t, ev, **fields):
        """An event matching at time t (to the frame)."""
        found = [e for e in find_all(self.events, ev, **fields) if same_time(e["t"], t)]
        self.expect(found, "no %s %s at t=%.3f (found at %s)" % (
            ev, fields, t, [e["t"] for e in find_all(self.events, ev, **fields)] or "none"))
        return found[0] if found else None

    def time_of(self, ev, **fields):
        e = self.one(ev, **fields)
        return e["t"] if e else float("nan")

    def none_after(self, t, ev, **fields):
        later = [e for e in find_all(self.events, ev, **fields) if e["t"] > t + FRAME / 2]
        self.expect(not later, "unexpected %s %s after t=%.3f: %s" % (ev, fields, t, later[:3]))

    def close(self):
        """Adds the checks every run must pass: no `missing` event, exit code 0."""
        for e in find_all(self.events, "missing"):
            self.failures.append("missing content: %s %s (t=%.3f)" % (e.get("what"), e.get("name"), e["t"]))
        exits = find_all(self.events, "exit")
        if not exits or exits[-1].get("code") != 0:
            self.failures.append("the run did not end with exit code 0: %s" % exits[-1:])
        return self.failures

    def done(self):
        report([self])


def report(checks):
    """Prints every failure of every check and exits non-zero if there was any."""
    bad = False
    for c in checks:
        failures = c.close()
        if failures:
            bad = True
            print("%s: %d failure(s):" % (c.name, len(failures)))
            for f in failures:
                print("  - " + f)
        else:
            print("%s: ok (%d events)" % (c.name, len(c.events)))
    if bad:
        sys.exit(1)


def read_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGB or RGBA PNG without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("%s: only 8-bit RGB/RGBA, not interlaced" % path)
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if bpp == 4 else bytes(
            sum(([line[i], line[i + 1], line[i + 2], 255] for i in range(0, stride, 3)), [])))
        prev = line
    return w, h, rows


def pixel_at_design(png, x, y):
    """RGB of the shot under a design-space point (960 x 640, origin bottom-left)."""
    w, h, rows = png
    px = min(w - 1, int(x * w / 960.0))
    py = min(h - 1, int((640 - y) * h / 640.0))
    r = rows[py]
    return tuple(r[px * 4:px * 4 + 3])


def near(c, want, tol=8):
    return all(abs(a - b) <= tol for a, b in zip(c, want))
