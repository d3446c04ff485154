#!/usr/bin/env python3
"""Writes the House's journeys: input scripts that play a round from the gamepad start screen.

    python3 tools/house/journey.py [--probe]

house_win.json wins a round on Practice by input alone: it walks the house with the stick, turns
and looks with the right stick and uses things with Interact, fetching the padlock keys, the
study key, the cellar key and the front door key, and opens the front door. house_lose.json
chooses Normal and stands in the hall until the enemy has caught the player five times. Both
are written to tests/fixtures/journeys/ and run by `horror sim --scene NintendoStartScene
--controller gamepad --seed 1`; the items lie where seed 1 puts them.

A turn of the stick accelerates, so turns come from journey_turns.json: the yaw and pitch reached
after holding the stick for n frames from rest (made with --calibrate). Walking is 0.08 m a frame
on the flat; legs that climb stairs walk on into a wall and take the wall as where they end.
--probe adds a position dump after each step, runs the script and prints planned against reached.
"""
import argparse
import json
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "tests", "fixtures", "journeys")
HORROR = os.path.join(ROOT, "build", "release", "bin", "horror")
SCENE = os.path.join(ROOT, "content", "Scenes", "House.json")
STEP = 0.08  # metres a frame at full stick
EYE = 1.6
START = 540  # the first frame after the round-start banner, the player at the hall's first spawn

MENU = [{"frame": 20, "tap": "Submit"}, {"frame": 40, "tap": "NormalMode"},
        {"frame": 150, "focus": "scene/Frontend/NintendoDifficultyView/Toggle%s"},
        {"frame": 170, "tap": "Submit"}, {"frame": 320, "tap": "Submit"}]


def menu(difficulty):
    out = [dict(a) for a in MENU]
    out[2]["focus"] = out[2]["focus"] % difficulty
    return out


class Plan:
    def __init__(self, turns, frame, x, z):
        self.yaws, self.pitches = turns["yaw"], turns["pitch"]
        self.f, self.x, self.z, self.yaw, self.pitch = frame, x, z, 0.0, 0.0
        self.actions, self.probes, self.probing = [], [], False

    def hold(self, axis, sign, frames):
        self.actions += [{"frame": self.f, "axis": axis, "value": sign},
                         {"frame": self.f + frames, "axis": axis, "value": None}]
        self.f += frames + 2  # a frame at rest lets the stick's boost start over

    def burst(self, axis, table, amount):
        """Turns by amount degrees: the longest hold that does not pass it, then a short one."""
        sign, a, done = (1 if amount >= 0 else -1), abs(amount), 0.0
        n = max(k for k in range(len(table)) if table[k] <= a + 1e-9)
        if n:
            self.hold(axis, sign, n)
            done = table[n]
        m = min(range(25), key=lambda k: abs(table[k] - (a - done)))
        if m:
            self.hold(axis, sign, m)
            done += table[m]
        return sign * done

    def turn_to(self, yaw):
        self.yaw += self.burst("LookX", self.yaws, (yaw - self.yaw + 180) % 360 - 180)

    def pitch_to(self, pitch):
        self.pitch += self.burst("LookY", self.pitches, pitch - self.pitch)

    def face(self, x, z):
        self.turn_to(math.degrees(math.atan2(x - self.x, z - self.z)))

    def goto(self, x, z):
        dx, dz = x - self.x, z - self.z
        if math.hypot(dx, dz) < 0.02:
            return
        self.face(x, z)
        n = int(round(math.hypot(dx, dz) / STEP))
        if n:
            self.hold("Vertical", 1, n)
        r = math.radians(self.yaw)
        self.x += math.sin(r) * n * STEP
        self.z += math.cos(r) * n * STEP

    def walk_into(self, x, z, stop):
        """Walks towards (x, z) and on past it, into the wall that stops the player at stop."""
        self.face(x, z)
        self.hold("Vertical", 1, int(round(math.hypot(x - self.x, z - self.z) * 1.35 / STEP)))
        self.x, self.z = stop

    def look_at(self, x, height, z):
        self.face(x, z)
        self.pitch_to(-math.degrees(math.atan2(EYE - height, math.hypot(x - self.x, z - self.z))))

    def tap(self, button, wait):
        self.actions.append({"frame": self.f, "tap": button})
        self.f += int(round(wait / 0.02)) + 1

    def wait(self, seconds):
        self.f += int(round(seconds / 0.02))

    def use(self, label, wait=0.4):
        self.wait(0.4)  # the interaction sensor looks again once the aim has settled
        self.tap("Interact", wait)
        self.probe(label)

    def take(self, stand, item, label):
        self.goto(*stand)
        self.look_at(*item)
        self.use("take " + label)
        self.pitch_to(0)

    def probe(self, label):
        if self.probing:
            self.actions.append({"frame": self.f, "console": "dump player"})
            self.probes.append((self.f, label, self.x, self.z))
            self.f += 1


def placed(scene, path):
    """World position of an object of the scene file, turning only about y as the House does."""
    o, x, y, z, yaw = {"children": scene["objects"]}, 0.0, 0.0, 0.0, 0.0
    for name in path.split("/"):
        o = next(c for c in o.get("children", []) if c.get("name") == name)
        t = o.get("transform", {})
        p = t.get("position", [0, 0, 0])
        r = math.radians(yaw)
        x += p[0] * math.cos(r) + p[2] * math.sin(r)
        z += -p[0] * math.sin(r) + p[2] * math.cos(r)
        y += p[1]
        yaw += t.get("rotation", {}).get("euler", [0, 0, 0])[1]
    return x, y, z


def winning_route(p, scene):
    doors = "scene/GameplayDirector/Doors/"
    cellar_lock = placed(scene, doors + "Door_Corridor_CellarStairs/Padlock")
    study_lock = placed(scene, doors + "Door_Gallery_Study/Padlock")

    def stairs_up():
        p.goto(9.0, 9.0)
        p.walk_into(9.0, 17.7, (8.93, 17.58))
        p.walk_into(7.6, 17.58, (8.42, 17.58))
        p.probe("landing")

    def stairs_down():
        p.goto(13.0, 17.0)
        p.walk_into(7.6, 17.0, (8.42, 17.0))
        p.goto(9.0, 17.0)
        p.walk_into(9.0, 8.0, (9.0, 8.41))
        p.probe("stair foot")

    def to_gallery():
        p.goto(13.0, 17.0)
        p.goto(13.0, 11.5)
        p.walk_into(13.0, 8.0, (13.0, 8.42))
        p.probe("gallery")
        p.goto(13.0, 9.15)

    # The padlock key lies on the hall's floor; it opens the cellar door's padlock.
    p.take((14.0, 3.1), (14.0, 0.03, 2.0), "key_padlock")
    p.goto(12.0, 6.5)
    p.goto(12.0, 8.8)
    p.goto(cellar_lock[0], 8.85)
    p.look_at(*cellar_lock)
    p.use("cellar padlock")
    p.pitch_to(0)
    p.tap("Drop", 0.6)
    # The chain key is in the library's drawer; it opens the study door's padlock upstairs.
    p.goto(21.2, 9.0)
    p.face(20.3, 10.0)
    p.use("library door", 1.6)
    p.goto(20.3, 9.2)
    p.goto(20.3, 15.8)
    p.look_at(20.0, 0.62, 17.3)
    p.use("library drawer", 1.0)
    p.pitch_to(0)
    p.take((20.1, 16.3), (20.0, 0.555, 17.23), "key_chain")
    p.goto(20.3, 10.5)
    p.goto(20.3, 9.0)
    stairs_up()
    p.goto(11.5, 17.0)
    to_gallery()
    p.goto(study_lock[0], 9.15)
    p.look_at(study_lock[0], study_lock[1] - 3.5, study_lock[2])
    p.use("study padlock")
    p.pitch_to(0)
    p.tap("Drop", 0.6)
    # The study key is in the living room's drawer.
    p.goto(13.0, 9.2)
    p.goto(13.0, 11.5)
    stairs_down()
    p.goto(20.2, 9.5)
    p.face(20.2, 8.0)
    p.use("living door", 1.6)
    p.goto(20.3, 7.2)
    p.goto(21.6, 6.0)
    p.look_at(23.3, 0.62, 6.0)
    p.use("living drawer", 1.0)
    p.pitch_to(0)
    p.take((22.3, 6.0), (23.23, 0.555, 6.0), "key_study")
    # Up to the study, where the cellar key is in the drawer.
    p.goto(20.3, 7.0)
    p.goto(20.3, 9.3)
    stairs_up()
    p.goto(11.5, 17.0)
    to_gallery()
    p.goto(20.2, 9.5)
    p.face(20.2, 8.0)
    p.use("study door", 1.6)
    p.tap("Drop", 0.6)
    p.goto(20.6, 7.0)
    p.goto(22.0, 5.8)
    p.goto(22.0, 2.4)
    p.goto(20.0, 2.4)
    p.look_at(20.0, 0.62, 0.7)
    p.use("study drawer", 1.0)
    p.pitch_to(0)
    p.take((20.0, 1.7), (20.0, 0.555, 0.77), "key_cellar")
    # Down to the cellar door and the dungeon, where the front door key is in the cells' cupboard.
    p.goto(22.0, 2.4)
    p.goto(22.0, 5.8)
    p.goto(20.6, 7.0)
    p.goto(20.6, 9.3)
    p.goto(13.0, 9.3)
    p.goto(13.0, 11.5)
    stairs_down()
    p.goto(15.0, 8.5)
    p.face(15.0, 10.0)
    p.use("cellar door", 1.6)
    p.tap("Drop", 0.6)
    p.goto(15.1, 9.0)
    p.goto(15.1, 19.5)
    p.probe("crypt")
    p.goto(11.75, 22.0)
    p.face(10.0, 22.0)
    p.use("cells door", 1.6)
    for point in ((11.0, 21.9), (8.8, 21.9), (7.2, 21.9), (7.2, 24.0), (7.6, 24.0)):
        p.goto(*point)
    p.look_at(9.3, 0.9, 24.0)
    p.use("cells cupboard", 1.6)
    p.pitch_to(0)
    p.take((8.5, 23.9), (9.6, 0.945, 24.0), "key_front")
    # Back up to the hall and out of the front door.
    for point in ((7.2, 24.0), (7.2, 21.9), (11.0, 21.9), (15.1, 22.0), (15.1, 19.5)):
        p.goto(*point)
    p.walk_into(15.1, 8.0, (15.1, 8.41))
    p.probe("corridor")
    p.goto(12.0, 8.6)
    p.goto(12.0, 1.6)
    p.face(12.0, 0.0)
    p.use("front door", 2.0)


def run(path, frames):
    r = subprocess.run([HORROR, "sim", "--scene", "NintendoStartScene", "--controller", "gamepad", "--seed", "1",
                        "--frames", str(frames), "--input", path, "--trace", "-"], capture_output=True, text=True)
    return [json.loads(line) for line in r.stdout.splitlines() if line.startswith("{")]


def calibrate(path):
    """The yaw and pitch after n frames of a full stick from rest, read back from a run."""
    acts = menu("Practice") + [{"frame": START, "axis": "LookX", "value": 1},
                                {"frame": START + 301, "axis": "LookX", "value": None},
                                {"frame": START + 320, "axis": "LookY", "value": 1},
                                {"frame": START + 441, "axis": "LookY", "value": None}]
    acts += [{"frame": START + k, "console": "dump player"} for k in range(301)]
    acts += [{"frame": START + 320 + k, "console": "dump scene/GameplayDirector/Player/Head/Camera"} for k in range(121)]
    tmp = path + ".calibration.json"
    json.dump(acts, open(tmp, "w"))
    yaw, pitch = [], []
    for l in run(tmp, START + 450):
        if l.get("type") != "console" or not l.get("ok") or not l["line"].startswith("dump"):
            continue
        x, y, z, w = json.loads(l["text"])["rotation"]
        if "Camera" in l["line"]:
            pitch.append(math.degrees(math.asin(max(-1.0, min(1.0, 2 * (y * z - w * x))))))
        else:
            yaw.append(math.degrees(2 * math.atan2(y, w)))
    os.remove(tmp)
    unwrapped = [yaw[0]]
    for v in yaw[1:]:
        unwrapped.append(unwrapped[-1] + (v - unwrapped[-1] + 180) % 360 - 180)
    return {"yaw": [round(v - unwrapped[0], 4) for v in unwrapped], "pitch": [round(v - pitch[0], 4) for v in pitch]}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--probe", action="store_true", help="run the winning script with position dumps")
    parser.add_argument("--calibrate", action="store_true", help="measure the turn tables again")
    args = parser.parse_args()
    tables = os.path.join(HERE, "journey_turns.json")
    if args.calibrate:
        json.dump(calibrate(os.path.join(OUT, "house_win.json")), open(tables, "w"))
    turns = json.load(open(tables))
    scene = json.load(open(SCENE))
    p = Plan(turns, START, 12.0, 3.0)
    p.probing = args.probe
    winning_route(p, scene)
    win = menu("Practice") + p.actions
    path = os.path.join(OUT, "house_win.json" if not args.probe else "house_win.probe.json")
    with open(path, "w") as f:
        f.write("[" + ",\n ".join(json.dumps(a) for a in win) + "]\n")
    with open(os.path.join(OUT, "house_lose.json"), "w") as f:
        f.write("[" + ",\n ".join(json.dumps(a) for a in menu("Normal")) + "]\n")
    print("house_win.json: %d actions, %d frames" % (len(win), p.f))
    if args.probe:
        reached = {}
        for l in run(path, p.f + 100):
            if l.get("type") == "console" and l.get("ok") and l["line"] == "dump player":
                reached[l["frame"]] = json.loads(l["text"])["position"]
            if l.get("type") == "ui" and l.get("event") == "opened" and l.get("view") == "GameFinishedView":
                print("won at frame", l["frame"])
        for f, label, x, z in p.probes:
            got = reached.get(f)
            if got:
                print("%-20s planned (%.2f %.2f) reached (%.2f %.2f %.2f) off %.2f" %
                      (label, x, z, got[0], got[1], got[2], math.hypot(got[0] - x, got[2] - z)))
        os.remove(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
