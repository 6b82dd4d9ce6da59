#!/usr/bin/env bash
# A real 36-page manual (headings, running text, lists, tables, vector diagrams and photos, laid
# out by LibreOffice) to one PNG per page: the whole run through the session (AppState: intake,
# the run's pool, the rows, the pages side by side) against
#   pdftoppm -r 144 -png manual.pdf page                                  (one process)
#   seq 1 36 | xargs -P$(nproc) -I{} pdftoppm -f {} -l {} -r 144 -png …   (a page per process)
# on the same file, interleaved, RUNS times each; prints the medians and the ratios.
# Goals: the app at most 1.0 times one pdftoppm and 1.2 times pdftoppm over every core. The app
# is timed from the press of Convert; pdftoppm includes its start-up, as a person would run it.
# The pages are checked with pngcheck and against pdftoppm's pixel sizes.
# Usage: bench/pdfpages/run.sh [runs]   (Release build in build/bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
runs="${1:-5}"
jobs="$(nproc)"

command -v soffice >/dev/null || { echo "LibreOffice lays out the manual: run scripts/install-deps.sh" >&2; exit 1; }
build_bench batch

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
use_private_home
mkdir -p "$work/doc" "$work/in"

echo "making the manual…"
# Six photos: smooth colour fields with fine grain, 1600 × 1067.
for seed in 1 2 3 4 5 6; do
  for band in 1 2 3; do
    vips gaussnoise "$work/c$band.v" 40 27 --sigma 40 --mean $((100 + band * 15)) --seed $((seed * 10 + band))
  done
  vips bandjoin "$work/c1.v $work/c2.v $work/c3.v" "$work/c.v"
  vips resize "$work/c.v" "$work/big.v" 40 --kernel lanczos3
  vips gaussblur "$work/big.v" "$work/soft.v" 20
  vips gaussnoise "$work/grain.v" 1600 1080 --sigma 10 --mean 0 --seed "$seed"
  vips add "$work/soft.v" "$work/grain.v" "$work/sum.v"
  vips extract_area "$work/sum.v" "$work/cut.v" 0 0 1600 1067
  vips cast "$work/cut.v" "$work/doc/photo$seed.jpg[Q=85]" uchar
  rm -f "$work"/*.v
done
python3 "$root/bench/pdfpages/make-manual.py" "$work/doc" "$work"/doc/photo*.jpg
(cd "$work/doc" && soffice --headless --infilter="HTML (StarWriter)" --convert-to pdf manual.html >/dev/null 2>&1)
mv "$work/doc/manual.pdf" "$work/in/manual.pdf"
pdf="$work/in/manual.pdf"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
echo "manual: $pages pages, $(stat -c %s "$pdf") bytes"
cat "$pdf" >/dev/null

milliseconds() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

one=() fanned=() app=()
for _ in $(seq 1 "$runs"); do
  rm -rf "$work/one" && mkdir -p "$work/one"
  start=$(date +%s%N)
  pdftoppm -r 144 -png "$pdf" "$work/one/page"
  one+=("$(milliseconds "$start")")

  rm -rf "$work/out"
  line=$("$bench" "$work/in" png "$work/out")
  app+=("${line%% *}")

  rm -rf "$work/fan" && mkdir -p "$work/fan"
  start=$(date +%s%N)
  seq 1 "$pages" | xargs -P"$jobs" -I{} pdftoppm -f {} -l {} -r 144 -png "$pdf" "$work/fan/page"
  fanned+=("$(milliseconds "$start")")
done

# The pages themselves: as many as pdftoppm wrote, each a valid PNG of pdftoppm's size.
mapfile -t ours < <(ls "$work/out" | sort -t- -k2 -n)
mapfile -t theirs < <(ls "$work/one" | sort)
checked="pages: ${#ours[@]} of pdftoppm's ${#theirs[@]}"
if pngcheck -q "$work"/out/*.png >/dev/null; then checked+=", pngcheck passes"; else checked+=", pngcheck FAILS"; fi
# Two pixels a point, rounded down here and to the nearest by pdftoppm: within a pixel a side.
near=0
for i in "${!theirs[@]}"; do
  dw=$(( $(vipsheader -f width "$work/out/${ours[$i]}") - $(vipsheader -f width "$work/one/${theirs[$i]}") ))
  dh=$(( $(vipsheader -f height "$work/out/${ours[$i]}") - $(vipsheader -f height "$work/one/${theirs[$i]}") ))
  [ "${dw#-}" -le 1 ] && [ "${dh#-}" -le 1 ] && near=$((near + 1))
done
checked+=", $near within a pixel of pdftoppm's size"
echo "$checked; ours $(du -sk "$work/out" | cut -f1) KiB, pdftoppm $(du -sk "$work/one" | cut -f1) KiB"

python3 - "$jobs" "${one[*]}" "${fanned[*]}" "${app[*]}" <<'PY'
import statistics, sys
jobs = sys.argv[1]
one, fanned, app = ([int(v) / 1000 for v in arg.split()] for arg in sys.argv[2:5])
a, f, o = statistics.median(one), statistics.median(fanned), statistics.median(app)
row = lambda name, values, median: print(f"{name:34s}" + " ".join(f"{v:6.2f}" for v in values) + f"  median {median:6.2f} s")
print(f"{jobs} cores")
row("pdftoppm, one process:", one, a)
row(f"pdftoppm, a page each, -P{jobs}:", fanned, f)
row("app, from Convert:", app, o)
verdict = lambda ratio, goal: f"{ratio:.2f}x (goal <= {goal}x: {'met' if ratio <= goal else 'missed'})"
print(f"app / one pdftoppm {verdict(o / a, 1.0)}; app / pdftoppm on every core {verdict(o / f, 1.2)}")
PY
