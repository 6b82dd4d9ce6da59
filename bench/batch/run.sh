#!/usr/bin/env bash
# Photos of a run converted side by side: whole runs through the session (AppState, its pool and
# everything a run does) against `xargs -P$(nproc) vips copy` on the same files, in one go:
#   24 × 12 MP JPEG → WebP at the app's quality (Q 92)   goal ≤ 1.1×
#   16 × 12 MP HEIC → JPEG at the app's quality (Q 92)   goal ≤ 1.1×
#   24 × 12 MP JPEG → PNG                                goal ≤ 1.0×
# Prints each ratio, and the run's peak memory against its budget.
# Usage: bench/batch/run.sh   (Release build in build/bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"

install_missing vips heif-enc
build_bench batch

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
use_private_home
jobs="$(nproc)"

echo "making the photos…"
make_large_photos "$work/jpeg" 24
# HEIC: four distinct 12 MP pictures, each under four names.
mkdir -p "$work/heic"
for i in 1 2 3 4; do
  heif-enc -q 90 -o "$work/heic/source$i.heic" "$work/jpeg/photo000$i.jpg" >/dev/null
done
for i in $(seq 1 16); do
  ln "$work/heic/source$(( (i - 1) % 4 + 1 )).heic" "$work/heic/photo$(printf %04d "$i").heic"
done
rm -f "$work"/heic/source*.heic
cat "$work"/heic/*.heic > /dev/null

# One case: the anchor, then the app, on the same files. Prints the line of the case.
compare() {
  local label=$1 inputs=$2 format=$3 options=$4 goal=$5
  rm -rf "$work/anchor" && mkdir -p "$work/anchor"
  local anchor
  anchor=$(cd "$inputs" && measure sh -c \
    "ls | xargs -P$jobs -I{} vips copy {} '$work/anchor/{}.$format$options'")
  rm -rf "$work/anchor"
  local app
  app=$("$bench" "$inputs" "$format" "$work/out")
  rm -rf "$work/out"
  python3 - "$label" "$goal" "$anchor" $app <<'PY'
import sys
label, goal, anchor = sys.argv[1], float(sys.argv[2]), sys.argv[3].split()
ms, workers, budget, estimate, rss = (int(v) for v in sys.argv[4:9])
anchor_s = float(anchor[0])
ratio = ms / 1000.0 / anchor_s
mib = 1024 * 1024
print(f"{label}: app {ms / 1000:.2f} s, xargs -P vips copy {anchor_s:.2f} s, ratio {ratio:.2f}x "
      f"(goal <= {goal:.1f}x: {'met' if ratio <= goal else 'missed'}); "
      f"{workers} workers, budget {budget / mib:.0f} MiB, peak estimate {estimate / mib:.0f} MiB, "
      f"app peak RSS {rss / 1024:.0f} MiB ({rss * 1024 / budget * 100:.0f}% of the budget)")
PY
}

compare "24 x 12 MP JPEG -> WebP" "$work/jpeg" webp "[Q=92]" 1.1
compare "16 x 12 MP HEIC -> JPEG" "$work/heic" jpg "[Q=92]" 1.1
compare "24 x 12 MP JPEG -> PNG " "$work/jpeg" png "" 1.0
