#!/usr/bin/env python3
"""Writes the building prefabs (event areas) and the fight level from primitives.

    python3 tools/content/make_levels.py      (from the repository root)

A building is an obstacle block with a roof and a coloured awning, and in front of it a flat
trigger area on the building layer carrying the EnterEventArea of its action. The fight level
is a short street: the headquarters around the origin, three enemy areas along +z and the
exit portal at the far end. Re-bake its graph afterwards (make graphs).
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Resources")
GROUND, OBSTACLE, BUILDING, MONEY = 8, 9, 13, 14
HIRE, PROPERTY, WEAPON, SALE, PORTAL = 0, 1, 2, 3, 4


def box(name, position, scale, color, layer=None, collider=True, rim=None):
    comps = [{"type": "MeshFilter", "primitive": "Cube"}, {"type": "MeshRenderer"},
             {"type": "FlatColor", "_Color": color, **({"_RimColor": rim} if rim else {})}]
    if collider:
        comps.insert(0, {"type": "BoxCollider"})
    o = {"name": name, "transform": {"position": position, "scale": scale}, "components": comps}
    if layer is not None:
        o["layer"] = layer
    return o


def mesh(name, primitive, position, scale, color, rotation=None, rim=None):
    t = {"position": position, "scale": scale}
    if rotation:
        t["rotation"] = rotation
    return {"name": name, "transform": t, "components": [
        {"type": "MeshFilter", "primitive": primitive}, {"type": "MeshRenderer"},
        {"type": "FlatColor", "_Color": color, **({"_RimColor": rim} if rim else {})}]}


# Signs, by their texture under Textures/Signs/. Their faces are drawn by
# tools/draw_icons.py; the board behind is a dark frame a little larger than the face.
SIGNS = ("Bar", "Upgrades", "Arsenal", "Sale", "Exit")
SIGN_W, SIGN_H = 0.2, 0.0625    # the face's texture is 256 x 80
# The game camera looks down at 50 degrees: a sign turned up by as much faces it squarely.
SIGN_TILT = 50


def sign_material(name):
    return {"shader": "Unlit", "colors": {"_AlbedoColor": [1, 1, 1, 1]},
            "textures": {"_MainTex": {"asset": "Textures/Signs/" + name}}}


def sign(name, position, scale=1.0, yaw=0):
    """A readable name board facing the game camera: its parent's yaw is undone by `yaw`."""
    w, h = SIGN_W * scale, SIGN_H * scale
    face = {"name": "Face", "transform": {"position": [0, 0, -0.0012], "scale": [w, h, 1]}, "components": [
        {"type": "MeshFilter", "primitive": "Quad"},
        {"type": "MeshRenderer", "materials": [{"asset": "Materials/Game/Signs/" + name}]}]}
    board = mesh("Board", "Cube", [0, 0, 0.002], [w + 0.008, h + 0.008, 0.004], [0.12, 0.11, 0.16, 1])
    # It fades while it hangs between the camera and the leader.
    return {"name": "Sign", "transform": {"position": list(position), "rotation": [SIGN_TILT, yaw, 0]},
            "components": [{"type": "SeeThrough"}], "children": [face, board]}


def area(action, size=(0.16, 0.1, 0.16), extra=None):
    """The trigger in front of a building (local +z), on the building layer."""
    comp = {"type": "EnterEventArea", "_OpenWindow": action}
    if extra:
        comp.update(extra)
    return {"name": "Area", "layer": BUILDING, "transform": {"position": [0, 0.05, 0.21]}, "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": list(size)}, comp], "children": [
        mesh("Mat", "Cube", [0, -0.049, 0], [size[0], 0.002, size[2]], [0.85, 0.8, 0.6, 1])]}


def building(name, action, awning, extra_children=(), area_extra=None):
    """A block of 0.3 x 0.14 x 0.24 facing +z, its area in front."""
    wall, roof = [0.62, 0.55, 0.48, 1], [0.3, 0.26, 0.24, 1]
    # Its walls and roof fade while the leader walks behind it, so they never hide him.
    fade = {"type": "SeeThrough", "_Parts": [{"ref": part, "component": "MeshRenderer"}
                                             for part in ("Block", "Roof", "Awning", "Door")]}
    return {"name": name, "components": [fade], "children": [
        box("Block", [0, 0.07, 0], [0.3, 0.14, 0.24], wall, layer=OBSTACLE),
        mesh("Roof", "Cube", [0, 0.145, 0], [0.32, 0.012, 0.26], roof),
        mesh("Awning", "Cube", [0, 0.1, 0.135], [0.28, 0.008, 0.04], awning, rotation=[15, 0, 0]),
        mesh("Door", "Cube", [0, 0.035, 0.121], [0.06, 0.07, 0.004], [0.2, 0.14, 0.1, 1]),
        area(action, extra=area_extra),
    ] + list(extra_children)}


def sale():
    receiver = {"name": "Receiver", "transform": {"position": [0, 0.16, 0]}, "components": [
        {"type": "HomeMoneyReceiver"}]}
    pop = {"name": "Pop", "transform": {"position": [0, 0.02, 0.2]}, "components": [
        {"type": "Collecting3DEffectController", "_ExpansionMode": 1, "_EmissionRate": 0.05,
         "_ItemReceiver": {"ref": "Receiver"}, "_PopPosition": {"ref": "Pop"}, "_CollectItemType": 0,
         "_ItemPrefab": {"prefab": "Prefabs/Game/SaleCash"}}]}
    return building("SaleBuilding", SALE, [0.25, 0.7, 0.3, 1], [receiver, pop],
                    {"_Collecting3DEffectController": {"ref": "Pop"}, "_Receiver": {"ref": "Receiver"}})


def bar():
    pile = {"prefab": "Prefabs/Game/BarCashPile", "name": "CashPile", "transform": {"position": [0.22, 0, 0.1]}}
    return building("BarBuilding", HIRE, [0.85, 0.3, 0.25, 1], [pile])


def portal():
    glow = [0.45, 0.95, 1.0, 1]
    rim = [1, 1, 1, 0.8]
    posts = [mesh("Post%d" % i, "Cylinder", [x, 0.06, 0], [0.02, 0.06, 0.02], [0.25, 0.25, 0.3, 1]) for i, x in
             enumerate((-0.13, 0.13))]
    ring = [mesh("Ring%d" % i, "Cube", [0.11 * __import__("math").cos(a), 0.13 + 0.11 * __import__("math").sin(a), 0],
                 [0.05, 0.012, 0.012], glow, rotation=[0, 0, a * 57.2958 + 90], rim=rim)
            for i, a in enumerate([k * 3.14159 / 6 for k in range(12)])]
    sparkle = {"name": "Sparkle", "transform": {"position": [0, 0.13, 0]}, "components": [{
        "type": "ParticleSystem", "duration": 1, "loop": True, "playOnAwake": True, "burstCount": 0,
        "rateOverTime": 12, "startLifetime": 0.8, "startSpeed": 0.05, "startSize": 0.012,
        "startColor": [0.7, 1, 1, 1], "gravity": 0, "maxParticles": 30}]}
    trigger = {"name": "Area", "layer": BUILDING, "transform": {"position": [0, 0.05, 0]}, "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [0.2, 0.1, 0.12]},
        {"type": "EnterEventArea", "_OpenWindow": PORTAL}]}
    return {"name": "Portal", "children": posts + ring + [sparkle, trigger, sign("Exit", [0, 0.3, 0], 0.8)]}


def write(rel, obj):
    path = os.path.join(ROOT, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def enemy(name, kind, position, move=False, axis=0, yaw=180):
    o = {"prefab": "Prefabs/Game/Enemy_%d" % kind, "name": name,
         "transform": {"position": position, "rotation": [0, yaw, 0]}}
    if move:
        o["overrides"] = {"EnemyController": {"_CanMove": True, "_PatrolDir": axis}}
    return o


def fight_level():
    """2 units wide, from z = -1 to 4: headquarters at the origin, areas at 0.35, 1.6, 2.7."""
    street, walk, wall = [0.36, 0.37, 0.4, 1], [0.55, 0.53, 0.5, 1], [0.45, 0.42, 0.4, 1]
    ground = {"name": "Ground", "layer": GROUND, "transform": {"position": [0, -0.05, 1.5]},
              "components": [{"type": "BoxCollider", "size": [2, 0.1, 5]}], "children": [
                  mesh("Street", "Plane", [0, 0.0501, 0], [0.13, 1, 0.5], street),
                  mesh("WalkL", "Plane", [-0.83, 0.0502, 0], [0.034, 1, 0.5], walk),
                  mesh("WalkR", "Plane", [0.83, 0.0502, 0], [0.034, 1, 0.5], walk)]}
    stripes = [mesh("Stripe%d" % i, "Cube", [0, 0.0008, -0.7 + 0.45 * i], [0.012, 0.0015, 0.2], [0.9, 0.85, 0.5, 1])
               for i in range(11)]
    walls = [box("WallLeft", [-1.025, 0.05, 1.5], [0.05, 0.1, 5.1], wall, layer=OBSTACLE),
             box("WallRight", [1.025, 0.05, 1.5], [0.05, 0.1, 5.1], wall, layer=OBSTACLE),
             box("WallBack", [0, 0.05, -1.025], [2.1, 0.1, 0.05], wall, layer=OBSTACLE),
             box("WallFront", [0, 0.05, 4.025], [2.1, 0.1, 0.05], wall, layer=OBSTACLE)]
    blocks = [box("Block%d" % i, p, s, c, layer=OBSTACLE) for i, (p, s, c) in enumerate([
        ([0.8, 0.09, 1.2], [0.3, 0.18, 0.5], [0.7, 0.45, 0.3, 1]),
        ([-0.8, 0.1, 2.1], [0.3, 0.2, 0.6], [0.4, 0.5, 0.62, 1]),
        ([0.78, 0.08, 3.0], [0.34, 0.16, 0.4], [0.55, 0.6, 0.4, 1]),
        ([-0.3, 0.04, 1.15], [0.12, 0.08, 0.12], [0.5, 0.45, 0.35, 1])])]
    hq_sale = {"prefab": "Prefabs/Game/Areas/SaleBuilding", "name": "SaleBuilding",
               "transform": {"position": [-0.62, 0, -0.55], "rotation": [0, 60, 0]}}
    # Over the street side of the sale building's front, where the crew walks up to it.
    sale_sign = dict(sign("Sale", [-0.42, 0.2, -0.42], 0.8), name="SaleSign")
    exit_portal = {"prefab": "Prefabs/Game/Areas/Portal", "name": "Portal", "transform": {"position": [0, 0, 3.6]}}
    births = {"name": "BirthPoints", "children": [
        {"name": "P%d" % i, "transform": {"position": p}} for i, p in enumerate(
            [[0, 0, -0.12], [-0.1, 0, -0.08], [0.1, 0, -0.08], [-0.16, 0, 0.02], [0.16, 0, 0.02], [0, 0, -0.22]])]}
    areas = {"name": "Areas", "children": [
        {"name": "Area1", "components": [{"type": "AreaController", "_TransEnemys": [
            {"ref": "Areas/Area1/Thug"}, {"ref": "Areas/Area1/Enforcer"}, {"ref": "Areas/Area1/Boss"}]}],
         "children": [
            enemy("Thug", 101, [-0.15, 0, 0.22]),
            enemy("Enforcer", 103, [0.16, 0, 0.36]),
            enemy("Boss", 104, [0.0, 0, 0.42])]},
        {"name": "Area2", "components": [{"type": "AreaController", "_TransEnemys": [
            {"ref": "Areas/Area2/Brawler"}, {"ref": "Areas/Area2/ThugA"}, {"ref": "Areas/Area2/ThugB"}]}],
         "children": [
            enemy("Brawler", 102, [0.1, 0, 1.65]),
            enemy("ThugA", 101, [-0.35, 0, 1.55], move=True, axis=1, yaw=90),
            enemy("ThugB", 101, [0.4, 0, 1.8], move=True, axis=0)]},
        {"name": "Area3", "components": [{"type": "AreaController", "_TransEnemys": [
            {"ref": "Areas/Area3/Enforcer"}, {"ref": "Areas/Area3/Thug"}]}], "children": [
            enemy("Enforcer", 103, [-0.05, 0, 2.75]),
            enemy("Thug", 101, [0.3, 0, 2.65], move=True, axis=1, yaw=-90)]},
    ]}
    return {"name": "FightLevel", "components": [
        {"type": "LevelController", "_AllArea": [
            {"ref": "Areas/Area%d" % i, "component": "AreaController"} for i in (1, 2, 3)],
         "_TransPortal": {"ref": "Portal"}}],
        "children": [ground] + stripes + walls + blocks + [hq_sale, sale_sign, exit_portal, births, areas,
                                                          {"name": "DropMoneyParent"}]}


def main():
    write("Prefabs/Game/Areas/SaleBuilding", sale())
    write("Prefabs/Game/Areas/BarBuilding", bar())
    write("Prefabs/Game/Areas/UpgradeBuilding", building("UpgradeBuilding", PROPERTY, [0.3, 0.5, 0.9, 1]))
    write("Prefabs/Game/Areas/ArsenalBuilding", building("ArsenalBuilding", WEAPON, [0.35, 0.35, 0.38, 1]))
    write("Prefabs/Game/Areas/Portal", portal())
    for name in SIGNS:
        write("Materials/Game/Signs/" + name, sign_material(name))
    write("Prefabs/Game/FightLevel", fight_level())


if __name__ == "__main__":
    main()
