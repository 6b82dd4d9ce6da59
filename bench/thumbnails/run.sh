#!/usr/bin/env bash
# Time until 1,000 photos all have their queue thumbnails through the loader, against
# `vipsthumbnail --size 144` started over the same files on every core.
# The photos are 20 distinct 12 MP JPEGs, each under 50 names (hard links), so the set stays small
# on disk; every name is a separate request to the loader, and both sides read warm files.
# Every command is timed whole (start-up included) with /usr/bin/time. Run it on a quiet machine.
# Usage: bench/thumbnails/run.sh   (Release build in build/bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"

build_bench thumbnails

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"
# An empty desktop thumbnail cache, so every picture is really made.
export XDG_CACHE_HOME="$work/cache"

echo "making 1,000 photos in $work"
mkdir -p "$work/vipsthumbnail"
# Warm files for both sides.
make_large_photos "$work/photos" 1000

ours="$(measure "$bench" "$work"/photos/photo*.jpg)"
theirs="$(measure sh -c "ls '$work'/photos/photo*.jpg | xargs -P $(nproc) -n 50 vipsthumbnail --size 144 -o '$work/vipsthumbnail/%s.png'")"
python3 - "$ours" "$theirs" <<'PY'
import sys
ours, theirs = sys.argv[1:]
if "failed" in (ours, theirs):
    print(f"loader: {ours} | vipsthumbnail: {theirs}")
    sys.exit(0)
(ot, om), (tt, tm) = (map(float, ours.split())), (map(float, theirs.split()))
print(f"1,000 photo thumbnails: loader {ot:6.2f} s {om/1024:7.1f} MiB | vipsthumbnail {tt:6.2f} s {tm/1024:7.1f} MiB | time ratio {ot/max(tt,0.001):.2f}x")
PY
