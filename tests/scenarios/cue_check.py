"""Checks, over a level walkthrough's trace, that every step the walkthrough takes was cued: each
touch the script makes on a step's node (in the order of the level's table below) that takes the
step had a `hint` on that node, with that gesture, within 5 s before it. A touch takes the step
when the level withdraws the node's cue (`hint-end`) before the script's next touch; touches that
come too early or twice do not, and a step that is never taken that way fails. No cue may start
while a level's loading overlay still covers the screen, on any level the run shows.

    cue_check.py TRACE

A level the walkthrough only arrives at or passes through is skipped with a note. Standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens_trace import FRAME, load  # noqa: E402

WITHIN = 5.0

# One row per level: its steps in the order the walkthrough takes them, each the script's node
# reference (as after the @) and the gesture; the hint names the reference's last node, or
# the third field where the thing to act on is another node than the one touched.
STEPS = {
    "GamePlayScenceBusinessTime": [
        ("book", "tap"), ("tick", "tap"), ("tick", "tap"), ("tick", "tap"),
        ("PhoneButton", "tap"), ("Mobile", "tap"), ("Mobile", "tap"), ("Mobile", "tap"),
    ],
    "GamePlayScenceConstruction": [
        ("Button", "tap"), ("DugBrush", "tap"), ("DugBrush", "tap"), ("Truck", "tap"),
        ("Item1", "drag"), ("Item1", "drag"), ("Item2", "drag"), ("Item3", "drag"), ("Item4", "drag"),
        ("Item5", "drag"), ("Item6", "drag"), ("Item7", "drag"),
        ("GridItem1", "tap"), ("GridItem2", "tap"), ("GridItem3", "tap"), ("GridItem4", "tap"),
        ("GridItem5", "tap"), ("GridItem6", "tap"), ("GridItem7", "tap"),
    ],
    "GamePlayScenceInvitationCard": [
        ("item1", "drag"), ("item2", "drag"), ("item3", "drag"), ("item4", "drag"), ("item5", "drag"),
        ("PhoneButton", "tap"), ("CardDeco/PencilButton", "tap"),
        ("CardDeco/btn1", "tap"), ("CardDeco/btn2", "tap"), ("CardDeco/btn3", "tap"), ("camera", "tap"),
        ("next", "tap"),
    ],
    "GamePlayScenceInagurationSpa": [
        ("WorkingItem1", "rub"), ("WorkingItem2", "tap"), ("WorkingItem3", "rub"), ("WorkingItem4", "tap"),
        ("Tuzer", "tap"), ("WorkingItem5", "tap"), ("MaskBrush", "rub"), ("WorkingItem6", "tap"),
        ("HandMask/strip", "tap"), ("WorkingItem7", "tap"), ("WorkingItem8", "tap"), ("EarBg/Machine", "tap"),
    ],
    # Free make-up and dress-up: a girl's buttons until she has something on, the grid while it is
    # open, her friend's button, the camera. Level 5's photo comes after girl 1 alone: from then on
    # the next arrow is the one thing cued, and the friend's button is the child playing on.
    "GamePlayScenceMakeUp": [
        ("btn1", "tap"), ("camera", "tap"), ("btn4", "tap"), ("next", "tap"),
    ],
    "GamePlayScenceDressUp": [
        ("btn1", "tap"), ("cell1_5", "tap", "grid"), ("cell2_4", "tap", "grid"), ("cell3_1", "tap", "grid"),
        ("girlBtn2", "tap"), ("btn4", "tap"), ("cell4_4", "tap", "grid"), ("cell5_5", "tap", "grid"),
        ("cell6_2", "tap", "grid"), ("camera", "tap"), ("next", "tap"),
    ],
    # The early drag on item 1 and tap on page 1 do nothing; item 1's first drag is let go short.
    # The grid's patterns are cued as one: the list glows, any pattern will do.
    "GamePlayScenceDesigning": [
        ("item1", "drag"), ("item2", "drag"), ("item3", "drag"), ("item4", "drag"),
        ("item5", "drag"), ("page1", "tap"), ("page2", "tap"), ("page2", "tap"),
        ("page3", "tap"), ("Scissor1", "tap"),
        ("btn1", "tap"), ("cell12", "tap", "grid"), ("btn2", "tap"), ("cell25", "tap", "grid"),
        ("btn3", "tap"), ("cell33", "tap", "grid"), ("tickbtn", "tap"), ("Scissor", "tap"),
        ("btn4", "tap"), ("cell43", "tap", "grid"), ("btn5", "tap"), ("cell52", "tap", "grid"),
        ("btn6", "tap"), ("cell65", "tap", "grid"), ("tickbtn", "tap"),
    ],
    # The early taps on dress form 1 (under the loading overlay) and dress form 2 do nothing.
    "GamePlayScenceShoesDesigning": [
        ("dummy1", "tap"), ("dummy2", "tap"), ("btn1", "tap"), ("btn2", "tap"),
        ("btn3", "tap"), ("dress1", "tap"), ("dress2", "tap"), ("dress3", "tap"), ("dress4", "tap"),
        ("dress5", "tap"), ("dress6", "tap"), ("item1", "tap"), ("item2", "tap"), ("item3", "tap"),
        ("item4", "tap"), ("item5", "tap"), ("ShoesMaking/btn1", "tap"), ("cell1_2", "tap", "grid"),
        ("ShoesMaking/btn2", "tap"), ("cell2_5", "tap", "grid"), ("ShoesMaking/btn3", "tap"),
        ("cell3_1", "tap", "grid"), ("tickButton", "tap"),
    ],
    # Early taps on the dresses do nothing; a piece of litter and each tool are let go short once.
    "GamePlayScenceRoomCleaning": [
        ("dress1", "tap"), ("dress2", "tap"), ("item1", "drag"), ("item2", "drag"),
        ("item3", "drag"), ("item4", "drag"), ("item5", "drag"), ("Brush1", "rub"),
        ("Brush2", "rub"), ("Box/item1", "tap"), ("Box/item2", "tap"), ("Box/item3", "tap"),
        ("Box/item4", "tap"), ("Box/item5", "tap"), ("Box/item6", "tap"), ("Box/item7", "tap"),
        ("Box/item8", "tap"),
    ],
    # The first tap on Ruby comes under the loading overlay and does nothing.
    "GamePlayScenceMusicConcert": [
        ("girl3", "tap"), ("girl4", "tap"), ("btn1", "tap"), ("btn2", "tap"), ("pencil", "tap"),
        ("btn3", "tap"), ("camera", "tap"),
    ],
}


def visits(events):
    """(screen, events while it runs) for each screen the run shows, in order."""
    out = []
    for e in events:
        if e["ev"] == "scene":
            out.append((e["screen"], []))
        elif out:
            out[-1][1].append(e)
    return out


# How the game ends its loading overlay: 0.2 s after the bar has filled, at once in quick mode or
# when the interstitial is closed, and with the screen that showed it.
BAR_FILLED = "i am back form hell"
BAR_TO_GONE = 0.2
GONE_AT_ONCE = ("i am back form another hell", "i am called onCloseReturn")


def overlay_spans(events):
    """(shown, gone) game times of each loading overlay in the run."""
    spans, up = [], None
    for e in events:
        if e["ev"] == "layer" and e.get("class") == "loading":
            up = e["t"]
        elif up is None:
            continue
        elif e["ev"] == "log" and e.get("text") == BAR_FILLED:
            spans.append((up, e["t"] + BAR_TO_GONE))
            up = None
        elif (e["ev"] == "log" and e.get("text") in GONE_AT_ONCE) or (e["ev"] == "scene" and e["t"] > up):
            spans.append((up, e["t"]))
            up = None
    if up is not None:
        spans.append((up, float("inf")))
    return spans


def check_overlay(events):
    """Failures for the cues that start while a loading overlay is up."""
    failures = []
    spans = overlay_spans(events)
    for h in (e for e in events if e["ev"] == "hint"):
        for shown, gone in spans:
            if shown <= h["t"] < gone - FRAME / 2:
                failures.append("a %s hint on %s at t=%.3f, under the loading overlay (up from t=%.3f to "
                                "t=%.3f)" % (h.get("gesture"), h.get("node"), h["t"], shown, gone))
    return failures, len(spans)


def check_visit(screen, events, steps):
    failures = []
    touches = [e for e in events if e["ev"] == "touch"]
    hints = [e for e in events if e["ev"] == "hint"]
    ends = [e for e in events if e["ev"] == "hint-end"]
    n = 0
    for k, touch in enumerate(touches):
        if n == len(steps):
            break
        step = steps[n]
        ref, gesture = step[0], step[1]
        if touch.get("ref") != ref:
            continue
        node = step[2] if len(step) > 2 and step[2] else ref.split("/")[-1]
        t = touch["t"]
        until = touches[k + 1]["t"] if k + 1 < len(touches) else float("inf")
        if not any(e.get("node") == node and t - FRAME / 2 <= e["t"] < until - FRAME / 2 for e in ends):
            continue
        cued = [h for h in hints if h.get("node") == node and h.get("gesture") == gesture
                and t - WITHIN - FRAME / 2 <= h["t"] <= t + FRAME / 2]
        if not cued:
            near = [(h["t"], h.get("node"), h.get("gesture")) for h in hints if abs(h["t"] - t) < 15]
            failures.append("%s step %d (%s @%s at t=%.3f): no %s hint on %s in the %g s before (hints "
                            "near: %s)" % (screen, n + 1, gesture, ref, t, gesture, node, WITHIN, near or "none"))
        n += 1
    if n < len(steps):
        failures.append("%s: the walkthrough took %d of the %d steps; step %d (@%s) not found"
                        % (screen, n, len(steps), n + 1, steps[n][0]))
    return failures


def finish(name, failures, ok):
    """Prints the failures and exits non-zero, or prints that all is well."""
    if failures:
        print("%s: %d failure(s):" % (name, len(failures)))
        for f in failures:
            print("  - " + f)
        sys.exit(1)
    print("%s: ok (%s)" % (name, ok))


def main():
    events = load(sys.argv[1])
    failures, overlays = check_overlay(events)
    checked = 0
    for screen, evs in visits(events):
        if screen not in STEPS:
            continue
        steps = STEPS[screen]
        # A level a walkthrough only arrives at or passes through (its next button leads there).
        refs = {step[0] for step in steps}
        if not any(e["ev"] == "touch" and e.get("ref") in refs for e in evs):
            print("cue_check: %s is only passed through" % screen)
            continue
        checked += 1
        failures += check_visit(screen, evs, steps)
    finish("cue_check", failures, "%d level visit(s) and %d loading overlay(s) checked" % (checked, overlays))


if __name__ == "__main__":
    main()
