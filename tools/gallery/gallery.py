#!/usr/bin/env python3
"""The screen gallery: every screen a player can reach, rendered by `horror play --shot` from the
input scripts in scripts/, at every window shape and in every language, then checked.

screens.json lists the runs: each plays one input script from a start scene and takes a picture
of the frames it names. One process per run, shape and language renders them into
OUT/<shape>/<language>/<screen>.png with the widget tree beside each (<screen>.json), the run's
trace (<run>.trace) and what it printed (<run>.log). Then the checks:

- a step of the input script that did nothing (a click on no object, a console line refused)
  fails, and so does a picture named with the views it is meant to show when the trace does not
  say they are open (both read here, from the trace);
- `horror check-shots` reads every picture with its tree and trace (the missing-picture colour,
  missing-asset warnings, texts' glyphs, place and contrast, controls' place and overlap, open
  views drawn).

Every fault is a line `SCREEN SHAPE LANGUAGE: WIDGET: what is wrong`, printed and written to
OUT/failures.txt; the exit code is 1 when there is one.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

SHAPES = ["1280x720", "800x600", "1920x1080", "2400x1080", "720x1280"]
LANGUAGES = ["cn", "cs", "de", "es", "fr", "it", "ko", "pt", "ru"]


def load_runs(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    runs = data.get("runs")
    if not isinstance(runs, list) or not runs:
        sys.exit(f"{path}: expected {{\"runs\": [...]}} with at least one run")
    names = set()
    for i, run in enumerate(runs):
        where = f"{path}: runs[{i}]"
        for key in ("name", "input", "shots"):
            if key not in run:
                sys.exit(f"{where}: no \"{key}\"")
        if run["name"] in names:
            sys.exit(f"{where}: a second run named \"{run['name']}\"")
        names.add(run["name"])
        script = os.path.join(HERE, "scripts", run["input"])
        if not os.path.isfile(script):
            sys.exit(f"{where}: no input script {script}")
        screens = set()
        for j, shot in enumerate(run["shots"]):
            if not isinstance(shot.get("frame"), int) or shot["frame"] < 1 or not shot.get("screen"):
                sys.exit(f"{where}.shots[{j}]: expected {{\"frame\": N >= 1, \"screen\": NAME}}")
            if shot["screen"] in screens:
                sys.exit(f"{where}.shots[{j}]: a second screen named \"{shot['screen']}\"")
            screens.add(shot["screen"])
    return runs


class Display:
    """One virtual screen for every job, as large as the largest window."""

    def __init__(self):
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", "1", "-screen", "0", "2400x1280x24", "-nolisten", "tcp"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        number = self.proc.stdout.readline().decode().strip()
        if not number:
            sys.exit("gallery: Xvfb did not start (script/bootstrap installs it)")
        self.name = ":" + number

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def script_misses(trace_path):
    """The steps of a run's input script that did nothing: a click on no object or on one that
    took none, a console line refused. The pictures after one are not of the screen meant."""
    misses = []
    with open(trace_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if '"event":"missing"' in line or '"event":"ignored"' in line or '"ok":false' in line:
                j = json.loads(line)
                if j.get("type") == "ui":
                    misses.append(f"frame {j.get('frame')}: {j.get('action')} {j.get('path')}: "
                                  f"{j.get('reason', 'no such object')}")
                elif j.get("type") == "console":
                    misses.append(f"frame {j.get('frame')}: '{j.get('line')}': {j.get('text')}")
    return misses


def open_views(trace_path, frame):
    """The views the trace says are open at the end of a frame (as check-shots reads them)."""
    open_ = []
    with open(trace_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if '"type":"ui"' not in line and '"type":"scene"' not in line:
                continue
            j = json.loads(line)
            if j.get("frame", 0) > frame:
                break
            event = j.get("event")
            if j["type"] == "scene" and event == "loaded":
                open_ = []
            elif event == "opened" and j.get("object") not in open_:
                open_.append(j.get("object"))
            elif event == "closed" and j.get("object") in open_:
                open_.remove(j.get("object"))
    return open_


def clear(folder, runs):
    """Takes away what an earlier gallery wrote for these runs, so no old picture is checked."""
    if not os.path.isdir(folder):
        return
    names = {r["name"] + ext for r in runs for ext in (".trace", ".log")}
    names |= {s["screen"] + ext for r in runs for s in r["shots"] for ext in (".png", ".json")}
    for name in names & set(os.listdir(folder)):
        os.remove(os.path.join(folder, name))


def summary(faults):
    """The faults grouped: one line per screen, widget and kind of fault, with the shapes and
    languages it is found in. Numbers and quoted texts differ between those, so they are left out."""
    groups = {}
    for line in faults:
        head, _, rest = line.partition(": ")
        screen, shape, lang = (head.split(" ") + ["", "", ""])[:3]
        where, _, what = rest.partition(": ")
        kind = re.sub(r'"(?:[^"\\]|\\.)*"', '"..."', what)
        kind = re.sub(r"#[0-9a-f]{6}", "#...", kind)
        kind = re.sub(r"\d+(\.\d+)?", "N", kind)
        entry = groups.setdefault((screen, where, kind), (set(), set()))
        entry[0].add(shape)
        entry[1].add(lang)
    lines = []
    for (screen, where, kind), (shapes, langs) in sorted(groups.items()):
        lines.append(f"{screen}: {where}: {kind} [{' '.join(sorted(shapes))}; {len(langs)} languages: "
                     f"{' '.join(sorted(langs))}]")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "gallery"), help="the pictures' folder")
    parser.add_argument("-j", "--jobs", type=int, default=4)
    parser.add_argument("--shapes", nargs="+", default=SHAPES, metavar="WxH")
    parser.add_argument("--languages", nargs="+", default=LANGUAGES, metavar="CODE")
    parser.add_argument("--runs", nargs="+", help="only these runs of screens.json")
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "release", "bin", "horror"))
    parser.add_argument("--screens", default=os.path.join(HERE, "screens.json"))
    parser.add_argument("--no-check", action="store_true", help="render only")
    parser.add_argument("-v", "--verbose", action="store_true", help="print every fault, not the grouped list")
    args = parser.parse_args()
    for shape in args.shapes:
        w, _, h = shape.partition("x")
        if not (w.isdigit() and h.isdigit() and 0 < int(w) <= 2400 and 0 < int(h) <= 1280):
            sys.exit(f"gallery: --shapes takes WIDTHxHEIGHT up to 2400x1280, not '{shape}'")
    if not os.access(args.bin, os.X_OK):
        sys.exit(f"gallery: no program at {args.bin} (script/build release)")
    runs = load_runs(args.screens)
    if args.runs:
        unknown = set(args.runs) - {r["name"] for r in runs}
        if unknown:
            sys.exit(f"gallery: no run named {', '.join(sorted(unknown))} in {args.screens}")
        runs = [r for r in runs if r["name"] in args.runs]

    jobs = []
    for run in runs:
        # A run without texts (nothing but the 3-D scene) needs one language.
        languages = args.languages if run.get("texts", True) else args.languages[:1]
        for shape in args.shapes:
            for lang in languages:
                jobs.append((run, shape, lang))
    screens = sum(len(r["shots"]) for r in runs)
    pictures = sum(len(run["shots"]) for run, _, _ in jobs)
    print(f"gallery: {screens} screens of {len(runs)} runs, {len(args.shapes)} shapes, "
          f"up to {len(args.languages)} languages: {pictures} pictures in {len(jobs)} runs, {args.jobs} at a time, "
          f"into {args.out}", flush=True)

    display = Display()
    env = dict(os.environ, DISPLAY=display.name, LIBGL_ALWAYS_SOFTWARE="1")
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("WAYLAND_DISPLAY", None)
    # Software GL draws with a thread a core; the jobs share the cores between them.
    env.setdefault("LP_NUM_THREADS", str(max(1, (os.cpu_count() or 4) // max(args.jobs, 1))))
    started = time.monotonic()
    done = [0]
    lock = threading.Lock()
    faults = []

    def render(job):
        run, shape, lang = job
        folder = os.path.join(args.out, shape, lang)
        os.makedirs(folder, exist_ok=True)
        clear(folder, [run])
        trace = os.path.join(folder, run["name"] + ".trace")
        cmd = [args.bin, "play", "--size", shape, "--language", lang, "--trace", trace,
               "--input", os.path.join(HERE, "scripts", run["input"])]
        if run.get("scene"):
            cmd += ["--scene", run["scene"]]
        if run.get("controller"):
            cmd += ["--controller", run["controller"]]
        for key, value in sorted(run.get("set", {}).items()):
            cmd += ["--set", f"{key}={value}"]
        for shot in run["shots"]:
            cmd += ["--shot", f"{shot['frame']}:{os.path.join(folder, shot['screen'] + '.png')}"]
        t0 = time.monotonic()
        with open(os.path.join(folder, run["name"] + ".log"), "w") as log:
            code = subprocess.call(cmd, stdout=log, stderr=subprocess.STDOUT, env=env, cwd=ROOT)
        seconds = time.monotonic() - t0
        found = []
        if code != 0:
            found.append(f"{run['name']} {shape} {lang}: run: horror play exited {code} "
                         f"(see {os.path.join(folder, run['name'] + '.log')})")
        else:
            for miss in script_misses(trace):
                found.append(f"{run['name']} {shape} {lang}: script: {miss}")
            for shot in run["shots"]:
                if not shot.get("views"):
                    continue
                open_ = open_views(trace, shot["frame"])
                for view in shot["views"]:
                    if view not in open_:
                        found.append(f"{shot['screen']} {shape} {lang}: {view}: meant to be open in this picture, "
                                     f"but the trace says {', '.join(open_) or 'no view'} open")
        with lock:
            done[0] += 1
            faults.extend(found)
            print(f"[{done[0]}/{len(jobs)}] {run['name']} {shape} {lang}: {len(run['shots'])} pictures in "
                  f"{seconds:.1f} s{'; FAILED' if code else ''}", flush=True)

    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            list(pool.map(render, jobs))
    finally:
        display.close()
    rendered = time.monotonic() - started
    print(f"gallery: {pictures} pictures rendered in {rendered:.1f} s", flush=True)

    checked = 0.0
    if not args.no_check:
        t0 = time.monotonic()
        # Only what this gallery rendered: an earlier one's other shapes may lie in the same folder.
        trees = [os.path.join(args.out, shape, lang, shot["screen"] + ".json")
                 for run, shape, lang in jobs for shot in run["shots"]]
        trees = [t for t in trees if os.path.exists(t)]
        # What each screen is meant to show must be seen, whatever lies over it.
        meant = [f"--meant={shot['screen']}={','.join(shot['views'])}"
                 for run in runs for shot in run["shots"] if shot.get("views")]
        result = subprocess.run([args.bin, "check-shots", "--jobs", str(args.jobs), *meant, *trees],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="replace")
        checked = time.monotonic() - t0
        faults.extend(l for l in result.stdout.splitlines() if l)
        sys.stderr.write(result.stderr)
        if result.returncode not in (0, 1):
            faults.append(f"gallery: check-shots: exited {result.returncode}")
    faults.sort()
    with open(os.path.join(args.out, "failures.txt"), "w", encoding="utf-8") as f:
        f.writelines(line + "\n" for line in faults)
    grouped = summary(faults)
    with open(os.path.join(args.out, "failures-summary.txt"), "w", encoding="utf-8") as f:
        f.writelines(line + "\n" for line in grouped)
    for line in faults if args.verbose else grouped:
        print(line)
    print(f"gallery: {len(grouped)} kinds of fault on {len({g.split(': ')[0] for g in grouped})} screens "
          f"(grouped in {os.path.join(args.out, 'failures-summary.txt')})")
    print(f"gallery: {screens} screens, {len(args.shapes)} shapes, {len(args.languages)} languages, "
          f"{pictures} pictures: rendered in {rendered:.1f} s, checked in {checked:.1f} s; "
          f"{len(faults)} faults (listed in {os.path.join(args.out, 'failures.txt')})", flush=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
