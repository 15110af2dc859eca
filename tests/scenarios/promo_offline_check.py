"""Checks the trace of promo_offline.script (no promotion server)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens_trace import FRAME, Check, find_all, load, same_time  # noqa: E402
from promo_check import near, touch_back_after  # noqa: E402

events = load(sys.argv[1])
shots = sys.argv[2]
c = Check("promo_offline", events)
HIDE = '{"calling_method_name":"hideAd"}'
SHOW = '{"calling_method_name":"showAd"}'

# No server: nothing is asked for and nothing downloaded; the lists stay "nothing cached".
c.expect(not find_all(events, "http") and not find_all(events, "download"), "no request at all")
c.expect(not [e for e in find_all(events, "set", key="rulesMetaResponce") if e["value"] != "NULL"],
         "the promotion list stays NULL")

# The panel: the privacy notice of a first start, 0.1 s after the panel is built.
c.at(6.4, "layer", **{"class": "mainAd"})
c.at(6.5, "anim", node="mainAd", anim="policyInComing", loop=False)
c.expect(not find_all(events, "anim", node="mainAd", anim="adIncoming"), "no large picture")

# Back on the main menu: the first press closes the notice only; the second (notice already
# closed) only clears the second chance; the third opens the exit dialog, yes and no only.
outs = find_all(events, "anim", node="mainAd", anim="policyOutGoing")
c.expect(len(outs) == 1 and 8.3 < outs[0]["t"] < 8.5, "the first back press closes the notice: %s" % outs)
if outs:
    touch_back_after(c, outs[0]["t"], "notice closed with back")
opens = find_all(events, "anim", node="exitMenu", anim="exitIn")
closes = find_all(events, "anim", node="exitMenu", anim="exitOut")
c.expect(opens and 10.3 < opens[0]["t"] < 10.5, "the third back press opens the exit dialog: %s" % opens[:1])
c.expect(not find_all(events, "anim", node="exitMenuLand"), "only the default layout without a server")
c.expect(len(opens) == 4 and len(closes) == 3, "main menu, map, level (twice): %s / %s" % (
    [e["t"] for e in opens], [e["t"] for e in closes]))

# Every opening hides the banner; a close on the main menu or under the loading overlay hides it
# again after the rescale; a close on the map shows it (the map is squeezed for a banner).
for e in opens:
    c.expect(near(events, "bridge-out", e["t"], 0, json=HIDE), "hideAd when opening at %.3f" % e["t"])
if len(closes) == 3:
    main, on_map, level = closes
    c.expect(near(events, "bridge-out", main["t"], 0, json=HIDE), "main menu close keeps the banner hidden")
    c.expect(near(events, "bridge-out", on_map["t"], 0, json=SHOW) and
             not near(events, "bridge-out", on_map["t"], 0, json=HIDE), "map close shows the banner")
    loading = [e for e in find_all(events, "set", key="isOnLoading", value=True) if e["t"] <= level["t"]]
    c.expect(loading, "the level's loading overlay is up when the dialog closes")
    outs_at = [e["json"] for e in near(events, "bridge-out", level["t"], 0)]
    c.expect(outs_at[-1:] == [HIDE], "closing under the loading overlay ends with hideAd: %s" % outs_at)
    for e, what in ((main, "main menu"), (on_map, "map"), (level, "level")):
        touch_back_after(c, e["t"], what)
c.one("layer", **{"class": "loading"})
c.expect(len(find_all(events, "layer", **{"class": "exitMenu"})) == 2, "the map and the level have one each")

# "Yes" ends the run with status 0, before the rest of the script.
exits = find_all(events, "exit")
c.expect(len(exits) == 1 and exits[0]["code"] == 0, "yes ends the run with 0: %s" % exits)
c.expect(not os.path.exists(os.path.join(shots, "06_never.png")), "nothing runs after yes")
c.done()
