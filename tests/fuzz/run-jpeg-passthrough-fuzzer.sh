#!/usr/bin/env bash
# Builds the fuzzer of the JPEG marker reader behind photos placed on PDF pages as they are, with
# clang (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer), and runs it for the given
# number of seconds (default 60). Needs clang and libclang-rt-14-dev (scripts/install-deps.sh
# installs them). Crashing inputs are left as crash-* files in build/fuzz-passthrough. Not part of
# the CTest run.
# Usage: tests/fuzz/run-jpeg-passthrough-fuzzer.sh [seconds] [extra libFuzzer options…]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${KESTRAVA_FUZZ_BUILD_DIR:-$root/build/fuzz-passthrough}"
seconds="${1:-60}"
shift || true
mkdir -p "$out/corpus"

flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -DQT_NO_KEYWORDS -I"$root/src/engines/pdf")
read -r -a qt <<<"$(pkg-config --cflags --libs Qt6Core)"
clang++ "${flags[@]}" -o "$out/jpeg_passthrough_fuzzer" \
  "$root/tests/fuzz/jpeg_passthrough_fuzzer.cpp" "$root/src/engines/pdf/JPEGPassThrough.cpp" "${qt[@]}"

# Seed files: small pictures in the layouts the reader accepts and some it refuses.
if [ -z "$(ls -A "$out/corpus")" ]; then
  vips gaussnoise "$out/n.v" 40 28 --mean 128 --sigma 40
  vips cast "$out/n.v" "$out/n8.v" uchar
  vips bandjoin "$out/n8.v $out/n8.v $out/n8.v" "$out/joined.v"
  vips copy "$out/joined.v" "$out/rgb.v" --interpretation srgb
  vips copy "$out/rgb.v" "$out/corpus/rgb.jpg[Q=75]"
  vips copy "$out/rgb.v" "$out/corpus/progressive.jpg[Q=80,interlace]"
  vips copy "$out/n8.v" "$out/corpus/grey.jpg[Q=60]"
  vips icc_transform "$out/rgb.v" "$out/corpus/cmyk.jpg[Q=70]" cmyk --input-profile srgb
  vips icc_transform "$out/rgb.v" "$out/corpus/p3.jpg[Q=70]" p3 --input-profile srgb
  vips copy "$out/rgb.v" "$out/seed.ppm"
  cjpeg -arithmetic "$out/seed.ppm" >"$out/corpus/arithmetic.jpg"
  cjpeg -restart 1 -optimize "$out/seed.ppm" >"$out/corpus/restart.jpg"
  rm -f "$out"/*.v
fi

cd "$out"
ASAN_OPTIONS=detect_leaks=0 ./jpeg_passthrough_fuzzer -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 "$@" corpus
