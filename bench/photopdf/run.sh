#!/usr/bin/env bash
# The photo and PDF engines side by side with their anchor tools, each pair in one go:
#   1. a 12 MP JPEG to PNG and to WebP (quality 92) against `vips copy` and ImageMagick `mogrify`,
#      and the same photo in Display P3 against `vips copy` and `vips icc_transform`;
#   2. the same photo to HEIC against `vips copy` (both through libvips and x265);
#   3. the photo reduced to at most 500 kB against `jpegoptim --size=500k`;
#   4. 40 photos of 12 MP into one PDF against img2pdf, time, peak memory and size: a set saved at
#      quality 85 (placed on the pages as they are; goal at most 1.5x img2pdf) and a set at
#      quality 95 (drawn and encoded again; goal no slower than before, when BEFORE names the
#      photopdf_bench of the previous build), with how each set's pages split between the paths;
#   5. 10 PDFs combined against `qpdf --empty --pages … --`;
#   6. a 50-page PDF to PNG pages, a page per core, against `pdftoppm -r 144 -png` (the whole run
#      on a real manual against pdftoppm over every core is bench/pdfpages/run.sh);
#   7. peak memory converting one 12 MP photo, against three times its decoded size;
#   8. peak memory converting a 20000 x 20000 picture.
# Each comparison runs ours and its anchors side by side in one hyperfine run, alternating, so load
# on a shared machine hits all of them alike; start-up is included. Peak memory comes from
# /usr/bin/time. HEIC also gets a size and SSIM/PSNR comparison against vips's output.
# ImageMagick reads a private policy (MAGICK_CONFIGURE_PATH) that lifts its memory and disc limits
# for the 40-photo PDF; a system policy that forbids writing PDF still wins over it, and the
# comparison then says so.
# Usage: bench/photopdf/run.sh   (Release build in build/bench, or KESTRAVA_BENCH_BUILD_DIR); RUNS=n
# sets hyperfine's runs for the quick comparisons (default 3), SLOW_RUNS=n for the long ones
# (default 1), ONLY="n …" picks comparisons, BEFORE=path adds an earlier photopdf_bench to 4.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"

# Anchors only the benchmark needs.
install_missing jpegoptim img2pdf

build_bench photopdf

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"

RUNS="${RUNS:-3}"
# ONLY="1 2 7" runs just those comparisons.
ONLY="${ONLY:-1 2 3 4 5 6 7 8}"
wanted() { [[ " $ONLY " == *" $1 "* ]]; }
SLOW_RUNS="${SLOW_RUNS:-1}"
magick="$(command -v convert-im6.q16 || command -v convert)"
mkdir -p "$work/magick-policy"
cat >"$work/magick-policy/policy.xml" <<'XML'
<policymap>
  <policy domain="coder" rights="read|write" pattern="PDF" />
  <policy domain="resource" name="memory" value="8GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="disk" value="32GiB"/>
  <policy domain="resource" name="area" value="4GP"/>
</policymap>
XML
export MAGICK_CONFIGURE_PATH="$work/magick-policy"
# Debian's system policy forbids writing PDF and wins over the private one. As root, ImageMagick
# runs in its own mount namespace with the private policy laid over the system file, which
# stays untouched; otherwise the comparison says "refused".
magick_pdf="$magick"
policy_file=/etc/ImageMagick-6/policy.xml
if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null && [ -f "$policy_file" ]; then
  magick_pdf="$work/magick-pdf"
  cat >"$magick_pdf" <<SH
#!/bin/sh
exec unshare -m sh -c 'mount --bind "$work/magick-policy/policy.xml" "$policy_file" && exec "\$0" "\$@"' "$magick" "\$@"
SH
  chmod +x "$magick_pdf"
fi

# Times ours (first command) against each anchor in one hyperfine run and prints each mean, the
# ratio of ours to the anchor and whether it meets the goal ratio. Goals may be given per anchor,
# separated by commas ("1.5,-"); the last one holds for the anchors after it.
#   duel <label> <goal ratio or -> <runs> <prepare command or -> <ours> <anchor>...
duel() {
  local label="$1" goal="$2" runs="$3" prepare="$4"
  shift 4
  local args=(--runs "$runs" --export-json "$work/duel.json" --style none --ignore-failure)
  [ "$prepare" != - ] && args+=(--prepare "$prepare")
  hyperfine "${args[@]}" "$@" >/dev/null 2>&1 || true
  python3 - "$label" "$goal" "$work/duel.json" <<'PY'
import json, sys
label, goal, path = sys.argv[1:]
results = json.load(open(path))["results"]
ours = results[0]
goals = goal.split(",")
for index, anchor in enumerate(results[1:]):
    goal = goals[min(index, len(goals) - 1)]
    failed = any(code != 0 for code in anchor.get("exit_codes", [0]))
    name = anchor["command"].split()[0].rsplit("/", 1)[-1]
    if failed:
        print(f"{label:28s} ours {ours['mean']:7.2f} s | {name}: refused (exit {anchor['exit_codes'][0]})")
        continue
    ratio = ours["mean"] / max(anchor["mean"], 0.001)
    verdict = "" if goal == "-" else ("  goal <= %sx %s" % (goal, "met" if ratio <= float(goal) else "NOT met"))
    print(f"{label:28s} ours {ours['mean']:7.2f} s (user {ours['user']:.2f}) | {name:14s} {anchor['mean']:7.2f} s (user {anchor['user']:.2f}) | ratio {ratio:.2f}x{verdict}")
PY
}

# Prints one comparison line: label, our figures, the anchor's, and the ratio of times.
compare() {
  local label="$1" ours="$2" theirs="$3" name="$4"
  python3 - "$label" "$ours" "$theirs" "$name" <<'PY'
import sys
label, ours, theirs, name = sys.argv[1:]
if "failed" in (ours, theirs):
    print(f"{label:34s} ours: {ours} | {name}: {theirs} (a Debian ImageMagick refuses to write PDF by policy)")
    sys.exit(0)
(ot, om), (tt, tm) = (map(float, ours.split())), (map(float, theirs.split()))
print(f"{label:34s} ours {ot:6.2f} s {om/1024:7.1f} MiB | {name:10s} {tt:6.2f} s {tm/1024:7.1f} MiB | time ratio {ot/max(tt,0.001):.2f}x")
PY
}

# A 12 MP picture with the texture of a photo: colour noise blurred at two scales over gradients.
make_photo() {
  local out="$1" seed="$2" quality="${3:-92}"
  vips gaussnoise "$work/n1.v" 4000 3000 --sigma 50 --mean $((110 + seed)) --seed "$seed"
  vips gaussnoise "$work/n2.v" 4000 3000 --sigma 50 --mean 128 --seed $((seed + 100))
  vips gaussnoise "$work/n3.v" 4000 3000 --sigma 50 --mean $((140 - seed)) --seed $((seed + 200))
  vips bandjoin "$work/n1.v $work/n2.v $work/n3.v" "$work/rgb.v"
  vips gaussblur "$work/rgb.v" "$work/soft.v" 1.2
  vips cast "$work/soft.v" "$work/photo.v" uchar
  vips copy "$work/photo.v" "$out[Q=$quality]"
  vips copy "$work/photo.v" "${out%.jpg}.png"
  rm -f "$work"/n?.v "$work"/rgb.v "$work"/soft.v "$work"/photo.v
}

echo "making inputs in $work"
make_photo "$work/photo.jpg" 3
photo="$work/photo.jpg"
echo "12 MP photo: $(stat -c %s "$photo") bytes"

if wanted 1; then
  echo "== 1. 12 MP JPEG to PNG and WebP"
  cp "$photo" "$work/magick.jpg"
  duel "PNG" 1.0 "$RUNS" - "$bench convert $photo $work/ours.png png" "vips copy $photo $work/vips.png" \
    "mogrify -format png $work/magick.jpg"
  duel "WebP" 1.15 "$RUNS" - "$bench convert $photo $work/ours.webp webp" "vips copy $photo $work/vips.webp[Q=92]" \
    "mogrify -quality 92 -format webp $work/magick.jpg"
  echo "sizes: ours png $(stat -c %s "$work/ours.png"), vips png $(stat -c %s "$work/vips.png") (goal: no larger);" \
    "ours webp $(stat -c %s "$work/ours.webp"), vips webp $(stat -c %s "$work/vips.webp")"
fi

if wanted 1; then
  # Phones write Display P3. PNG keeps the profile with the pixels untouched; WebP is written as
  # sRGB, so the colour transform's cost shows against `vips copy` (which keeps the profile) and
  # against vips doing the same transform.
  echo "== 1b. 12 MP Display P3 JPEG to PNG (profile kept) and WebP (made sRGB)"
  vips icc_transform "$photo" "$work/p3.jpg[Q=92]" p3 --input-profile srgb
  duel "P3 PNG" 1.15 "$RUNS" - "$bench convert $work/p3.jpg $work/ours-p3.png png" \
    "vips copy $work/p3.jpg $work/vips-p3.png"
  duel "P3 WebP" 1.15 "$RUNS" - "$bench convert $work/p3.jpg $work/ours-p3.webp webp" \
    "vips copy $work/p3.jpg $work/vips-p3.webp[Q=92]" \
    "vips icc_transform $work/p3.jpg $work/vips-srgb.webp[Q=92] srgb --embedded"
fi

if wanted 2; then
  echo "== 2. 12 MP JPEG to HEIC"
  duel "HEIC" 0.5 "$SLOW_RUNS" - "$bench convert $photo $work/ours.heic heic" "vips copy $photo $work/vips.heic[Q=92]"
  vips copy "$photo" "$work/reference.png"
  for side in ours vips; do
    vips copy "$work/$side.heic" "$work/$side-heic.png"
    echo "$side heic: $(stat -c %s "$work/$side.heic") bytes; $(ffmpeg -hide_banner -nostats -i "$work/reference.png" \
      -i "$work/$side-heic.png" -lavfi '[0][1]ssim;[0][1]psnr' -f null - 2>&1 | grep -oE '(All:[0-9.]+|average:[0-9.]+)' | tr '\n' ' ')"
  done
fi

if wanted 3; then
  echo "== 3. 12 MP JPEG reduced to at most 500 kB"
  duel "reduce to 500 kB" 1.0 "$RUNS" "cp $photo $work/jo.jpg" "$bench convert $photo $work/reduced.jpg jpeg 500000" \
    "jpegoptim --quiet --size=500k $work/jo.jpg"
  echo "sizes: ours $(stat -c %s "$work/reduced.jpg") (target 500000), jpegoptim $(stat -c %s "$work/jo.jpg")"
fi

# Prints how many of the photos were placed on the document's pages byte for byte (their JPEG data
# is in the PDF as it is) and how many were drawn and encoded again.
#   split <pdf> <photo>...
split() {
  python3 - "$@" <<'PY'
import sys
pdf = open(sys.argv[1], "rb").read()
photos = sys.argv[2:]
placed = sum(1 for path in photos if open(path, "rb").read() in pdf)
print(f"  pages placed as they are: {placed}, drawn again: {len(photos) - placed}")
PY
}

if wanted 4; then
  # Forty photos made from four, so the set stays small to make; each is still read as a file.
  for quality in 85 95; do
    echo "== 4. 40 photos of 12 MP (JPEG quality $quality) into one PDF"
    set_dir="$work/many$quality"
    mkdir -p "$set_dir" "$work/pdf-ours$quality" "$work/pdf-before$quality"
    for seed in 1 2 3 4; do make_photo "$set_dir/p$seed.jpg" "$seed" "$quality"; rm -f "$set_dir/p$seed.png"; done
    for i in $(seq 1 40); do cp "$set_dir/p$(( (i - 1) % 4 + 1 )).jpg" "$set_dir/photo$(printf %02d "$i").jpg"; done
    rm -f "$set_dir"/p?.jpg
    cat "$set_dir"/photo*.jpg >/dev/null
    # Quality 85 qualifies for placing photos as they are (goal 1.5x img2pdf); quality 95 is drawn
    # again (goal: no slower than the previous build, when BEFORE names it).
    goal=1.5
    [ "$quality" = 95 ] && goal=-
    anchors=("img2pdf -o $work/img2pdf$quality.pdf $set_dir/photo*.jpg")
    if [ -n "${BEFORE:-}" ]; then
      anchors+=("$BEFORE pdf $work/pdf-before$quality $set_dir/photo*.jpg")
      goal="$goal,1.0"
    fi
    duel "40 photos Q$quality to PDF" "$goal" "$SLOW_RUNS" \
      "rm -f $work/pdf-ours$quality/*.pdf $work/pdf-before$quality/*.pdf" \
      "$bench pdf $work/pdf-ours$quality $set_dir/photo*.jpg" "${anchors[@]}"
    rm -f "$work/pdf-ours$quality"/*.pdf "$work/pdf-before$quality"/*.pdf
    ours="$(measure "$bench" pdf "$work/pdf-ours$quality" "$set_dir"/photo*.jpg)"
    theirs="$(measure img2pdf -o "$work/img2pdf$quality.pdf" "$set_dir"/photo*.jpg)"
    compare "40 photos Q$quality (memory)" "$ours" "$theirs" "img2pdf"
    if [ -n "${BEFORE:-}" ]; then
      before="$(measure "$BEFORE" pdf "$work/pdf-before$quality" "$set_dir"/photo*.jpg)"
      compare "40 photos Q$quality (memory)" "$ours" "$before" "before"
    fi
    sizes="ours $(stat -c %s "$work/pdf-ours$quality/Images.pdf"), img2pdf $(stat -c %s "$work/img2pdf$quality.pdf")"
    [ -n "${BEFORE:-}" ] && sizes="$sizes, before $(stat -c %s "$work/pdf-before$quality/Images.pdf")"
    echo "  sizes: $sizes, photos $(cat "$set_dir"/photo*.jpg | wc -c)"
    split "$work/pdf-ours$quality/Images.pdf" "$set_dir"/photo*.jpg
    qpdf --check "$work/pdf-ours$quality/Images.pdf" >/dev/null && echo "  qpdf --check: passes"
    rm -rf "$set_dir" "$work"/pdf-*"$quality" "$work/img2pdf$quality.pdf"
  done
fi

if wanted 5; then
  echo "== 5. 10 PDFs combined"
  mkdir -p "$work/small" "$work/pdfs" "$work/combined"
  for seed in 1 2 3 4 5; do
    vips gaussnoise "$work/small/s$seed.v" 1240 1754 --sigma 40 --mean 128 --seed "$seed"
    vips cast "$work/small/s$seed.v" "$work/small/s$seed.jpg[Q=85]" uchar
  done
  "$bench" pdf "$work/pdfs" "$work"/small/s?.jpg >/dev/null
  for i in $(seq 1 10); do cp "$work/pdfs/Images.pdf" "$work/pdfs/doc$(printf %02d "$i").pdf"; done
  rm -f "$work/pdfs/Images.pdf"
  duel "10 PDFs combined" 1.2 "$((RUNS * 3))" "rm -rf $work/combined" "$bench combine $work/combined $work/pdfs/doc*.pdf" \
    "qpdf --empty --pages $work/pdfs/doc*.pdf -- $work/qpdf.pdf"
fi

if wanted 6; then
  echo "== 6. 50-page PDF to PNG pages"
  mkdir -p "$work/a4" "$work/pages-ours" "$work/pages-pdftoppm"
  for seed in 1 2 3 4 5; do
    vips gaussnoise "$work/a4/n$seed.v" 595 842 --sigma 45 --mean 128 --seed "$seed"
    vips gaussblur "$work/a4/n$seed.v" "$work/a4/b$seed.v" 1
    vips cast "$work/a4/b$seed.v" "$work/a4/a$seed.jpg[Q=85]" uchar
  done
  for i in $(seq 1 50); do cp "$work/a4/a$(( (i - 1) % 5 + 1 )).jpg" "$work/a4/page$(printf %02d "$i").jpg"; done
  "$bench" pdf "$work/a4" "$work"/a4/page*.jpg >/dev/null
  duel "50 pages to PNG" 1.2 "$SLOW_RUNS" "rm -rf $work/pages-ours; mkdir -p $work/pages-ours" "$bench pages $work/pages-ours $work/a4/Images.pdf png" \
    "pdftoppm -r 144 -png $work/a4/Images.pdf $work/pages-pdftoppm/page"
fi

if wanted 7; then
  echo "== 7. peak memory converting one 12 MP photo"
  decoded_kib=$((4000 * 3000 * 3 / 1024))
  for fmt in png jpeg webp heic; do
    m="$(measure "$bench" convert "$photo" "$work/mem.$fmt" "$fmt")"
    echo "to $fmt: $m (seconds, KiB); decoded size $decoded_kib KiB, goal at most $((decoded_kib * 3)) KiB"
  done
  # The anchor's own peak for the same two jobs, as a yardstick for the goal.
  for fmt in png webp; do
    m="$(measure vips copy "$photo" "$work/mem-vips.$fmt[Q=92]")"
    echo "vips copy to $fmt: $m (seconds, KiB)"
  done
  m="$(measure "$bench" convert "$work/photo.png" "$work/mem-idle.png" mp4 || true)"
  echo "start-up alone (refused format): $m"
fi

if wanted 8; then
  echo "== 8. a 20000 x 20000 picture"
  vips black "$work/huge.v" 20000 20000 --bands 3
  vips copy "$work/huge.v" "$work/huge.jpg[Q=80]"
  rm -f "$work/huge.v"
  m="$(measure "$bench" convert "$work/huge.jpg" "$work/huge-out.jpg" jpeg)"
  echo "20000x20000 JPEG to JPEG: $m (seconds, KiB); decoded size $((20000 * 20000 * 3 / 1024)) KiB"
  m="$(measure "$bench" convert "$work/huge.jpg" "$work/huge-out.pdf" pdf)"
  echo "20000x20000 JPEG to PDF: $m (seconds, KiB)"
fi
