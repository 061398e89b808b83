#!/usr/bin/env python3
"""Draws the game's UI icons and frames as loose PNGs under assets/AtlasSources/<Atlas>/,
with each folder's atlas.json (the borders of the sliced frames), and the faces of the
buildings' signs under assets/Resources/Textures/Signs/. `make icons` runs it and
then packs the atlases; the PNGs are committed, so only a change of look needs it.

Flat, bold shapes with a dark outline, drawn at four times the size and scaled down for smooth
edges, so they read at phone size. Needs Python 3 with Pillow (Debian: python3-pil).
"""
import json
import math
import os
import sys

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:  # pragma: no cover
    sys.exit("draw_icons.py needs Pillow: apt-get install python3-pil")

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
SOURCES = os.path.join(ROOT, "assets", "AtlasSources")
SIGN_FOLDER = os.path.join(ROOT, "assets", "Resources", "Textures", "Signs")
FONT = os.path.join(ROOT, "assets", "Resources", "Fonts", "DejaVuSans-Bold.ttf")
SS = 4  # supersampling factor

INK = (30, 28, 40, 255)
WHITE = (255, 255, 255, 255)
GOLD = (255, 196, 40, 255)
GOLD_DARK = (214, 140, 20, 255)
GREEN = (70, 190, 90, 255)
GREEN_DARK = (40, 130, 60, 255)
BROWN = (150, 92, 50, 255)
BROWN_DARK = (100, 58, 30, 255)
RED = (230, 70, 60, 255)
PURPLE = (150, 80, 220, 255)
PURPLE_DARK = (100, 50, 160, 255)
BLUE = (60, 140, 230, 255)
CYAN = (80, 220, 240, 255)
STEEL = (200, 205, 215, 255)
STEEL_DARK = (120, 125, 140, 255)
ORANGE = (255, 140, 40, 255)
SKIN = (240, 190, 150, 255)


class Canvas:
    """A square drawing surface in icon units (0..size), supersampled."""

    def __init__(self, w, h=None):
        self.w, self.h = w, h or w
        self.img = Image.new("RGBA", (self.w * SS, self.h * SS), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def s(self, v):
        return v * SS

    def box(self, x0, y0, x1, y1):
        return [self.s(x0), self.s(y0), self.s(x1), self.s(y1)]

    def ellipse(self, x0, y0, x1, y1, fill, outline=INK, width=5):
        self.d.ellipse(self.box(x0, y0, x1, y1), fill=fill, outline=outline, width=int(round(self.s(width))) if outline else 0)

    def rrect(self, x0, y0, x1, y1, r, fill, outline=INK, width=5):
        self.d.rounded_rectangle(self.box(x0, y0, x1, y1), radius=self.s(r), fill=fill,
                                 outline=outline, width=int(round(self.s(width))) if outline else 0)

    def poly(self, pts, fill, outline=INK, width=5):
        p = [(self.s(x), self.s(y)) for x, y in pts]
        self.d.polygon(p, fill=fill)
        if outline:
            self.d.line(p + [p[0]], fill=outline, width=int(round(self.s(width))), joint="curve")
            for x, y in p:  # round the corners of the outline
                r = self.s(width) / 2
                self.d.ellipse([x - r, y - r, x + r, y + r], fill=outline)

    def line(self, pts, fill=INK, width=5):
        p = [(self.s(x), self.s(y)) for x, y in pts]
        self.d.line(p, fill=fill, width=int(round(self.s(width))), joint="curve")
        for x, y in (p[0], p[-1]):
            r = self.s(width) / 2
            self.d.ellipse([x - r, y - r, x + r, y + r], fill=fill)

    def text(self, cx, cy, s, size, fill=WHITE, outline=INK, stroke=4):
        font = ImageFont.truetype(FONT, int(round(self.s(size))))
        self.d.text((self.s(cx), self.s(cy)), s, font=font, fill=fill, anchor="mm",
                    stroke_width=int(round(self.s(stroke))) if outline else 0, stroke_fill=outline)

    def image(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


# ---- pieces -----------------------------------------------------------------------------------

def coin(c, cx, cy, r):
    c.ellipse(cx - r, cy - r, cx + r, cy + r, GOLD_DARK)
    c.ellipse(cx - r * 0.72, cy - r * 0.72, cx + r * 0.72, cy + r * 0.72, GOLD, outline=GOLD_DARK, width=3)
    c.text(cx, cy + r * 0.02, "$", r * 1.05, fill=WHITE, outline=GOLD_DARK, stroke=3)


def up_arrow(c, cx, cy, s, fill=GREEN):
    c.poly([(cx, cy - s), (cx + s, cy), (cx + s * 0.45, cy), (cx + s * 0.45, cy + s),
            (cx - s * 0.45, cy + s), (cx - s * 0.45, cy), (cx - s, cy)], fill)


def plus_badge(c, cx, cy, r, fill=GREEN):
    c.ellipse(cx - r, cy - r, cx + r, cy + r, fill)
    k = r * 0.5
    c.line([(cx - k, cy), (cx + k, cy)], WHITE, r * 0.32)
    c.line([(cx, cy - k), (cx, cy + k)], WHITE, r * 0.32)


def person(c, cx, cy, s, shirt):
    c.rrect(cx - s * 0.55, cy, cx + s * 0.55, cy + s * 0.9, s * 0.3, shirt)
    c.ellipse(cx - s * 0.32, cy - s * 0.62, cx + s * 0.32, cy + s * 0.02, SKIN)


def briefcase(c, x0, y0, x1, y1, fill=BROWN):
    w = x1 - x0
    c.rrect(x0 + w * 0.32, y0 - w * 0.14, x1 - w * 0.32, y0 + w * 0.06, w * 0.05, None, width=6)
    c.rrect(x0, y0, x1, y1, w * 0.1, fill)
    c.line([(x0 + 4, y0 + (y1 - y0) * 0.38), (x1 - 4, y0 + (y1 - y0) * 0.38)], BROWN_DARK, 4)
    c.rrect((x0 + x1) / 2 - 7, y0 + (y1 - y0) * 0.28, (x0 + x1) / 2 + 7, y0 + (y1 - y0) * 0.5, 3, GOLD, width=3)


def mug(c, x0, y0, x1, y1):
    w = x1 - x0
    c.rrect(x1 - w * 0.1, y0 + (y1 - y0) * 0.25, x1 + w * 0.3, y0 + (y1 - y0) * 0.7, w * 0.15, None, width=9)
    c.rrect(x0, y0, x1, y1, w * 0.12, (250, 180, 40, 255))
    c.ellipse(x0 - 4, y0 - 16, x0 + w * 0.45, y0 + 10, WHITE)
    c.ellipse(x0 + w * 0.3, y0 - 20, x1 + 4, y0 + 8, WHITE)


def building(c, x0, y0, x1, y1, awning):
    w = x1 - x0
    c.rrect(x0, y0, x1, y1, 4, (200, 160, 120, 255))
    c.poly([(x0 - 6, y0 + 4), (x1 + 6, y0 + 4), (x1, y0 + 22), (x0, y0 + 22)], awning)
    for i in range(2):
        wx = x0 + w * (0.18 + i * 0.44)
        c.rrect(wx, y0 + 32, wx + w * 0.22, y0 + 52, 2, CYAN, width=3)
    c.rrect(x0 + w * 0.36, y1 - 30, x1 - w * 0.36, y1, 2, BROWN, width=3)


def heart(c, cx, cy, s, fill=RED):
    pts = []
    for i in range(64):
        t = i / 64 * 2 * math.pi
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * s / 17, cy - y * s / 17))
    c.poly(pts, fill)


def fist(c, cx, cy, s, fill=SKIN):
    c.rrect(cx - s, cy - s * 0.55, cx + s * 0.9, cy + s * 0.85, s * 0.35, fill)
    for i in range(4):
        x = cx - s + s * 0.475 * i
        c.rrect(x, cy - s * 0.85, x + s * 0.475, cy - s * 0.15, s * 0.2, fill)
    c.rrect(cx - s * 1.15, cy - s * 0.05, cx - s * 0.35, cy + s * 0.5, s * 0.22, fill)


def knuckles(c, cx, cy, s):
    c.rrect(cx - s, cy - s * 0.45, cx + s, cy + s * 0.2, s * 0.3, STEEL)
    for i in range(4):
        x = cx - s + s * 0.5 * i + s * 0.25
        c.ellipse(x - s * 0.22, cy - s * 0.34, x + s * 0.22, cy + s * 0.1, (0, 0, 0, 0), outline=INK, width=5)
    c.rrect(cx - s * 0.75, cy + s * 0.15, cx + s * 0.75, cy + s * 0.6, s * 0.2, STEEL_DARK)


def knife(c, cx, cy, s):
    c.poly([(cx - s * 1.05, cy + s * 0.95), (cx + s * 0.95, cy - s * 1.05), (cx + s * 0.4, cy + s * 0.1)], STEEL)
    c.rrect(cx - s * 1.1, cy + s * 0.1, cx - s * 0.2, cy + s * 0.45, s * 0.1, BROWN)
    c.d.line([(c.s(cx - s * 0.2), c.s(cy + s * 0.0)), (c.s(cx - s * 0.2), c.s(cy + s * 0.55))], fill=INK, width=c.s(6))


def pistol(c, cx, cy, s):
    c.rrect(cx - s, cy - s * 0.55, cx + s * 1.05, cy - s * 0.05, s * 0.12, STEEL_DARK)
    c.poly([(cx - s * 0.85, cy - s * 0.1), (cx - s * 0.15, cy - s * 0.1), (cx - s * 0.05, cy + s * 0.95),
            (cx - s * 0.75, cy + s * 0.95)], (70, 70, 85, 255))
    c.line([(cx - s * 0.05, cy + s * 0.05), (cx + s * 0.3, cy + s * 0.05), (cx + s * 0.3, cy + s * 0.35)], INK, 5)


def money_bag(c, cx, cy, s):
    c.ellipse(cx - s, cy - s * 0.5, cx + s, cy + s * 1.1, (190, 150, 90, 255))
    c.poly([(cx - s * 0.35, cy - s * 0.45), (cx + s * 0.35, cy - s * 0.45), (cx + s * 0.55, cy - s * 0.95),
            (cx - s * 0.55, cy - s * 0.95)], (190, 150, 90, 255))
    c.text(cx, cy + s * 0.35, "$", s * 1.05, fill=GREEN, outline=INK, stroke=3)


def cash_stack(c, cx, cy, s):
    for i in range(3):
        y = cy + s * 0.5 - i * s * 0.32
        c.rrect(cx - s, y - s * 0.32, cx + s, y + s * 0.32, 5, GREEN, outline=GREEN_DARK if i else INK, width=4)
    c.ellipse(cx - s * 0.25, cy - s * 0.4, cx + s * 0.25, cy + s * 0.0, GREEN_DARK, outline=None)


def gem(c, cx, cy, s):
    top, mid, bot = cy - s * 0.7, cy - s * 0.2, cy + s
    c.poly([(cx - s * 0.55, top), (cx + s * 0.55, top), (cx + s, mid), (cx, bot), (cx - s, mid)], CYAN)
    c.poly([(cx - s * 0.5, mid), (cx + s * 0.5, mid), (cx, bot)], (40, 170, 220, 255), width=3)
    c.line([(cx - s, mid), (cx + s, mid)], INK, 4)


# ---- icons -----------------------------------------------------------------------------------

def icon(draw):
    c = Canvas(128)
    draw(c)
    return c.image()


ICONS = {
    "icon_coin": lambda c: coin(c, 64, 64, 54),
    "icon_gem": lambda c: gem(c, 64, 62, 52),
    "icon_cash": lambda c: cash_stack(c, 64, 64, 50),
    "icon_cash_case": lambda c: (briefcase(c, 14, 40, 114, 112), c.text(64, 92, "$", 30, fill=GOLD)),
    "icon_bar": lambda c: mug(c, 22, 38, 88, 114),
    "icon_building_up": lambda c: (building(c, 12, 30, 90, 118, RED), up_arrow(c, 98, 38, 26)),
    "icon_members_up": lambda c: (person(c, 56, 52, 62, BLUE), plus_badge(c, 98, 96, 24)),
    "icon_upgrade_loot": lambda c: (money_bag(c, 56, 56, 44), up_arrow(c, 100, 40, 22)),
    "icon_upgrade_bag": lambda c: (briefcase(c, 8, 44, 100, 112), plus_badge(c, 100, 40, 24)),
    "icon_upgrade_crew": lambda c: (person(c, 42, 50, 52, PURPLE), person(c, 86, 58, 52, BLUE)),
    "icon_upgrade_bar": lambda c: (mug(c, 14, 40, 74, 112), coin(c, 98, 90, 26)),
    "icon_upgrade_attack": lambda c: fist(c, 64, 66, 44),
    "icon_upgrade_health": lambda c: (heart(c, 64, 66, 52), c.text(64, 62, "+", 46, fill=WHITE, stroke=3)),
    "icon_weapon_knuckles": lambda c: knuckles(c, 64, 64, 52),
    "icon_weapon_knife": lambda c: knife(c, 64, 64, 50),
    "icon_weapon_pistol": lambda c: pistol(c, 60, 58, 50),
}


# ---- frames (sliced) ---------------------------------------------------------------------------

def frame(w, h, r, fill, outline=INK, width=5, shade=None):
    c = Canvas(w, h)
    if shade:  # a darker lip along the bottom makes buttons read as pressable
        c.rrect(3, 9, w - 3, h - 3, r, shade, outline=outline, width=width)
        c.rrect(3, 3, w - 3, h - 11, r, fill, outline=outline, width=width)
    else:
        c.rrect(3, 3, w - 3, h - 3, r, fill, outline=outline, width=width)
    return c.image()


def round_button(fill, shade, glyph):
    c = Canvas(128)
    c.ellipse(6, 12, 122, 122, shade)
    c.ellipse(6, 6, 122, 114, fill)
    glyph(c)
    return c.image()


def plus_glyph(c):
    c.line([(36, 60), (92, 60)], WHITE, 16)
    c.line([(64, 32), (64, 88)], WHITE, 16)


def arrow_glyph(direction):
    def g(c):
        pts = [(44, 34), (84, 60), (44, 86)]
        if direction == "left":
            pts = [(128 - x, y) for x, y in pts]
        c.line(pts, WHITE, 16)
    return g


def close_glyph(c):
    c.line([(42, 38), (86, 82)], WHITE, 15)
    c.line([(86, 38), (42, 82)], WHITE, 15)


def bar_fill():
    c = Canvas(48, 32)
    c.rrect(2, 2, 46, 30, 12, WHITE, outline=None)
    c.rrect(6, 5, 42, 12, 4, (255, 255, 255, 120), outline=None)
    return c.image()


COMMON_FRAMES = {
    # name: (image, border l, b, r, t)
    "panel_frame": (frame(96, 96, 22, (46, 44, 66, 240), width=6), (30, 30, 30, 30)),
    "btn_green": (frame(96, 72, 20, GREEN, shade=GREEN_DARK), (28, 28, 28, 24)),
    "btn_orange": (frame(96, 72, 20, ORANGE, shade=(200, 95, 20, 255)), (28, 28, 28, 24)),
    "btn_grey": (frame(96, 72, 20, (150, 150, 160, 255), shade=(100, 100, 110, 255)), (28, 28, 28, 24)),
    "bar_frame": (frame(48, 32, 14, (30, 28, 40, 200), width=4), (16, 14, 16, 14)),
    "bar_fill": (bar_fill(), (14, 12, 14, 12)),
    "white": (Image.new("RGBA", (8, 8), WHITE), None),
}

MENU = {
    "btn_plus_purple": (round_button(PURPLE, PURPLE_DARK, plus_glyph), None),
    "btn_plus_green": (round_button(GREEN, GREEN_DARK, plus_glyph), None),
    "btn_arrow_left": (round_button(BLUE, (40, 95, 170, 255), arrow_glyph("left")), None),
    "btn_arrow_right": (round_button(BLUE, (40, 95, 170, 255), arrow_glyph("right")), None),
    "btn_close": (round_button(RED, (170, 45, 40, 255), close_glyph), None),
    "panel_window": (frame(128, 128, 30, (250, 244, 230, 255), width=7), (40, 40, 40, 40)),
    "title_ribbon": (frame(96, 64, 16, PURPLE, shade=PURPLE_DARK), (28, 24, 28, 20)),
}


# The signs over the buildings and the portal: a board in the role's colour (the building's
# awning) with its name in white. About the size they are drawn at on a 540 x 960 screen, so
# that the texture needs no mipmaps; opaque to the edge, as the sign's shader blends nothing.
SIGNS = {
    "Bar": ("BAR", (205, 70, 55, 255), (130, 40, 30, 255)),
    "Upgrades": ("UPGRADES", (70, 120, 220, 255), (35, 70, 150, 255)),
    "Arsenal": ("ARSENAL", (85, 85, 95, 255), (40, 40, 48, 255)),
    "Sale": ("SELL CASH", (60, 170, 75, 255), (30, 105, 45, 255)),
    "Exit": ("EXIT", (150, 80, 220, 255), (90, 45, 150, 255)),
}
SIGN_SIZE = (256, 80)


def sign(text, fill, shade):
    w, h = SIGN_SIZE
    c = Canvas(w, h)
    c.d.rectangle(c.box(0, 0, w, h), fill=INK)
    c.rrect(4, 4, w - 4, h - 4, 10, shade, outline=None)
    c.rrect(4, 4, w - 4, h - 10, 10, fill, outline=None)
    # Short names keep one letter height; long ones shrink to fit between the edges.
    size = 46
    while size > 20 and ImageFont.truetype(FONT, size).getlength(text) + 8 > w - 32:
        size -= 1
    c.text(w / 2, h / 2 - 3, text, size, fill=WHITE, outline=INK, stroke=4)
    return c.image()


def write_signs():
    os.makedirs(SIGN_FOLDER, exist_ok=True)
    for name, (text, fill, shade) in sorted(SIGNS.items()):
        sign(text, fill, shade).save(os.path.join(SIGN_FOLDER, name + ".png"), optimize=True)
    print(f"{SIGN_FOLDER}: {len(SIGNS)} signs")


def write_folder(name, sprites):
    folder = os.path.join(SOURCES, name)
    os.makedirs(folder, exist_ok=True)
    for f in os.listdir(folder):
        if f.endswith(".png"):
            os.remove(os.path.join(folder, f))
    borders = {}
    for sprite, (img, border) in sorted(sprites.items()):
        img.save(os.path.join(folder, sprite + ".png"), optimize=True)
        if border:
            # Borders are written left, bottom, right, top, as the atlas reads them.
            borders[sprite] = {"border": list(border)}
    with open(os.path.join(folder, "atlas.json"), "w") as f:
        json.dump({"padding": 4, "maxSize": 2048, "sprites": borders}, f, indent=2, sort_keys=True)
        f.write("\n")
    print(f"{folder}: {len(sprites)} images")


def main():
    common = {name: (icon(draw), None) for name, draw in ICONS.items()}
    common.update(COMMON_FRAMES)
    write_folder("CommonAtlas", common)
    write_folder("MenuAtlas", MENU)
    write_signs()


if __name__ == "__main__":
    main()
