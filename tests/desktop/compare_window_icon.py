"""Compares one size of a window's _NET_WM_ICON with a picture.

    compare_window_icon.py PROP SIZE RGBA

PROP is `xprop -notype -f _NET_WM_ICON 32c _NET_WM_ICON` output: width,
height and width x height ARGB numbers per icon. RGBA is the expected
SIZE x SIZE picture as raw 8-bit RGBA. Colours are compared premultiplied,
since the toolkit keeps icon pixels premultiplied and the straight colour
of a nearly transparent pixel does not survive that. Exit 0 on a match.
"""
import re
import sys

TOLERANCE = 2


def icons(prop_text):
    numbers = [int(n) for n in re.findall(r"\d+", prop_text.split("=", 1)[1])]
    at = 0
    while at + 2 <= len(numbers):
        width, height = numbers[at], numbers[at + 1]
        pixels = numbers[at + 2:at + 2 + width * height]
        if len(pixels) != width * height:
            break
        yield width, height, pixels
        at += 2 + width * height


def premultiplied(a, r, g, b):
    return a, (r * a + 127) // 255, (g * a + 127) // 255, (b * a + 127) // 255


def main(prop_path, size, rgba_path):
    size = int(size)
    with open(prop_path) as f:
        prop = f.read()
    with open(rgba_path, "rb") as f:
        expected = f.read()
    if len(expected) != size * size * 4:
        print(f"{rgba_path}: not a {size} x {size} picture")
        return 1
    found = [pixels for w, h, pixels in icons(prop) if w == size and h == size]
    if not found:
        sizes = sorted({(w, h) for w, h, _ in icons(prop)})
        print(f"no {size} x {size} icon on the window; it has {sizes}")
        return 1
    worst = 0
    for i, value in enumerate(found[0]):
        got = premultiplied(value >> 24, (value >> 16) & 255, (value >> 8) & 255, value & 255)
        r, g, b, a = expected[4 * i:4 * i + 4]
        want = premultiplied(a, r, g, b)
        worst = max(worst, max(abs(x - y) for x, y in zip(got, want)))
    if worst > TOLERANCE:
        print(f"the {size} x {size} icon differs by up to {worst} per channel")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
