"""Checks the trace and shots of whole_game.script: launch, the main menu, the map, every level
in order to its end, the fashion show's photo, the snapshot screen saved once, home."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_check import Check, load, png_size  # noqa: E402

LEVELS = ["GamePlayScenceBusinessTime", "GamePlayScenceConstruction", "GamePlayScenceInvitationCard",
          "GamePlayScenceInagurationSpa", "GamePlayScenceMakeUp", "GamePlayScenceDressUp",
          "GamePlayScenceDesigning", "GamePlayScenceShoesDesigning", "GamePlayScenceRoomCleaning",
          "GamePlayScenceMusicConcert"]
LEVEL_UP = {1, 2, 4, 7, 8, 9}      # end with the tick book and the level-up overlay
PHOTO = {3, 5, 6, 7}               # their photo is handed to the gallery
SAVE_PHOTO = '{"calling_method_name":"savePhoto"}'

c = Check("whole_game", load(sys.argv[1]))
shots = sys.argv[2]

scenes = [e["screen"] for e in c.all("scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection"] + LEVELS +
         ["GamePlaySceneSnapShot", "MainMenu"], "screens in order: %s" % scenes)

starts = [c.first("entered", screen=s) for s in LEVELS + ["GamePlaySceneSnapShot"]]
if all(starts):
    bounds = [e["t"] for e in starts]
    for n in range(1, 11):
        begin, end = bounds[n - 1], bounds[n]
        if n in LEVEL_UP:
            c.count(1, "layer", after=begin, before=end, **{"class": "LevelUp"})
        if n in PHOTO:
            saved = c.all("bridge-out", after=begin, before=end, json=SAVE_PHOTO)
            c.expect(len(saved) >= 1, "level %d's photo went to the gallery" % n)
        # Every level is left forward: its next (or, on the last, its camera) opens the one after.
        nxt = c.all("scene", after=begin, before=end + 0.001)
        c.expect(nxt and nxt[-1]["screen"] == (LEVELS + ["GamePlaySceneSnapShot"])[n],
                 "level %d leads to the next screen: %s" % (n, nxt[-1:]))
    snap = bounds[10]
    c.count(1, "bridge-out", after=snap, json=SAVE_PHOTO)
    c.count(1, "capture", after=snap)

pictures = os.environ.get("QM_PICTURES_DIR")
if pictures:
    folder = os.path.join(pictures, "Quillmoor")
    saved = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    photos = len(c.all("log", text="photo saved"))
    c.expect(photos >= 5 and len(saved) == photos, "%d photos saved, %d in the gallery folder" % (photos, len(saved)))

script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "whole_game.script")
names = [l.split()[1] for l in open(script, encoding="utf-8") if l.startswith("shot ")]
bad = [n for n in names if not (os.path.isfile(os.path.join(shots, n + ".png")) and
                                png_size(os.path.join(shots, n + ".png")) == (960, 640))]
c.expect(not bad, "every shot taken at 960 x 640: missing or wrong %s" % bad[:5])
c.done()
