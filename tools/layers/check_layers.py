#!/usr/bin/env python3
"""Checks that includes run one way.

- Between game folders, every include points down the order in FLOORS (a folder may include any
  folder on a lower floor, or its own).
- No include circle between files anywhere in game/ or engine/. A .cpp includes its own .h, so a
  header and its source file count as one node.
- engine/core, the engine's ground floor, includes no other engine area but the vocabulary it
  stands on (GROUND_STANDS_ON).

Prints each offending include line and exits 1 when something is wrong.
"""
import os
import re
import sys
from collections import defaultdict

# The game's floors, lowest first. Folders on the same floor may not include each other.
# The files at the top of game/ (RegisterTypes.h) only declare; every folder may include them.
FLOORS = [
    [""],
    ["core"],
    ["world"],
    ["agents"],
    ["player"],
    ["flow"],
    ["round"],
    ["console", "ui", "levelcheck"],
    ["bot"],
]

# The engine area that sits below every other and includes none of them (the declaration-only
# files at the top of engine/ aside).
ENGINE_GROUND = "core"

# What the ground floor is built from: vectors, routines and the trace writer include nothing of
# the engine's objects, so objects may use them.
GROUND_STANDS_ON = {"math", "routine", "time", "trace"}

# The composition root: the world's source builds every system, and every system reaches the
# world through its header, so the two are looked at apart in the circle search.
COMPOSITION_ROOTS = {"engine/world/World"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"((?:game|engine)/[^"]+)"', re.M)


def sources(root, top):
    for d, dirs, files in os.walk(os.path.join(root, top)):
        dirs.sort()
        for f in sorted(files):
            if f.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(d, f), root)


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        text = f.read()
    for m in INCLUDE.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        yield line, m.group(1)


def area(path):
    """game/round/X.cpp -> "round"; game/RegisterTypes.h -> ""."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else ""


def node(path):
    """A header and its source file are one node."""
    base = os.path.splitext(path)[0]
    return path if base in COMPOSITION_ROOTS else base


def check_game_floors(edges):
    floor = {name: i for i, names in enumerate(FLOORS) for name in names}
    errors = []
    seen = set()
    for src, line, dst in edges:
        if not (src.startswith("game/") and dst.startswith("game/")):
            continue
        a, b = area(src), area(dst)
        if a == b:
            continue
        for name in (a, b):
            if name not in floor and name not in seen:
                seen.add(name)
                errors.append(f"game/{name}: a folder with no floor; add it to FLOORS")
        if a not in floor or b not in floor:
            continue
        if floor[b] < floor[a]:
            continue
        errors.append(f"{src}:{line}: #include \"{dst}\": {a or 'game/'} may not include {b}")
    return errors


def check_engine_ground(edges):
    errors = []
    for src, line, dst in edges:
        if src.startswith("engine/") and dst.startswith("engine/"):
            if area(src) == ENGINE_GROUND and area(dst) not in (ENGINE_GROUND, "") and area(dst) not in GROUND_STANDS_ON:
                errors.append(
                    f"{src}:{line}: #include \"{dst}\": engine/{ENGINE_GROUND} includes no other engine area")
    return errors


def check_file_circles(edges):
    graph = defaultdict(dict)  # node -> {node: (src, line, dst)}
    for src, line, dst in edges:
        a, b = node(src), node(dst)
        if a != b:
            graph[a].setdefault(b, (src, line, dst))
    # Tarjan's strongly connected components, iteratively.
    index, low, on_stack, stack, circles = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            v, children = work[-1]
            for w in children:
                if w not in index:
                    index[w] = low[w] = counter
                    counter += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(graph.get(w, {})))))
                    break
                if w in on_stack:
                    low[v] = min(low[v], index[w])
            else:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[v])
                if low[v] == index[v]:
                    component = []
                    while True:
                        w = stack.pop()
                        on_stack.discard(w)
                        component.append(w)
                        if w == v:
                            break
                    if len(component) > 1:
                        circles.append(sorted(component))
    errors = []
    for component in sorted(circles):
        members = set(component)
        names = (c if os.path.splitext(c)[1] else f"{c}.{{h,cpp}}" for c in component)
        errors.append("include circle between " + ", ".join(names) + ":")
        for a in component:
            for b, (src, line, dst) in sorted(graph[a].items()):
                if b in members:
                    errors.append(f"  {src}:{line}: #include \"{dst}\"")
    return errors


def main():
    args = sys.argv[1:]
    root = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..")
    root = os.path.abspath(root)
    known_files = set()
    edges = []
    for top in ("game", "engine"):
        for path in sources(root, top):
            known_files.add(path)
            for line, dst in includes(root, path):
                edges.append((path, line, dst))
    edges = [e for e in edges if e[2] in known_files]
    errors = check_game_floors(edges) + check_engine_ground(edges) + check_file_circles(edges)
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
