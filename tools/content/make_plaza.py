#!/usr/bin/env python3
"""Writes the plaza: a wide open square where big crowds have room to stand.

    python3 tools/content/make_plaza.py      (from the repository root), then make graphs

The plaza's own follow radii and path limits (Config/PlazaAIProperties) are set for the crowd
it holds: a settled crowd of ten thousand bodies of radius 0.02 covers a disc of about 2.4
units, so the outer radius is 4. The shipped levels keep Config/AIProperties as they are.
"""
import copy
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
RES = os.path.join(ROOT, "Resources")
GROUND, OBSTACLE = 8, 9
HALF = 6.0          # the square is 12 x 12 units
STONE = [0.55, 0.53, 0.5, 1]
WALL = [0.45, 0.42, 0.4, 1]


def box(name, position, scale, color, layer):
    return {"name": name, "layer": layer, "transform": {"position": position, "scale": scale}, "components": [
        {"type": "BoxCollider"}, {"type": "MeshFilter", "primitive": "Cube"}, {"type": "MeshRenderer"},
        {"type": "FlatColor", "_Color": color}]}


def level():
    ground = {"name": "Ground", "layer": GROUND, "transform": {"position": [0, -0.05, 0]},
              "components": [{"type": "BoxCollider", "size": [2 * HALF, 0.1, 2 * HALF]}],
              "children": [{"name": "Surface", "transform": {"position": [0, 0.05, 0], "scale": [1.2, 1, 1.2]},
                            "components": [{"type": "MeshFilter", "primitive": "Plane"}, {"type": "MeshRenderer"},
                                           {"type": "FlatColor", "_Color": STONE}]}]}
    t = 0.05
    walls = [box("WallLeft", [-HALF - t / 2, 0.05, 0], [t, 0.1, 2 * HALF + 2 * t], WALL, OBSTACLE),
             box("WallRight", [HALF + t / 2, 0.05, 0], [t, 0.1, 2 * HALF + 2 * t], WALL, OBSTACLE),
             box("WallBack", [0, 0.05, -HALF - t / 2], [2 * HALF + 2 * t, 0.1, t], WALL, OBSTACLE),
             box("WallFront", [0, 0.05, HALF + t / 2], [2 * HALF + 2 * t, 0.1, t], WALL, OBSTACLE)]
    # A fountain off the centre, so a walk across the square has something to go round.
    fountain = box("Fountain", [1.5, 0.06, 2.0], [0.6, 0.12, 0.6], [0.5, 0.6, 0.7, 1], OBSTACLE)
    points = [{"name": "P%d" % i, "transform": {"position": [x, 0, z]}}
              for i, (x, z) in enumerate([(-0.15, -0.15), (0.15, -0.15), (0.15, 0.15), (-0.15, 0.15)])]
    return {"name": "PlazaLevel", "children": [ground, *walls, fountain, {"name": "BirthPoints", "children": points}]}


def write(rel, obj):
    path = os.path.join(ROOT, rel)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def main():
    write("Resources/Prefabs/Game/PlazaLevel.json", level())

    with open(os.path.join(RES, "Config", "AIProperties.json")) as f:
        props = json.load(f)
    props.update({"name": "PlazaAIProperties", "CursorFollowOuterRadius": 4.0,
                  "CursorFollowPathFindingLimit": 1.0})
    write("Resources/Config/PlazaAIProperties.json", props)

    with open(os.path.join(RES, "Prefabs", "Game", "SandboxPlayer.json")) as f:
        player = json.load(f)
    for c in player["components"]:
        if c["type"] == "BoidManager":
            c["_AIProperties"] = {"asset": "Config/PlazaAIProperties"}
    write("Resources/Prefabs/Game/PlazaPlayer.json", player)

    with open(os.path.join(ROOT, "Scenes", "Sandbox.scene.json")) as f:
        scene = json.load(f)
    scene["name"] = "Plaza"
    for o in scene["objects"]:
        if o.get("name") == "CrowdSandbox":
            for c in o["components"]:
                if c["type"] == "CrowdSandbox":
                    c.update({"_GraphName": "PlazaGraph", "_LevelName": "PlazaLevel", "_Members": 1000})
        if o.get("name") == "Main Camera":
            # Higher and further back: the crowd fills a few units around the leader.
            o["transform"]["position"] = [0, 3.6, -3.0]
        if o.get("prefab") == "Prefabs/Game/SandboxLevel":
            o["prefab"] = "Prefabs/Game/PlazaLevel"
        if o.get("prefab") == "Prefabs/Game/SandboxPlayer":
            o["prefab"] = "Prefabs/Game/PlazaPlayer"
    write("Scenes/Plaza.scene.json", scene)


if __name__ == "__main__":
    main()
