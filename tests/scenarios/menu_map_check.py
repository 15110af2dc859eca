"""Checks the trace of menu_map.script."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens_trace import FRAME, Check, find_all, load, same_time  # noqa: E402

events = load(sys.argv[1])
c = Check("menu_map", events)

BANNER = '{"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}}'
SHOW = '{"calling_method_name":"showAd"}'
HIDE = '{"calling_method_name":"hideAd"}'

# Play: on the touch, the click and the gate closed; on the next frame, one right after the
# other, the banner request, "isOnMain" false, "showAd", and the map scene.
press = c.one("effect", file="sounds/selection.mp3")
if press:
    t = press["t"]
    c.at(t, "stop-effects")
    c.at(t, "set", key="touchState", value=False)
    step = [e for e in events if same_time(e["t"], t + FRAME) and
            (e["ev"] in ("bridge-out", "scene") or (e["ev"] == "set" and e["key"] == "isOnMain"))]
    got = [(e["ev"], e.get("json") or e.get("key") or e.get("screen")) for e in step]
    # (the second showAd comes from the map's exit dialog, built with the map)
    c.expect(got == [("bridge-out", BANNER), ("set", "isOnMain"), ("bridge-out", SHOW), ("bridge-out", SHOW),
                     ("scene", "GamePlaySceneSelection")], "play -> banner -> map, in order: %s" % got)
    c.expect(len(find_all(events, "bridge-out", json=BANNER)) == 1, "one banner request")

    # The map: built with its clouds and birds, intro 1 s after entry, idle loops 2 s later.
    m = t + FRAME
    c.at(m, "scene", screen="GamePlaySceneSelection", fade=0.5)
    c.at(m, "anim", anim="CloudAni", loop=True)
    c.at(m, "anim", node="Bird1", anim="flying", loop=True)
    c.at(m, "anim", node="Bird2", anim="flying", loop=True)
    c.at(m + 0.5, "entered", screen="GamePlaySceneSelection")
    c.at(m + 1.5, "anim", anim="NoComing", loop=False)
    c.at(m + 1.5, "anim", node="AniTree1", anim="TreeAni", loop=True)
    c.at(m + 1.5, "anim", node="AniTree2", anim="TreeAni", loop=True)
    c.at(m + 3.5, "anim", anim="NormalAni", loop=True)
    c.at(m + 3.5, "anim", node="AniTree3", anim="TreeAni", loop=True)
    c.at(m + 3.5, "anim", node="AniTree4", anim="TreeAni", loop=True)

# The tap beside the buttons opened no level; the map kept its listeners.
c.expect(not find_all(events, "log", text="touch is working"), "no level opened")
scenes = [e["screen"] for e in find_all(events, "scene")]
c.expect(scenes == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", "MainMenu"],
         "screens in order: %s" % scenes)

# Home: the click, then the main menu again; its music is already playing.
clicks = find_all(events, "effect", file="sounds/selection.mp3")
c.expect(len(clicks) == 2, "a click for play and one for home: %s" % [e["t"] for e in clicks])
back = [e for e in find_all(events, "scene", screen="MainMenu")]
if len(back) == 2:
    h = back[1]["t"]
    c.expect(len(clicks) == 2 and same_time(clicks[1]["t"], h), "home changes the scene on its click")
    c.at(h, "effect", file="sounds/welcome.mp3")
    c.at(h, "set", key="isOnMain", value=True)
    c.at(h, "bridge-out", json=HIDE)
    c.at(h + 0.5, "entered", screen="MainMenu")
musics = find_all(events, "music")
c.expect(len(musics) == 1, "the music is started once, not again on the way back: %s" % musics)
c.done()
