#!/usr/bin/env bash
# The photo and PDF engines side by side with their anchor tools, each pair in one go:
#   1. a 12 MP JPEG to PNG and to WebP (quality 92) against `vips copy` and ImageMagick `mogrify`;
#   2. the same photo to HEIC against `vips copy` (both through libvips and x265);
#   3. the photo reduced to at most 500 kB against `jpegoptim --size=500k`;
#   4. 40 photos of 12 MP into one PDF against img2pdf and ImageMagick, time and peak memory;
#   5. 10 PDFs combined against `qpdf --empty --pages … --`;
#   6. a 50-page PDF to PNG pages against `pdftoppm -r 144 -png`;
#   7. peak memory converting one 12 MP photo, against three times its decoded size;
#   8. peak memory converting a 20000 x 20000 picture.
# Every command is timed whole (start-up included) with /usr/bin/time. Run it on a quiet machine.
# Usage: bench/photopdf/run.sh   (Release build in build/bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"

# Anchors only the benchmark needs.
missing=()
for p in jpegoptim img2pdf; do
  command -v "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build_bench photopdf

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"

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
  local out="$1" seed="$2"
  vips gaussnoise "$work/n1.v" 4000 3000 --sigma 50 --mean $((110 + seed)) --seed "$seed"
  vips gaussnoise "$work/n2.v" 4000 3000 --sigma 50 --mean 128 --seed $((seed + 100))
  vips gaussnoise "$work/n3.v" 4000 3000 --sigma 50 --mean $((140 - seed)) --seed $((seed + 200))
  vips bandjoin "$work/n1.v $work/n2.v $work/n3.v" "$work/rgb.v"
  vips gaussblur "$work/rgb.v" "$work/soft.v" 1.2
  vips cast "$work/soft.v" "$work/photo.v" uchar
  vips copy "$work/photo.v" "$out[Q=92]"
  vips copy "$work/photo.v" "${out%.jpg}.png"
  rm -f "$work"/n?.v "$work"/rgb.v "$work"/soft.v "$work"/photo.v
}

echo "making inputs in $work"
make_photo "$work/photo.jpg" 3
photo="$work/photo.jpg"
echo "12 MP photo: $(stat -c %s "$photo") bytes"

echo "== 1. 12 MP JPEG to PNG and WebP"
ours="$(measure "$bench" convert "$photo" "$work/ours.png" png)"
vips_t="$(measure vips copy "$photo" "$work/vips.png")"
cp "$photo" "$work/magick.jpg"
magick_t="$(measure mogrify -format png "$work/magick.jpg")"
compare "PNG" "$ours" "$vips_t" "vips"
compare "PNG" "$ours" "$magick_t" "mogrify"
ours="$(measure "$bench" convert "$photo" "$work/ours.webp" webp)"
vips_t="$(measure vips copy "$photo" "$work/vips.webp[Q=92]")"
magick_t="$(measure mogrify -quality 92 -format webp "$work/magick.jpg")"
compare "WebP" "$ours" "$vips_t" "vips"
compare "WebP" "$ours" "$magick_t" "mogrify"
echo "sizes: ours png $(stat -c %s "$work/ours.png"), vips png $(stat -c %s "$work/vips.png"); ours webp $(stat -c %s "$work/ours.webp"), vips webp $(stat -c %s "$work/vips.webp")"

echo "== 2. 12 MP JPEG to HEIC"
ours="$(measure "$bench" convert "$photo" "$work/ours.heic" heic)"
vips_t="$(measure vips copy "$photo" "$work/vips.heic[Q=92]")"
compare "HEIC" "$ours" "$vips_t" "vips"
echo "sizes: ours $(stat -c %s "$work/ours.heic"), vips $(stat -c %s "$work/vips.heic")"

echo "== 3. 12 MP JPEG reduced to at most 500 kB"
ours="$(measure "$bench" convert "$photo" "$work/reduced.jpg" jpeg 500000)"
cp "$photo" "$work/jo.jpg"
jo_t="$(measure jpegoptim --quiet --size=500k "$work/jo.jpg")"
compare "reduce to 500 kB" "$ours" "$jo_t" "jpegoptim"
echo "sizes: ours $(stat -c %s "$work/reduced.jpg") (target 500000), jpegoptim $(stat -c %s "$work/jo.jpg")"

echo "== 4. 40 photos of 12 MP into one PDF"
mkdir -p "$work/many" "$work/pdf-ours"
for seed in 1 2 3 4; do make_photo "$work/many/p$seed.jpg" "$seed"; rm -f "$work/many/p$seed.png"; done
for i in $(seq 1 40); do cp "$work/many/p$(( (i - 1) % 4 + 1 )).jpg" "$work/many/photo$(printf %02d "$i").jpg"; done
rm -f "$work"/many/p?.jpg
ours="$(measure "$bench" pdf "$work/pdf-ours" "$work"/many/photo*.jpg)"
img2pdf_t="$(measure img2pdf -o "$work/img2pdf.pdf" "$work"/many/photo*.jpg)"
magick_t="$(measure convert "$work"/many/photo*.jpg "$work/magick.pdf")"
compare "40 photos to PDF" "$ours" "$img2pdf_t" "img2pdf"
compare "40 photos to PDF" "$ours" "$magick_t" "magick"

echo "== 5. 10 PDFs combined"
mkdir -p "$work/small" "$work/pdfs" "$work/combined"
for seed in 1 2 3 4 5; do
  vips gaussnoise "$work/small/s$seed.v" 1240 1754 --sigma 40 --mean 128 --seed "$seed"
  vips cast "$work/small/s$seed.v" "$work/small/s$seed.jpg[Q=85]" uchar
done
"$bench" pdf "$work/pdfs" "$work"/small/s?.jpg >/dev/null
for i in $(seq 1 10); do cp "$work/pdfs/Images.pdf" "$work/pdfs/doc$(printf %02d "$i").pdf"; done
rm -f "$work/pdfs/Images.pdf"
ours="$(measure "$bench" combine "$work/combined" "$work"/pdfs/doc*.pdf)"
qpdf_t="$(measure qpdf --empty --pages "$work"/pdfs/doc*.pdf -- "$work/qpdf.pdf")"
compare "10 PDFs combined" "$ours" "$qpdf_t" "qpdf"

echo "== 6. 50-page PDF to PNG pages"
mkdir -p "$work/a4" "$work/pages-ours" "$work/pages-pdftoppm"
for seed in 1 2 3 4 5; do
  vips gaussnoise "$work/a4/n$seed.v" 595 842 --sigma 45 --mean 128 --seed "$seed"
  vips gaussblur "$work/a4/n$seed.v" "$work/a4/b$seed.v" 1
  vips cast "$work/a4/b$seed.v" "$work/a4/a$seed.jpg[Q=85]" uchar
done
for i in $(seq 1 50); do cp "$work/a4/a$(( (i - 1) % 5 + 1 )).jpg" "$work/a4/page$(printf %02d "$i").jpg"; done
"$bench" pdf "$work/a4" "$work"/a4/page*.jpg >/dev/null
ours="$(measure "$bench" pages "$work/pages-ours" "$work/a4/Images.pdf" png)"
pdftoppm_t="$(measure pdftoppm -r 144 -png "$work/a4/Images.pdf" "$work/pages-pdftoppm/page")"
compare "50 pages to PNG" "$ours" "$pdftoppm_t" "pdftoppm"

echo "== 7. peak memory converting one 12 MP photo"
decoded_kib=$((4000 * 3000 * 3 / 1024))
for fmt in png jpeg webp; do
  m="$(measure "$bench" convert "$photo" "$work/mem.$fmt" "$fmt")"
  echo "to $fmt: $m (seconds, KiB); decoded size $decoded_kib KiB, goal at most $((decoded_kib * 3)) KiB"
done
m="$(measure "$bench" convert "$work/photo.png" "$work/mem-idle.png" mp4 || true)"
echo "start-up alone (refused format): $m"

echo "== 8. a 20000 x 20000 picture"
vips black "$work/huge.v" 20000 20000 --bands 3
vips copy "$work/huge.v" "$work/huge.jpg[Q=80]"
rm -f "$work/huge.v"
m="$(measure "$bench" convert "$work/huge.jpg" "$work/huge-out.jpg" jpeg)"
echo "20000x20000 JPEG to JPEG: $m (seconds, KiB); decoded size $((20000 * 20000 * 3 / 1024)) KiB"
m="$(measure "$bench" convert "$work/huge.jpg" "$work/huge-out.pdf" pdf)"
echo "20000x20000 JPEG to PDF: $m (seconds, KiB)"
