"""Checks the trace and shots of level10_walkthrough.script: launch -> map -> the fashion show
played through -> the photo -> the snapshot screen, saved once -> home to the main menu."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_check import (FRAME, Check, effects_at, entries, load, near, pixel, png_size,  # noqa: E402
                         read_png, same_time, share, taps)

LEVEL = "GamePlayScenceMusicConcert"
SNAP = "GamePlaySceneSnapShot"
MAIN = "MusicConcert"
BURST = "particles/explosion.plist"

c = Check("level10_walkthrough", load(sys.argv[1]))
shots = sys.argv[2]

scenes = [(e["screen"], e["fade"]) for e in c.all("scene")]
c.expect([s for s, _ in scenes] == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", LEVEL, SNAP,
                                    "MainMenu"], "screens in order: %s" % scenes)
c.expect((SNAP, 0.8) in scenes, "the photo fades to the snapshot screen in 0.8 s: %s" % scenes)


def opening(e):
    # The stage lights are on from the moment the level is built.
    built = c.first("scene", screen=LEVEL)
    if built:
        c.at(built["t"], "anim", node="Light", anim="MusiclightAni", loop=True)
    c.at(e, "effect", file="sounds/Musicstart.mp3", loop=False)
    c.at(e + 3.0, "anim", node=MAIN, anim="PopUpComing", loop=False)
    c.at(e + 4.0, "effect", file="sounds/muspop1.mp3", loop=False)
    c.at(e + 4.0, "anim", node="Pop1", anim="lipAni", loop=True)
    c.at(e + 6.0, "anim-pause", node="Pop1", frame=60)
    c.at(e + 6.0, "anim", node=MAIN, anim="PoUpOut", loop=False)
    c.at(e + 8.5, "anim", node=MAIN, anim="GirlOut", loop=False)
    c.at(e + 9.7, "particle", file=BURST, do="reset")
    # Idle loops: the boy 0.5 / 2.2 / 4.3 / 5 s, girl 1 0.5 / 2.3 / 3 / 6 s, girl 2 1 / 2.3 / 4.2 / 6 s.
    for name, steps in (("Boy", [(0.5, "Breath"), (2.2, "headAni"), (4.3, "HandAni"), (5.0, None)]),
                        ("girl1", [(0.5, "Breath"), (2.3, "HeadAni"), (3.0, "HandAni"), (6.0, None)]),
                        ("girl2", [(1.0, "Breath"), (2.3, "HeadAni"), (4.2, "MainAni"), (6.0, None)])):
        t = e
        for _round in range(2):
            for wait, anim in steps:
                t += wait
                if anim:
                    c.at(t, "anim", node=name, anim=anim, loop=False)


visits = entries(c, LEVEL)
if c.expect(len(visits) == 1, "one visit of level 10: %s" % visits):
    e = visits[0]
    opening(e)
    t = taps(c, after=e)
    if c.expect(len(t) == 8, "eight taps reached the level's rules: %s" % t):
        early, ruby, again, sunny, card, pencil_button, pencil, magazine = t
        # Gates: Ruby before she is callable, and Ruby a second time, set off nothing.
        c.expect(early < e + 9.7 and effects_at(c, early) == [], "an early tap on Ruby does nothing")
        c.expect(effects_at(c, again) == [], "a second tap on Ruby does nothing")
        c.count(1, "anim", node=MAIN, anim="GirlComing1")
        # Ruby.
        c.expect(ruby > e + 9.7, "Ruby was called once she was callable")
        c.expect(effects_at(c, ruby) == ["sounds/selection.mp3", "sounds/taking-step.mp3"],
                 "Ruby's click and steps: %s" % effects_at(c, ruby))
        c.at(ruby, "anim", node=MAIN, anim="GirlComing1", loop=False)
        c.at(ruby + 0.5, "effect", file="sounds/in-fashion-show-helo.mp3")
        c.at(ruby + 0.5, "anim", node="girl3", anim="HandAni", loop=False)
        c.at(ruby + 1.0, "stop-effect")  # the steps only: her hello goes on
        c.at(ruby + 4.5, "particle", file=BURST, do="reset")
        # Sunny, then the boy's announcement and the card button.
        c.expect(sunny > ruby + 4.5, "Sunny was called once she was callable")
        c.expect(effects_at(c, sunny) == ["sounds/selection.mp3", "sounds/taking-step.mp3"],
                 "Sunny's click and steps: %s" % effects_at(c, sunny))
        c.at(sunny, "anim", node=MAIN, anim="GirlComing2", loop=False)
        c.at(sunny + 0.5, "effect", file="sounds/in-fashion-show-helo.mp3")
        c.at(sunny + 0.5, "anim", node="girl4", anim="HandAni", loop=False)
        c.at(sunny + 1.0, "stop-effect")
        c.at(sunny + 4.5, "particle", file=BURST, do="reset")
        c.at(sunny + 4.5, "effect", file="sounds/fashion-show-finish.mp3")
        c.at(sunny + 4.5, "anim", node=MAIN, anim="girlOutAgain", loop=False)
        c.at(sunny + 10.5, "stop-effects")
        c.at(sunny + 10.5, "anim", node=MAIN, anim="boyPopUpComig", loop=False)
        c.at(sunny + 11.5, "effect", file="sounds/muspop2.mp3")
        c.at(sunny + 11.5, "anim", node="Pop2", anim="lipAni", loop=True)
        c.at(sunny + 16.5, "anim-pause", node="Pop2", frame=60)
        c.at(sunny + 16.5, "anim", node=MAIN, anim="boyPopUpOut", loop=False)
        c.at(sunny + 18.0, "anim", node=MAIN, anim="CardbtnComing", loop=False)
        c.at(sunny + 19.2, "effect", file="sounds/new-contract.mp3")
        c.at(sunny + 19.2, "particle", file=BURST, do="reset")
        c.at(sunny + 19.2, "anim", node=MAIN, anim="CardbtnAni", loop=True)
        # The card.
        c.expect(card > sunny + 19.2, "the card button was tapped once it was armed")
        c.at(card, "effect", file="sounds/selection.mp3")
        c.at(card, "anim-pause", node=MAIN, frame=760)
        c.at(card, "anim", node=MAIN, anim="CardbtnOut", loop=False)
        c.at(card + 1.5, "anim", node=MAIN, anim="PencilbtnComing", loop=False)
        c.at(card + 2.5, "anim", node=MAIN, anim="PencilbtnAni", loop=True)
        # The first name, written from the pencil button.
        c.expect(pencil_button > card + 2.5, "the pencil button was tapped once it was armed")
        c.at(pencil_button, "anim-pause", node=MAIN, frame=900)
        c.at(pencil_button, "anim", node=MAIN, anim="PeniclbtnOut", loop=False)
        c.at(pencil_button, "anim", node="Crad", anim="PencilWri1", loop=False)
        c.at(pencil_button, "effect", file="sounds/PencilSounds.mp3", loop=True)
        c.at(pencil_button + 1.5, "stop-effects")
        c.at(pencil_button + 2.5, "anim", node="Crad", anim="PencilAni", loop=True)
        # The second name, from the pencil itself.
        c.expect(pencil > pencil_button + 2.5, "the pencil was tapped once it was armed")
        c.at(pencil, "anim-pause", node="Crad", frame=170)
        c.at(pencil, "anim", node="Crad", anim="PencilWri2", loop=False)
        c.at(pencil, "effect", file="sounds/PencilSounds.mp3", loop=True)
        c.at(pencil + 2.0, "stop-effects")
        c.at(pencil + 4.0, "effect", file="sounds/new-contract.mp3")
        c.at(pencil + 4.0, "particle", file=BURST, do="reset")
        c.at(pencil + 5.0, "anim", node="Crad", anim="CardOut", loop=False)
        c.at(pencil + 6.0, "anim", node=MAIN, anim="MaginzeComing", loop=False)
        c.at(pencil + 7.0, "anim", node=MAIN, anim="MaginzeAni", loop=True)
        # The magazine and the last talk.
        c.expect(magazine > pencil + 7.0, "the magazine button was tapped once it was armed")
        c.expect(effects_at(c, magazine) == ["sounds/selection.mp3", "sounds/magazine-see.mp3"],
                 "the magazine's sounds: %s" % effects_at(c, magazine))
        c.at(magazine, "anim-pause", node=MAIN, frame=1020)
        c.at(magazine, "anim", node="Crad", anim="bookComing", loop=False)
        c.at(magazine + 4.5, "anim", node=MAIN, anim="PopUplastComing", loop=False)
        c.at(magazine + 5.5, "effect", file="sounds/muspop3.mp3")
        c.at(magazine + 5.5, "anim", node="Pop3", anim="lipAni", loop=True)
        c.at(magazine + 10.5, "anim-pause", node="Pop3", frame=60)
        c.at(magazine + 10.5, "anim", node=MAIN, anim="PopUplastout", loop=False)

        # The camera: touch off and every sound cut, the picture taken, the snapshot screen.
        camera = c.first("effect", after=magazine, file="sounds/camera.mp3")
        shot_taken = c.first("capture", after=magazine, file="GalleryImageName.png")
        if camera and shot_taken:
            cam, tc = camera["t"], shot_taken["t"]
            c.at(cam, "set", key="touchState", value=False)
            c.at(cam, "stop-effects")
            c.expect(shot_taken["ok"] and cam <= tc <= cam + 2 * FRAME, "the photo is taken at once: %s" % shot_taken)
            c.at(tc, "scene", screen=SNAP, fade=0.8)
            c.count(0, "bridge-out", after=e, before=tc + FRAME, json='{"calling_method_name":"savePhoto"}')

        snap = entries(c, SNAP)
        if c.expect(len(snap) == 1, "one visit of the snapshot screen: %s" % snap):
            s = snap[0]
            saves = c.all("capture", after=s)
            c.expect(len(saves) == 1 and saves[0]["ok"], "save captures once: %s" % saves)
            c.count(1, "bridge-out", after=s, json='{"calling_method_name":"savePhoto"}')
            c.count(1, "log", after=s, text="photo saved")
            c.count(1, "effect", after=s, file="sounds/camera.mp3")
            home = c.all("scene", after=s, screen="MainMenu")
            c.expect(home and home[0]["fade"] == 0.5, "home on the snapshot screen opens the main menu")

# The photo reached the gallery folder (the test points it at a scratch folder).
pictures = os.environ.get("QM_PICTURES_DIR")
if pictures:
    saved = os.listdir(os.path.join(pictures, "Quillmoor")) if os.path.isdir(os.path.join(pictures, "Quillmoor")) else []
    c.expect(len(saved) == 1 and saved[0].endswith(".png"), "one photo in the gallery folder: %s" % saved)

names = ["01_loading", "02_ruby_waits", "03_ruby_on_the_runway", "04_both_models", "05_boy_talks",
         "06_card_button", "07_card", "08_writing_first_name", "09_both_names", "10_magazine", "11_last_talk",
         "12_camera_shakes", "13_snapshot", "14_saved", "15_main_menu"]
for n in names:
    p = os.path.join(shots, n + ".png")
    c.expect(os.path.isfile(p) and png_size(p) == (960, 640), "shot %s (960 x 640)" % n)
if all(os.path.isfile(os.path.join(shots, n + ".png")) for n in names):
    look = lambda n: read_png(os.path.join(shots, n + ".png"))  # noqa: E731
    pink, lilac = (255, 126, 182), (138, 106, 224)
    # The names appear on the card from the left as the pencil writes them.
    writing, both = look("08_writing_first_name"), look("09_both_names")
    c.expect(share(writing, 418, 425, 472, 455, pink, 40) > 0.1, "the first name's start is written")
    c.expect(share(writing, 500, 425, 550, 455, pink, 40) < 0.02, "the first name's end is not yet")
    c.expect(share(both, 500, 425, 550, 455, pink, 40) > 0.1, "the first name is whole")
    c.expect(share(both, 420, 295, 575, 330, lilac, 40) > 0.1, "the second name is written")
    # The snapshot shows the photo over the whole screen, in its frame.
    snap, level = look("13_snapshot"), look("12_camera_shakes")
    for x, y in ((300, 300), (480, 400), (700, 150)):
        c.expect(near(pixel(snap, x, y), pixel(level, x, y), 12), "the photo at (%d, %d) is the stage's" % (x, y))
    c.expect(near(pixel(snap, 400, 630), (255, 194, 221), 12), "the photo frame is in the picture")
c.done()
