#!/usr/bin/env python3
"""Writes the character and weapon prefabs of the fights from one build of primitives.

    python3 tools/content/make_characters.py      (from the repository root)

Members, the four rival kinds and the leader share the body of the gangster rig (the part names
and pivots the pose tracks of Anim/Gangster move): a capsule torso, a head pivot with a sphere
head and hair or headgear, arms and legs on their pivots, the weapons in the right hand.
Everything is about 0.1 units tall. The files are committed; re-run this
after changing it.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Resources")
RIM = [1.0, 0.95, 0.85, 0.35]
BASE_MAT = {"asset": "Materials/Characters/Base"}

# Layers (see LayerMask): ground 8, obstacles 9, player 10, members 11, enemies 12,
# building areas 13, cash on the ground 14.
GROUND, OBSTACLE, PLAYER, HOMIE, ENEMY, BUILDING, MONEY = 8, 9, 10, 11, 12, 13, 14


def mask(*layers):
    m = 0
    for layer in layers:
        m |= 1 << layer
    return m


def part(name, primitive, position, scale, color=None, rotation=None, material=False, children=None):
    comps = [{"type": "MeshFilter", "primitive": primitive}]
    if material:
        comps.append({"type": "MeshRenderer", "materials": [BASE_MAT]})
    else:
        comps.append({"type": "MeshRenderer"})
        comps.append({"type": "FlatColor", "_Color": color, "_RimColor": RIM})
    t = {"position": position, "scale": scale}
    if rotation:
        t["rotation"] = rotation
    o = {"name": name, "transform": t, "components": comps}
    if children:
        o["children"] = children
    return o


def pivot(name, position, children):
    return {"name": name, "transform": {"position": position}, "children": children}


# The knuckles' four rings across the front of the fist: (x of each ring), its diameter and
# thickness. The row is wider than the fist (0.011), so that the rings stay apart at phone size.
KNUCKLE_XS = (-0.0069, -0.0023, 0.0023, 0.0069)
KNUCKLE_RING, KNUCKLE_THICK = 0.0048, 0.0016


def knuckles(brass, hole):
    """Four brass rings in a row on a grip bar, faces forward (+z): seen from above while the
    arm is raised to punch. A dark core through each ring is its hole, seen from both faces,
    so that the row reads as rings and not as one disc."""
    rings = [part("Ring%d" % k, "Cylinder", [x, -0.004, 0.004], [KNUCKLE_RING, KNUCKLE_THICK / 2, KNUCKLE_RING],
                  brass, rotation=[90, 0, 0]) for k, x in enumerate(KNUCKLE_XS)]
    holes = [part("Hole%d" % k, "Cylinder", [x, -0.004, 0.004], [KNUCKLE_RING * 0.45, KNUCKLE_THICK * 0.55, KNUCKLE_RING * 0.45],
                  hole, rotation=[90, 0, 0]) for k, x in enumerate(KNUCKLE_XS)]
    bar = part("Grip", "Capsule", [0, -0.0005, 0.003], [0.0035, 0.0078, 0.003], brass, rotation=[0, 0, 90])
    return rings + holes + [bar]


def weapon_prefabs():
    """Knuckles, knife and pistol, held in the right hand along the arm (-y), so that the blade
    or barrel points forward when the arm is raised."""
    gold, steel, dark, grip = [0.95, 0.78, 0.25, 1], [0.82, 0.85, 0.9, 1], [0.12, 0.12, 0.14, 1], [0.3, 0.2, 0.12, 1]
    return {
        "Knuckles": {"name": "Knuckles", "children": knuckles(gold, dark)},
        "Knife": {"name": "Knife", "children": [
            part("Handle", "Cube", [0, -0.002, 0], [0.004, 0.008, 0.004], grip),
            part("Blade", "Cube", [0, -0.016, 0], [0.0015, 0.022, 0.005], steel)]},
        "Pistol": {"name": "Pistol", "children": [
            part("Barrel", "Cube", [0, -0.008, 0.001], [0.005, 0.018, 0.006], dark),
            part("Grip", "Cube", [0, 0.0, -0.005], [0.004, 0.005, 0.008], dark)]},
    }


WEAPON_PARTS = {"Knuckles": ["Ring%d" % k for k in range(4)] + ["Hole%d" % k for k in range(4)] + ["Grip"],
                "Knife": ["Handle", "Blade"], "Pistol": ["Barrel", "Grip"]}


def hit_particles():
    def fx(name, position, color, speed, size, count):
        return {"name": name, "transform": {"position": position}, "components": [{
            "type": "ParticleSystem", "duration": 0.2, "loop": False, "playOnAwake": False,
            "burstCount": count, "startLifetime": 0.22, "startSpeed": speed, "startSize": size,
            "startColor": color, "gravity": 0, "maxParticles": 24}]}
    return [fx("HitPunch", [0.015, 0.057, 0.05], [1, 0.95, 0.6, 1], 0.25, 0.01, 10),
            fx("HitKnife", [0.015, 0.057, 0.055], [1, 0.3, 0.25, 1], 0.3, 0.009, 12),
            fx("HitGun", [0.02, 0.057, 0.08], [1, 0.7, 0.2, 1], 0.4, 0.012, 14)]


def body(shirt, skin, legs, head_parts, held=(), scale=1.0, extra=(), skin_slots=False, controller="Anim/Gangster",
         particles=True):
    """The model: "Body" (turned to face the walk) over "Rig" (the animator and the hit relay),
    with the parts the pose tracks move: Head, ArmL, ArmR (the weapons in its hand), LegL, LegR.
    Head parts are given relative to the head pivot. Returns (object, renderer paths in
    material-slot order)."""
    # Members wear gloves: their skin colour is drawn per member for the head only.
    fist = skin if skin else [0.2, 0.2, 0.22, 1]
    head = pivot("Head", [0, 0.064, 0], [
        part("HeadMesh", "Sphere", [0, 0.01, 0], [0.022, 0.022, 0.022], skin, material=skin_slots)] + list(head_parts))
    arm_l = pivot("ArmL", [-0.0185, 0.057, 0], [
        part("ArmLMesh", "Capsule", [0, -0.0135, 0], [0.0078, 0.0135, 0.0078], shirt),
        pivot("HandL", [0, -0.029, 0], [part("Fist", "Sphere", [0, 0, 0], [0.01, 0.01, 0.01], fist)])])
    hand = pivot("HandR", [0, -0.029, 0], [part("Fist", "Sphere", [0, 0, 0], [0.011, 0.011, 0.011], fist)]
                 + [{"prefab": "Prefabs/Game/Weapons/" + w, "name": w, "active": False} for w in held])
    arm_r = pivot("ArmR", [0.0185, 0.057, 0], [
        part("ArmRMesh", "Capsule", [0, -0.0135, 0], [0.0078, 0.0135, 0.0078], shirt), hand])
    leg_l = pivot("LegL", [-0.0068, 0.031, 0], [part("LegLMesh", "Capsule", [0, -0.0155, 0], [0.009, 0.0155, 0.009], legs)])
    leg_r = pivot("LegR", [0.0068, 0.031, 0], [part("LegRMesh", "Capsule", [0, -0.0155, 0], [0.009, 0.0155, 0.009], legs)])
    parts = [part("Torso", "Capsule", [0, 0.045, 0], [0.028, 0.017, 0.02], shirt), head, arm_l, arm_r, leg_l, leg_r]
    parts += list(extra)
    if particles:
        parts += hit_particles()
    paths = ["Body/Rig/Torso", "Body/Rig/Head/HeadMesh"] + ["Body/Rig/Head/" + p["name"] for p in head_parts] + [
        "Body/Rig/ArmL/ArmLMesh", "Body/Rig/ArmL/HandL/Fist", "Body/Rig/ArmR/ArmRMesh", "Body/Rig/ArmR/HandR/Fist",
        "Body/Rig/LegL/LegLMesh", "Body/Rig/LegR/LegRMesh"]
    paths += ["Body/Rig/" + p["name"] for p in extra
              if any(c["type"] == "MeshRenderer" for c in p.get("components", []))]
    for w in held:
        paths += ["Body/Rig/ArmR/HandR/%s/%s" % (w, p) for p in WEAPON_PARTS[w]]
    comps = [{"type": "Animator", "_Controller": {"asset": controller}}]
    if particles:
        comps.append(relay())
    rig = {"name": "Rig", "components": comps, "children": parts}
    o = {"name": "Body", "transform": {"scale": [scale, scale, scale]}, "children": [rig]}
    return o, paths


def renderer_refs(paths):
    return [{"ref": p, "component": "MeshRenderer"} for p in paths]


def relay():
    return {"type": "HitParticleController", "_Controller": {"ref": ""}, "_ShowEffect": True,
            "_HitParticles": [{"ref": "Body/Rig/HitPunch"}, {"ref": "Body/Rig/HitKnife"}, {"ref": "Body/Rig/HitGun"}]}


def homie():
    gang = [0.2, 0.45, 0.85, 1]
    hair = part("Hair", "Sphere", [0, 0.017, -0.002], [0.024, 0.011, 0.024], material=True)
    model, paths = body(gang, None, [0.16, 0.16, 0.2, 1], [hair], held=("Knuckles", "Knife", "Pistol"),
                        skin_slots=True)
    hand = "Body/Rig/ArmR/HandR/"
    return {
        "name": "Homie", "layer": HOMIE,
        "components": [
            {"type": "HomieController", "_RotTransform": {"ref": "Body"}, "_AnimHomie": {"ref": "Body/Rig"},
             "_AttackRange": 0.075,
             "_Weapons": [{"_Objs": [{"ref": hand + "Knuckles"}]}, {"_Objs": [{"ref": hand + "Knife"}]},
                          {"_Objs": [{"ref": hand + "Pistol"}]}],
             "_Renderer": renderer_refs(paths),
             "_SkinColorList": ["#F5CBA7", "#E0AC69", "#C68642", "#8D5524", "#5C3A21"],
             "_HairColorList": ["#1B1B1B", "#3B2314", "#7A4A21", "#C9A15B", "#9A9A9A"],
             "_SkinMatIndex": 1, "_HairMatIndex": 2, "_BaseMat": BASE_MAT},
            {"type": "SphereCollider", "center": [0, 0.02, 0], "radius": 0.02},
            {"type": "Seeker"},
        ],
        "children": [model],
    }


# The rival kinds of the characters table: bigger and darker the stronger they are, each with
# its own headgear (given relative to the head pivot).
ENEMIES = {
    101: {"note": "street thug", "shirt": [0.85, 0.2, 0.16, 1], "scale": 1.0, "attack": 1, "held": (),
          "gear": [part("Bandana", "Sphere", [0, 0.015, 0], [0.024, 0.009, 0.024], [0.75, 0.1, 0.1, 1]),
                   part("Knot", "Sphere", [0, 0.012, -0.012], [0.008, 0.006, 0.008], [0.75, 0.1, 0.1, 1])]},
    102: {"note": "brawler", "shirt": [0.62, 0.1, 0.12, 1], "scale": 1.12, "attack": 1, "held": (),
          "gear": [part("Beanie", "Sphere", [0, 0.016, 0], [0.025, 0.017, 0.025], [0.1, 0.1, 0.1, 1]),
                   part("Pompom", "Sphere", [0, 0.025, 0], [0.008, 0.008, 0.008], [0.85, 0.85, 0.85, 1])]},
    103: {"note": "enforcer with a knife", "shirt": [0.55, 0.22, 0.7, 1], "scale": 1.22, "attack": 2,
          "held": ("Knife",),
          "gear": [part("Cap", "Cylinder", [0, 0.017, 0], [0.024, 0.004, 0.024], [0.2, 0.1, 0.3, 1]),
                   part("Peak", "Cube", [0, 0.016, 0.013], [0.018, 0.002, 0.012], [0.2, 0.1, 0.3, 1])]},
    104: {"note": "rival boss with a pistol", "shirt": [0.3, 0.1, 0.42, 1], "scale": 1.35, "attack": 3,
          "held": ("Pistol",),
          "gear": [part("HatBrim", "Cylinder", [0, 0.017, 0], [0.034, 0.0015, 0.034], [0.06, 0.06, 0.06, 1]),
                   part("HatTop", "Cylinder", [0, 0.025, 0], [0.022, 0.008, 0.022], [0.06, 0.06, 0.06, 1]),
                   part("HatBand", "Cylinder", [0, 0.0185, 0], [0.0225, 0.0015, 0.0225], [0.95, 0.78, 0.25, 1])]},
}


def enemy(enemy_id, kind):
    model, paths = body(kind["shirt"], [0.78, 0.55, 0.38, 1], [0.12, 0.1, 0.12, 1], kind["gear"],
                        held=kind["held"], scale=kind["scale"])
    # The weapon of a rival is always in its hand.
    rig = model["children"][0]
    for c in rig["children"]:
        if c["name"] == "ArmR":
            for h in c["children"]:
                if h["name"] == "HandR":
                    for w in h["children"]:
                        w.pop("active", None)
    return {
        "name": "Enemy_%d" % enemy_id, "layer": ENEMY,
        "components": [
            {"type": "EnemyController", "_AnimEnemy": {"ref": "Body/Rig"}, "_CanAttack": True, "_EnemyId": enemy_id,
             "_AttackType": kind["attack"], "_CanMove": False, "_PatrolDir": 0, "_PatrolDis": 0.2,
             "_MoveSpeed": 0.06, "_RotationSpeed": 720, "_AttackRange": 0.12, "_HomieLayer": mask(HOMIE),
             "_Renderer": renderer_refs(paths), "_BaseMat": BASE_MAT},
            {"type": "SphereCollider", "center": [0, 0.02, 0], "radius": 0.02},
        ],
        "children": [model],
    }


BIRTH_POINTS = [[0, 0, -0.12], [-0.1, 0, -0.08], [0.1, 0, -0.08], [-0.16, 0, 0.02], [0.16, 0, 0.02], [0, 0, -0.22]]


def player():
    suit, skin, gold = [0.12, 0.12, 0.14, 1], [0.86, 0.65, 0.48, 1], [0.95, 0.78, 0.25, 1]
    gear = [part("HatBrim", "Cylinder", [0, 0.017, 0], [0.034, 0.0015, 0.034], [0.06, 0.06, 0.06, 1]),
            part("HatTop", "Cylinder", [0, 0.025, 0], [0.022, 0.008, 0.022], [0.06, 0.06, 0.06, 1])]
    chain = part("Chain", "Cylinder", [0, 0.055, 0.009], [0.022, 0.0015, 0.012], gold, rotation=[-20, 0, 0])
    # The cash case on his back, with one stage of bills per fifth of its capacity.
    green = [0.3, 0.65, 0.3, 1]
    stages = []
    for s in range(5):
        bills = [part("Bill%d" % b, "Cube", [0, 0.014 + 0.005 * b, 0], [0.022, 0.004, 0.012], green)
                 for b in range(s)]
        stages.append({"name": "Stage%d" % s, "active": s == 0, "children": bills})
    case = {"name": "CashBox", "transform": {"position": [0, 0.032, -0.02]},
            "components": [{"type": "CashBox", "_StateObjs": [{"ref": "Body/Rig/CashBox/Stage%d" % s} for s in range(5)],
                            "_PopScale": 0.35, "_PopDuration": 0.18}],
            "children": [part("Case", "Cube", [0, 0.006, 0], [0.026, 0.016, 0.012], [0.45, 0.28, 0.15, 1])] + stages}
    model, _ = body(suit, skin, [0.08, 0.08, 0.09, 1], gear, scale=1.25, extra=[chain, case], controller="Anim/Boss",
                    particles=False)
    arrow_color = [1, 0.85, 0.2, 1]
    # The chevron lies well ahead of him, wide enough to read, so his body never hides it.
    arrow = {"name": "Arrow", "transform": {"position": [0, 0.002, 0]}, "children": [
        part("WingL", "Cube", [-0.018, 0, 0.1], [0.012, 0.002, 0.045], arrow_color, rotation=[0, 40, 0]),
        part("WingR", "Cube", [0.018, 0, 0.1], [0.012, 0.002, 0.045], arrow_color, rotation=[0, -40, 0])]}
    return {
        "name": "Player", "layer": PLAYER,
        "components": [
            {"type": "CapsuleCollider", "center": [0, 0.05, 0], "radius": 0.025, "height": 0.1, "direction": 1},
            {"type": "BossController", "_ControlType": 1, "_RotTransform": {"ref": "Body"},
             "_ObstacleLayers": mask(OBSTACLE), "_GroundLayers": mask(GROUND), "_MoveSpeed": 0.15,
             "_RotationSpeed": 720, "_SlopeStepOffset": 0.0001, "_CollisionCheckRangeFar": 2,
             "_CollisionCheckRangeNear": 0.05, "_ForwardCollisionCheckAngle": 120, "_MaxCollisionFrame": 30,
             # His drawn body (scale 1.25; arms swinging as he runs, the left arm out as he commands)
             # reaches 0.053 from his axis, twice the capsule's radius: walls stop him at 0.054 and more.
             "_ObstacleSkin": 0.032, "_AnimBoss": {"ref": "Body/Rig"}, "_BuildingLayer": mask(BUILDING), "_EnemyLayer": mask(ENEMY),
             "_DropMoneyLayer": mask(MONEY), "_AttackRange": 0.45, "_HomieAttackRange": 0.07, "_SurroundMax": 6,
             "_CollectingEffectController": {"ref": "Collector"}, "_TransArrow": {"ref": "Arrow"},
             "_CashBox": {"ref": "Body/Rig/CashBox"},
             # Cash within about three body radii flies to him: standing by a pile takes all of it.
             "_PickUpReach": 0.08},
            {"type": "BoidManager", "_Template": {"prefab": "Prefabs/Game/Homie"}, "_DefaultParent": 1,
             "_BoidsNum": 0, "_BirthRadius": 1,
             "_BirthPoints": [{"ref": "BirthPoints/P%d" % i} for i in range(len(BIRTH_POINTS))], "_BirthEffect": {"ref": "BirthEffects", "component": "BirthEffectPool"},
             "_AIProperties": {"asset": "Config/AIProperties"}},
            # The camera leads a third of the way to the arrow's target, so the next rival or the
            # exit comes into view; never back down the street, which would put him under the HUD.
            {"type": "CameraFollow", "_Damping": True, "_DampingTime": 0.3, "_FollowTolerance": 0,
             "_Lead": 0.35, "_LeadAhead": 0.3, "_LeadBehind": 0, "_LeadSide": 0.15},
            {"type": "DropMoneyReceiver"},
        ],
        "children": [
            model, arrow,
            # Where members join and regroup: around and behind him, so they follow him home.
            {"name": "BirthPoints", "children": [
                {"name": "P%d" % i, "transform": {"position": p}} for i, p in enumerate(BIRTH_POINTS)]},
            {"name": "BirthEffects", "components": [
                {"type": "BirthEffectPool", "_Template": {"prefab": "Prefabs/Game/BirthEffect"}, "_DefaultParent": 1}]},
            {"name": "Collector", "components": [
                {"type": "Collecting3DEffectController", "_ExpansionMode": 1, "_EmissionRate": 0.05,
                 "_ItemReceiver": {"ref": ""}, "_PopPosition": {"ref": "Collector"}, "_CollectItemType": 1,
                 "_ItemPrefab": {"prefab": "Prefabs/Game/CashBundle"}, "_RisePara": 0.1, "_DispersePara": 0.06,
                 "_ParabolaHeightPercent": 0.5, "_ParabolaDuration": 0.4}]},
        ],
    }


def write(rel, obj):
    path = os.path.join(ROOT, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def main():
    for name, obj in weapon_prefabs().items():
        write("Prefabs/Game/Weapons/" + name, obj)
    write("Prefabs/Game/Homie", homie())
    for enemy_id, kind in ENEMIES.items():
        write("Prefabs/Game/Enemy_%d" % enemy_id, enemy(enemy_id, kind))
    write("Prefabs/Windows/Player", player())


if __name__ == "__main__":
    main()
