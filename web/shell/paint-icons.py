#!/usr/bin/env python3
"""Paints the page's install icons from the game's own art: the menu's dusk sky with the
garage's car icon in the middle. Full-bleed, so they work as maskable icons (the car stays
inside the central safe circle). Needs python3-pil (Debian). Usage: python3 web/shell/paint-icons.py"""
import pathlib
from PIL import Image

ROOT = pathlib.Path(__file__).resolve().parents[2]
CAR = ROOT / "assets" / "art" / "icon-42.png"
# The menu sky, top to bottom (ui::UiTheme::kDuskTop / kDuskBottom).
DUSK_TOP = (0.14, 0.18, 0.46)
DUSK_BOTTOM = (0.95, 0.56, 0.6)


def sky(size):
    column = Image.new("RGBA", (1, size))
    for y in range(size):
        t = y / (size - 1)
        rgb = tuple(round(255 * (a + (b - a) * t)) for a, b in zip(DUSK_TOP, DUSK_BOTTOM))
        column.putpixel((0, y), rgb + (255,))
    return column.resize((size, size))


def paint(size):
    icon = sky(size)
    # The maskable safe zone is a circle of 80% of the width; the car's box fits well inside.
    car_size = round(size * 0.52)
    car = Image.open(CAR).convert("RGBA").resize((car_size, car_size), Image.LANCZOS)
    offset = (size - car_size) // 2
    icon.alpha_composite(car, (offset, offset))
    return icon.convert("RGB")


for size in (192, 512):
    out = pathlib.Path(__file__).with_name(f"icon-{size}.png")
    paint(size).save(out, optimize=True)
    print(f"wrote {out.relative_to(ROOT)}")
