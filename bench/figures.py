#!/usr/bin/env python3
"""The game's five speed figures, each beside its reference measured in the same run.

    bench/figures.py [--build DIR] [--baseline PROGRAM] [--runs N] [--window-seconds S]

1. A headless autopilot shift: game seconds per wall second (reference: real time; target 1000x).
2. Start-up of a headless game (its first frame) over `--version` (target 2x).
3. Peak RSS of that whole shift (reference: `--version`'s, the libraries alone; target 40 MB).
4. Heap allocations of a steady frame, with and without the autopilot (target 0).
5. The offscreen 540x960 frame of the heaviest weather, in ms (reference: the same frame drawn
   by geometry only, the draw path before the copy path; target 1.5 ms).
6. A windowed frame's main-thread work, p99 over median, from --frame-stats (target 2x); on a
   private Xvfb display when there is no DISPLAY, skipped when neither is there.

--baseline PROGRAM measures figures 1 to 3 of another build of the game (say, one made before a
change) in the same run, side by side. Wall times are medians of --runs runs (default 5): the
machine may be shared.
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

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_with_rss(argv, env=None):
    """Wall seconds, peak RSS in MB (of that child alone), stdout and exit status of one run."""
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 2)
        out = os.open(OUT_FILE, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        os.dup2(out, 1)
        os.execvpe(argv[0], argv, env or os.environ)
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - start
    with open(OUT_FILE, encoding="utf-8", errors="replace") as f:
        out = f.read()
    return wall, usage.ru_maxrss / 1024.0, out, os.waitstatus_to_exitcode(status)


def median(xs):
    return statistics.median(xs) if xs else float("nan")


def game_figures(program, runs, scratch):
    """Figures 1-3 of one program."""
    data = os.path.join(scratch, "data_" + str(abs(hash(program))))
    speeds, rss, frame_us = [], [], []
    for i in range(max(1, runs // 2)):
        shutil.rmtree(data, ignore_errors=True)
        wall, peak, out, code = run_with_rss([program, "--headless", "--scene", "Game", "--autopilot", "--seed", "7",
                                              "--data-dir", data, "--summary"])
        if code != 0:
            sys.exit(f"{program}: the shift failed (exit {code})")
        summary = json.loads(out.strip().splitlines()[-1])
        speeds.append(summary["gameTime"] / wall)
        frame_us.append(wall / summary["frames"] * 1e6)
        rss.append(peak)
    starts, versions, version_rss = [], [], []
    for i in range(runs):
        shutil.rmtree(data, ignore_errors=True)
        wall, _, _, code = run_with_rss([program, "--headless", "--scene", "Game", "--frames", "1", "--data-dir", data])
        if code != 0:
            sys.exit(f"{program}: the first frame failed (exit {code})")
        starts.append(wall)
        wall, peak, _, _ = run_with_rss([program, "--version"])
        versions.append(wall)
        version_rss.append(peak)
    return {
        "speed": median(speeds), "frame_us": median(frame_us), "rss": max(rss),
        "start": median(starts), "version": median(versions), "version_rss": max(version_rss),
    }


def bench_figures(bench):
    out = subprocess.run([bench, "--benchmark_filter=HeaviestWeatherFrame|SteadyFrameAllocations",
                          "--benchmark_format=json"], capture_output=True, text=True, check=True).stdout
    found = {}
    for b in json.loads(out)["benchmarks"]:
        found[b["name"].split("/")[0] + ("/" + b["name"].split("/")[1] if "Allocations" in b["name"] else "")] = b
    frame = found["BM_HeaviestWeatherFrame"]
    return {
        "frame_ms": frame["real_time"], "geometry_ms": frame["geometry_only_ms"],
        "allocs_idle": found["BM_SteadyFrameAllocations/0"]["allocs_per_frame"],
        "allocs_autopilot": found["BM_SteadyFrameAllocations/1"]["allocs_per_frame"],
    }


def window_figures(program, seconds, scratch):
    env = dict(os.environ)
    xvfb = None
    if not env.get("DISPLAY"):
        if not shutil.which("Xvfb"):
            return None
        r, w = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1080x1920x24", "-nolisten", "tcp"],
                                pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        number = os.read(r, 16).decode().strip()
        os.close(r)
        env["DISPLAY"] = ":" + number
        env["SDL_VIDEODRIVER"] = "x11"
    env.setdefault("ALSOFT_DRIVERS", "null")
    stats = os.path.join(scratch, "frame_stats.json")
    data = os.path.join(scratch, "window_data")
    try:
        subprocess.run([program, "--scene", "Game", "--autopilot", "--seed", "7", "--seconds", str(seconds),
                        "--frame-stats", stats, "--data-dir", data], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=seconds * 10 + 60, check=True)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    with open(stats, encoding="utf-8") as f:
        return json.load(f)


def main():
    global OUT_FILE
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--baseline", help="another build's program, measured side by side (figures 1-3)")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--window-seconds", type=float, default=30)
    args = ap.parse_args()
    program = os.path.join(args.build, "quayside")
    bench = os.path.join(args.build, "bench", "quayside_bench")
    scratch = tempfile.mkdtemp(prefix="qs_figures_")
    OUT_FILE = os.path.join(scratch, "stdout")
    try:
        progs = [("this build", program)] + ([("baseline", args.baseline)] if args.baseline else [])
        games = [(name, game_figures(p, args.runs, scratch)) for name, p in progs]
        b = bench_figures(bench)
        w = window_figures(program, args.window_seconds, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    def row(label, value, reference, target, ok):
        print(f"{label:<44} {value:<22} {reference:<34} {target:<10} {'yes' if ok else 'NO'}")

    print(f"{'figure':<44} {'measured':<22} {'reference (same run)':<34} {'target':<10} reached")
    for name, g in games:
        tag = "" if name == "this build" else f" [{name}]"
        row("1. headless autopilot shift" + tag, f"{g['speed']:.0f}x real time",
            f"1x; {g['frame_us']:.1f} us per frame", ">= 1000x", g["speed"] >= 1000)
        row("2. start-up (headless first frame)" + tag, f"{g['start'] * 1000:.0f} ms = {g['start'] / g['version']:.1f}x",
            f"--version {g['version'] * 1000:.0f} ms", "<= 2x", g["start"] <= 2 * g["version"])
        row("3. peak RSS of the shift" + tag, f"{g['rss']:.1f} MB", f"--version {g['version_rss']:.1f} MB",
            "<= 40 MB", g["rss"] <= 40)
    row("4. allocations per steady frame", f"{b['allocs_autopilot']:.2f} autopilot",
        f"{b['allocs_idle']:.2f} without input", "0", b["allocs_autopilot"] == 0 and b["allocs_idle"] == 0)
    row("5. offscreen heaviest-weather frame", f"{b['frame_ms']:.2f} ms", f"geometry only {b['geometry_ms']:.2f} ms",
        "<= 1.5 ms", b["frame_ms"] <= 1.5)
    if w and w.get("p50", 0) > 0:
        row("6. windowed frame work p99 / median", f"{w['p99'] / w['p50']:.2f}x",
            f"p50 {w['p50']:.2f} p90 {w['p90']:.2f} p99 {w['p99']:.2f} max {w['max']:.1f} ms", "<= 2x",
            w["p99"] <= 2 * w["p50"])
    else:
        print("6. windowed frame work p99 / median: skipped (no display, no Xvfb)")


if __name__ == "__main__":
    main()
