#!/usr/bin/env bash
# Makes a 20-second 1080p H.264/AAC clip (lavfi testsrc2 and a sine tone) and times FFmpegConverter
# against plain ffmpeg with the same arguments: an MP4 with a size goal and a stream copy into MOV.
# Also prints the intervals between progress reports during the encode.
# Usage: bench/ffmpeg/run.sh [runs]   (Release build in build/bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
runs="${1:-3}"

build_bench ffmpeg

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -nostdin -y \
  -f lavfi -i testsrc2=s=1920x1080:r=25:d=20 -f lavfi -i sine=frequency=440:d=20 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 160k -shortest "$work/clip.mp4"

# The converter's temporary files go to TMPDIR; keep them beside the clip.
TMPDIR="$work" "$bench" "$work/clip.mp4" "$work/out" "$runs"
