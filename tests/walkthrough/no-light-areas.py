#!/usr/bin/python3
"""Checks that a screenshot of the window under a dark palette shows no light surface.

    no-light-areas.py SCREENSHOT.png X Y WIDTH HEIGHT SCALE

X, Y, WIDTH and HEIGHT are the window's place on the screen in the window's own units (as the
control list gives them), SCALE the factor from those units to pixels. A pixel is light when its
luminance (Rec. 709, from 0 to 1) is above 0.8. Light text on a dark surface leaves only small
light specks: each glyph, and at most a thumbnail's light patch. A surface left in the light
style (a menu, a panel, a card, a notice) is one connected light region of thousands of pixels
with the text cut out of it. So the check fails when a connected light region inside the window
holds more than MAX_REGION pixels (in window units squared), and prints the largest regions
either way; the exit status says whether the window is dark everywhere.

Pillow (Debian's python3-pil) reads the screenshot.
"""

import sys

from PIL import Image

LIGHT = 0.8
# A 36-point thumbnail is 1296 points squared, a large glyph a few hundred; the smallest light
# surface worth a complaint, an empty menu row, is some 2000 (a row 26 points high and 80 wide).
MAX_REGION = 1500


def light_mask(image):
    """The light pixels as a flat list of booleans, row after row."""
    width, height = image.size
    pixels = image.convert("RGB").getdata()
    threshold = LIGHT * 255
    return [0.2126 * r + 0.7152 * g + 0.0722 * b > threshold for (r, g, b) in pixels], width, height


def regions(mask, width, height):
    """Each connected (4-neighbour) region of light pixels: its size and bounding box."""
    seen = bytearray(len(mask))
    found = []
    for start, light in enumerate(mask):
        if not light or seen[start]:
            continue
        seen[start] = 1
        stack = [start]
        count = 0
        left, top, right, bottom = width, height, -1, -1
        while stack:
            index = stack.pop()
            count += 1
            y, x = divmod(index, width)
            left, right = min(left, x), max(right, x)
            top, bottom = min(top, y), max(bottom, y)
            neighbours = []
            if x > 0:
                neighbours.append(index - 1)
            if x + 1 < width:
                neighbours.append(index + 1)
            if y > 0:
                neighbours.append(index - width)
            if y + 1 < height:
                neighbours.append(index + width)
            for other in neighbours:
                if mask[other] and not seen[other]:
                    seen[other] = 1
                    stack.append(other)
        found.append((count, (left, top, right + 1, bottom + 1)))
    found.sort(reverse=True)
    return found


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    path = sys.argv[1]
    x, y, width, height = (int(float(value)) for value in sys.argv[2:6])
    scale = float(sys.argv[6])
    box = tuple(round(value * scale) for value in (x, y, x + width, y + height))
    window = Image.open(path).crop(box)
    mask, pixel_width, pixel_height = light_mask(window)
    found = regions(mask, pixel_width, pixel_height)
    limit = MAX_REGION * scale * scale
    share = sum(mask) / len(mask)
    print(f"{path}: {share:.1%} of the window's pixels are light; largest light regions "
          f"(pixels, box in the window):")
    for count, (left, top, right, bottom) in found[:3]:
        print(f"  {count:7d}  {left},{top} {right - left}x{bottom - top}")
    large = [region for region in found if region[0] > limit]
    if large:
        print(f"FAIL: {len(large)} light area(s) of more than {limit:.0f} pixels")
        return 1
    print(f"ok: no light area of more than {limit:.0f} pixels")
    return 0


if __name__ == "__main__":
    sys.exit(main())
