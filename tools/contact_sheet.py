#!/usr/bin/env python3
"""Makes the harbour's contact sheet: one labelled PNG of headless screenshots.

Rows: every timetable (early morning, day, evening, night) x every weather preset (Clear,
Scattered, Broken, Overcast), each at the start, the middle and the end of its shift; then a
row of special moments: a gale, a lightning flash, a whale surfacing, a night shift with its
lamps, and an expert-mode shift change. Each picture is labelled with what it shows and what
the weather rolled (wind class 0..5, rain, lightning, fog), read from the run's trace.

Every run is a fresh seeded autopilot game (`--headless --scene Game --autopilot --seed N
--timetable T --weather W --data-dir FRESH`): a first run with `--trace` finds when the shift
starts and ends, a second takes the screenshot. The seed of a cell is the base seed plus the
cell's index, so the rows show a spread of rolled winds rather than one roll sixteen times.

Lightning flashes and whales are found from the trace ({"lightning": {...}} and
{"animal": "whale", ...} lines); on a build that writes no such lines, --probe gdb finds them
by breakpoints on Weather::Flash and Wildlife::ShowWhale in a debug-info build.

Run: python3 tools/contact_sheet.py [--out docs/contact_sheet.png] [--game build/quayside]
     [--seed 100] [--jobs 6] [--keep DIR] [--probe trace|gdb]
Needs ImageMagick's montage. Exit status 1 when a run or the montage failed.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TIMETABLES = ["EarlyMorning", "Day", "Evening", "Night"]
SHORT = {"EarlyMorning": "Morning", "Day": "Day", "Evening": "Evening", "Night": "Night"}
WEATHERS = ["Clear", "Scattered", "Broken", "Overcast"]
WIND = ["calm", "light", "moderate", "fresh", "strong", "gale"]
FPS = 60


class Game:
    def __init__(self, binary, work):
        self.binary = binary
        self.work = work
        self.count = 0

    def _fresh_dir(self):
        self.count += 1
        return tempfile.mkdtemp(prefix="data_", dir=self.work)

    def run(self, seed, timetable, weather, extra, expert=False, prefix=None):
        cmd = list(prefix or []) + [self.binary, "--headless", "--scene", "Game", "--autopilot", "--seed", str(seed),
                                    "--timetable", str(timetable), "--weather", weather,
                                    "--data-dir", self._fresh_dir()]
        if expert:
            cmd.append("--expert")
        cmd += extra
        return subprocess.run(cmd, capture_output=True, text=True, timeout=900)

    def trace(self, seed, timetable, weather, expert=False, seconds=None):
        """The trace of a whole game (or of its first `seconds`) as a list of records."""
        fd, path = tempfile.mkstemp(prefix="trace_", suffix=".jsonl", dir=self.work)
        os.close(fd)
        extra = ["--trace", path]
        if seconds:
            extra += ["--seconds", str(seconds)]
        r = self.run(seed, timetable, weather, extra, expert)
        if r.returncode != 0:
            raise RuntimeError(f"trace run failed (seed {seed}): {r.stderr[-400:]}")
        with open(path, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]

    def shot(self, seed, timetable, weather, frame, out, expert=False):
        r = self.run(seed, timetable, weather, ["--screenshot", out, "--at-frame", str(frame)], expert)
        if r.returncode != 0 or not os.path.exists(out):
            raise RuntimeError(f"screenshot run failed (seed {seed}, frame {frame}): {r.stderr[-400:]}")

    def probe(self, seed, timetable, weather, expert=False, seconds=None):
        """Frames at which flashes and whales start, by gdb breakpoints (builds without markers)."""
        script = os.path.join(self.work, "probe.gdb")
        with open(script, "w", encoding="utf-8") as f:
            f.write("set pagination off\nset breakpoint pending on\n")
            for fn, tag in (("qs::Weather::Flash", "lightning"), ("qs::Wildlife::ShowWhale", "whale")):
                f.write(f"break {fn}\ncommands\nsilent\n"
                        f"printf \"PROBE {tag} %d\\n\", (int)qs::Time::frameCount()\ncontinue\nend\n")
            f.write("run\n")
        extra = ["--seconds", str(seconds)] if seconds else []
        r = self.run(seed, timetable, weather, extra, expert, prefix=["gdb", "-q", "-batch", "-x", script, "--args"])
        found = {"lightning": [], "whale": []}
        for line in r.stdout.splitlines():
            parts = line.split()
            if len(parts) == 3 and parts[0] == "PROBE":
                found[parts[1]].append(int(parts[2]))
        return found


def roll_of(trace):
    rolls = [r["weather"] for r in trace if isinstance(r.get("weather"), dict)]
    return rolls[0] if rolls else {}


def frame_of(trace, event):
    for r in trace:
        if r.get("event") == event:
            return r["frame"]
    return None


def markers(trace, kind):
    if kind == "lightning":  # the flashes with thunder: those raise the white-out and the bolt
        return [r["frame"] for r in trace if isinstance(r.get("lightning"), dict) and r["lightning"].get("thunder")]
    return [r["frame"] for r in trace if r.get("animal") == kind]


def describe(roll):
    if not roll:
        return "no roll"
    bits = [f"wind {roll.get('windSpeed')} {WIND[roll.get('windSpeed', 0)]}"]
    if roll.get("raining"):
        bits.append("rain")
    if roll.get("lightings"):
        bits.append("lightning")
    if roll.get("fog"):
        bits.append(f"fog {roll.get('normalizedFogCoverage', 0):.2f}")
    return ", ".join(bits)


def clock(timetable_start, frame, start, end):
    """The shift clock at a frame, from the frames of the shift's start and end (6 hours)."""
    t = min(max((frame - start) / max(1, end - start), 0.0), 1.0)
    minutes = int(t * 360)
    return f"{(timetable_start + minutes // 60) % 24:02d}:{minutes % 60:02d}"


def timetable_starts():
    starts = []
    for name in TIMETABLES:
        with open(os.path.join(ROOT, "assets", "data", "Timetables", name + ".json"), encoding="utf-8") as f:
            starts.append(int(json.load(f).get("startTime", 0)))
    return starts


def plan_grid(game, base_seed, jobs):
    """(label, seed, timetable, weather, frame, expert) for every cell of the grid."""
    starts = timetable_starts()
    combos = [(t, w) for t in range(len(TIMETABLES)) for w in range(len(WEATHERS))]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        traces = list(pool.map(lambda c: game.trace(base_seed + c[0] * 4 + c[1], c[0], WEATHERS[c[1]]), combos))
    cells = []
    for (t, w), trace in zip(combos, traces):
        seed = base_seed + t * 4 + w
        begin = frame_of(trace, "GameEvent_GameStart")
        over = frame_of(trace, "GameEvent_GameOver")
        if begin is None or over is None:
            raise RuntimeError(f"seed {seed}: the trace has no game start or game over")
        # The clock runs from the game start (a late start skips its first half minute) to the
        # game over; the shots stand a second inside each end.
        frames = {"start": begin + FPS, "middle": (begin + over) // 2, "end": over - FPS}
        late = any("late" in str(r.get("radio", "")).lower() for r in trace)
        for moment, frame in frames.items():
            shown = clock(starts[t], frame, begin - (30 * FPS if late else 0), over)
            label = (f"{SHORT[TIMETABLES[t]]} {WEATHERS[w]} {moment} {shown}"
                     f"\\nseed {seed}: {describe(roll_of(trace))}")
            cells.append((label, seed, t, WEATHERS[w], frame, False))
    return cells


def find_special(game, seeds, timetable, weather, kind, probe, seconds=None, expert=False):
    """The first seed (and frame) whose game shows `kind` ("lightning" or "whale")."""
    for seed in seeds:
        trace = game.trace(seed, timetable, weather, expert, seconds)
        frames = markers(trace, kind)
        if not frames and probe == "gdb":
            frames = game.probe(seed, timetable, weather, expert, seconds)[kind]
        begin = frame_of(trace, "GameEvent_GameStart") or 0
        frames = [f for f in frames if f > begin]
        if frames:
            return seed, frames[0], roll_of(trace)
    return None


def plan_specials(game, base_seed, probe):
    cells = []
    # A gale: search the seeds for an overcast day that rolled wind 5 and rain.
    for seed in range(base_seed + 50, base_seed + 250):
        trace = game.trace(seed, 1, "Overcast", seconds=1)
        roll = roll_of(trace)
        if roll.get("windSpeed") == 5 and roll.get("raining"):
            cells.append((f"gale, Day Overcast, 40 s in\\nseed {seed}: {describe(roll)}", seed, 1, "Overcast",
                          FPS * 40, False))
            break
    # A lightning flash, three frames after it starts (the white-out is at its brightest).
    gale_seeds = [c[1] for c in cells] + list(range(base_seed + 50, base_seed + 250))
    for seed in gale_seeds:
        roll = roll_of(game.trace(seed, 1, "Overcast", seconds=1))
        if not roll.get("lightings"):
            continue
        found = find_special(game, [seed], 1, "Overcast", "lightning", probe)
        if found:
            s, frame, roll = found
            cells.append((f"lightning, frame {frame}+3\\nseed {s}: {describe(roll)}", s, 1,
                          "Overcast", frame + 3, False))
            break
    # A whale, a second and a half into its surfacing.
    found = find_special(game, range(base_seed, base_seed + 40), 1, "Clear", "whale", probe)
    if found:
        s, frame, roll = found
        cells.append((f"whale, Day Clear, frame {frame}+90\\nseed {s}: {describe(roll)}", s, 1, "Clear",
                      frame + 90, False))
    # A night shift with its lamps, in the middle of the shift.
    trace = game.trace(base_seed + 7, 3, "Clear")
    begin, over = frame_of(trace, "GameEvent_GameStart"), frame_of(trace, "GameEvent_GameOver")
    if begin and over:
        cells.append((f"night lamps, Night Clear, middle\\nseed {base_seed + 7}: {describe(roll_of(trace))}",
                      base_seed + 7, 3, "Clear", (begin + over) // 2, False))
    # An expert shift change: the sky a few frames after the timetable moves on.
    trace = game.trace(base_seed + 9, 1, "Scattered", expert=True, seconds=400)
    change = frame_of(trace, "GameEvent_ExpertModeShiftChange")
    if change:
        for after, what in ((-30, "0.5 s before"), (30, "0.5 s after")):
            cells.append((f"expert shift change, {what}\\nseed {base_seed + 9}: "
                          f"{describe(roll_of(trace))}", base_seed + 9, 1, "Scattered", change + after, True))
    return cells


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "contact_sheet.png"))
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "quayside"))
    ap.add_argument("--seed", type=int, default=100)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--keep", help="keep the screenshots in this folder")
    ap.add_argument("--probe", choices=["trace", "gdb"], default="trace",
                    help="how to find lightning flashes and whales (gdb for builds without trace markers)")
    ap.add_argument("--title", default="Quayside harbour contact sheet")
    args = ap.parse_args()
    if not shutil.which("montage"):
        sys.exit("contact_sheet: ImageMagick's montage is needed")
    if not os.access(args.game, os.X_OK):
        sys.exit(f"contact_sheet: no game at {args.game} (build it first)")

    work = tempfile.mkdtemp(prefix="contact_sheet_")
    try:
        game = Game(args.game, work)
        cells = plan_grid(game, args.seed, args.jobs) + plan_specials(game, args.seed, args.probe)
        shots = os.path.join(args.keep or work, "")
        os.makedirs(shots, exist_ok=True)

        def take(i_cell):
            i, (label, seed, t, w, frame, expert) = i_cell
            path = os.path.join(shots, f"{i:02d}.png")
            game.shot(seed, t, w, frame, path, expert)
            return path, label

        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            taken = list(pool.map(take, enumerate(cells)))
        with open(os.path.join(shots, "labels.txt"), "w", encoding="utf-8") as f:
            for path, label in taken:
                f.write(f"{os.path.basename(path)}\t{label.replace(chr(92) + 'n', ' | ')}\n")

        cmd = ["montage", "-font", "DejaVu-Sans", "-pointsize", "12", "-background", "#1c2530", "-fill", "#f7f6f1",
               "-tile", f"{3 * len(WEATHERS)}x", "-geometry", "216x384+6+6", "-title", args.title]
        for path, label in taken:
            cmd += ["-label", label, path]
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        cmd += ["-depth", "8", args.out]
        r = subprocess.run(cmd, capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit(f"contact_sheet: montage failed: {r.stderr}")
        print(f"{args.out}: {len(taken)} pictures")
    except RuntimeError as e:
        sys.exit(f"contact_sheet: {e}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
