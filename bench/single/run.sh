#!/usr/bin/env bash
# Single-photo jobs through the session's whole run, this build against another checkout's, in one
# go: one 12 MP JPEG to PNG, WebP, HEIC and PDF, one 12 MP HEIC to JPEG, and the JPEG reduced to a
# third of its size. Each build runs each job ROUNDS times in one process, twice over, alternating;
# prints the medians. Goal: no job slower than before.
# Usage: SINGLE_BENCH_BASELINE=<other checkout's build/bench> bench/single/run.sh [rounds]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
rounds="${1:-5}"
baseline="${SINGLE_BENCH_BASELINE:?name the Release benchmark build of the checkout to compare with}"
before="$baseline/bench/single/single_bench"
[[ -x $before ]] || { echo "no $before: build its single_bench first" >&2; exit 1; }

install_missing vips heif-enc
build_bench single

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
use_private_home

make_large_photos "$work/in" 1
mkdir -p "$work/heic"
heif-enc -q 90 -o "$work/heic/photo.heic" "$work/in/photo0001.jpg" >/dev/null
jpeg="$work/in/photo0001.jpg"
third=$(( $(stat -c %s "$jpeg") / 3000 ))

jobs=("$jpeg png" "$jpeg webp" "$jpeg heic" "$jpeg pdf" "$work/heic/photo.heic jpeg" "$jpeg reduce $third")
names=("JPEG -> PNG" "JPEG -> WebP" "JPEG -> HEIC" "JPEG -> PDF" "HEIC -> JPEG" "reduce JPEG to a third")
# SINGLE_BENCH_JOBS: the indexes of the jobs to run (0 to 5), all unless given.
for i in ${SINGLE_BENCH_JOBS:-"${!jobs[@]}"}; do
  read -r photo job target <<<"${jobs[$i]}"
  then_ms="" now_ms=""
  for _ in 1 2; do
    then_ms+="$("$before" "$photo" "$job" "$work/out" "$rounds" ${target:-}) "
    now_ms+="$("$bench" "$photo" "$job" "$work/out" "$rounds" ${target:-}) "
  done
  python3 - "${names[$i]}" "$then_ms" "$now_ms" <<'PY'
import statistics, sys
name, then, now = sys.argv[1], [int(v) for v in sys.argv[2].split()], [int(v) for v in sys.argv[3].split()]
a, b = statistics.median(then), statistics.median(now)
print(f"{name:24s} before {a:6.0f} ms   now {b:6.0f} ms   now/before {b / a:.2f}x")
PY
done
