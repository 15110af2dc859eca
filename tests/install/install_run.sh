# Shared part of the install tests: plays the short script with a game that is not in the
# build folder, from a folder outside it, and checks what it did.
#   play_short GAME WORK [game options...]   runs GAME headless in WORK; the trace is WORK/trace.jsonl
#   check_played WORK                        the map was reached, nothing was missing, exit 0
#   build_package WORK                       cpack -G DEB into WORK/pkg; sets deb to the package
#   fail MESSAGE                             prints MESSAGE and ends the test
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
    echo "FAIL: $*"
    exit 1
}

build_package() {
    (cd "$QM_BUILD" && cpack -G DEB -B "$1/pkg") >"$1/cpack.log" 2>&1 ||
        { cat "$1/cpack.log"; fail "cpack failed"; }
    local debs=("$1"/pkg/quillmoor_*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package made: ${debs[*]}"
    deb=${debs[0]}
}

play_short() {
    local game=$1 work=$2
    shift 2
    mkdir -p "$work"
    (cd "$work" && QM_PICTURES_DIR="$work/pictures" "$game" --headless --script "$here/short.script" \
        --trace "$work/trace.jsonl" --shots "$work/shots" --data-dir "$work/data" --seed 3 "$@")
}

check_played() {
    python3 - "$1" <<'PY'
import json, struct, sys
work = sys.argv[1]
events = [json.loads(l) for l in open(work + "/trace.jsonl")]
screens = [e["screen"] for e in events if e["ev"] == "scene"]
missing = [e for e in events if e["ev"] == "missing"]
errors = []
if screens[:4] != ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection"]:
    errors.append("screens %s" % screens)
if missing:
    errors.append("missing content: %s" % missing[:3])
if events[-1] != {"t": events[-1]["t"], "ev": "exit", "code": 0}:
    errors.append("last event %s" % events[-1])
with open(work + "/shots/map.png", "rb") as f:
    head = f.read(24)
if head[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", head[16:24]) != (960, 640):
    errors.append("the map shot is no 960 x 640 picture")
if errors:
    print("FAIL: " + "; ".join(errors))
    sys.exit(1)
print("played to the map: %d events, no missing content" % len(events))
PY
}
