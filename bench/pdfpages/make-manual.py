#!/usr/bin/env python3
"""Writes a product manual as HTML for LibreOffice to turn into a PDF: 36 A4 pages of headings,
running text, bullet lists, tables, vector drawings (SVG diagrams with curves, gradients and
labels) and photos, the mix a real manual has. The same seed gives the same document.

    make-manual.py <folder> <photo>...

The photos are JPEG files already made by the caller; the page files go into <folder>, with
manual.html as the document."""

import math
import random
import sys
from pathlib import Path

PAGES = 36

WORDS = (
    "the device setting menu press button hold screen battery charge cable port light select "
    "option mode power switch panel display adjust value level signal network connect update "
    "firmware storage memory card reset factory default warning caution note step manual guide "
    "user safety cleaning water dust temperature operating range indicator status sound volume "
    "bright contrast clock timer alarm schedule profile account access control remote sensor "
    "motion detect record playback export import file folder name format quality speed careful "
    "always never before after until while during then when which that this these those with "
    "from into onto over under between through about against along around"
).split()


def sentence(rng: random.Random) -> str:
    words = [rng.choice(WORDS) for _ in range(rng.randint(8, 18))]
    return words[0].capitalize() + " " + " ".join(words[1:]) + "."


def paragraph(rng: random.Random, sentences: int) -> str:
    return "<p>" + " ".join(sentence(rng) for _ in range(sentences)) + "</p>"


def diagram(rng: random.Random, index: int) -> str:
    """A flow chart: boxes with gradients, labelled, joined by curved arrows, over a grid."""
    width, height = 640, 360
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">',
        "<defs>",
        '<linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#dfe9f7"/><stop offset="1" stop-color="#7fa6d9"/></linearGradient>',
        '<marker id="a" markerWidth="10" markerHeight="8" refX="9" refY="4" orient="auto">'
        '<path d="M0,0 L10,4 L0,8 z" fill="#333"/></marker>',
        "</defs>",
    ]
    for x in range(0, width, 20):
        parts.append(f'<line x1="{x}" y1="0" x2="{x}" y2="{height}" stroke="#eee" stroke-width="1"/>')
    for y in range(0, height, 20):
        parts.append(f'<line x1="0" y1="{y}" x2="{width}" y2="{y}" stroke="#eee" stroke-width="1"/>')
    boxes = []
    for row in range(2):
        for column in range(4):
            x = 30 + column * 150 + rng.randint(-8, 8)
            y = 50 + row * 170 + rng.randint(-8, 8)
            boxes.append((x, y))
            parts.append(
                f'<rect x="{x}" y="{y}" width="110" height="70" rx="12" fill="url(#g)" '
                f'stroke="#24466e" stroke-width="2"/>'
            )
            parts.append(
                f'<text x="{x + 55}" y="{y + 40}" font-family="DejaVu Sans" font-size="14" '
                f'text-anchor="middle" fill="#10243d">{rng.choice(WORDS)} {index}.{row * 4 + column}</text>'
            )
    for (x1, y1), (x2, y2) in zip(boxes, boxes[1:]):
        cx = (x1 + x2) / 2 + 55
        parts.append(
            f'<path d="M{x1 + 110},{y1 + 35} C{cx},{y1 - 30} {cx},{y2 + 100} {x2},{y2 + 35}" '
            f'fill="none" stroke="#333" stroke-width="2" marker-end="url(#a)"/>'
        )
    points = " ".join(
        f"{20 + i * 6},{330 - 25 * math.sin(i / 7 + index) - 10 * math.cos(i / 3)}" for i in range(100)
    )
    parts.append(f'<polyline points="{points}" fill="none" stroke="#c0392b" stroke-width="2"/>')
    parts.append("</svg>")
    return "\n".join(parts)


def table(rng: random.Random) -> str:
    rows = ["<tr>" + "".join(f"<th>{rng.choice(WORDS).capitalize()}</th>" for _ in range(4)) + "</tr>"]
    for _ in range(8):
        cells = [rng.choice(WORDS), f"{rng.randint(1, 999)}", f"{rng.uniform(0, 100):.1f} %", rng.choice(WORDS)]
        rows.append("<tr>" + "".join(f"<td>{cell}</td>" for cell in cells) + "</tr>")
    return '<table border="1" cellpadding="4" cellspacing="0" width="100%">' + "".join(rows) + "</table>"


def main() -> None:
    folder = Path(sys.argv[1])
    photos = sys.argv[2:]
    rng = random.Random(36)
    body = []
    for page in range(PAGES):
        style = ' style="page-break-before: always"' if page else ""
        body.append(f"<h1{style}>{page + 1}. {rng.choice(WORDS).capitalize()} {rng.choice(WORDS)}</h1>")
        body.append(paragraph(rng, 6))
        kind = page % 4
        if kind == 0:
            name = f"diagram{page}.svg"
            (folder / name).write_text(diagram(rng, page))
            body.append(f'<p><img src="{name}" width="600" height="338"></p>')
        elif kind == 1:
            body.append(f'<p><img src="{Path(photos[page % len(photos)]).name}" width="560" height="373"></p>')
        elif kind == 2:
            body.append(table(rng))
        else:
            body.append("<ul>" + "".join(f"<li>{sentence(rng)}</li>" for _ in range(6)) + "</ul>")
            body.append(f'<p><img src="{Path(photos[page % len(photos)]).name}" width="280" height="187">')
            name = f"diagram{page}.svg"
            (folder / name).write_text(diagram(rng, page))
            body.append(f'<img src="{name}" width="300" height="169"></p>')
        body.append(f"<h2>{rng.choice(WORDS).capitalize()} {rng.choice(WORDS)}</h2>")
        body.append(paragraph(rng, 5))
        body.append(paragraph(rng, 4))
    html = (
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Manual</title>"
        "<style>@page { size: 21cm 29.7cm; margin: 2cm } body { font-family: 'DejaVu Serif'; font-size: 10pt }"
        " h1 { font-family: 'DejaVu Sans' } th { background: #dde }</style></head><body>"
        + "\n".join(body)
        + "</body></html>"
    )
    (folder / "manual.html").write_text(html)


if __name__ == "__main__":
    main()
