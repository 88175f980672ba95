"""Digits drawn on the pixel grid, for tiles too small to take an outline
font or a scaled-down drawing: every stroke covers whole pixels, so nothing
blurs when the sheet is rendered at its real size.

Three designs:
- segment digits, built from the seven segments of a w x h box; the outer
  corners stay dark (round look), a junction lights when two of the
  segments that meet there are lit, so "1" is one unbroken stroke;
- a 5 x 8 sans for the daily date line, drawn by hand below;
- the characters of the weekday and 上午 / 下午 labels, 11 x 10 by hand:
  LumiDaily shows only the top 10 rows of its labels.

A glyph is a set of (x, y) pixels with (0, 0) its top-left corner.
"""

from lumiart import fmt

# Lit segments of each digit: a top, b upper right, c lower right, d bottom,
# e lower left, f upper left, g middle.
SEGMENT_DIGITS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]

SANS_5X8 = [
    [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    [".###.", "#...#", "....#", "..##.", "....#", "....#", "#...#", ".###."],
    ["...#.", "..##.", ".#.#.", "#..#.", "#..#.", "#####", "...#.", "...#."],
    ["#####", "#....", "#....", "####.", "....#", "....#", "#...#", ".###."],
    ["..##.", ".#...", "#....", "####.", "#...#", "#...#", "#...#", ".###."],
    ["#####", "....#", "...#.", "...#.", "..#..", "..#..", ".#...", ".#..."],
    [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", "#...#", ".###."],
    [".###.", "#...#", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
]

HANZI_11X10 = {
    "星": ["..#######..", "..#.....#..", "..#######..", "..#.....#..", "..#######..",
          ".#...#.....", ".########..", "#....#.....", "..######...", "###########"],
    "期": [".#..#..####", "######.#..#", ".#..#..#..#", ".####..####", ".#..#..#..#",
          ".####..#..#", "######.####", ".#..#..#..#", "#....#.#..#", "......#..##"],
    "日": ["..#######..", "..#.....#..", "..#.....#..", "..#.....#..", "..#######..",
          "..#.....#..", "..#.....#..", "..#.....#..", "..#.....#..", "..#######.."],
    "一": ["...........", "...........", "...........", "...........", "...........",
          "###########", "...........", "...........", "...........", "..........."],
    "二": ["...........", "...........", ".#########.", "...........", "...........",
          "...........", "...........", "...........", "###########", "..........."],
    "三": ["...........", ".#########.", "...........", "...........", "...........",
          "..#######..", "...........", "...........", "...........", "###########"],
    "四": ["...........", "###########", "#...#.#...#", "#...#.#...#", "#...#.#...#",
          "#..#..#...#", "#.#...###.#", "#.........#", "#.........#", "###########"],
    "五": [".#########.", "....#......", "....#......", "....#......", "...######..",
          "...#....#..", "...#....#..", "..#.....#..", "..#.....#..", "###########"],
    "六": [".....#.....", "......#....", "...........", "###########", "...........",
          "...#...#...", "..#.....#..", "..#......#.", ".#.......#.", "#.........#"],
    "上": [".....#.....", ".....#.....", ".....#.....", ".....####..", ".....#.....",
          ".....#.....", ".....#.....", ".....#.....", ".....#.....", "###########"],
    "下": ["###########", ".....#.....", ".....#.....", ".....##....", ".....#.#...",
          ".....#..#..", ".....#.....", ".....#.....", ".....#.....", ".....#....."],
    "午": ["...#.......", "..#........", ".#########.", ".....#.....", ".....#.....",
          "###########", ".....#.....", ".....#.....", ".....#.....", ".....#....."],
}
HANZI_W, HANZI_H = 11, 10


def _bitmap(rows):
    return {(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if c == "#"}


def label(text, gap):
    """The pixels of a label of those characters, gap dark columns apart; its
    width is len(text) * 11 + (len(text) - 1) * gap."""
    pixels = set()
    for i, char in enumerate(text):
        pixels |= shift(_bitmap(HANZI_11X10[char]), i * (HANZI_W + gap), 0)
    return pixels


def label_width(text, gap):
    return len(text) * HANZI_W + (len(text) - 1) * gap


def _segment_pixels(w, h):
    """segment letter -> its pixels (without the corners and junctions)."""
    mid = h // 2
    return {
        "a": {(x, 0) for x in range(1, w - 1)},
        "g": {(x, mid) for x in range(1, w - 1)},
        "d": {(x, h - 1) for x in range(1, w - 1)},
        "f": {(0, y) for y in range(1, mid)},
        "b": {(w - 1, y) for y in range(1, mid)},
        "e": {(0, y) for y in range(mid + 1, h - 1)},
        "c": {(w - 1, y) for y in range(mid + 1, h - 1)},
    }


def segment_digit(digit, w, h):
    """The pixels of a segment digit in a w x h box."""
    lit = set(SEGMENT_DIGITS[digit])
    parts = _segment_pixels(w, h)
    pixels = set().union(*(parts[s] for s in lit))
    mid = h // 2
    junctions = {(0, mid): "feg", (w - 1, mid): "bcg"}
    for point, meeting in junctions.items():
        if len(lit & set(meeting)) >= 2:
            pixels.add(point)
    return pixels


def sans_digit(digit):
    return _bitmap(SANS_5X8[digit])


def box(x, y, w, h):
    return {(x + i, y + j) for i in range(w) for j in range(h)}


def halo(pixels):
    """The dark pixels around a glyph with the strength of their glow: 1 beside
    a lit pixel, 0.5 only diagonally."""
    glow = {}
    for x, y in pixels:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                near = (x + dx, y + dy)
                if near in pixels:
                    continue
                strength = 0.5 if dx and dy else 1.0
                glow[near] = max(glow.get(near, 0.0), strength)
    return glow


def shift(pixels, dx, dy):
    return {(x + dx, y + dy) for x, y in pixels}


def svg_pixels(pixels, fill, opacity=1.0):
    """One crisp-edged path covering the pixels, a rectangle per horizontal run."""
    if not pixels:
        return ""
    runs = []
    for y in sorted({p[1] for p in pixels}):
        xs = sorted(x for x, py in pixels if py == y)
        start = prev = xs[0]
        for x in xs[1:] + [None]:
            if x is not None and x == prev + 1:
                prev = x
                continue
            runs.append(f"M{start} {y}h{prev - start + 1}v1h{start - prev - 1}z")
            if x is not None:
                start = prev = x
    alpha = f' fill-opacity="{fmt(float(opacity))}"' if opacity < 1 else ""
    return f'<path d="{"".join(runs)}" fill="{fill}"{alpha} shape-rendering="crispEdges"/>'


def svg_glow(pixels, glow_colour, core_colour, strength):
    """A neon glyph: the halo in the glow colour at strength times its weight,
    then the core."""
    by_weight = {}
    for point, weight in halo(pixels).items():
        by_weight.setdefault(weight, set()).add(point)
    parts = [svg_pixels(points, glow_colour, strength * weight) for weight, points in sorted(by_weight.items())]
    return "".join(parts) + svg_pixels(pixels, core_colour)
