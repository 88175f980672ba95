"""Compares the icons of a window's _NET_WM_ICON with the expected pictures.

    compare_window_icon.py PROP SIZE=RGBA...

PROP is `xprop -notype -f _NET_WM_ICON 32c _NET_WM_ICON` output: width,
height and width x height ARGB numbers per icon. Each RGBA is the expected
SIZE x SIZE picture as raw 8-bit RGBA. Every icon of the window that has one
of these sizes must match it, and at least one must (which sizes a window
carries depends on the screen's scale). Colours are compared premultiplied,
since the toolkit keeps icon pixels premultiplied and the straight colour of
a nearly transparent pixel does not survive that. Exit 0 on a match.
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


def difference(pixels, expected):
    worst = 0
    for i, value in enumerate(pixels):
        got = premultiplied(value >> 24, (value >> 16) & 255, (value >> 8) & 255, value & 255)
        r, g, b, a = expected[4 * i:4 * i + 4]
        want = premultiplied(a, r, g, b)
        worst = max(worst, max(abs(x - y) for x, y in zip(got, want)))
    return worst


def main(prop_path, *pictures):
    expected = {}
    for picture in pictures:
        size, path = picture.split("=", 1)
        with open(path, "rb") as f:
            expected[int(size)] = f.read()
    with open(prop_path) as f:
        prop = f.read()
    compared = 0
    for width, height, pixels in icons(prop):
        want = expected.get(width)
        if width != height or want is None:
            continue
        if len(want) != width * height * 4:
            print(f"the expected {width} x {width} picture has the wrong size")
            return 1
        worst = difference(pixels, want)
        if worst > TOLERANCE:
            print(f"the {width} x {width} icon differs by up to {worst} per channel")
            return 1
        compared += 1
    if compared == 0:
        sizes = sorted({(w, h) for w, h, _ in icons(prop)})
        print(f"none of the window's icons {sizes} has an expected size")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
