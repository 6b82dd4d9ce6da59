#!/usr/bin/env bash
# 40 PDFs combined into one: the whole run through the session (AppState: intake, the combine
# task, the rows, the hidden file flushed and promoted) against
#   qpdf --empty --pages <the 40 files> -- out.pdf
# on the same files, interleaved, RUNS times each; prints the medians and their ratio for two
# sets: 40 three-page parts of a LibreOffice manual (text, vector drawings and photos) and 40
# five-page scans (a JPEG per page). Goal: the app at most 1.2 times qpdf. The app is timed from
# the press of Convert; qpdf includes its start-up, as a person would run it. The result is
# checked with qpdf --check and its page count.
# Usage: bench/combine/run.sh [runs]   (Release build in build/bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
runs="${1:-7}"

command -v soffice >/dev/null || { echo "LibreOffice lays out the manual: run scripts/install-deps.sh" >&2; exit 1; }
build_bench batch
build_bench photopdf
photopdf="$bench"
build_bench batch

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
use_private_home
mkdir -p "$work/doc" "$work/manual" "$work/scans" "$work/pages"

echo "making the documents…"
for seed in 1 2 3 4 5 6; do
  vips gaussnoise "$work/n.v" 1600 1067 --sigma 40 --mean 128 --seed "$seed"
  vips gaussblur "$work/n.v" "$work/b.v" 6
  vips cast "$work/b.v" "$work/doc/photo$seed.jpg[Q=85]" uchar
  rm -f "$work"/*.v
done
python3 "$root/bench/pdfpages/make-manual.py" "$work/doc" "$work"/doc/photo*.jpg
(cd "$work/doc" && soffice --headless --infilter="HTML (StarWriter)" --convert-to pdf manual.html >/dev/null 2>&1)
for i in $(seq 1 40); do
  first=$(( (i * 7) % 34 + 1 ))
  qpdf "$work/doc/manual.pdf" --pages "$work/doc/manual.pdf" "$first-$((first + 2))" -- \
    "$work/manual/part$(printf %02d "$i").pdf"
done
# Scans: five A4 pages of grain at 150 dpi each, made by the app's own photos-to-PDF writer.
for seed in 1 2 3 4 5; do
  vips gaussnoise "$work/n.v" 1240 1754 --sigma 40 --mean 128 --seed "$seed"
  vips gaussblur "$work/n.v" "$work/b.v" 1
  vips cast "$work/b.v" "$work/pages/page$seed.jpg[Q=80]" uchar
  rm -f "$work"/*.v
done
"$photopdf" pdf "$work/pages" "$work"/pages/page?.jpg >/dev/null
for i in $(seq 1 40); do cp "$work/pages/Images.pdf" "$work/scans/scan$(printf %02d "$i").pdf"; done
cat "$work"/manual/*.pdf "$work"/scans/*.pdf >/dev/null

milliseconds() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

for set in manual scans; do
  inputs=("$work/$set"/*.pdf)
  anchor=() app=()
  for _ in $(seq 1 "$runs"); do
    rm -f "$work/qpdf.pdf"
    start=$(date +%s%N)
    qpdf --empty --pages "${inputs[@]}" -- "$work/qpdf.pdf"
    anchor+=("$(milliseconds "$start")")
    rm -rf "$work/out"
    line=$("$bench" "$work/$set" combine "$work/out")
    app+=("${line%% *}")
  done
  combined="$work/out/Combined.pdf"
  check="qpdf --check $(qpdf --check "$combined" >/dev/null 2>&1 && echo passes || echo FAILS)"
  check+=", pages $(qpdf --show-npages "$combined") of qpdf's $(qpdf --show-npages "$work/qpdf.pdf")"
  check+=", $(stat -c %s "$combined") bytes against qpdf's $(stat -c %s "$work/qpdf.pdf")"
  python3 - "$set" "$(du -sk "$work/$set" | cut -f1)" "${anchor[*]}" "${app[*]}" "$check" <<'PY'
import statistics, sys
name, kib, anchor, app, check = sys.argv[1:]
anchor = [int(v) / 1000 for v in anchor.split()]
app = [int(v) / 1000 for v in app.split()]
a, o = statistics.median(anchor), statistics.median(app)
print(f"== 40 PDFs, {name} ({int(kib) // 1024} MiB)")
print("qpdf --empty --pages: " + " ".join(f"{v:.3f}" for v in anchor) + f" s (median {a:.3f})")
print("app, from Convert:    " + " ".join(f"{v:.3f}" for v in app) + f" s (median {o:.3f})")
print(f"app/qpdf {o / a:.2f}x (goal <= 1.2x: {'met' if o / a <= 1.2 else 'missed'}); {check}")
PY
done
