#!/usr/bin/env python3
"""Writes the real game's content: the five street levels, the windows and row templates of the
screens, the weapon rig, and the first scene.

    python3 tools/content/make_game.py      (from the repository root), then make graphs

Levels are opened by the home screen as "Levels/<prefab>" from Prefabs/Windows/; each is a street
2 units wide walked along +z: the headquarters (bar with its cash pile, upgrades, arsenal, sale)
around the origin, two to four enemy areas, the exit portal at the far end. Windows are laid out
for a 540 x 960 portrait screen with the shipped atlases and fonts.
"""
import copy
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_levels import box, mesh, enemy, GROUND, OBSTACLE  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
ROOT = os.path.join(ASSETS, "Resources")
RT_LAYER = 8


def write(rel, obj, root=ROOT, suffix=".json"):
    path = os.path.join(root, rel + suffix)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


# ---- levels -------------------------------------------------------------------------------------

STREET, WALK, WALL = [0.36, 0.37, 0.4, 1], [0.55, 0.53, 0.5, 1], [0.45, 0.42, 0.4, 1]
HQ_GROUND = [0.5, 0.46, 0.4, 1]

# Per level: street end (z), enemy areas (each a list of (kind, x, z, moving, axis)), side blocks.
LEVELS = {
    # Three thugs, as the balancing notes ask: the two starting members clear it unharmed.
    1: {"end": 4.2, "areas": [
        [(101, -0.12, 1.4, False, 0)],
        [(101, -0.2, 2.65, False, 0), (101, 0.25, 2.8, True, 1)]]},
    2: {"end": 5.0, "areas": [
        [(101, -0.15, 1.3, False, 0), (102, 0.12, 1.45, False, 0), (101, 0.35, 1.35, True, 0)],
        [(102, -0.2, 2.7, False, 0), (102, 0.15, 2.85, False, 0), (101, 0.0, 3.0, True, 1)]]},
    3: {"end": 5.8, "areas": [
        [(101, -0.15, 1.3, False, 0), (101, 0.15, 1.35, False, 0), (102, 0.0, 1.5, False, 0)],
        [(102, -0.25, 2.6, False, 0), (103, 0.1, 2.75, False, 0)],
        [(102, -0.1, 3.9, True, 0), (103, 0.2, 4.05, False, 0), (101, -0.3, 4.0, False, 0)]]},
    4: {"end": 6.5, "areas": [
        [(102, -0.15, 1.3, False, 0), (102, 0.15, 1.4, False, 0)],
        [(103, -0.2, 2.6, False, 0), (103, 0.15, 2.7, False, 0), (101, 0.4, 2.6, True, 1)],
        [(103, 0.0, 3.9, False, 0), (102, -0.3, 4.0, True, 0), (102, 0.3, 4.05, False, 0)],
        [(104, 0.0, 5.2, False, 0), (101, -0.2, 5.1, False, 0)]]},
    5: {"end": 7.5, "areas": [
        [(102, -0.2, 1.3, False, 0), (103, 0.1, 1.45, False, 0), (101, 0.35, 1.3, True, 1)],
        [(103, -0.2, 2.7, False, 0), (103, 0.2, 2.8, False, 0), (102, 0.0, 2.95, True, 0)],
        [(104, 0.0, 4.2, False, 0), (102, -0.3, 4.1, False, 0), (102, 0.3, 4.15, False, 0)],
        [(104, -0.15, 5.6, False, 0), (104, 0.2, 5.7, False, 0), (103, 0.0, 5.9, True, 0)]]},
}
KIND_NAMES = {101: "Thug", 102: "Brawler", 103: "Enforcer", 104: "Boss"}


def headquarters():
    """Four buildings facing the street around the origin, the bar's cash pile beside the bar."""
    def place(prefab, name, x, z, yaw):
        return {"prefab": "Prefabs/Game/Areas/" + prefab, "name": name,
                "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0]}}
    pad = mesh("Yard", "Plane", [0, 0.0004, -0.22], [0.1, 1, 0.07], HQ_GROUND)
    return {"name": "Headquarters", "children": [
        pad,
        place("BarBuilding", "BarBuilding", -0.47, 0.05, 90),
        place("UpgradeBuilding", "UpgradeBuilding", -0.47, -0.5, 90),
        place("ArsenalBuilding", "ArsenalBuilding", 0.47, 0.05, -90),
        place("SaleBuilding", "SaleBuilding", 0.47, -0.5, -90),
    ]}


def street_level(n, spec):
    end = spec["end"]
    length = end + 1.0          # from z = -1
    mid = (end - 1.0) / 2
    ground = {"name": "Ground", "layer": GROUND, "transform": {"position": [0, -0.05, mid]},
              "components": [{"type": "BoxCollider", "size": [2, 0.1, length]}], "children": [
                  mesh("Street", "Plane", [0, 0.0501, 0], [0.13, 1, length / 10], STREET),
                  mesh("WalkL", "Plane", [-0.83, 0.0502, 0], [0.034, 1, length / 10], WALK),
                  mesh("WalkR", "Plane", [0.83, 0.0502, 0], [0.034, 1, length / 10], WALK)]}
    stripes = [mesh("Stripe%d" % i, "Cube", [0, 0.0008, 0.6 + 0.45 * i], [0.012, 0.0015, 0.2], [0.9, 0.85, 0.5, 1])
               for i in range(int((end - 1.0) / 0.45))]
    walls = [box("WallLeft", [-1.025, 0.05, mid], [0.05, 0.1, length + 0.1], WALL, layer=OBSTACLE),
             box("WallRight", [1.025, 0.05, mid], [0.05, 0.1, length + 0.1], WALL, layer=OBSTACLE),
             box("WallBack", [0, 0.05, -1.025], [2.1, 0.1, 0.05], WALL, layer=OBSTACLE),
             box("WallFront", [0, 0.05, end + 0.025], [2.1, 0.1, 0.05], WALL, layer=OBSTACLE)]
    # Side blocks along the street: houses that narrow it a little between the fights.
    colours = [[0.7, 0.45, 0.3, 1], [0.4, 0.5, 0.62, 1], [0.55, 0.6, 0.4, 1], [0.62, 0.4, 0.5, 1]]
    blocks = []
    z = 0.75
    i = 0
    while z < end - 0.9:
        side = -1 if i % 2 == 0 else 1
        blocks.append(box("House%d" % i, [side * 0.8, 0.1, z + 0.3], [0.32, 0.2, 0.5], colours[i % 4], layer=OBSTACLE))
        z += 0.85
        i += 1
    areas = []
    for a, enemies in enumerate(spec["areas"]):
        counts = {}
        children = []
        for kind, x, ez, moving, axis in enemies:
            counts[kind] = counts.get(kind, 0) + 1
            name = KIND_NAMES[kind] + ("" if counts[kind] == 1 else str(counts[kind]))
            children.append(enemy(name, kind, [x, 0, ez], move=moving, axis=axis, yaw=180))
        area = "Area%d" % (a + 1)
        areas.append({"name": area, "components": [{"type": "AreaController", "_TransEnemys": [
            {"ref": "Areas/%s/%s" % (area, c["name"])} for c in children]}], "children": children})
    portal = {"prefab": "Prefabs/Game/Areas/Portal", "name": "Portal", "transform": {"position": [0, 0, end - 0.35]}}
    return {"name": "Level_%d" % n, "components": [
        {"type": "LevelController",
         "_AllArea": [{"ref": "Areas/Area%d" % (i + 1), "component": "AreaController"} for i in range(len(areas))],
         "_TransPortal": {"ref": "Portal"},
         "_HomeEMP": {"ref": "Headquarters/BarBuilding/CashPile", "component": "ExtraMoneyPopper"}}],
        "children": [ground] + stripes + walls + blocks + [headquarters(), portal,
                                                          {"name": "Areas", "children": areas}]}


def nav_bake():
    path = os.path.join(ROOT, "Config", "NavBake.json")
    with open(path) as f:
        bake = json.load(f)
    kept = [e for e in bake["levels"] if not e["prefab"].startswith("Prefabs/Windows/Levels/")]
    for n, spec in LEVELS.items():
        kept.append({"prefab": "Prefabs/Windows/Levels/Level_%d" % n, "graph": "Level_%d_graph" % n,
                     "nodeSize": 0.025, "obstacles": ["Obstacle"]})
    with open(path, "w") as f:
        f.write('{\n  "levels": [\n')
        f.write(",\n".join("    " + json.dumps(e) for e in kept))
        f.write("\n  ]\n}\n")


def main():
    for n, spec in LEVELS.items():
        write("Prefabs/Windows/Levels/Level_%d" % n, street_level(n, spec))
    nav_bake()
    import make_windows
    make_windows.main()


if __name__ == "__main__":
    main()
