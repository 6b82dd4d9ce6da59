#!/usr/bin/env python3
"""Checks in a screenshot that the list's rows are drawn.

    rows-drawn.py SCREENSHOT.ppm SCALE COLOUR...

Each COLOUR (six hex digits) is the solid colour of one queued photo, in list order. The check
passes when every colour fills a patch the size of a thumbnail, the patches stand one under the
other in that order at the same left edge (rows of one list), and right of each patch, where the
row's name and folder are, enough pixels stand out from the row's background to be text. It
prints what it found either way; the exit status says whether the rows are drawn.

Only the standard library is used, so the test needs nothing beyond python3.
"""

import sys

# How far a channel may stray from the photo's colour: scaling and colour handling may shift a
# solid colour by a step or two, never by this much, and the window's own colours lie further off.
TOLERANCE = 24
# The thumbnail is 36 points square; any patch of at least this side counts as one.
MIN_SIDE = 24
# Of the patch's bounding box, at least this share must be the colour: a photo, not stray pixels.
MIN_FILL = 0.8
# The text area right of a thumbnail: its start after the thumbnail and its width, in points.
TEXT_GAP = 4
TEXT_WIDTH = 150
# A pixel counts as text when a channel differs from the row's background by more than this, and
# a drawn name and folder line give far more such pixels (points squared) than this.
TEXT_CONTRAST = 80
MIN_TEXT = 120


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def channel_masks(colours):
    """For each channel, a table from value to the set (a bit mask) of colours it is close to."""
    masks = []
    for channel in range(3):
        table = [0] * 256
        for index, colour in enumerate(colours):
            for value in range(max(0, colour[channel] - TOLERANCE), min(255, colour[channel] + TOLERANCE) + 1):
                table[value] |= 1 << index
        masks.append(table)
    return masks


def find_patches(width, height, pixels, colours, step):
    """Each colour's bounding box and number of matching samples, sampling every step pixels."""
    red, green, blue = channel_masks(colours)
    boxes = [None] * len(colours)
    counts = [0] * len(colours)
    for y in range(0, height, step):
        row = y * width * 3
        for x in range(0, width, step):
            i = row + x * 3
            match = red[pixels[i]] & green[pixels[i + 1]] & blue[pixels[i + 2]]
            if not match:
                continue
            index = match.bit_length() - 1
            counts[index] += 1
            box = boxes[index]
            if box is None:
                boxes[index] = [x, y, x, y]
            else:
                box[0] = min(box[0], x)
                box[1] = min(box[1], y)
                box[2] = max(box[2], x)
                box[3] = max(box[3], y)
    return boxes, counts


def text_pixels(width, height, pixels, left, top, right, bottom):
    """Pixels in the area that stand out from its most common colour (the row's background)."""
    left, right = max(0, left), min(width, right)
    top, bottom = max(0, top), min(height, bottom)
    seen = {}
    for y in range(top, bottom):
        row = y * width * 3
        for x in range(left, right):
            i = row + x * 3
            key = pixels[i:i + 3]
            seen[key] = seen.get(key, 0) + 1
    if not seen:
        return 0
    background = max(seen, key=seen.get)
    return sum(n for rgb, n in seen.items()
               if max(abs(a - b) for a, b in zip(rgb, background)) > TEXT_CONTRAST)


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    path, scale = sys.argv[1], float(sys.argv[2])
    names = sys.argv[3:]
    colours = [tuple(bytes.fromhex(name)) for name in names]
    width, height, pixels = read_ppm(path)

    step = 2
    boxes, counts = find_patches(width, height, pixels, colours, step)
    failures = []
    found = []
    for name, box, count in zip(names, boxes, counts):
        if box is None:
            failures.append(f"#{name}: not drawn anywhere")
            continue
        w, h = box[2] - box[0] + step, box[3] - box[1] + step
        fill = count * step * step / (w * h)
        text = text_pixels(width, height, pixels, box[2] + round(TEXT_GAP * scale), box[1],
                           box[2] + round((TEXT_GAP + TEXT_WIDTH) * scale), box[3] + step)
        print(f"#{name}: {w}x{h} px at {box[0]},{box[1]}, {fill:.0%} filled, {text} text px")
        if min(w, h) < MIN_SIDE * scale or fill < MIN_FILL:
            failures.append(f"#{name}: no thumbnail-sized patch ({w}x{h} px, {fill:.0%} filled)")
            continue
        if text < MIN_TEXT * scale * scale:
            failures.append(f"#{name}: no text beside the thumbnail ({text} px)")
        found.append((name, box))

    # The rows of one list: thumbnails at one left edge, each lower than the one before.
    for (name_a, a), (name_b, b) in zip(found, found[1:]):
        if abs(a[0] - b[0]) > 2 * scale + step:
            failures.append(f"#{name_a} and #{name_b} are not in one column ({a[0]} and {b[0]})")
        if b[1] <= a[3]:
            failures.append(f"#{name_b} is not below #{name_a}")

    for failure in failures:
        print("not drawn: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
