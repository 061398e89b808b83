#!/usr/bin/env python3
"""The screens' windows and row templates for a 540 x 960 portrait screen, the weapon rig of the
level-complete screen and the first scene. Called by make_game.py; runs alone as well.

Shops leave the lower part of the screen free, so the joystick stays under the thumb and the
leader can walk out of a building's area (which closes its window) while it is open.
"""
import copy
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
ROOT = os.path.join(ASSETS, "Resources")
RT_LAYER = 8

WHITE = [1, 1, 1, 1]
DARK = [0.22, 0.17, 0.14, 1]
GOLD = [1, 0.84, 0.25, 1]
GREEN_TEXT = [0.16, 0.55, 0.22, 1]
ROW_BG = [0.92, 0.86, 0.74, 1]
CENTER = 4
LEFT = 3


def write(rel, obj, root=ROOT, suffix=".json"):
    path = os.path.join(root, rel + suffix)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def rt(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), size=(0, 0), pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


STRETCH = dict(amin=(0, 0), amax=(1, 1))


# Stretches a backdrop over the whole screen, past the safe area the windows keep to.
SCREEN_FILL = {"type": "ScreenFill"}


def node(name, t, comps=(), children=(), active=True):
    o = {"name": name, "transform": t, "components": list(comps), "children": list(children)}
    if not active:
        o["active"] = False
    return o


def sprite(name):
    atlas = "MenuAtlas" if name in ("btn_arrow_left", "btn_arrow_right", "btn_close", "btn_plus_green",
                                     "btn_plus_purple", "panel_window", "title_ribbon") else "CommonAtlas"
    return {"asset": "Atlas/%s#%s" % (atlas, name)}


def image(name=None, color=WHITE, sliced=False, raycast=False):
    c = {"type": "Image", "color": list(color), "raycastTarget": raycast}
    if name:
        c["sprite"] = sprite(name)
    if sliced:
        c["imageType"] = 1
    return c


def filled(name, color):
    """A bar's fill: drawn left to right up to its amount, so an empty bar shows nothing."""
    c = image(name, color)
    c.update({"imageType": 3, "fillMethod": 0, "fillOrigin": 0, "fillAmount": 0})
    return c


def text(s, size=32, color=WHITE, bold=False, align=CENTER):
    return {"type": "Text", "text": s, "fontSize": size, "color": list(color), "bold": bold, "alignment": align}


def label(name, s, size, pos, box, color=WHITE, bold=False, align=CENTER, amin=(0.5, 0.5)):
    return node(name, rt(amin=amin, size=box, pos=pos), [text(s, size, color, bold, align)])


def button(name, pos, size, bg, children=(), amin=(0.5, 0.5), sliced=True):
    return node(name, rt(amin=amin, size=size, pos=pos),
                [image(bg, sliced=sliced, raycast=True), {"type": "Button"},
                 {"type": "TransitionButton", "_PunchScale": 0.12, "_PunchDuration": 0.2}], children)


def icon(name, sprite_name, pos, size, color=WHITE):
    return node(name, rt(size=(size, size), pos=pos), [image(sprite_name, color)])


def window_root(name, comps, children, transition_target="Panel"):
    c = [{"type": "CanvasGroup"}]
    if transition_target:
        c.append({"type": "WindowTransition", "_ShowDuration": 0.25, "_HideDuration": 0.18, "_ShowFromScale": 0.85,
                  "_HideToScale": 0.9, "_Target": {"ref": transition_target}})
    return {"name": name, "transform": rt(**STRETCH), "components": c + comps, "children": children}


def panel(size, pos, title, children, close=True):
    w, h = size
    kids = [node("Ribbon", rt(size=(320, 76), pos=(0, h / 2 - 6)), [image("title_ribbon", sliced=True)],
                 [label("Title", title, 34, (0, 4), (300, 60), bold=True)])]
    if close:
        kids.append(button("BtnClose", (w / 2 - 26, h / 2 - 26), (68, 68), "btn_close", sliced=False))
    return node("Panel", rt(size=size, pos=pos), [image("panel_window", sliced=True, raycast=True)], kids + children)


# ---- rows ---------------------------------------------------------------------------------------

STATE_SPRITES = [sprite("btn_grey"), sprite("btn_orange")]


def upgrade_item():
    buy = button("Button", (148, -10), (136, 54), "btn_orange", [
        icon("Coin", "icon_coin", (-44, 0), 32),
        label("Cost", "0", 26, (14, 0), (86, 40), bold=True)])
    return {"name": "UpgradeItem", "transform": rt(size=(436, 84)),
            "components": [image("white", ROW_BG), {"type": "LayoutElement", "preferredHeight": 84},
                           {"type": "UpgradeItem", "_Name": {"ref": "Name"}, "_Value": {"ref": "Value"},
                            "_Hint": {"ref": "Hint"}, "_TargetIcon": {"ref": "Icon"},
                            "_CurrencyIcon": {"ref": "Button/Coin"}, "_CostNum": {"ref": "Button/Cost"},
                            "_Button": {"ref": "Button"}, "_BtnBG": {"ref": "Button"},
                            "_StateSprites": STATE_SPRITES}],
            "children": [
                icon("Icon", "icon_upgrade_bag", (-176, 0), 66),
                label("Name", "Upgrade", 22, (-30, 14), (216, 30), DARK, bold=True, align=LEFT),
                label("Value", "+0", 24, (-30, -16), (216, 30), GREEN_TEXT, bold=True, align=LEFT),
                label("Hint", "UPGRADE", 20, (148, 31), (136, 26), bold=True),
                buy]}


def arm_item():
    buy = button("Button", (148, -10), (136, 54), "btn_orange", [
        icon("Coin", "icon_coin", (-44, 0), 32),
        label("Cost", "0", 26, (14, 0), (86, 40), bold=True)])
    return {"name": "HQArmItem", "transform": rt(size=(436, 92)),
            "components": [image("white", ROW_BG), {"type": "LayoutElement", "preferredHeight": 92},
                           {"type": "HQArmItem", "_Value1": {"ref": "Attack/Value"}, "_Value2": {"ref": "Loot/Value"},
                            "_TargetIcon": {"ref": "Icon"}, "_CurrencyIcon": {"ref": "Button/Coin"},
                            "_CostNum": {"ref": "Button/Cost"}, "_BulkNum": {"ref": "Icon/Bulk"},
                            "_Button": {"ref": "Button"}, "_BtnBG": {"ref": "Button"},
                            "_StorageNum": {"ref": "Stock"}, "_StateSprites": STATE_SPRITES}],
            "children": [
                node("Icon", rt(size=(70, 70), pos=(-176, 4)), [image("icon_weapon_knuckles")], [
                    label("Bulk", "x2", 20, (22, -30), (50, 24), DARK, bold=True)]),
                node("Attack", rt(size=(90, 34), pos=(-90, 18)), [], [
                    icon("Icon", "icon_upgrade_attack", (-28, 0), 30),
                    label("Value", "+0", 22, (16, 0), (56, 30), DARK, bold=True, align=LEFT)]),
                node("Loot", rt(size=(90, 34), pos=(0, 18)), [], [
                    icon("Icon", "icon_cash", (-28, 0), 30),
                    label("Value", "+0", 22, (16, 0), (56, 30), DARK, bold=True, align=LEFT)]),
                label("Stock", "In Stock: 0", 20, (-46, -22), (180, 26), GREEN_TEXT, bold=True, align=LEFT),
                label("Hint", "BUY PACK", 20, (148, 34), (136, 26), DARK, bold=True),
                buy]}


def reward_coin():
    return {"name": "RewardCoin", "transform": rt(size=(56, 56)),
            "components": [{"type": "CollectingAnimation", "_Image": {"ref": "."}}, image("icon_coin")]}


# ---- windows ------------------------------------------------------------------------------------

def loading_view():
    bar = node("Bar", rt(size=(400, 44), pos=(0, -250)), [
        image("bar_frame", sliced=True),
        {"type": "ProgressBar", "_Filler": {"ref": "Bar/Fill"}, "_Padding": [6, 6]}], [
        node("Fill", rt(**STRETCH), [image("bar_fill", GOLD, sliced=True)])])
    return {"name": "LoadingView", "transform": rt(**STRETCH),
            "components": [{"type": "CanvasGroup"}, {"type": "LoadingView", "_PB": {"ref": "Bar", "component": "ProgressBar"}}],
            "children": [
                node("Background", rt(**STRETCH), [image("white", [0.14, 0.11, 0.22, 1], raycast=True), SCREEN_FILL]),
                node("Street", rt(amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), size=(0, 300)),
                     [image("white", [0.2, 0.17, 0.3, 1])]),
                icon("Logo", "icon_cash_case", (0, 250), 190),
                label("Title", "STREET CREW", 70, (0, 100), (520, 90), GOLD, bold=True),
                label("Tagline", "Lead the crew. Take the block.", 28, (0, 30), (520, 40), [0.85, 0.82, 0.95, 1]),
                bar,
                label("Loading", "Loading...", 26, (0, -305), (400, 40), [0.85, 0.82, 0.95, 1])]}


def common_loading_view():
    return {"name": "CommonLoadingView", "transform": rt(**STRETCH),
            "components": [{"type": "CanvasGroup"}, {"type": "CommonLoadingView"}],
            "children": [node("Dim", rt(**STRETCH), [image("white", [0, 0, 0, 0.55], raycast=True), SCREEN_FILL]),
                         label("Label", "Loading...", 32, (0, 0), (400, 60), bold=True)]}


def home_view():
    joystick = node("JoystickArea", rt(**STRETCH), [
        image(None, [1, 1, 1, 0], raycast=True),
        # A short drag is enough: past a small dead zone the strength starts at a fifth and is full
        # at half the rim (about 60 px in a 540-px-wide window).
        {"type": "Joystick", "joystickType": 1, "handleRange": 1, "hideWhenReleased": True, "deadZone": 0.04,
         "response": {"keys": [[0.04, 0.2, 1.74, 1.74], [0.5, 1, 1.74, 0], [1, 1, 0, 0]]},
         "background": {"ref": "JoystickArea/Ring"}, "handle": {"ref": "JoystickArea/Ring/Knob"}}, SCREEN_FILL], [
        node("Ring", rt(size=(230, 230), pos=(0, -300)), [
            {"type": "Image", "sprite": {"asset": "Atlas/UI/JoystickRing"}, "raycastTarget": False, "color": [1, 1, 1, 0.85]}], [
            node("Knob", rt(size=(104, 104)), [
                {"type": "Image", "sprite": {"asset": "Atlas/UI/JoystickKnob"}, "raycastTarget": False}])])])
    coins = node("Coins", rt(amin=(0.5, 1), pivot=(0.5, 1), size=(230, 62), pos=(0, -22)),
                 [image("panel_frame", [1, 1, 1, 0.9], sliced=True)], [
                     icon("Icon", "icon_coin", (-82, 0), 56),
                     node("Num", rt(size=(150, 50), pos=(24, 0)),
                          [text("0", 36, WHITE, True, LEFT),
                           {"type": "CashItemReceiver", "_Text": {"ref": "Coins/Num"}, "_CurrencyType": 0}])])
    case = node("CashCase", rt(amin=(0.5, 1), pivot=(0.5, 1), size=(300, 48), pos=(0, -92)), [], [
        node("Bar", rt(size=(236, 36), pos=(26, 0)), [
            image("bar_frame", sliced=True),
            {"type": "ProgressBar", "_Filler": {"ref": "CashCase/Bar/Fill"}, "_Padding": [5, 5]}], [
            node("Fill", rt(size=(-18, -14), **STRETCH), [filled("white", [0.35, 0.85, 0.35, 1])]),
            label("Num", "0/50", 22, (0, 0), (230, 32), WHITE, bold=True)]),
        icon("Icon", "icon_cash_case", (-122, 2), 58)])
    back = button("BtnBackToHQ", (58, -58), (88, 88), "btn_green", [
        icon("Icon", "icon_building_up", (0, 6), 60),
        label("Label", "HQ", 20, (0, -30), (80, 24), WHITE, bold=True)], amin=(0, 1))
    gm = button("BtnGM", (-50, -44), (72, 50), "btn_grey", [label("Label", "GM", 24, (0, 0), (70, 40), bold=True)],
                amin=(1, 1))
    gear = button("BtnSetting", (-50, -116), (72, 72), "btn_grey", [
        node("Icon", rt(size=(54, 54)), [{"type": "Image", "sprite": {"asset": "Atlas/UI/Gear"}, "raycastTarget": False}])],
        amin=(1, 1))
    gear["components"].append({"type": "SettingBtn"})
    # Low on the screen: the camera leads up the street, so the boss stands below the middle.
    hint = node("HintPanel", rt(amin=(0.5, 0), size=(470, 150), pos=(0, 150)), [
        image("panel_frame", [1, 1, 1, 0.85], sliced=True), {"type": "CanvasGroup", "alpha": 0}], [
        label("Text", "Drag anywhere or use WASD to lead your crew.\nBeat the rivals and grab their cash,\n"
                      "then sell it at the green building.", 21, (0, 0), (450, 130), WHITE)])
    full = {"prefab": "Prefabs/WindowItems/FloatingText", "name": "FullHint"}
    # Guidance: the objective under the cash case, the hint for a crew that is gone, and the
    # marker over the next target (placed by GuideHud, below the HUD's band of 200 units).
    objective = node("Objective", rt(amin=(0.5, 1), pivot=(0.5, 1), size=(300, 42), pos=(0, -148)),
                     [image("panel_frame", [1, 1, 1, 0.85], sliced=True)], [
                         label("Text", "", 24, (0, 0), (290, 34), GOLD, bold=True)])
    crew_hint = node("CrewHint", rt(size=(480, 86), pos=(0, 190)), [
        image("panel_frame", [1, 0.55, 0.5, 0.95], sliced=True), {"type": "CanvasGroup", "alpha": 0}], [
        label("Text", "", 24, (0, 0), (460, 76), WHITE, bold=True)])
    marker = node("Marker", rt(size=(64, 64)), [
        {"type": "Image", "sprite": {"asset": "Atlas/UI/Marker"}, "raycastTarget": False}])
    # Fights: damage numbers rising from each blow, bars over hurt rivals, the boss's bar.
    def hits(name, color):
        return node(name, rt(size=(120, 40)), [
            {"type": "FloatingText", "_Template": {"ref": name + "/Template"}, "_Speed": [0, 90, 0], "_LifeTime": 0.7,
             "_MaxParticles": 24, "_RandomX": 14, "_RandomnessX": 1, "_AlphaCurve": {"keys": [[0, 1], [0.6, 1], [1, 0]]}}],
            [node("Template", rt(size=(120, 40)), [text("-1", 32, color, True)], active=False)])
    rival_hits, crew_hits = hits("RivalHits", [1, 0.95, 0.45, 1]), hits("CrewHits", [1, 0.32, 0.26, 1])
    rival_bar = node("RivalBar", rt(size=(64, 14)), [image("bar_frame", sliced=True)], [
        node("Fill", rt(size=(-6, -6), **STRETCH), [filled("white", [0.92, 0.22, 0.2, 1])])], active=False)
    boss_bar = node("BossBar", rt(amin=(0.5, 1), pivot=(0.5, 1), size=(330, 40), pos=(0, -194)), [
        {"type": "CanvasGroup", "alpha": 0}], [
        label("Label", "RIVAL BOSS", 20, (-104, 0), (120, 30), [1, 0.85, 0.8, 1], bold=True, align=LEFT),
        node("Bar", rt(size=(200, 28), pos=(62, 0)), [image("bar_frame", sliced=True)], [
            node("Fill", rt(size=(-10, -10), **STRETCH), [filled("white", [0.92, 0.22, 0.2, 1])])])])
    fight = {"type": "FightHud", "_RivalHits": {"ref": "RivalHits", "component": "FloatingText"},
             "_CrewHits": {"ref": "CrewHits", "component": "FloatingText"}, "_BarTemplate": {"ref": "RivalBar"},
             "_BossBar": {"ref": "BossBar", "component": "CanvasGroup"}, "_BossFill": {"ref": "BossBar/Bar/Fill"},
             "_BarLift": 0.085, "_NumberLift": 0.07}
    guide = {"type": "GuideHud", "_Objective": {"ref": "Objective/Text"},
             "_CrewHint": {"ref": "CrewHint", "component": "CanvasGroup"}, "_CrewHintText": {"ref": "CrewHint/Text"},
             "_Marker": {"ref": "Marker"}, "_MarkerLift": 0.12, "_TopInset": 236, "_EdgeInset": 50,
             "_BossClearance": 80}
    return {"name": "HomeView", "transform": rt(**STRETCH),
            "components": [{"type": "CanvasGroup"}, {
                "type": "HomeView", "_CashNum": {"ref": "Coins/Num", "component": "CashItemReceiver"},
                "_Joystick": {"ref": "JoystickArea", "component": "Joystick"},
                "_CashProgress": {"ref": "CashCase/Bar", "component": "ProgressBar"},
                "_CashProgressNum": {"ref": "CashCase/Bar/Num"},
                "_HintPanel": {"ref": "HintPanel", "component": "CanvasGroup"},
                "_BtnBackToHQ": {"ref": "BtnBackToHQ", "component": "Button"},
                "_BtnGM": {"ref": "BtnGM", "component": "Button"},
                "_FullHint": {"ref": "FullHint", "component": "FloatingText"}}, guide, fight],
            # The marker and the fight's bars and numbers sit under the HUD's panels: where
            # they meet, the panels read.
            "children": [joystick, rival_bar, marker, rival_hits, crew_hits, coins, case, objective, boss_bar, back,
                         gm, gear, hint, crew_hint, full]}


def list_node(name, size, pos, spacing=6):
    return node(name, rt(size=size, pos=pos), [
        {"type": "VerticalLayoutGroup", "spacing": spacing, "padding": [0, 0, 0, 0], "childAlignment": 1,
         "childControlWidth": True, "childControlHeight": False, "childForceExpandWidth": True,
         "childForceExpandHeight": False}])


def upgrade_view():
    p = panel((480, 640), (0, 62), "UPGRADES", [list_node("List", (436, 540), (0, -22))])
    return window_root("UpgradeView", [{"type": "UpgradeView", "_Container": {"ref": "Panel/List"},
                                        "_BtnClose": {"ref": "Panel/BtnClose", "component": "Button"}}], [p])


def hq_bar_view():
    info = node("Info", rt(size=(436, 96), pos=(0, 70)), [image("white", ROW_BG)], [
        icon("BarIcon", "icon_bar", (-178, 0), 60),
        label("BarLabel", "Bar income", 20, (-70, 18), (150, 26), DARK, align=LEFT),
        label("Revenue", "+60/Min", 28, (-70, -14), (150, 34), GREEN_TEXT, bold=True, align=LEFT),
        icon("CrewIcon", "icon_upgrade_crew", (46, 0), 60),
        label("CrewLabel", "Crew", 20, (150, 18), (150, 26), DARK, align=LEFT),
        label("Members", "2/4", 28, (150, -14), (150, 34), GREEN_TEXT, bold=True, align=LEFT)])
    rows = node("Rows", rt(size=(436, 180), pos=(0, -80)), [
        {"type": "VerticalLayoutGroup", "spacing": 8, "childAlignment": 1, "childControlWidth": True,
         "childControlHeight": False, "childForceExpandWidth": True, "childForceExpandHeight": False}], [
        {"prefab": "Prefabs/WindowItems/UpgradeItem", "name": "BarRow"},
        {"prefab": "Prefabs/WindowItems/UpgradeItem", "name": "RecruitRow"}])
    p = panel((480, 420), (0, 150), "THE BAR", [info, rows])
    return window_root("HQBarView", [{"type": "HQBarView", "_Container": {"ref": "Panel/Rows"},
                                      "_BtnClose": {"ref": "Panel/BtnClose", "component": "Button"},
                                      "_BuildingRevenue": {"ref": "Panel/Info/Revenue"},
                                      "_MembersNum": {"ref": "Panel/Info/Members"}}], [p])


def hq_arsenal_view():
    # One line per carried weapon kind: its icon, then its count (or "No Weapons") at a size
    # that reads on a phone.
    slots = []
    for i in range(3):
        slots.append(node("Slot%d" % i, rt(size=(280, 28), pos=(0, 28 - 28 * i)), [], [
            node("Icon", rt(size=(28, 28), pos=(-126, 0)), [image("btn_plus_purple")]),
            label("Num", "No Weapons", 20, (10, 0), (240, 26), DARK, bold=True, align=LEFT)]))
    crew = node("Crew", rt(size=(436, 150), pos=(0, 178)), [image("white", ROW_BG)], [
        label("Label", "Your crew carries", 20, (-48, 56), (300, 26), DARK, bold=True, align=LEFT),
        node("Slots", rt(size=(300, 96), pos=(-30, 0)), [], slots),
        label("Damage", "Damage +0", 20, (-98, -60), (200, 26), [0.75, 0.2, 0.15, 1], bold=True, align=LEFT),
        label("Loot", "+0 / Loot", 20, (52, -60), (160, 26), GREEN_TEXT, bold=True, align=LEFT),
        button("BtnSwap", (158, 8), (120, 96), "btn_green", [
            icon("Icon", "icon_upgrade_attack", (0, 14), 48),
            label("Label", "ARM", 22, (0, -28), (110, 28), bold=True)])])
    lst = list_node("List", (436, 300), (0, -80), spacing=8)
    p = panel((480, 640), (0, 62), "ARSENAL", [crew, lst])
    return window_root("HQArsenalView", [{
        "type": "HQArsenalView", "_AtkNum": {"ref": "Panel/Crew/Damage"}, "_RevNum": {"ref": "Panel/Crew/Loot"},
        "_Container": {"ref": "Panel/List"}, "_BtnClose": {"ref": "Panel/BtnClose", "component": "Button"},
        "_BtnSwap": {"ref": "Panel/Crew/BtnSwap", "component": "Button"},
        "_EquippedSprites": [{"ref": "Panel/Crew/Slots/Slot%d/Icon" % i, "component": "Image"} for i in range(3)],
        "_EquippedNums": [{"ref": "Panel/Crew/Slots/Slot%d/Num" % i, "component": "Text"} for i in range(3)]}], [p])


def level_complete_view():
    total = node("TotalCoins", rt(amin=(0.5, 1), pivot=(0.5, 1), size=(230, 62), pos=(0, -22)),
                 [image("panel_frame", [1, 1, 1, 0.95], sliced=True)], [
                     icon("Icon", "icon_coin", (-82, 0), 56),
                     node("Num", rt(size=(150, 50), pos=(24, 0)), [text("0", 36, WHITE, True, LEFT)])])
    total["components"].append({"type": "CashItemReceiver", "_Text": {"ref": "TotalCoins/Num"}, "_CurrencyType": 0})
    rewards = node("Rewards", rt(size=(420, 230), pos=(0, 10)), [], [
        node("CoinBox", rt(size=(190, 220), pos=(-104, 0)), [image("white", ROW_BG)], [
            icon("Icon", "icon_coin", (0, 26), 120),
            label("Num", "x0", 34, (0, -76), (180, 44), DARK, bold=True)]),
        node("WeaponBox", rt(size=(190, 220), pos=(104, 0)), [image("white", ROW_BG)], [
            node("Weapon", rt(size=(170, 170), pos=(0, 20)), [{"type": "ThreeDImage", "raycastTarget": False}]),
            label("Num", "x0", 34, (0, -76), (180, 44), DARK, bold=True)])])
    p = panel((470, 560), (0, 0), "LEVEL 1", [
        label("Complete", "COMPLETE!", 44, (0, 190), (440, 60), [0.85, 0.4, 0.1, 1], bold=True),
        rewards,
        button("BtnClaim", (0, -200), (250, 84), "btn_green", [label("Label", "CLAIM", 38, (0, 2), (240, 60), bold=True)])],
        close=False)
    coins = node("CoinFlight", rt(**STRETCH), [{
        "type": "CollectingEffectController", "_ExpansionMode": 0, "_EmissionRate": 0.06,
        "_ItemReceiver": {"ref": "TotalCoins"}, "_PopPosition": {"ref": "Panel/BtnClaim"},
        "_ItemPrefab": {"prefab": "Prefabs/WindowItems/RewardCoin"}}])
    return window_root("LevelCompleteView", [{
        "type": "LevelCompleteView", "_LevelNum": {"ref": "Panel/Ribbon/Title"}, "_CoinsNum": {"ref": "Panel/Rewards/CoinBox/Num"},
        "_TotalCoinsNum": {"ref": "TotalCoins", "component": "CashItemReceiver"},
        "_CoinsParticle": {"ref": "CoinFlight", "component": "CollectingEffectController"},
        "_WeaponNum": {"ref": "Panel/Rewards/WeaponBox/Num"},
        "_BtnClaim": {"ref": "Panel/BtnClaim", "component": "Button"},
        "_RewardSprite": {"ref": "Panel/Rewards/WeaponBox/Weapon", "component": "ThreeDImage"}, "_RTSize": 256}],
        [node("Dim", rt(**STRETCH), [image("white", [0, 0, 0, 0.6], raycast=True), SCREEN_FILL]), p, total, coins])


def gm_view():
    field = node("Input", rt(size=(360, 64), pos=(0, 40)), [
        image("white", [1, 1, 1, 1], raycast=True),
        {"type": "InputField", "characterLimit": 24, "textComponent": {"ref": "Panel/Input/Text"}}], [
        label("Text", "", 30, (0, 0), (340, 56), DARK, align=LEFT)])
    p = panel((440, 360), (0, 120), "GM", [
        label("Label", "Set the coins to (e.g. 1.5K):", 22, (0, 110), (400, 30), DARK),
        field,
        label("Error", "", 22, (0, -14), (400, 30), [0.8, 0.15, 0.1, 1], bold=True),
        button("BtnCoins", (0, -100), (220, 70), "btn_orange", [label("Label", "SET COINS", 28, (0, 0), (210, 50), bold=True)])])
    return window_root("GMView", [{"type": "GMView", "_BtnClose": {"ref": "Panel/BtnClose", "component": "Button"},
                                   "_InputCoins": {"ref": "Panel/Input", "component": "InputField"},
                                   "_BtnCoins": {"ref": "Panel/BtnCoins", "component": "Button"},
                                   "_Error": {"ref": "Panel/Error"}}],
                       [node("Dim", rt(**STRETCH), [image("white", [0, 0, 0, 0.45], raycast=True), SCREEN_FILL]), p])


def switch_row(name, title, y):
    """A row with a label and an on/off switch (StateSwitchBtn: state 0 shows Off, 1 shows On)."""
    def face(state, track, knob_x, caption, caption_x):
        return node(state, rt(**STRETCH), [image(track, sliced=True)], [
            node("Knob", rt(size=(44, 44), pos=(knob_x, 0)),
                 [{"type": "Image", "sprite": {"asset": "Atlas/UI/JoystickKnob"}, "raycastTarget": False}]),
            label("Label", caption, 20, (caption_x, 0), (60, 30), bold=True)], active=state == "On")
    sw = node("Switch", rt(size=(124, 56), pos=(140, 0)), [
        image(None, [1, 1, 1, 0], raycast=True),
        {"type": "Button", "normalColor": [1, 1, 1, 0], "pressedColor": [1, 1, 1, 0]},
        {"type": "StateSwitchBtn", "_State": 1,
         "_StateObjects": [{"ref": "Panel/%s/Switch/Off" % name}, {"ref": "Panel/%s/Switch/On" % name}]}], [
        face("Off", "btn_grey", -32, "OFF", 22), face("On", "btn_green", 32, "ON", -22)])
    return node(name, rt(size=(436, 84), pos=(0, y)), [image("white", ROW_BG)], [
        label("Label", title, 30, (-76, 0), (250, 40), DARK, bold=True, align=LEFT),
        sw])


def choice_row(name, title, y):
    """A row with a label and a button naming the current choice; each press takes the next one."""
    pick = button("Pick", (120, 0), (172, 56), "btn_green", [label("Label", "", 24, (0, 0), (164, 44), bold=True)])
    return node(name, rt(size=(436, 84), pos=(0, y)), [image("white", ROW_BG)], [
        label("Label", title, 30, (-76, 0), (250, 40), DARK, bold=True, align=LEFT),
        pick])


def setting_view():
    rows = [switch_row("Music", "Music", 168), switch_row("Sound", "Sound", 74), switch_row("Vibration", "Vibration", -20),
            choice_row("Quality", "Picture", -114)]
    reset = button("BtnReset", (0, -222), (260, 70), "btn_orange", [label("Label", "Reset progress", 28, (0, 0), (250, 50), bold=True)])
    p = panel((480, 600), (0, 60), "SETTINGS", rows + [reset])
    confirm = node("Confirm", rt(**STRETCH), [image("white", [0, 0, 0, 0.55], raycast=True)], [
        node("Box", rt(size=(440, 330), pos=(0, 80)), [image("panel_window", sliced=True, raycast=True)], [
            label("Title", "Reset progress?", 34, (0, 110), (400, 50), DARK, bold=True),
            label("Text", "Levels, coins, crew, upgrades and\nweapons start over from the first level.\nThis cannot be undone.",
                  22, (0, 26), (400, 100), DARK),
            button("BtnConfirm", (-100, -100), (180, 70), "btn_orange", [label("Label", "Reset", 30, (0, 0), (170, 50), bold=True)]),
            button("BtnCancel", (100, -100), (180, 70), "btn_green", [label("Label", "Cancel", 30, (0, 0), (170, 50), bold=True)])])],
        active=False)
    ref = lambda path, comp=None: dict({"ref": path}, **({"component": comp} if comp else {}))
    return window_root("SettingView", [{
        "type": "SettingView", "_BtnClose": ref("Panel/BtnClose", "Button"),
        "_BtnMusic": ref("Panel/Music/Switch", "Button"), "_BtnSound": ref("Panel/Sound/Switch", "Button"),
        "_BtnVibration": ref("Panel/Vibration/Switch", "Button"),
        "_MusicSwitch": ref("Panel/Music/Switch", "StateSwitchBtn"), "_SoundSwitch": ref("Panel/Sound/Switch", "StateSwitchBtn"),
        "_VibrationSwitch": ref("Panel/Vibration/Switch", "StateSwitchBtn"),
        "_BtnQuality": ref("Panel/Quality/Pick", "Button"), "_QualityLabel": ref("Panel/Quality/Pick/Label", "Text"),
        "_BtnReset": ref("Panel/BtnReset", "Button"), "_ConfirmPanel": ref("Confirm"),
        "_BtnConfirmReset": ref("Confirm/Box/BtnConfirm", "Button"), "_BtnCancelReset": ref("Confirm/Box/BtnCancel", "Button")}],
        [node("Dim", rt(**STRETCH), [image("white", [0, 0, 0, 0.45], raycast=True), SCREEN_FILL]), p, confirm])


def offline_view():
    total = node("TotalCoins", rt(amin=(0.5, 1), pivot=(0.5, 1), size=(230, 62), pos=(0, -22)),
                 [image("panel_frame", [1, 1, 1, 0.95], sliced=True)], [
                     icon("Icon", "icon_coin", (-82, 0), 56),
                     node("Num", rt(size=(150, 50), pos=(24, 0)), [text("0", 36, WHITE, True, LEFT)])])
    total["components"].append({"type": "CashItemReceiver", "_Text": {"ref": "TotalCoins/Num"}, "_CurrencyType": 0})
    earned = node("Earned", rt(size=(420, 190), pos=(0, 18)), [image("white", ROW_BG)], [
        icon("Bar", "icon_bar", (-135, 24), 104),
        icon("Coin", "icon_coin", (-36, 24), 60),
        label("Num", "+0", 44, (92, 24), (180, 60), DARK, bold=True, align=LEFT),
        label("Revenue", "Bar income +60/Min", 24, (0, -58), (400, 34), GREEN_TEXT, bold=True)])
    p = panel((470, 540), (0, 0), "WELCOME BACK", [
        label("Away", "You were away for 0h 0m", 26, (0, 184), (440, 40), DARK, bold=True),
        label("While", "Your bar kept earning:", 22, (0, 144), (440, 30), DARK),
        earned,
        label("Cap", "The bar earns for up to 8 hours", 20, (0, -96), (440, 30), [0.75, 0.2, 0.15, 1], bold=True),
        button("BtnCollect", (0, -182), (250, 84), "btn_green", [label("Label", "Collect", 38, (0, 2), (240, 60), bold=True)])],
        close=False)
    coins = node("CoinFlight", rt(**STRETCH), [{
        "type": "CollectingEffectController", "_ExpansionMode": 0, "_EmissionRate": 0.06,
        "_ItemReceiver": {"ref": "TotalCoins"}, "_PopPosition": {"ref": "Panel/BtnCollect"},
        "_ItemPrefab": {"prefab": "Prefabs/WindowItems/RewardCoin"}}])
    return window_root("OfflineView", [{
        "type": "OfflineView", "_AwayTime": {"ref": "Panel/Away"}, "_Revenue": {"ref": "Panel/Earned/Revenue"},
        "_EarnedNum": {"ref": "Panel/Earned/Num"}, "_CapHint": {"ref": "Panel/Cap"},
        "_BtnCollect": {"ref": "Panel/BtnCollect", "component": "Button"},
        "_TotalCoinsNum": {"ref": "TotalCoins", "component": "CashItemReceiver"},
        "_CoinsParticle": {"ref": "CoinFlight", "component": "CollectingEffectController"}}],
        [node("Dim", rt(**STRETCH), [image("white", [0, 0, 0, 0.6], raycast=True), SCREEN_FILL]), p, total, coins])


# ---- the weapon rig -----------------------------------------------------------------------------

def on_layer(obj, layer):
    obj = copy.deepcopy(obj)

    def walk(o):
        o["layer"] = layer
        for c in o.get("children", []):
            walk(c)
    walk(obj)
    return obj


def knuckles_display(hand_model):
    """The reward's knuckles: four rings on a grip in the brass of the hand-held model, spread
    wider than on the fist, where they must fit the hand, so that they fill the display."""
    brass = copy.deepcopy(hand_model["children"][0]["components"])
    parts = []
    for k, x in enumerate((-0.0135, -0.0045, 0.0045, 0.0135)):
        parts.append({"name": "Ring%d" % k, "transform": {"position": [x, 0.004, 0], "rotation": [90, 0, 0],
                                                           "scale": [0.0085, 0.002, 0.0085]},
                      "components": copy.deepcopy(brass)})
    grip = copy.deepcopy(brass)
    grip[0]["primitive"] = "Capsule"
    parts.append({"name": "Grip", "transform": {"position": [0, -0.004, 0.001], "rotation": [0, 0, 90],
                                                "scale": [0.008, 0.018, 0.006]}, "components": grip})
    return {"name": "Knuckles", "children": parts}


def weapon_display_rt():
    """A camera that sees only the rig layer, looking at one weapon model per weapon id, far
    below the street so that nothing of the level stands in its view."""
    models = []
    for i, name in enumerate(("Knuckles", "Knife", "Pistol")):
        with open(os.path.join(ROOT, "Prefabs", "Game", "Weapons", name + ".json")) as f:
            model = on_layer(json.load(f), RT_LAYER)
        if name == "Knuckles":
            model = on_layer(knuckles_display(model), RT_LAYER)
        model["name"] = name
        model["active"] = False
        model["transform"] = {"position": [0, 0, 0], "rotation": [10 if i == 0 else 20, 20 if i == 0 else (30 if i != 1 else -40), 0 if i != 1 else -35],
                              "scale": [6, 6, 6]}
        models.append(model)
    spin = {"name": "Slot", "layer": RT_LAYER, "transform": {"position": [0, -20, 0.5]}, "children": models}
    camera = {"name": "Camera", "layer": RT_LAYER, "transform": {"position": [0, -20, 0], "rotation": [0, 0, 0]},
              "components": [{"type": "Camera", "fieldOfView": 30, "nearClipPlane": 0.05, "farClipPlane": 5,
                              "clearFlags": 2, "backgroundColor": [0, 0, 0, 0], "cullingMask": 1 << RT_LAYER,
                              "depth": -1}]}
    light = {"name": "Light", "layer": RT_LAYER, "transform": {"position": [0, -19.5, -0.5], "rotation": [30, 20, 0]},
             "components": [{"type": "Light", "color": [1, 0.97, 0.9, 1], "intensity": 1.1}]}
    return {"name": "WeaponDisplayRT", "layer": RT_LAYER, "components": [
        {"type": "WeaponDisplayRT", "_DisplayObjects": [{"ref": "Slot/" + m["name"]} for m in models]}],
        "children": [camera, light, spin]}


# ---- the first scene ------------------------------------------------------------------------------

def main_scene():
    return {"name": "Main", "objects": [
        {"prefab": "Prefabs/Others/UIRoot"},
        {"prefab": "Prefabs/Others/SoundManager"},
        {"name": "Sun", "transform": {"rotation": [50, -30, 0]},
         "components": [{"type": "Light", "color": [1, 0.95, 0.85, 1], "intensity": 1.0}]},
        {"name": "SceneObjectManager", "components": [
            {"type": "SceneObjectManager", "_DropMoneyParent": {"ref": "DropMoneyParent"}}],
         "children": [{"name": "DropMoneyParent"}]},
        {"name": "AIManager", "components": [{"type": "AIManager"}]},
        {"name": "GameManager", "components": [
            {"type": "Timer", "_Interval": 1, "_Delay": 0, "_RepeatCount": 0, "_AutoStart": False, "_AutoDestory": False},
            {"type": "GameManager", "_Timer": {"ref": ".", "component": "Timer"}}]},
        {"name": "DebugConsole", "components": [{"type": "DebugController"}]},
    ]}


def main():
    write("Prefabs/WindowItems/UpgradeItem", upgrade_item())
    write("Prefabs/WindowItems/HQArmItem", arm_item())
    write("Prefabs/WindowItems/RewardCoin", reward_coin())
    write("Prefabs/WindowItems/WeaponDisplayRT", weapon_display_rt())
    write("Prefabs/Windows/LoadingView", loading_view())
    write("Prefabs/Windows/CommonLoadingView", common_loading_view())
    write("Prefabs/Windows/HomeView", home_view())
    write("Prefabs/Windows/UpgradeView", upgrade_view())
    write("Prefabs/Windows/HQBarView", hq_bar_view())
    write("Prefabs/Windows/HQArsenalView", hq_arsenal_view())
    write("Prefabs/Windows/LevelCompleteView", level_complete_view())
    write("Prefabs/Windows/GMView", gm_view())
    write("Prefabs/Windows/SettingView", setting_view())
    write("Prefabs/Windows/OfflineView", offline_view())
    write("Main.scene", main_scene(), root=os.path.join(ASSETS, "Scenes"))


if __name__ == "__main__":
    main()
