#!/usr/bin/env python3
"""Measured runs of the walkthroughs: each script played headless without its shots, several
times, reporting game seconds per wall second (how much faster than real time it plays) and
the peak resident memory of the run.

    python3 tools/bench/walkthrough_speed.py [--game build/default/quillmoor]
        [--content build/default/content] [--runs 3] [SCRIPT ...]

Without scripts it measures every tests/scenarios/*_walkthrough.script and whole_game.script.
"""

import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def last_time(trace):
    t = 0.0
    with open(trace, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                t = json.loads(line)["t"]
    return t


def run_once(game, content, script, work):
    trace = os.path.join(work, "trace.jsonl")
    args = [game, "--headless", "--content", content, "--script", script, "--trace", trace,
            "--shots", os.path.join(work, "shots"), "--data-dir", os.path.join(work, "data"),
            "--seed", "1", "--ads", "none"]
    env = dict(os.environ, QM_PICTURES_DIR=os.path.join(work, "pictures"))
    start = time.perf_counter()
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _pid, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("%s failed:\n%s" % (script, err))
    return last_time(trace), wall, usage.ru_maxrss / 1024.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(ROOT, "build/default/quillmoor"))
    ap.add_argument("--content", default=os.path.join(ROOT, "build/default/content"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("scripts", nargs="*")
    a = ap.parse_args()
    scripts = a.scripts or sorted(glob.glob(os.path.join(ROOT, "tests/scenarios/*_walkthrough.script")) +
                                  glob.glob(os.path.join(ROOT, "tests/scenarios/whole_game.script")))
    print("%-28s %9s %9s %10s %9s" % ("script", "game s", "wall s", "x realtime", "peak MB"))
    for script in scripts:
        with tempfile.TemporaryDirectory() as work:
            # The shots are what a person looks at; the speed is the game's own.
            stripped = os.path.join(work, "noshots.script")
            with open(script, encoding="utf-8") as src, open(stripped, "w", encoding="utf-8") as dst:
                for line in src:
                    if not line.lstrip().startswith("shot "):
                        dst.write(line)
            best = None
            for _ in range(a.runs):
                game_s, wall, peak = run_once(a.game, a.content, stripped, work)
                if best is None or wall < best[1]:
                    best = (game_s, wall, peak)
            game_s, wall, peak = best
            print("%-28s %9.1f %9.3f %10.0f %9.1f" % (os.path.basename(script).replace(".script", ""),
                                                       game_s, wall, game_s / wall, peak))
    return 0


if __name__ == "__main__":
    sys.exit(main())
