"""Checks the trace of promo_snapshot.script: the snapshot screen's exit dialog, then the save
button: the photo lands in the pictures folder and the button wears the tick."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens_trace import Check, find_all, load  # noqa: E402
from promo_check import near, touch_back_after  # noqa: E402

events = load(sys.argv[1])
c = Check("promo_snapshot", events)
snap = find_all(events, "scene", screen="GamePlaySceneSnapShot")
t_snap = snap[0]["t"] if c.expect(snap, "the snapshot screen is reached") else 0
c.expect(near(events, "layer", t_snap, 0, **{"class": "exitMenu"}), "the snapshot screen has its exit dialog")
opens = [e for e in find_all(events, "anim", node="exitMenu", anim="exitIn") if e["t"] > t_snap]
closes = [e for e in find_all(events, "anim", node="exitMenu", anim="exitOut") if e["t"] > t_snap]
c.expect(len(opens) == 2 and len(closes) == 2, "opened and closed twice (back, then no): %s %s"
         % (opens, closes))
for e in opens:
    c.expect(near(events, "set", e["t"], 0, key="touchState", value=False), "scene touch off at %.3f" % e["t"])
for e in closes:
    touch_back_after(c, e["t"], "snapshot close at %.3f" % e["t"])
c.expect(not find_all(events, "http"), "no request without a server")
saves = [e for e in find_all(events, "bridge-out", json='{"calling_method_name":"savePhoto"}')
         if e["t"] > t_snap]
if c.expect(len(saves) == 1, "one save: %s" % saves):
    answers = [e for e in find_all(events, "bridge-in", json='{"calling_method_name":"onPhotoSaved"}')
               if e["t"] >= saves[0]["t"]]
    c.expect(answers, "the gallery says the photo was kept")
ticks = find_all(events, "probe", node="saved")
c.expect(ticks and ticks[0]["visible"], "the save button wears the tick: %s" % ticks)
c.expect(not find_all(events, "save-failed"), "nothing failed to save")
pictures = os.path.join(sys.argv[3], "Quillmoor")
kept = [f for f in os.listdir(pictures) if f.startswith("Quillmoor-")] if os.path.isdir(pictures) else []
c.expect(len(kept) == 1, "one photo in the pictures folder: %s" % kept)
c.done()
