#!/bin/bash
# The menu entry and the software-centre description pass Debian's validators, and they agree
# with each other and with the program: one id, the icon's file, the window class, the
# categories, and a content rating that says what the game has.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(dirname "$0")/install_run.sh"
src=${QM_SOURCE_DIR:?}/packaging
id=net.tarnworks.Quillmoor
desktop-file-validate "$src/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$src/$id.metainfo.xml" || fail "appstreamcli validate"
python3 - "$src" "$id" "$(basename "$QM_GAME")" <<'PY' || exit 1
import configparser, os, re, sys
import xml.etree.ElementTree as ET
src, app_id, program = sys.argv[1:]
errors = []
def want(ok, what):
    if not ok:
        errors.append(what)

entry = configparser.ConfigParser(interpolation=None)
entry.optionxform = str
entry.read(os.path.join(src, app_id + ".desktop"))
d = entry["Desktop Entry"]
want(d["Exec"].split()[0] == program, "Exec is not the program: " + d["Exec"])
want(d["StartupWMClass"] == program, "the window class is the program's name, not " + d["StartupWMClass"])
want(d["Icon"] == app_id and os.path.isfile(os.path.join(src, "icons", app_id + ".svg")),
     "the icon %s has no SVG" % d["Icon"])
want({"Game", "KidsGame"} <= set(filter(None, d["Categories"].split(";"))), "categories " + d["Categories"])

meta = ET.parse(os.path.join(src, app_id + ".metainfo.xml")).getroot()
want(meta.findtext("id") == app_id, "the component id is not " + app_id)
want(meta.findtext("launchable[@type='desktop-id']") == app_id + ".desktop", "the launchable is not the entry")
want(meta.findtext("provides/binary") == program, "the provided binary is not the program")
# The newest release is CHANGELOG.md's (the package's changelog), with the same date.
newest = re.search(r"^## (\S+) - (\S+)$", open(os.path.join(src, "..", "CHANGELOG.md")).read(), re.M)
release = meta.find("releases/release")
want(newest and release is not None and (release.get("version"), release.get("date")) == newest.groups(),
     "the metainfo's newest release is not CHANGELOG.md's")
rating = meta.find("content_rating[@type='oars-1.1']")
attrs = {a.get("id"): a.text for a in rating} if rating is not None else {}
for violence in ("cartoon", "fantasy", "realistic", "bloodshed", "sexual"):
    want(attrs.get("violence-" + violence) == "none", "violence-%s is not none" % violence)
for social in ("info", "chat", "location", "contacts", "audio"):
    want(attrs.get("social-" + social) == "none", "social-%s (data collection) is not none" % social)
want(attrs.get("money-purchasing") == "none", "money-purchasing is not none")
want(attrs.get("money-advertising") not in (None, "none"), "the links to the store are not rated")
if errors:
    print("FAIL: " + "; ".join(errors))
    sys.exit(1)
print("desktop entry and metainfo agree (%d rating attributes)" % len(attrs))
PY
