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
from make_levels import box, mesh, enemy, sign, GROUND, OBSTACLE  # noqa: E402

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
# A level with a "theme" is dressed from it (colours, street props, the town around it); the
# others keep the plain houses. Level 1 is laid out with the first play-through.
LEVELS = {
    # Four thugs: the two starting members clear it, one fight at a time.
    1: {"end": 4.2, "theme": "street", "areas": [
        [(101, -0.12, 1.4, False, 0), (101, 0.15, 1.5, False, 0)],
        [(101, -0.2, 2.65, False, 0), (101, 0.25, 2.8, True, 1)]]},
    # Market row: stalls along both kerbs, two fights.
    2: {"end": 5.0, "theme": "market", "areas": [
        [(101, -0.14, 1.45, False, 0), (101, 0.16, 1.55, False, 0)],
        [(102, -0.18, 3.0, False, 0), (102, 0.2, 3.1, True, 0)]]},
    # Rail yard: fences across the street leave one gap each, three fights.
    3: {"end": 5.8, "theme": "yard", "areas": [
        [(102, 0.0, 1.35, False, 0)],
        [(102, -0.25, 2.85, False, 0), (102, 0.3, 2.95, True, 1), (102, 0.03, 3.1, False, 0)],
        [(103, 0.0, 4.45, False, 0)]]},
    # Docks: stacked containers split the street into two lanes for a stretch, three fights.
    4: {"end": 6.5, "theme": "docks", "areas": [
        [(102, 0.0, 1.4, False, 0), (102, -0.3, 1.5, False, 0)],
        [(102, -0.3, 3.0, False, 0), (103, 0.25, 3.1, False, 0)],
        [(103, 0.0, 4.95, True, 0), (103, -0.35, 5.0, False, 0)]]},
    # The rivals' block: barricades and a plaza, four fights, their boss before the portal.
    5: {"end": 7.5, "theme": "block", "areas": [
        [(102, -0.15, 1.4, False, 0), (102, 0.18, 1.5, False, 0)],
        [(103, 0.25, 2.95, False, 0), (103, -0.2, 3.0, False, 0)],
        [(103, -0.25, 4.35, True, 1), (103, 0.25, 4.4, False, 0)],
        [(104, 0.0, 6.0, False, 0)]]},
}
KIND_NAMES = {101: "Thug", 102: "Brawler", 103: "Enforcer", 104: "Boss"}

# Colours of a themed level: street, pavement, walls, the ground around the town, and the
# houses' walls and roofs.
THEMES = {
    # The first level's plain street; a level given it keeps the side houses and gains the town.
    "street": {"street": STREET, "walk": WALK, "wall": WALL, "outside": [0.36, 0.46, 0.3, 1],
               "stripe": [0.9, 0.85, 0.5, 1],
               "houses": [[0.7, 0.45, 0.3, 1], [0.4, 0.5, 0.62, 1], [0.55, 0.6, 0.4, 1], [0.62, 0.4, 0.5, 1]],
               "roof": [0.3, 0.26, 0.24, 1]},
    "market": {"street": [0.52, 0.4, 0.35, 1], "walk": [0.62, 0.56, 0.48, 1], "wall": [0.55, 0.42, 0.34, 1],
               "outside": [0.42, 0.5, 0.32, 1], "stripe": [0.92, 0.88, 0.62, 1],
               "houses": [[0.82, 0.62, 0.42, 1], [0.76, 0.5, 0.42, 1], [0.9, 0.78, 0.55, 1], [0.66, 0.56, 0.5, 1]],
               "roof": [0.5, 0.28, 0.22, 1]},
    "yard": {"street": [0.5, 0.45, 0.36, 1], "walk": [0.5, 0.47, 0.42, 1], "wall": [0.42, 0.36, 0.3, 1],
             "outside": [0.4, 0.36, 0.3, 1], "stripe": [0.85, 0.7, 0.3, 1],
             "houses": [[0.55, 0.4, 0.32, 1], [0.5, 0.48, 0.45, 1], [0.6, 0.5, 0.38, 1], [0.45, 0.42, 0.4, 1]],
             "roof": [0.28, 0.26, 0.26, 1]},
    "docks": {"street": [0.4, 0.45, 0.5, 1], "walk": [0.52, 0.54, 0.56, 1], "wall": [0.36, 0.4, 0.45, 1],
              "outside": [0.2, 0.36, 0.5, 1], "stripe": [0.95, 0.95, 0.95, 1],
              "houses": [[0.75, 0.3, 0.22, 1], [0.2, 0.45, 0.6, 1], [0.85, 0.65, 0.2, 1], [0.3, 0.55, 0.35, 1]],
              "roof": [0.3, 0.32, 0.35, 1]},
    "block": {"street": [0.27, 0.24, 0.3, 1], "walk": [0.46, 0.42, 0.48, 1], "wall": [0.38, 0.3, 0.4, 1],
              "outside": [0.26, 0.24, 0.3, 1], "stripe": [0.85, 0.3, 0.35, 1],
              "houses": [[0.48, 0.36, 0.5, 1], [0.4, 0.38, 0.46, 1], [0.56, 0.42, 0.46, 1], [0.36, 0.32, 0.4, 1]],
              "roof": [0.22, 0.18, 0.24, 1]},
}


def headquarters():
    """Four buildings facing the street around the origin, the bar's cash pile beside the bar."""
    def place(prefab, name, x, z, yaw):
        return {"prefab": "Prefabs/Game/Areas/" + prefab, "name": name,
                "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0]}}
    pad = mesh("Yard", "Plane", [0, 0.0004, -0.22], [0.1, 1, 0.07], HQ_GROUND)

    def label(texture, x, z):
        # Over the street edge of the building's front, above the heads of the crew, so that
        # it stays on a portrait screen while the leader stands anywhere in headquarters (the
        # back row, nearer the camera, a little further in). High enough that its board never
        # hangs between the camera and a boss standing on the pad in front of the building.
        o = sign(texture, [x, 0.28, z], 0.9)
        o["name"] = texture + "Sign"
        return o
    signs = {"name": "Signs", "children": [
        label("Bar", -0.21, 0.05), label("Upgrades", -0.13, -0.5),
        label("Arsenal", 0.21, 0.05), label("Sale", 0.13, -0.5)]}
    return {"name": "Headquarters", "children": [
        pad, signs,
        place("BarBuilding", "BarBuilding", -0.47, 0.05, 90),
        place("UpgradeBuilding", "UpgradeBuilding", -0.47, -0.5, 90),
        place("ArsenalBuilding", "ArsenalBuilding", 0.47, 0.05, -90),
        place("SaleBuilding", "SaleBuilding", 0.47, -0.5, -90),
    ]}


def house(name, position, size, wall, roof):
    """A blocking house: walls, a roof slab and two dark windows facing the street."""
    x, z = position
    w, h, d = size
    side = -1 if x < 0 else 1
    o = box(name, [x, h / 2, z], [w, h, d], wall, layer=OBSTACLE)
    o.setdefault("components", []).append({"type": "SeeThrough"})  # never hides the leader
    o["children"] = [
        mesh("Roof", "Cube", [0, 0.5 + 0.03 / h, 0], [1.06, 0.06 / h, 1.06], roof),
        mesh("WindowA", "Cube", [-side * 0.502, 0.15, -0.22], [0.004, 0.25, 0.2], [0.16, 0.2, 0.26, 1]),
        mesh("WindowB", "Cube", [-side * 0.502, 0.15, 0.22], [0.004, 0.25, 0.2], [0.16, 0.2, 0.26, 1])]
    return o


def side_houses(end, colours):
    """Side blocks along the street: houses that narrow it a little between the fights."""
    blocks = []
    z = 0.75
    i = 0
    while z < end - 0.9:
        side = -1 if i % 2 == 0 else 1
        block = box("House%d" % i, [side * 0.8, 0.1, z + 0.3], [0.32, 0.2, 0.5], colours[i % 4], layer=OBSTACLE)
        block["components"].append({"type": "SeeThrough"})  # never hides the leader
        blocks.append(block)
        z += 0.85
        i += 1
    return blocks


def stall(name, x, z, awning):
    """A market stall: a low blocking counter and a striped canopy over it."""
    o = box(name, [x, 0.035, z], [0.22, 0.07, 0.14], [0.55, 0.4, 0.26, 1], layer=OBSTACLE)
    o["children"] = [
        mesh("Canopy", "Cube", [0, 1.9, 0], [1.1, 0.12, 1.15], awning),
        mesh("Crates", "Cube", [0.2, 0.62, 0], [0.5, 0.3, 0.6], [0.45, 0.6, 0.25, 1])]
    return o


def fence(name, x0, x1, z, colour):
    """A blocking plank fence across part of the street, from x0 to x1."""
    return box(name, [(x0 + x1) / 2, 0.05, z], [x1 - x0, 0.1, 0.03], colour, layer=OBSTACLE)


def container(name, x, z, colour, length=0.5, stacked=False):
    o = box(name, [x, 0.055, z], [0.16, 0.11, length], colour, layer=OBSTACLE)
    if stacked:
        o["children"] = [mesh("Top", "Cube", [0, 1.0, 0.1], [0.98, 1.0, 0.8], [c * 0.8 for c in colour[:3]] + [1])]
    return o


def props(theme, end):
    """The obstacles on the street of a themed level, chosen to leave a free way past every fight."""
    t = THEMES[theme]
    out = []
    if theme == "street":
        return side_houses(end, t["houses"])
    if theme == "market":
        awnings = [[0.85, 0.3, 0.25, 1], [0.25, 0.55, 0.8, 1], [0.95, 0.75, 0.2, 1], [0.3, 0.65, 0.35, 1]]
        for i, z in enumerate([0.8, 1.05, 2.1, 2.35, 3.6, 3.85]):
            side = -1 if (i // 2) % 2 == 0 else 1
            out.append(stall("Stall%d" % i, side * 0.58, z, awnings[i % 4]))
        # Tarps of goods laid on the cobbles.
        out += [mesh("Tarp%d" % i, "Cube", [x, 0.0012, z], [0.16, 0.001, 0.12], c) for i, (x, z, c) in enumerate([
            (-0.3, 0.55, [0.8, 0.7, 0.3, 1]), (0.35, 1.9, [0.3, 0.5, 0.75, 1]), (-0.35, 2.6, [0.75, 0.3, 0.3, 1]),
            (0.3, 3.5, [0.35, 0.6, 0.35, 1]), (-0.3, 4.3, [0.8, 0.55, 0.25, 1])])]
        out.append(house("House0", (0.8, 2.2), (0.3, 0.22, 0.45), t["houses"][0], t["roof"]))
        out.append(house("House1", (-0.8, 3.6), (0.3, 0.2, 0.4), t["houses"][1], t["roof"]))
    elif theme == "yard":
        plank = [0.5, 0.36, 0.24, 1]
        # Each fence leaves a gap of about 0.75 on alternate sides.
        out += [fence("FenceA", -1.0, 0.25, 2.1, plank), fence("FenceB", -0.25, 1.0, 3.65, plank)]
        out.append(box("Rail", [-0.75, 0.012, 1.0], [0.4, 0.024, 0.5], [0.3, 0.28, 0.26, 1], layer=OBSTACLE))
        # Tracks cross the street twice; they are walked over.
        for k, tz in enumerate((0.75, 3.2)):
            out += [mesh("Sleeper%d_%d" % (k, j), "Cube", [-0.95 + 0.1 * j, 0.0015, tz], [0.03, 0.002, 0.16],
                         [0.36, 0.26, 0.18, 1]) for j in range(20)]
            out += [mesh("Track%d_%d" % (k, j), "Cube", [0, 0.004, tz + dz], [1.96, 0.006, 0.01], [0.6, 0.6, 0.62, 1])
                    for j, dz in enumerate((-0.05, 0.05))]
        out.append(house("Shed0", (0.8, 1.2), (0.3, 0.2, 0.5), t["houses"][0], t["roof"]))
        out.append(house("Shed1", (-0.8, 3.0), (0.3, 0.22, 0.5), t["houses"][1], t["roof"]))
        out.append(house("Shed2", (0.8, 4.6), (0.3, 0.2, 0.45), t["houses"][2], t["roof"]))
        out += [box("Barrel%d" % i, p, [0.06, 0.08, 0.06], [0.35, 0.45, 0.3, 1], layer=OBSTACLE)
                for i, p in enumerate([[0.5, 0.04, 2.3], [0.58, 0.04, 2.34], [-0.55, 0.04, 3.85]])]
    elif theme == "docks":
        cols = t["houses"]
        # The middle row splits the street into two lanes between z = 2.0 and 2.6.
        out.append(container("MidA", 0.0, 2.3, cols[0], 0.6, stacked=True))
        out += [container("Left%d" % i, -0.8, z, cols[(i + 1) % 4], 0.45, stacked=i % 2 == 0)
                for i, z in enumerate([1.0, 2.4, 3.9, 5.4])]
        out += [container("Right%d" % i, 0.8, z, cols[(i + 2) % 4], 0.45, stacked=i % 2 == 1)
                for i, z in enumerate([1.7, 3.7, 4.6])]
        out.append(container("MidB", 0.0, 4.1, cols[3], 0.4))
        for k, hz in enumerate((1.85, 4.5)):
            out += [mesh("Hazard%d_%d" % (k, j), "Cube", [-0.6 + 0.1 * j, 0.0012, hz], [0.05, 0.001, 0.05],
                         [0.95, 0.8, 0.1, 1] if j % 2 == 0 else [0.12, 0.12, 0.12, 1], rotation=[0, 45, 0])
                    for j in range(13)]
        out += [mesh("Puddle%d" % i, "Cylinder", [x, 0.0012, z], [0.18, 0.0008, 0.12], [0.3, 0.4, 0.5, 1])
                for i, (x, z) in enumerate([(0.35, 0.9), (-0.3, 3.4), (0.3, 5.1)])]
        out += [box("Bollard%d" % i, [x, 0.03, 5.9], [0.04, 0.06, 0.04], [0.9, 0.75, 0.15, 1], layer=OBSTACLE)
                for i, x in enumerate((-0.5, 0.5))]
    elif theme == "block":
        red = [0.62, 0.2, 0.22, 1]
        out.append(house("House0", (-0.8, 1.0), (0.32, 0.24, 0.5), t["houses"][0], t["roof"]))
        out.append(house("House1", (0.8, 2.1), (0.32, 0.26, 0.55), t["houses"][1], t["roof"]))
        out.append(house("House2", (-0.8, 3.3), (0.32, 0.22, 0.5), t["houses"][2], t["roof"]))
        out.append(house("House3", (0.8, 4.6), (0.32, 0.25, 0.5), t["houses"][3], t["roof"]))
        # Barricades before the last two fights, passable at the middle or the side.
        out += [box("BarricadeA%d" % i, [x, 0.04, 3.7], [0.45, 0.08, 0.05], red, layer=OBSTACLE)
                for i, x in enumerate((-0.65, 0.65))]
        out += [box("BarricadeB", [0.35, 0.04, 5.2], [0.9, 0.08, 0.05], red, layer=OBSTACLE)]
        # The plaza of the rivals' boss: pillars around a dark red carpet.
        out += [mesh("Tag%d" % i, "Cube", [x, 0.0012, z], [0.14, 0.001, 0.08], c, rotation=[0, r, 0])
                for i, (x, z, r, c) in enumerate([(-0.3, 0.7, 20, [0.85, 0.3, 0.6, 1]), (0.35, 2.5, -15, [0.3, 0.8, 0.75, 1]),
                                                   (-0.25, 3.95, 10, [0.95, 0.6, 0.2, 1]), (0.3, 5.0, -25, [0.6, 0.35, 0.9, 1])])]
        out.append(mesh("Carpet", "Cube", [0, 0.0012, 6.1], [0.7, 0.001, 0.8], [0.45, 0.12, 0.16, 1]))
        out += [box("Pillar%d" % i, [x, 0.09, z], [0.06, 0.18, 0.06], [0.7, 0.66, 0.6, 1], layer=OBSTACLE)
                for i, (x, z) in enumerate([(-0.5, 5.6), (0.5, 5.6), (-0.5, 6.6), (0.5, 6.6)])]
    return out


def town(theme, end):
    """Ground and houses around the walls, without colliders, so that the view never shows the
    void: the camera sees about 0.6 behind and 1.5 ahead of the leader and, in a landscape
    window, about 2 to each side."""
    t = THEMES[theme]
    mid = (end - 1.0) / 2
    length = end + 1.0
    out = [mesh("Outside", "Plane", [0, -0.002, mid], [0.8, 1, (length + 6) / 10], t["outside"])]
    i = 0
    for side in (-1, 1):
        z = -1.4 + (0.35 if side > 0 else 0)
        while z < end + 2.2:
            w = 0.45 + 0.15 * ((i * 7) % 3)
            d = 0.5 + 0.1 * ((i * 5) % 4)
            h = 0.25 + 0.1 * ((i * 3) % 4)
            x = side * (1.1 + w / 2 + 0.05 * (i % 2))
            o = mesh("Town%d" % i, "Cube", [x, h / 2, z + d / 2], [w, h, d], t["houses"][i % 4])
            o["children"] = [mesh("Roof", "Cube", [0, 0.5 + 0.02 / h, 0], [1.04, 0.04 / h, 1.04], t["roof"])]
            out.append(o)
            z += d + 0.08
            i += 1
    # Past the far wall: a row of houses across the street's end.
    x = -2.6
    while x < 2.6:
        w = 0.5 + 0.1 * (i % 3)
        h = 0.3 + 0.1 * (i % 4)
        o = mesh("Town%d" % i, "Cube", [x + w / 2, h / 2, end + 0.45], [w, h, 0.6], t["houses"][i % 4])
        o["children"] = [mesh("Roof", "Cube", [0, 0.5 + 0.02 / h, 0], [1.04, 0.04 / h, 1.04], t["roof"])]
        out.append(o)
        x += w + 0.06
        i += 1
    return {"name": "Town", "children": out}


def street_level(n, row):
    end = row["end"]
    theme = row.get("theme")
    t = THEMES.get(theme, {})
    street, walk, wall = t.get("street", STREET), t.get("walk", WALK), t.get("wall", WALL)
    length = end + 1.0          # from z = -1
    mid = (end - 1.0) / 2
    ground = {"name": "Ground", "layer": GROUND, "transform": {"position": [0, -0.05, mid]},
              "components": [{"type": "BoxCollider", "size": [2, 0.1, length]}], "children": [
                  mesh("Street", "Plane", [0, 0.0501, 0], [0.13, 1, length / 10], street),
                  mesh("WalkL", "Plane", [-0.83, 0.0502, 0], [0.034, 1, length / 10], walk),
                  mesh("WalkR", "Plane", [0.83, 0.0502, 0], [0.034, 1, length / 10], walk)]}
    stripes = [mesh("Stripe%d" % i, "Cube", [0, 0.0008, 0.6 + 0.45 * i], [0.012, 0.0015, 0.2],
                    t.get("stripe", [0.9, 0.85, 0.5, 1]))
               for i in range(int((end - 1.0) / 0.45))]
    walls = [box("WallLeft", [-1.025, 0.05, mid], [0.05, 0.1, length + 0.1], wall, layer=OBSTACLE),
             box("WallRight", [1.025, 0.05, mid], [0.05, 0.1, length + 0.1], wall, layer=OBSTACLE),
             box("WallBack", [0, 0.05, -1.025], [2.1, 0.1, 0.05], wall, layer=OBSTACLE),
             box("WallFront", [0, 0.05, end + 0.025], [2.1, 0.1, 0.05], wall, layer=OBSTACLE)]
    if theme:
        blocks = props(theme, end) + [town(theme, end)]
    else:
        blocks = side_houses(end, THEMES["street"]["houses"])
    areas = []
    for a, enemies in enumerate(row["areas"]):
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
                                                          {"name": "Areas", "children": areas},
                                                          # Loot dropped on this street goes with it.
                                                          {"name": "DropMoneyParent"}]}


AGENT_RADIUS = 0.065


def nav_bake():
    path = os.path.join(ROOT, "Config", "NavBake.json")
    with open(path) as f:
        bake = json.load(f)
    kept = [e for e in bake["levels"] if not e["prefab"].startswith("Prefabs/Windows/Levels/")]
    for n, row in LEVELS.items():
        # Nodes keep the leader's whole width off the obstacles: his walls probe (capsule 0.025
        # plus the 0.032 skin of his drawn body) and a little more, so that paths between the
        # nodes round the corners of houses, fences and containers never graze them. (The bake's
        # capsule is at least two radii tall, so it stands a little above his head.)
        kept.append({"prefab": "Prefabs/Windows/Levels/Level_%d" % n, "graph": "Level_%d_graph" % n,
                     "nodeSize": 0.025, "obstacles": ["Obstacle"], "agentRadius": AGENT_RADIUS,
                     "agentHeight": 2 * AGENT_RADIUS})
    with open(path, "w") as f:
        f.write('{\n  "levels": [\n')
        f.write(",\n".join("    " + json.dumps(e) for e in kept))
        f.write("\n  ]\n}\n")


def levels():
    for n, row in LEVELS.items():
        write("Prefabs/Windows/Levels/Level_%d" % n, street_level(n, row))
    nav_bake()


def main():
    levels()
    import make_windows
    make_windows.main()


if __name__ == "__main__":
    # --levels writes the streets alone (after a balancing change), leaving the windows as they are.
    levels() if "--levels" in sys.argv[1:] else main()
