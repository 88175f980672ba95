#!/usr/bin/env python3
"""Writes the tile sheets whose digits and labels are too small for outline
drawing: each SVG template ("NAME.svg.in" beside the other artwork of its
program) holds the rest of the sheet and, last, a "<!-- pixel glyphs -->"
line, which is replaced by the digits, separators and labels drawn on the
pixel grid.

    make_pixel_sheets.py OUTDIR

parts_d00.svg  face 3, LCD: date digits 10 x 11 at (10 d, 40), separator (102, 40),
               weekday labels 64 x 12 at (0, 61 + 12 w)
parts_d03.svg  face 7, neon: seconds 10 x 16 at (10 d, 28), 上午 / 下午 32 x 12 at
               (32 i, 46), date digits 10 x 12 at (10 d, 60), weekday labels
               80 x 14 at (0, 76 + 15 w)
weekday.svg    LumiDaily: date digits 8 x 10 at (8 d, 0), separator (83, 0),
               weekday labels 80 x 14 at (0, 12 + 16 w)

Where a glyph sits in its cell follows from where the program draws the
cells (see each function). Files are rewritten only when their text changes.
"""

import os
import sys

import pixelglyphs as P

DATA = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARK = "<!-- pixel glyphs -->"

LCD_SCREEN, LCD_INK = "#c3d4a4", "#24301f"
NEON_BLACK = "#000000"
GLOW_STRENGTH = 0.45
WEEKDAYS = ["星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"]


def cell_background(x, y, w, h, fill):
    return P.svg_pixels(P.box(x, y, w, h), fill)


def lcd_date():
    """Face 3 copies these opaque at a 9-pixel pitch, so a cell's last column
    is hidden under its right neighbour: a 5 x 9 digit at (3, 1) leaves equal
    gaps between digits and around the separator dots. Unlike the big digits
    they show no unlit segments: at this size those blur "1" into "8"."""
    parts = []
    for d in range(10):
        x, y = 10 * d, 40
        parts += [cell_background(x, y, 10, 11, LCD_SCREEN),
                  P.svg_pixels(P.shift(P.segment_digit(d, 5, 9), x + 3, y + 1), LCD_INK)]
    parts += [cell_background(102, 40, 5, 11, LCD_SCREEN), P.svg_pixels(P.box(104, 44, 2, 2), LCD_INK)]
    return parts


def lcd_weekdays():
    """Face 3 copies the label at (15, 142), left-aligned under the date."""
    return [P.svg_pixels(P.shift(P.label(text, 1), 2, 61 + 12 * w + 1), LCD_INK) for w, text in enumerate(WEEKDAYS)]


def centred(text, gap, centre):
    return centre - P.label_width(text, gap) // 2


def neon(pixels, glow, core):
    return P.svg_glow(pixels, glow, core, GLOW_STRENGTH)


def neon_seconds_and_date():
    """Face 7 adds these onto its dark readout. The seconds sit at y 7 with the
    上午 / 下午 tile at y 20 below them, so the seconds glow stays in the cell's
    top 13 rows and the bottom three are black; the date digits stand on the
    row of the dots printed on the face (y 21-22)."""
    parts = []
    for d in range(10):
        x = 10 * d
        parts += [cell_background(x, 28, 10, 16, NEON_BLACK),
                  neon(P.shift(P.segment_digit(d, 6, 11), x + 2, 28 + 1), "#ff4fa8", "#ffd6ee"),
                  cell_background(x, 60, 10, 12, NEON_BLACK),
                  neon(P.shift(P.segment_digit(d, 5, 9), x + 2, 60 + 2), "#ffb020", "#fff0b8")]
    return parts


def neon_labels():
    """上午 / 下午 (drawn at y 20, under the seconds) keep their glow inside the
    cell; the weekday (drawn at y 12) stands on the same row as the date."""
    parts = []
    for i, text in enumerate(["上午", "下午"]):
        left = centred(text, 1, 32 * i + 16)
        parts.append(neon(P.shift(P.label(text, 1), left, 46 + 1), "#a6ff8a", "#e6ffd8"))
    glows = ["#ff7fa8"] + ["#c8a8ff"] * 5 + ["#7fb8ff"]
    for w, text in enumerate(WEEKDAYS):
        parts.append(neon(P.shift(P.label(text, 1), centred(text, 1, 38), 76 + 15 * w + 2), glows[w], "#f2eaff"))
    return parts


def daily_date():
    """LumiDaily blends these at a 6-pixel pitch: a 5 x 8 digit and one clear
    column; the separator dot is centred in the gap the page leaves for it."""
    parts = [P.svg_pixels(P.shift(P.sans_digit(d), 8 * d, 1), "#4b3d5e") for d in range(10)]
    parts.append(P.svg_pixels(P.box(83, 4, 2, 2), "#4b3d5e"))
    return parts


def daily_weekdays():
    """The page shows a label's top 10 rows, just the height of the characters."""
    colours = ["#e0506a"] + ["#4b3d5e"] * 5 + ["#3a78c0"]
    return [P.svg_pixels(P.shift(P.label(text, 1), centred(text, 1, 40), 12 + 16 * w), colours[w])
            for w, text in enumerate(WEEKDAYS)]


SHEETS = {
    "parts_d00.svg": ("clock/face3/parts_d00.svg.in", [lcd_date, lcd_weekdays]),
    "parts_d03.svg": ("clock/face7/parts_d03.svg.in", [neon_seconds_and_date, neon_labels]),
    "weekday.svg": ("daily/weekday.svg.in", [daily_date, daily_weekdays]),
}


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    os.makedirs(argv[0], exist_ok=True)
    for name, (template, drawings) in SHEETS.items():
        with open(os.path.join(DATA, template), encoding="utf-8") as f:
            text = f.read()
        if text.count(MARK) != 1:
            print(f"{template}: needs exactly one {MARK} line", file=sys.stderr)
            return 1
        parts = [part for draw in drawings for part in draw() if part]
        write_if_changed(os.path.join(argv[0], name), text.replace(MARK, "\n".join(parts)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
