"""Checks the two runs of sound_toggle.test.sh."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens_trace import Check, find_all, load, near, pixel_at_design, read_png, report  # noqa: E402

run1, run2, stored, shots = sys.argv[1:5]
SOUND_ON = (0xff, 0xd4, 0x5c)   # the "on" button is sunshine yellow,
SOUND_OFF = (0xff, 0xc2, 0xdd)  # the "off" one light pink


def button_colour(shot, x, y):
    # Left of the speaker icon, inside the round button.
    return pixel_at_design(read_png(os.path.join(shots, shot)), x - 32, y)


# Run 1: off on the main menu, still off on the next screen.
e1 = load(run1)
c = Check("sound_toggle (run 1)", e1)
off = [e for e in find_all(e1, "set", key="soundState", value=False)]
if c.expect(len(off) == 1, "one toggle to off: %s" % off):
    t = off[0]["t"]
    c.at(t, "music-volume", volume=0)
    mp = c.one("scene", screen="GamePlaySceneSelection")
    if mp:
        # The map's sound helper reads the stored switch when the map is created.
        vols = [e["volume"] for e in find_all(e1, "music-volume") if e["t"] > t]
        c.expect(vols and all(v == 0 for v in vols), "after the toggle the music stays at 0: %s" % vols)
        c.at(mp["t"], "music-volume", volume=0)
c.expect(len(find_all(e1, "music")) == 1, "the music was started (sound on at launch)")
col = button_colour("main_menu_sound_off.png", 650, 60)
c.expect(near(col, SOUND_OFF), "main menu button shows the off picture: %s" % (col,))
col = button_colour("map_sound_off.png", 900, 60)
c.expect(near(col, SOUND_OFF), "map button shows the off picture: %s" % (col,))
try:
    with open(stored, encoding="utf-8") as f:
        saved = json.load(f)
    c.expect(saved.get("soundState") is False, "run 1 left soundState false in the store: %s" % saved.get("soundState"))
except (OSError, ValueError) as err:
    c.expect(False, "the settings file of run 1 cannot be read: %s" % err)
c1 = c

# Run 2, same data folder: the start values win, the sound is on again.
e2 = load(run2)
c = Check("sound_toggle (run 2)", e2)
c.at(0, "set", key="soundState", value=True)
# The first screen's sound helper still saw the stored off; every later screen sees on.
c.at(0, "music-volume", volume=0)
mm = c.one("scene", screen="MainMenu")
if mm:
    c.at(mm["t"], "music-volume", volume=1)
    c.at(mm["t"], "music", file="sounds/bg.mp3")
c.expect(not [e for e in find_all(e2, "music-volume") if e["t"] > 0 and e["volume"] != 1],
         "no volume other than 1 after launch")
col = button_colour("main_menu_sound_on.png", 650, 60)
c.expect(near(col, SOUND_ON), "main menu button shows the on picture: %s" % (col,))
report([c1, c])
