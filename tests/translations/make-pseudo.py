#!/usr/bin/env python3
"""Turns a translation source that lupdate wrote straight from the code into a pseudo-translation.

Every entry's translation becomes its English in brackets, a third longer, as German and French
run: "Convert" becomes "[Convert···]". A window that says every marked text through it shows a
bracket around each; a visible text without one was never marked. The padding makes the window
lay out texts as long as the longest languages', so what would be clipped in them is clipped here.

Usage: make-pseudo.py IN.ts OUT.ts
"""

import math
import sys
import xml.etree.ElementTree as ET


def pseudo(source):
    return "[" + source + "\u00b7" * math.ceil(len(source) * 0.3) + "]"


def main():
    tree = ET.parse(sys.argv[1])
    root = tree.getroot()
    for message in root.iter("message"):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        if translation is None:
            translation = ET.SubElement(message, "translation")
        translation.attrib.pop("type", None)
        if message.get("numerus") == "yes":
            for form in list(translation):
                translation.remove(form)
            translation.text = None
            # The language lupdate was told (German) has two forms.
            for _ in range(2):
                ET.SubElement(translation, "numerusform").text = pseudo(source)
        else:
            translation.text = pseudo(source)
    tree.write(sys.argv[2], encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    main()
