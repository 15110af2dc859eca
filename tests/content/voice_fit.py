"""Every spoken line fits the window its chain gives it: read from a walkthrough's trace, each
voice (a sound whose recipe says words) must end before its talk pop-up stops moving its lips,
before the next spoken line starts and before the sounds are cut, by the length of the built
voice file.

    voice_fit.py TRACE CONTENT_DIR

Only the levels the cue table has rows for are checked (the others print a note). Lengths come
from sox, up to the line's last audible sound. Standard library only, besides sox.
"""

import glob
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scenarios"))
from cue_check import STEPS, finish, visits  # noqa: E402
from screens_trace import FRAME, load  # noqa: E402

SOURCE = os.environ.get("QM_SOURCE_DIR", os.path.join(HERE, "..", ".."))
# A line may end a few frames into the next one's start.
SLACK = 0.05


def speaks(part):
    if not isinstance(part, dict):
        return False
    if "say" in part:
        return True
    return any(speaks(p) for k in ("seq", "mix") for p in part.get(k, []))


def spoken_files():
    out = set()
    for path in glob.glob(os.path.join(SOURCE, "content", "sounds", "**", "*.json"), recursive=True):
        with open(path, encoding="utf-8") as f:
            recipes = json.load(f)
        out |= {name for name, part in recipes.get("sounds", {}).items() if speaks(part)}
    return out


def length(content, name):
    """Seconds until the line's last sound: the quiet tail espeak leaves is not heard."""
    path = os.path.join(content, name)
    got = subprocess.run(["sox", path, "-n", "reverse", "silence", "1", "0.02", "-45d", "reverse", "stat"],
                         capture_output=True, text=True)
    m = re.search(r"Length \(seconds\):\s*([0-9.]+)", got.stderr)
    if got.returncode != 0 or not m:
        raise SystemExit("voice_fit: cannot read %s: %s" % (path, got.stderr.strip()))
    return float(m.group(1))


def is_lips(e):
    return e["ev"] == "anim" and e.get("loop") and "lipani" in e.get("anim", "").lower()


def windows(events, spoken):
    """(file, start, end, what ends it) for each spoken line of one screen visit."""
    out = []
    touched = {round(e["t"], 3) for e in events if e["ev"] == "touch"}
    for i, e in enumerate(events):
        if e["ev"] != "effect" or e["file"] not in spoken:
            continue
        t = e["t"]
        # talk(): the voice, then on the same frame its lips start looping on the pop-up.
        lips = next((x for x in events[i + 1:] if x["t"] > t + FRAME / 2 or is_lips(x)), None)
        lips = lips if lips and is_lips(lips) else None
        end, why = None, None
        for x in events[i + 1:]:
            if lips and x["ev"] in ("anim", "anim-pause") and x.get("node") == lips["node"] and x is not lips:
                end, why = x["t"], "the lips of %s stop" % lips["node"]
                break
            if x["ev"] == "effect" and x["file"] in spoken and x["t"] > t + FRAME / 2:
                end, why = x["t"], "%s starts" % x["file"]
                break
            # Cut when the child took the step it asked for.
            if x["ev"] == "stop-effect" and x.get("id") == e.get("id"):
                end, why = None, None
                break
            # Sounds cut by the child's own touch (home, next) are the child's choice.
            if x["ev"] == "stop-effects" and round(x["t"], 3) not in touched and x["t"] > t + FRAME / 2:
                end, why = x["t"], "the sounds are cut"
                break
        if end is not None:
            out.append((e["file"], t, end, why))
    return out


def main():
    events, content = load(sys.argv[1]), sys.argv[2]
    spoken = spoken_files()
    lengths, failures, checked = {}, [], 0
    for screen, evs in visits(events):
        if screen not in STEPS:
            continue
        if STEPS[screen] is None:
            print("voice_fit: %s is not checked yet" % screen)
            continue
        for name, start, end, why in windows(evs, spoken):
            if name not in lengths:
                lengths[name] = length(content, name)
            checked += 1
            if lengths[name] > end - start + SLACK:
                failures.append("%s: %s (%.2f s) at t=%.3f runs %.2f s past its window: %s at t=%.3f"
                                % (screen, name, lengths[name], start, lengths[name] - (end - start), why, end))
    finish("voice_fit", failures, "%d spoken lines" % checked)


if __name__ == "__main__":
    main()
