#!/usr/bin/env bash
# Peak resident memory of the whole process tree (the converter and any ffmpeg it starts) and wall
# time, for each hostile photo converted as a row would convert it: a JPEG whose frame header claims
# 65,500 x 65,500, a PNG claiming 60,000 x 60,000, a WebP claiming 16,383 x 16,383, a HEIC whose grid
# claims 60,000 x 60,000, and a real 30,000 x 30,000 PNG (900 megapixels, 2.7 GB of pixels in 2.6
# MB) that must still convert. Each to JPEG and into a PDF. The tree is sampled every 20 ms; a run
# that passes CAP_MB (default 8000) or CAP_SECONDS (default 150) is killed and reported as stopped,
# so measuring an unbounded build cannot freeze the machine.
# BEFORE=path adds the hostile_bench of an earlier build beside this one.
# Usage: bench/hostile/run.sh   (Release build in build/bench, or KESTRAVA_BENCH_BUILD_DIR)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
build_bench hostile
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

mapfile -t files < <("$bench" make "$work/in")
benches=("$bench")
[ -n "${BEFORE:-}" ] && benches=("$BEFORE" "$bench")

printf 'build\tfile\tformat\tseconds\tpeak MB\trow\n'
for candidate in "${benches[@]}"; do
  label=after
  [ "$candidate" = "${BEFORE:-}" ] && label=before
  for file in "${files[@]}"; do
    for format in jpeg pdf; do
      rm -rf "$work/out" && mkdir -p "$work/out"
      line="$("$here/peak.py" "${CAP_MB:-8000}" "${CAP_SECONDS:-150}" "$candidate" convert "$file" "$format" "$work/out")"
      printf '%s\t%s\t%s\t%s\n' "$label" "$(basename "$file")" "$format" "$line"
    done
  done
done
