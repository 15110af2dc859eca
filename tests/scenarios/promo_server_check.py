"""Checks the trace and shots of promo_server.script (the promotion server running)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens_trace import FRAME, Check, find_all, load, same_time  # noqa: E402
from promo_check import APPS, app_at, near, touch_back_after  # noqa: E402

events = load(sys.argv[1])
shots, server, data = sys.argv[2], sys.argv[3], sys.argv[4]
c = Check("promo_server", events)
U = server + "/tarnworks_extra/universal/"
EXIT_LIST, PROMO_LIST = U + "back_exit.xml", U + "start_universal_landscape.txt"

# Launch: the splash's round fetches both lists and the three pictures before the main menu.
for url in (EXIT_LIST, PROMO_LIST):
    e = [x for x in find_all(events, "http", url=url, tag="Get Response", status=200) if x["t"] < 5.4]
    c.expect(e, "the splash fetched %s" % url)
for name in ("exitSheet.png", "thumbSheet.png", "bigPicture.png"):
    d = find_all(events, "download", url=U + name)
    c.expect(len(d) == 1 and d[0]["ok"] is True and d[0]["t"] < 6.4,
             "%s downloaded once, whole, before the main menu: %s" % (name, d))
for key in ("downloadExitImageComplete", "downloadAdImageComplete", "downloadThumbImageComplete"):
    s = [e for e in find_all(events, "set", key=key, value=True) if e["t"] < 6.4]
    c.expect(s, "%s set before the main menu" % key)
for f in ("exitImage.png", "adImage.png", "newImage.png"):
    c.expect(os.path.isfile(os.path.join(data, f)), "%s on disk" % f)
c.expect(not [f for f in os.listdir(data) if ".part" in f], "no half file in the data folder")

# The panel asks for the promotion list again; the large picture comes 0.1 s after its answer.
c.at(6.4, "layer", **{"class": "mainAd"})
answers = [e for e in find_all(events, "http", url=PROMO_LIST, status=200) if e["t"] >= 6.4]
t0 = answers[0]["t"] if c.expect(answers, "the panel's promotion list request") else 6.417
c.expect(t0 < 6.5, "the panel's list came at once from loopback (%.3f)" % t0)
c.at(t0 + 0.1, "anim", node="mainAd", anim="adIncoming", loop=False)
probes = find_all(events, "probe", node="ad")
c.expect(probes and probes[0]["visible"] and probes[0]["opacity"] == 255,
         "the large picture is fully shown at 7.0: %s" % probes[:1])


# Cycler: the sheet's tile (0, 150) first, then index 1, 2, 3, 0 every 0.7 s from the answer.
def cycler_app(t):
    if t < t0 + 0.7:
        return 2
    return int(math.floor((t - t0) / 0.7 + 1e-9)) % 4


for name, t in (("01_picture_tile2", 7.0), ("02_tile1", 7.5), ("03_tile2", 8.2), ("04_tile3", 8.9),
                ("05_tile0", 9.6)):
    phase = (t - t0) / 0.7
    c.expect(abs(phase - round(phase)) > 0.1, "%s is not near a change of tile" % name)
    got, where = app_at(shots, name, 41, 520)
    c.expect(got == cycler_app(t), "cycler at %.2f shows app %s (%s), expected %d" % (
        t, got, where, cycler_app(t)))

# The cycler's link is the app it shows when touched; scene touch is back 0.5 s later.
taps = [e for e in find_all(events, "url") if e["url"].startswith("market://") and 9.5 < e["t"] < 10]
if c.expect(len(taps) == 1, "one store link from the cycler: %s" % taps):
    t = taps[0]["t"]
    c.expect(taps[0]["url"] == "market://details?id=" + APPS[cycler_app(t)][0],
             "the cycler's link %s matches the tile shown at %.3f" % (taps[0]["url"], t))
    c.expect(near(events, "set", t, key="touchState", value=False), "scene touch off at the tap")
    touch_back_after(c, t, "cycler")

# Back closes the large picture.
out = find_all(events, "anim", node="mainAd", anim="adOutGoing")
c.expect(len(out) == 1 and 10.3 < out[0]["t"] < 10.6, "back closes the large picture: %s" % out)
c.expect(len(probes) > 1 and probes[1]["opacity"] == 0, "the picture is gone: %s" % probes[1:2])

# The privacy notice: the button opens it, its link opens the page (and closes it), OK closes.
ins = find_all(events, "anim", node="mainAd", anim="policyInComing")
outs = find_all(events, "anim", node="mainAd", anim="policyOutGoing")
c.expect(len(ins) == 2 and len(outs) == 2, "the notice opened twice and closed twice: %s %s" % (ins, outs))
page = [e for e in find_all(events, "url") if e["url"].endswith("/privacy/privacy.html")]
c.expect(len(page) == 1 and page[0]["url"].startswith("file:///"), "the shipped privacy page: %s" % page)
if page and outs:
    c.expect(same_time(page[0]["t"], outs[0]["t"]), "the link closes the notice at once")

# The exit dialog inside the panel, with the promoted apps: the link matches the tile shown.
ex = find_all(events, "anim", node="exitMenuLand", anim="exitIn")
c.expect(len(ex) >= 2 and 15.5 < ex[0]["t"] < 15.7, "the main menu's exit dialog opened: %s" % ex[:2])
for shot, x, tapped, lo, hi in (("08_main_exit", 150, 0, 15, 17), ("09_map_exit", 365, 1, 22, 24)):
    got, where = app_at(shots, shot, x, 330)
    link = [e for e in find_all(events, "url") if e["url"].startswith("market://") and lo < e["t"] < hi]
    # Tile 0 of the pair shows app 0 or 2, tile 1 app 1 or 3.
    c.expect(got is not None and got % 2 == tapped, "%s: exitAd_%d shows an app of its column (%s)"
             % (shot, tapped, where))
    c.expect(len(link) == 1 and got is not None and link[0]["url"] == "market://details?id=" + APPS[got][0],
             "%s: the store link %s matches the tile shown (%s)" % (shot, link, where))
    if link:
        c.at(link[0]["t"], "anim", node="exitMenuLand", anim="exitOut")
main_close = [e for e in find_all(events, "anim", node="exitMenuLand", anim="exitOut") if e["t"] < 19]
for e in main_close:
    c.expect(near(events, "bridge-out", e["t"], 0, json='{"calling_method_name":"hideAd"}'),
             "closing on the main menu keeps the banner hidden (%.3f)" % e["t"])

# The map's own exit dialog: created with the map, its list asked again, back opens and closes.
c.one("layer", **{"class": "exitMenu"})
c.expect([e for e in find_all(events, "http", url=EXIT_LIST, status=200) if e["t"] > 19],
         "the map's exit dialog asked for the exit list")
map_in = [e for e in ex if e["t"] > 19]
map_out = [e for e in find_all(events, "anim", node="exitMenuLand", anim="exitOut") if e["t"] > 19]
c.expect(len(map_in) == 3 and len(map_out) == 2, "on the map: open, link, open, back, open: %s %s"
         % (map_in, map_out))
if len(map_out) == 2:
    touch_back_after(c, map_out[1]["t"], "map, closed with back")

# "Yes" ends the run with status 0, before the rest of the script.
exits = find_all(events, "exit")
c.expect(len(exits) == 1 and exits[0]["code"] == 0 and 27 < exits[0]["t"] < 28, "yes ends the run: %s" % exits)
c.expect(not os.path.exists(os.path.join(shots, "10_never.png")), "nothing runs after yes")
c.done()
