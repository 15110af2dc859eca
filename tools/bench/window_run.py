#!/usr/bin/env python3
"""Measured runs in a window (on Xvfb): idle CPU on still screens, frame times and memory over
a script, for one or more builds of the game side by side with the bare SDL2 window.

    python3 tools/bench/window_run.py idle  [--game BIN]... [--bare BIN] [--cores 0,1] [--runs 3]
    python3 tools/bench/window_run.py frames [--game BIN]... [--cores 0,1] [--script FILE]

idle: for the main menu, the map and level 1 waiting for a tap, the CPU the process used over
10 s (as % of one core) after 6 s of settling (the privacy notice closed), and its peak memory; the bare window
the same way. frames: the script played in a window with --frame-times: the worst frame, the
frames over 20 ms, the average frame, and the resident memory and the peak so far at each screen's
arrival (from the trace) and the peak; --over MS lists the slower frames, --keep DIR keeps the run's frame
times and trace (in DIR/1, DIR/2, ... for several builds). Medians of --runs runs. Needs Xvfb (Debian: xvfb).
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLK = os.sysconf("SC_CLK_TCK")

# Each still screen: the script that reaches it, and the screen whose arrival starts the count.
# The privacy notice is up at the first start: it is closed first, as on every later start.
NOTICE = "until screen MainMenu 10\nwait 4.5\ntap @btnOk\nwait 0.6\n"
IDLE = {
    "menu": (NOTICE + "wait 60\n", "MainMenu"),
    "map": (NOTICE + "tap @Play\nuntil screen GamePlaySceneSelection 3\nwait 60\n", "GamePlaySceneSelection"),
    # The book waits for its tap once the girls have spoken: nothing moves.
    "level1-book": (NOTICE + "tap @Play\nuntil screen GamePlaySceneSelection 3\nwait 3.5\ntap @btn1\n"
                    "until screen GamePlayScenceBusinessTime 3\nwait 60\n",
                    "GamePlayScenceBusinessTime"),
}


class Xvfb:
    def __enter__(self):
        # Xvfb picks a free display itself and names it on the pipe, so that runs started side
        # by side never share (and tear down) one server.
        rfd, wfd = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x800x24",
                                      "-nolisten", "tcp"], pass_fds=(wfd,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(wfd)
        with os.fdopen(rfd) as f:
            number = f.readline().strip()
        if not number:
            raise SystemExit("Xvfb did not start")
        self.display = ":" + number
        time.sleep(0.3)
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK


def status_kb(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def launch(cmd, cores, env):
    if cores:
        cmd = ["taskset", "-c", cores] + cmd
    return subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def game_cmd(game, content, script, work, extra=()):
    return [game, "--content", content, "--script", script, "--trace", os.path.join(work, "trace.jsonl"),
            "--shots", os.path.join(work, "shots"), "--data-dir", os.path.join(work, "data"),
            "--seed", "1", "--ads", "none"] + list(extra)


def trace_events(path):
    try:
        with open(path, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.endswith("\n") and line.strip()]
    except FileNotFoundError:
        return []


def wait_entered(proc, trace, screen, timeout=60):
    end = time.time() + timeout
    while time.time() < end:
        if proc.poll() is not None:
            raise SystemExit("the game ended early:\n" + proc.stderr.read().decode(errors="replace"))
        if any(e.get("ev") == "entered" and e.get("screen") == screen for e in trace_events(trace)):
            return
        time.sleep(0.05)
    raise SystemExit("never entered " + screen)


def measure_idle(proc, settle=6.0, span=10.0):
    time.sleep(settle)
    c0, t0 = cpu_seconds(proc.pid), time.time()
    time.sleep(span)
    c1, t1 = cpu_seconds(proc.pid), time.time()
    return 100.0 * (c1 - c0) / (t1 - t0), status_kb(proc.pid, "VmHWM") / 1024.0


def idle_game(game, content, what, cores, env):
    text, screen = IDLE[what]
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "idle.script")
        with open(script, "w") as f:
            f.write(text)
        proc = launch(game_cmd(game, content, script, work), cores, env)
        try:
            wait_entered(proc, os.path.join(work, "trace.jsonl"), screen)
            return measure_idle(proc)
        finally:
            proc.kill()
            proc.wait()


def idle_bare(bare, cores, env):
    proc = launch([bare, "60"], cores, env)
    try:
        time.sleep(0.5)
        return measure_idle(proc)
    finally:
        proc.kill()
        proc.wait()


def frames_run(game, content, script, cores, env, keep=""):
    with tempfile.TemporaryDirectory() as work:
        times = os.path.join(work, "frames.tsv")
        trace = os.path.join(work, "trace.jsonl")
        env = dict(env, QM_PICTURES_DIR=os.path.join(work, "pictures"))
        proc = launch(game_cmd(game, content, script, work, ["--frame-times", times]), cores, env)
        # Read on from where the last look ended: reading the whole trace every time cost the
        # measuring script a third of a core by the end of the whole game.
        offset, partial, marks, peak = 0, b"", [], 0.0
        while proc.poll() is None:
            try:
                with open(trace, "rb") as f:
                    f.seek(offset)
                    chunk = f.read()
                    offset += len(chunk)
            except FileNotFoundError:
                chunk = b""
            lines = (partial + chunk).split(b"\n")
            partial = lines.pop()  # a line still being written
            for line in lines:
                if b'"entered"' not in line:
                    continue
                e = json.loads(line)
                if e.get("ev") == "entered":
                    try:
                        marks.append((e["screen"], e["t"], status_kb(proc.pid, "VmRSS") / 1024.0,
                                      status_kb(proc.pid, "VmHWM") / 1024.0))
                    except (FileNotFoundError, ProcessLookupError):
                        pass
            try:
                peak = max(peak, status_kb(proc.pid, "VmHWM") / 1024.0)
            except (FileNotFoundError, ProcessLookupError):
                pass
            time.sleep(0.02)
        if proc.returncode != 0:
            raise SystemExit("the game failed:\n" + proc.stderr.read().decode(errors="replace"))
        if keep:
            os.makedirs(keep, exist_ok=True)
            for name in ("frames.tsv", "trace.jsonl"):
                shutil.copy(os.path.join(work, name), os.path.join(keep, name))
        rows = []
        with open(times) as f:
            for line in f:
                if line.startswith("#"):
                    continue
                p = line.rstrip("\n").split("\t")
                rows.append((float(p[1]), float(p[3]) + float(p[4]) + float(p[5]), p[3], p[4], p[5], p[6]))
        # The first frames start the window and load the first screen, as any program's do.
        body = rows[2:]
        worst = max(body, key=lambda r: r[1])
        return {"frames": len(rows), "over20": sum(1 for r in body if r[1] > 20),
                "worst": worst, "mean": statistics.mean(r[1] for r in body), "peak": peak, "marks": marks,
                "slow": body}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("what", choices=["idle", "frames"])
    ap.add_argument("--game", action="append", default=[])
    ap.add_argument("--bare", default=os.path.join(ROOT, "build/default/tools/bench/bare_window"))
    ap.add_argument("--content", default=os.path.join(ROOT, "build/default/content"))
    ap.add_argument("--cores", default="")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--script", default=os.path.join(ROOT, "tests/scenarios/whole_game.script"))
    ap.add_argument("--screens", default="menu,map,level1-book")
    ap.add_argument("--keep", default="", help="frames: keep the frame times and trace in this folder")
    ap.add_argument("--over", type=float, default=0,
                    help="frames: list every frame slower than this many ms")
    a = ap.parse_args()
    games = a.game or [os.path.join(ROOT, "build/default/quillmoor")]
    with Xvfb() as x:
        env = dict(os.environ, DISPLAY=x.display, SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)
        label = "cores %s" % (a.cores or "all")
        if a.what == "idle":
            print("%-44s %-12s %10s %9s   (%s, median of %d)" % ("program", "screen", "CPU %", "peak MB", label, a.runs))
            runs = [idle_bare(a.bare, a.cores, env) for _ in range(a.runs)]
            print("%-44s %-12s %10.1f %9.1f" % ("bare window", "-", statistics.median(r[0] for r in runs),
                                                statistics.median(r[1] for r in runs)))
            for game in games:
                for what in a.screens.split(","):
                    runs = [idle_game(game, a.content, what, a.cores, env) for _ in range(a.runs)]
                    print("%-44s %-12s %10.1f %9.1f" % (game[-44:], what, statistics.median(r[0] for r in runs),
                                                        statistics.median(r[1] for r in runs)))
                    sys.stdout.flush()
        else:
            # The yardstick for memory: the bare window's peak under the same conditions.
            bare = idle_bare(a.bare, a.cores, env)[1]
            print("bare window (%s): peak %.1f MB" % (label, bare))
            for i, game in enumerate(games):
                # Several builds keep their runs side by side: DIR/1, DIR/2, ... in --game order.
                keep = os.path.join(a.keep, str(i + 1)) if a.keep and len(games) > 1 else a.keep
                r = frames_run(game, a.content, a.script, a.cores, env, keep)
                w = r["worst"]
                print("%s (%s): %d frames, %d over 20 ms, mean %.2f ms, worst %.1f ms at t=%.2f "
                      "(update %s, draw %s, present %s, %s), peak %.1f MB" %
                      (game, label, r["frames"], r["over20"], r["mean"], w[1], w[0], w[2], w[3], w[4], w[5], r["peak"]))
                print("    peak over the bare window: %+.1f MB" % (r["peak"] - bare))
                for screen, t, rss, hwm in r["marks"]:
                    print("    entered %-32s t=%8.2f  RSS %.1f MB, peak so far %.1f MB (%+.1f)" %
                          (screen, t, rss, hwm, hwm - bare))
                if a.over:
                    for row in r["slow"]:
                        if row[1] > a.over:
                            print("    slow frame t=%8.2f %.1f ms (update %s, draw %s, present %s, %s)" % row)
                sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
