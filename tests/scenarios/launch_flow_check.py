"""Checks the trace of launch_flow.script."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens_trace import FRAME, Check, find_all, load, same_time  # noqa: E402

events = load(sys.argv[1])
c = Check("launch_flow", events)

# Policy writes the start values at launch, in this order, after its base has opened the gate;
# "isOnLoading" last, so that a run that ended under a loading overlay does not carry it over.
START = [("scaleY", False), ("adData", 0), ("totalCoins", 20), ("currentLevel", 0), ("soundState", True),
         ("effectState", True), ("touchState", True), ("bannerAllowed", False), ("useCase", 2), ("load", 5),
         ("show", 1), ("isOnLoading", False)]
first = [(e["key"], e["value"]) for e in events if e["ev"] == "set" and e["t"] == 0]
c.expect(first[:1] == [("touchState", True)], "the screen's base opens the touch gate first: %s" % first[:1])
c.expect(first[1:] == START, "start values at launch, in order: %s" % first[1:])
c.at(0, "scene", screen="Policy", fade=0)
c.at(0, "entered", screen="Policy")

# Policy -> Splash 0.4 s after its entry, through a 0.5 s fade.
c.at(0.4, "scene", screen="Splash", fade=0.5)
c.at(0.9, "entered", screen="Splash")
promo = [(e["key"], e["value"]) for e in events if e["ev"] == "set" and same_time(e["t"], 0.4)
         and e["key"] != "touchState"]
c.expect(promo == [("rulesMetaResponce", "NULL"), ("rulesExitMetaResponce", "NULL"), ("exitImagePath", "NULL"),
                   ("adImagePath", "NULL"), ("newImagePath", "NULL"), ("laodingImages", True),
                   ("downloadAdImageComplete", False), ("downloadExitImageComplete", False),
                   ("downloadThumbImageComplete", False)], "splash promotion keys: %s" % promo)
c.at(0.4, "particle", file="particles/onPodium.plist", **{"do": "stop"})
c.at(0.4, "particle", file="particles/candy_0.plist", **{"do": "stop"})
c.at(0.4, "anim-pause", frame=0)
# Entry finished: the logo plays on the next frame (the first step of the chain), the burst and
# the maker's sound 1 s after the chain began.
c.at(0.9 + FRAME, "anim", anim="timeLineSN", loop=False)
c.at(1.9, "particle", file="particles/onPodium.plist", **{"do": "reset"})
c.at(1.9, "effect", file="allPubSounds/tarn.mp3", loop=False)
c.expect(not find_all(events, "particle", file="particles/candy_0.plist", **{"do": "reset"}),
         "the candy effect stays stopped")

# 5 s after the splash was built it moves on; 1 s later the main menu: about 6 s in all.
c.at(5.4, "log", text="load next scene crash")
c.expect(len(find_all(events, "log", text="load next scene crash")) == 1, "the splash moves on once")
c.at(6.4, "scene", screen="MainMenu", fade=0.5)
c.at(6.9, "entered", screen="MainMenu")

# Main menu build and entry.
c.at(6.4, "set", key="bannerAllowed", value=True)
c.at(6.4, "music-volume", volume=1)
c.at(6.4, "music", file="sounds/bg.mp3")
c.at(6.4, "effect", file="sounds/welcome.mp3")
expr = [e for e in find_all(events, "effect") if e["file"].startswith("sounds/expressions/")]
c.expect(len(expr) == 1 and same_time(expr[0]["t"], 6.4) and
         expr[0]["file"] in ["sounds/expressions/%d.mp3" % i for i in range(8)],
         "one expression sound when the main menu is built: %s" % expr)
c.at(6.4, "set", key="isOnMain", value=True)
c.at(6.4, "bridge-out", json='{"calling_method_name":"hideAd"}')
c.expect(len(find_all(events, "music")) == 1, "the music starts once")

# Intro: main loop at entry, title and play 0.5 s later, their loops 3.3 s after that.
c.at(6.9, "anim", node="Root", anim="MainAni", loop=True)
c.at(6.4, "anim", node="moreFun", anim="MoreFunAni", loop=True)
for node, come, loop in (("Title", "TextComing", "TextAni"), ("Play", "playCome", "PlayAni")):
    c.at(7.4, "anim", node=node, anim=come, loop=False)
    c.at(10.7, "anim", node=node, anim=loop, loop=True)
# Idle loops: first animation of each character, and the reading girl's sound with her eyes.
for node, anim, t in (("boy", "Breath", 7.4), ("girl1", "Breath", 7.4), ("girl2", "Breath", 7.9),
                      ("girl3", "Breath", 8.4), ("girl4", "BreathAni", 8.4), ("boy", "headAni", 9.6),
                      ("girl1", "HeadAni", 9.7), ("girl2", "HeadAni", 10.2), ("girl3", "HeadAni", 10.7),
                      ("girl4", "MainEyeMoment", 10.7)):
    c.at(t, "anim", node=node, anim=anim, loop=False)
c.at(10.7, "effect", file="sounds/at-main-book-reading.mp3")
c.expect(os.path.isfile(os.path.join(sys.argv[2], "splash.png")), "a shot of the splash")
c.expect(os.path.isfile(os.path.join(sys.argv[2], "main_menu.png")), "a shot of the main menu")
c.done()
