#!/usr/bin/env python3
"""Checks the window's translation sources, translations/kestrava_<language>.ts.

Every entry must be finished, a text that says a count must have each of its language's
plural forms, and every placeholder of the English (%1 to %9, %n) must be kept. French keeps its
no-break space before : ; ? ! and %, Japanese and Chinese their full-width stops.

With --sources SRC, the check also runs lupdate over SRC into a copy of each file first, so a
text added to the sources without a translation fails here even when nobody ran
scripts/update-translations.sh.

Usage: check-translations.py [--sources SRC] [--lupdate PATH] TRANSLATIONS_DIR
Prints one line per problem and "N passed, N failed" (one per language); exits 1 on a problem.
"""

import argparse
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# How many plural forms each language's numerus entries carry (Qt's rules for them).
PLURAL_FORMS = {"de": 2, "fr": 2, "es": 2, "it": 2, "pt_BR": 2, "ja": 1, "zh_CN": 1}

PLACEHOLDER = re.compile(r"%(?:L?n|[1-9])")
NBSP = "\u00a0\u202f"


def placeholders(text):
    return sorted(set("%n" if p in ("%n", "%Ln") else p for p in PLACEHOLDER.findall(text)))


def check_punctuation(language, source, text):
    problems = []
    if language == "fr":
        for mark in ":;?!":
            for match in re.finditer(re.escape(mark), text):
                before = text[match.start() - 1] if match.start() > 0 else ""
                after = text[match.start() + 1] if match.start() + 1 < len(text) else ""
                # A colon inside a ratio ("1:1"), a URL or a shortcut is not punctuation.
                if mark == ":" and (before.isdigit() or after in "/" or after.isdigit()):
                    continue
                if before == " ":
                    problems.append(f"a plain space before '{mark}' (French takes a no-break space)")
                elif before and before not in NBSP and mark != ":":
                    problems.append(f"no no-break space before '{mark}'")
        # A percent sign after a number, not the start of the next placeholder ("%1 %2").
        if re.search(r"(?:\d|%[1-9n]) %(?![1-9nL])", text):
            problems.append("a plain space before '%' (French takes a no-break space)")
    if language in ("ja", "zh_CN"):
        # A sentence that ends with a stop in English ends with the full-width one.
        if source.rstrip().endswith(".") and not source.rstrip().endswith("..."):
            stripped = text.rstrip()
            if stripped.endswith("."):
                problems.append("ends with '.' (takes the full-width stop)")
    return problems


def check_file(path):
    problems = []
    tree = ET.parse(path)
    root = tree.getroot()
    language = root.get("language") or path.stem.split("_", 1)[1]
    forms = PLURAL_FORMS.get(language)
    if forms is None:
        return [f"{path.name}: no plural rule is known for language '{language}'"]
    count = 0
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            count += 1
            source = message.findtext("source") or ""
            where = f"{path.name}: {name}: \"{source}\""
            translation = message.find("translation")
            if translation is None:
                problems.append(f"{where}: no translation")
                continue
            kind = translation.get("type")
            if kind in ("unfinished", "vanished", "obsolete"):
                problems.append(f"{where}: {kind}")
                continue
            if message.get("numerus") == "yes":
                texts = [form.text or "" for form in translation.findall("numerusform")]
                if len(texts) != forms:
                    problems.append(f"{where}: {len(texts)} plural forms, the language has {forms}")
                    continue
            else:
                texts = [translation.text or ""]
            for text in texts:
                if not text.strip():
                    problems.append(f"{where}: an empty translation")
                    continue
                if placeholders(text) != placeholders(source):
                    problems.append(
                        f"{where}: placeholders {placeholders(text)} where the English has {placeholders(source)}"
                    )
                for problem in check_punctuation(language, source, text):
                    problems.append(f"{where}: {problem}: \"{text}\"")
    if count == 0:
        problems.append(f"{path.name}: no entries")
    return problems


def refreshed_copies(folder, sources, lupdate):
    work = pathlib.Path(tempfile.mkdtemp(prefix="translations-"))
    copies = []
    for path in sorted(folder.glob("kestrava_*.ts")):
        copy = work / path.name
        shutil.copy(path, copy)
        copies.append(copy)
    subprocess.run(
        [lupdate, "-silent", "-no-obsolete", "-locations", "none", "-extensions", "cpp,h,qml", str(sources), "-ts"]
        + [str(c) for c in copies],
        check=True,
    )
    return work, copies


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("translations")
    parser.add_argument("--sources")
    parser.add_argument("--lupdate", default="/usr/lib/qt6/bin/lupdate")
    args = parser.parse_args()
    folder = pathlib.Path(args.translations)
    files = sorted(folder.glob("kestrava_*.ts"))
    missing = sorted(set(PLURAL_FORMS) - {f.stem.split("_", 1)[1] for f in files})
    work = None
    if args.sources:
        work, files = refreshed_copies(folder, pathlib.Path(args.sources), args.lupdate)
    passed = failed = 0
    for language in missing:
        print(f"kestrava_{language}.ts: missing")
        failed += 1
    for path in files:
        problems = check_file(path)
        for problem in problems:
            print(problem)
        if problems:
            failed += 1
        else:
            passed += 1
    if work:
        shutil.rmtree(work)
    if failed:
        print("Run scripts/update-translations.sh, then translate the entries listed above.")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
