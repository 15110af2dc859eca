"""Checks level7_plain.script: the level finished with no decoration applied; the camera,
touched in both design steps, never took a picture; refresh on the overlay plays it again."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level7_trace import (MAIN, Check, check_book, check_cutting, check_dress_coming,  # noqa: E402
                          check_dress_tick, check_drops, check_end, check_talk, entries, load, near, pixel,
                          read_png)

c = Check("level7_plain", load(sys.argv[1]))
shots = sys.argv[2]

visits = entries(c)
if c.expect(len(visits) == 2, "two visits of level 7 (the second from refresh): %s" % visits):
    again = visits[1]
    c.at(again, "effect", file="sounds/desingPurchasestr.mp3", loop=False)
    c.at(again + 1.0, "anim", node="DesigShopping", anim="ItemAni1", loop=True)
    c.count(0, "effect", file="sounds/dropthinginnasker.mp3", after=again)
    e = visits[0]
    c.expect([x["screen"] for x in c.all("scene")][-1] == "GamePlayScenceDesigning", "refresh reopens level 7")
    drops = check_drops(c, e)
    k2 = drops and check_book(c, check_talk(c, drops[4]))
    if k2:
        check_dress_coming(c, k2)
        cut1 = c.first("anim-pause", after=k2, node="DressBg", frame=80)["t"]
        check_cutting(c, cut1, "DressBg", 80, clicks=True)
        ticks = [x["t"] for x in c.all("effect", file="sounds/touch-on-tick.mp3", after=cut1)]
        if c.expect(len(ticks) == 2, "both design ticks: %s" % ticks):
            c.expect(ticks[0] > cut1 + 13.6, "the dress tick once armed")
            scissors2 = check_dress_tick(c, ticks[0])
            cut2 = c.first("anim-pause", after=scissors2, node="PentBg", frame=70)["t"]
            check_cutting(c, cut2, "PentBg", 70, clicks=False)
            c.at(cut2 + 12.2, "anim", node=MAIN, anim="PentButtonAni", loop=True)
            c.expect(ticks[1] > cut2 + 12.2, "the trousers tick once armed")
            check_end(c, ticks[1])
    # The camera was touched in both design steps (each touch moves the eyes) and did nothing.
    touches = sorted({x["t"] for x in c.all("log", after=e, before=visits[1])
                      if x["text"].startswith("eye position")})
    c.expect(len(touches) >= 16, "every touch reached the level: %d" % len(touches))
    c.count(0, "effect", file="sounds/camera.mp3")
    c.count(0, "capture")
    c.count(0, "bridge-out", json='{"calling_method_name":"savePhoto"}')
    c.count(0, "effect", file="dressapply-items.mp3")

p = os.path.join(shots, "02_level_up.png")
if c.expect(os.path.isfile(p), "shot 02_level_up"):
    c.expect(near(pixel(read_png(p), 560, 380), (255, 212, 92)), "the level-up overlay shows the number 7")
c.done()
