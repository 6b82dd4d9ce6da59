#!/usr/bin/env bash
# Exports a 20-second 1080p H.264/AAC clip through the GStreamer exporter at HighestQuality and
# converts the same clip with `ffmpeg -c:v libx264 -c:a aac`, alternating the two, and reports
# the time ratio and both output sizes. Both are timed whole, start-up included. Run it on a
# quiet machine: timings follow the load.
# Usage: bench/gstexport/run.sh [runs]   (Release build in build/bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
runs="${1:-3}"

build_bench gstexport

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
clip="$work/clip.mp4"
ffmpeg -nostdin -loglevel error -y \
  -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=20 \
  -f lavfi -i sine=frequency=440:duration=20 \
  -c:v libx264 -pix_fmt yuv420p -c:a aac "$clip"
echo "== clip: 20 s 1920x1080 30 fps H.264/AAC, $(stat -c %s "$clip") bytes; $runs runs each"

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }
ours_total=0
theirs_total=0
for ((i = 1; i <= runs; i++)); do
  rm -f "$work/ours.mp4" "$work/theirs.mp4"
  start="$(now)"
  "$bench" "$clip" "$work/ours.mp4" >/dev/null
  ours="$(calc "$(now) - $start")"
  start="$(now)"
  ffmpeg -nostdin -loglevel error -y -i "$clip" -c:v libx264 -c:a aac "$work/theirs.mp4"
  theirs="$(calc "$(now) - $start")"
  printf 'run %d: exporter %6.2f s   ffmpeg %6.2f s\n' "$i" "$ours" "$theirs"
  ours_total="$(calc "$ours_total + $ours")"
  theirs_total="$(calc "$theirs_total + $theirs")"
done

ours_bytes="$(stat -c %s "$work/ours.mp4")"
theirs_bytes="$(stat -c %s "$work/theirs.mp4")"
printf 'exporter (GStreamer, HighestQuality): mean %6.2f s, %d bytes\n' "$(calc "$ours_total / $runs")" "$ours_bytes"
printf 'ffmpeg -c:v libx264 -c:a aac:         mean %6.2f s, %d bytes\n' "$(calc "$theirs_total / $runs")" "$theirs_bytes"
printf 'time ratio exporter/ffmpeg: %.2fx   size ratio: %.2fx\n' \
  "$(calc "$ours_total / $theirs_total")" "$(calc "$ours_bytes / $theirs_bytes")"
