#!/usr/bin/env bash
# Builds the lossless JPEG crop fuzzer with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for the given number of seconds (default 60).
# Needs clang and libclang-rt-14-dev (scripts/install-deps.sh installs them). Crashing inputs
# are left as crash-* files in build/fuzz. Not part of the CTest run.
# Usage: tests/fuzz/run-jpeg-crop-fuzzer.sh [seconds] [extra libFuzzer options…]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${KESTRAVA_FUZZ_BUILD_DIR:-$root/build/fuzz}"
seconds="${1:-60}"
shift || true
mkdir -p "$out/corpus"

flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -DQT_NO_KEYWORDS -I"$root/src/engines/photo" -I"$root/src/model" -I"$root/src/platform/desktop" -I"$root/src/codec" -I"$root/src/files")
read -r -a qt <<<"$(pkg-config --cflags --libs Qt6Core vips-cpp libheif libwebp libdeflate)"
clang++ "${flags[@]}" -o "$out/jpeg_crop_fuzzer" \
  "$root/tests/fuzz/jpeg_crop_fuzzer.cpp" \
  "$root/src/engines/photo/JPEGLosslessCrop.cpp" \
  "$root"/src/model/*.cpp "$root/src/platform/desktop/AppPaths.cpp" "$root"/src/codec/*.cpp "$root"/src/files/*.cpp \
  "${qt[@]}"

# Seed files: a small photo-like picture in the layouts the crop handles.
if [ -z "$(ls -A "$out/corpus")" ]; then
  python3 - "$out/seed.ppm" "$out/seed.pgm" <<'PY'
import random, sys
random.seed(7)
w, h = 40, 28
rgb = bytes(min(255, max(0, (x * 6 + y * 3 + c * 40 + random.randint(-12, 12)) % 256))
            for y in range(h) for x in range(w) for c in range(3))
open(sys.argv[1], "wb").write(b"P6\n%d %d\n255\n" % (w, h) + rgb)
open(sys.argv[2], "wb").write(b"P5\n%d %d\n255\n" % (w, h) + rgb[::3])
PY
  i=0
  for args in "" "-sample 2x1" "-sample 1x1" "-restart 1" "-restart 2B -sample 2x1" "-optimize" "-progressive"; do
    cjpeg $args "$out/seed.ppm" >"$out/corpus/seed-$i.jpg"
    i=$((i + 1))
  done
  cjpeg -restart 3B "$out/seed.pgm" >"$out/corpus/seed-grey.jpg"
fi

cd "$out"
ASAN_OPTIONS=detect_leaks=0 ./jpeg_crop_fuzzer -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 "$@" corpus
