#!/usr/bin/env bash
# Builds the fuzzer of the photo intake (the header reader that decides whether and how a photo is
# decoded, src/codec/PhotoIntake.cpp) with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for the given number of seconds (default 60). Needs clang
# and libclang-rt-14-dev (scripts/install-deps.sh installs them). Crashing inputs are left as
# crash-* files in build/fuzz-intake. Not part of the CTest run.
# Usage: tests/fuzz/run-photo-intake-fuzzer.sh [seconds] [extra libFuzzer options…]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${KESTRAVA_FUZZ_BUILD_DIR:-$root/build/fuzz-intake}"
seconds="${1:-60}"
shift || true
mkdir -p "$out/corpus"

flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -DQT_NO_KEYWORDS -I"$root/src/codec")
read -r -a qt <<<"$(pkg-config --cflags --libs Qt6Core)"
clang++ "${flags[@]}" -o "$out/photo_intake_fuzzer" \
  "$root/tests/fuzz/photo_intake_fuzzer.cpp" "$root/src/codec/PhotoIntake.cpp" "${qt[@]}"

# Seed files: the opening bytes of small photos in every container the reader knows, in the layouts
# that change its answer (progressive and baseline JPEG, interlaced PNG, lossy and lossless WebP,
# HEIC), and the same photos with their declared size raised.
if [ -z "$(ls -A "$out/corpus")" ]; then
  vips gaussnoise "$out/n.v" 40 28 --mean 128 --sigma 40
  vips cast "$out/n.v" "$out/n8.v" uchar
  vips bandjoin "$out/n8.v $out/n8.v $out/n8.v" "$out/joined.v"
  vips copy "$out/joined.v" "$out/rgb.v" --interpretation srgb
  vips copy "$out/rgb.v" "$out/corpus/baseline.jpg[Q=75]"
  vips copy "$out/rgb.v" "$out/corpus/progressive.jpg[Q=80,interlace]"
  vips copy "$out/n8.v" "$out/corpus/grey.jpg[Q=60]"
  vips copy "$out/rgb.v" "$out/corpus/plain.png"
  vips copy "$out/rgb.v" "$out/corpus/interlaced.png[interlace]"
  vips copy "$out/rgb.v" "$out/corpus/lossy.webp"
  vips copy "$out/rgb.v" "$out/corpus/lossless.webp[lossless]"
  vips copy "$out/rgb.v" "$out/corpus/picture.gif"
  vips copy "$out/rgb.v" "$out/corpus/picture.tif"
  vips copy "$out/rgb.v" "$out/corpus/picture.heic" 2>/dev/null || true
  python3 - "$out/corpus" <<'PY'
import os, sys
folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    data = bytearray(open(os.path.join(folder, name), "rb").read())
    if name.endswith(".jpg"):
        at = data.find(b"\xff\xc0") if b"\xff\xc0" in data else data.find(b"\xff\xc2")
        data[at + 5:at + 9] = b"\xff\xdc\xff\xdc"
    elif name.endswith(".png"):
        data[16:24] = b"\x00\x00\xea\x60\x00\x00\xea\x60"
    else:
        continue
    open(os.path.join(folder, "huge-" + name), "wb").write(data)
PY
  rm -f "$out"/*.v
fi

cd "$out"
ASAN_OPTIONS=detect_leaks=0 ./photo_intake_fuzzer -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 "$@" corpus
