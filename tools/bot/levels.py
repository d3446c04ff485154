#!/usr/bin/env python3
"""Writes the bot's test levels from the round test level: the same rooms and objects with the
in-game screen and the round views of the game level, and a navigation mesh over the floors and
walls, so a round there can be played through the interface alone.

    python3 tools/bot/levels.py          # rewrites content/Scenes/BotRound.json and BotHunt.json
    python3 tools/bot/levels.py --check  # exits 1 when they are behind the levels they come from
"""
import json
import pathlib
import sys

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"


def load(name):
    return json.loads((CONTENT / "Scenes" / f"{name}.json").read_text())


def child(node, name):
    for c in node.get("children", []):
        if c.get("name") == name:
            return c
    raise KeyError(name)


def frontend():
    # The game level's interface, taken whole so it stays the one a player sees.
    return child(load("House")["objects"][0], "Frontend")


def with_navigation(scene):
    level = child(child(scene["objects"][0], "GameplayDirector"), "Level")
    level.setdefault("components", []).append({"type": "NavSurface"})
    for part in level.get("children", []):
        if any(c["type"] == "BoxCollider" for c in part.get("components", [])):
            part["components"].append({"type": "NavStatic", "shape": "Colliders"})
    return scene


def wall(name, x, z, width):
    return {"name": name, "transform": {"position": [x, 1.5, z]},
            "components": [{"type": "BoxCollider", "size": [width, 3, 0.2]}],
            "children": [{"name": "Mesh", "transform": {"scale": [width, 3, 0.2]},
                          "components": [{"type": "MeshRenderer", "mesh": "Box",
                                          "material": {"color": [0.8, 0.8, 0.85, 1],
                                                       "texture": "Textures/plaster", "tiling": [1, 1.5]}}]}]}


def bot_round():
    scene = load("RoundTest")
    # The far wall reaches both sides, so the kitchen door is the one way to the exit.
    level = child(child(scene["objects"][0], "GameplayDirector"), "Level")
    level["children"] += [wall("WallLeftEnd", -9.0, 8, 2.0), wall("WallRightEnd", 9.0, 8, 2.0)]
    # The doorway is narrower than the mesh's walkers: a link carries routes through it.
    door = child(child(scene["objects"][0], "GameplayDirector"), "Door_Kitchen")
    door["components"] += [{"type": "NavModifierVolume", "center": [0.5, 0, 0], "size": [1, 2, 1.6]},
                           {"type": "NavLink", "start": [0.5, -1, -1.2], "end": [0.5, -1, 1.2]}]
    scene = with_navigation(scene)
    scene["objects"][0]["children"].append(frontend())
    return scene


def bot_hunt():
    # The enemy's test level: three rooms, doors on the enemy's links, a wardrobe to hide in and
    # an enemy that patrols through them all; the exit is in the first room.
    scene = load("EnemyTest")
    scene["objects"][0]["children"].append(frontend())
    return scene


def text(scene):
    return json.dumps(scene, indent=1) + "\n"


if __name__ == "__main__":
    levels = {"BotRound": bot_round(), "BotHunt": bot_hunt()}
    stale = []
    for name, scene in levels.items():
        path = CONTENT / "Scenes" / f"{name}.json"
        if "--check" not in sys.argv:
            path.write_text(text(scene))
        elif not path.exists() or path.read_text() != text(scene):
            stale.append(name)
    if stale:
        print("behind the levels they are made from: " + ", ".join(stale) +
              "; run python3 tools/bot/levels.py", file=sys.stderr)
        sys.exit(1)
