"""Checks a banner_squeeze run: TRACE WINDOW(WxH) BANNER_PIXELS."""

import sys

from screens_trace import Check, find_all, load

trace, window, banner = sys.argv[1], sys.argv[2], int(sys.argv[3])
win_h = int(window.split("x")[1])
events = load(trace)
check = Check("banner_squeeze %s" % window, events)
scale = 1 - banner / win_h

request = check.one("bridge-out", json='{"calling_method_name":"loadAdMobBanner",'
                                        '"calling_method_params":{"bundleid":"loadADMob"}}')
reply = [e for e in find_all(events, "bridge-in") if "returnFromBanner" in e["json"]]
check.expect(reply, "no banner reply reached the game")
check.one("set", key="adData", value=banner)
check.one("set", key="scaleY", value=True)
check.one("log", text="scale of scene %f" % scale)
check.one("log", text="device scene height %d" % win_h)
if request and reply:
    check.expect(reply[0]["t"] > request["t"], "the reply came before the request")

probes = find_all(events, "probe", node="bg")
if check.expect(len(probes) == 2, "expected two probes of the level's backdrop, got %d" % len(probes)):
    before, after = probes
    check.expect(abs(before["box"][3] - 640) < 0.5, "squeezed while the overlay is up: %s" % before["box"])
    check.expect(abs(after["box"][1]) < 0.5, "the bottom moved: %s" % after["box"])
    check.expect(abs(after["box"][3] - 640 * scale) < 0.5,
                 "backdrop height %.2f, want %.2f (scale %.4f)" % (after["box"][3], 640 * scale, scale))
    # The squeeze comes with the overlay's end, after "showAd".
    shows = [e for e in find_all(events, "bridge-out", json='{"calling_method_name":"showAd"}')
             if before["t"] < e["t"] <= after["t"]]
    check.expect(shows, "no showAd between the two probes")
check.done()
