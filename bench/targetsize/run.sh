#!/usr/bin/env bash
# A 30-second 1080p clip reduced to 3 MB and to 8 MB: the whole run through the session (AppState:
# intake, probe, the audio measured, the video encoded and corrected when it missed, the hidden
# file promoted, the row) against one plain ffmpeg pass at the bitrate the app ended on:
#   ffmpeg -i clip.mp4 -map 0:v:0 -map 0:a? -c:v libx264 -b:v <rate> … -movflags +faststart out.mp4
# interleaved, RUNS times each, for two clips: a test pattern with a tone, and the same pattern
# under film grain with an echoing chord. Prints each result as a share of the goal, the medians
# and the ratio of times.
# Goals: every result within 97–100 % of the goal, never over; the app at most 1.3 times the pass.
# Each result is also read by ffprobe and decoded whole by ffmpeg.
# Usage: bench/targetsize/run.sh [runs]   (Release build in build/bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
runs="${1:-3}"

build_bench batch

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
use_private_home

echo "making the clips…"
mkdir -p "$work/pattern" "$work/grain"
ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=30 -f lavfi -i sine=frequency=440:d=30 \
  -c:v libx264 -preset veryfast -b:v 16M -maxrate 20M -bufsize 20M -pix_fmt yuv420p -c:a aac -b:a 192k \
  -shortest "$work/pattern/clip.mp4"
ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=s=1920x1080:r=30:d=30,noise=alls=3:allf=t" \
  -f lavfi -i "sine=frequency=330:d=30,aecho=0.8:0.7:40:0.4" -f lavfi -i "sine=frequency=415:d=30" \
  -filter_complex "[1][2]amix=inputs=2[a]" -map 0:v -map "[a]" \
  -c:v libx264 -preset veryfast -b:v 16M -maxrate 20M -bufsize 20M -pix_fmt yuv420p -c:a aac -b:a 192k \
  -shortest "$work/grain/clip.mp4"
cat "$work"/*/clip.mp4 >/dev/null

for clip in pattern grain; do
  for megabytes in 3 8; do
    target=$((megabytes * 1000 * 1000))
    app=() anchor=() shares=()
    for _ in $(seq 1 "$runs"); do
      rm -rf "$work/out"
      line=$(batch_run "$work/$clip" "reduce=$megabytes" "$work/out")
      app+=("${line%% *}")
      out="$work/out/clip.mp4"
      size=$(stat -c %s "$out")
      shares+=("$size")
      ffprobe -v error "$out" || echo "ffprobe refuses the result" >&2
      ffmpeg -v error -nostdin -i "$out" -f null - || echo "the result does not decode" >&2
      rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=bit_rate -of csv=p=0 "$out")
      start=$(date +%s%N)
      ffmpeg -v error -nostdin -y -i "$work/$clip/clip.mp4" -map 0:v:0 -map 0:a? -c:v libx264 -b:v "$rate" \
        -pix_fmt yuv420p -c:a aac -b:a 160k -movflags +faststart -x264-params ratetol=0.1 "$work/anchor.mp4"
      anchor+=("$(( ($(date +%s%N) - start) / 1000000 ))")
    done
    python3 - "$clip" "$megabytes" "$target" "${app[*]}" "${anchor[*]}" "${shares[*]}" <<'PY'
import statistics, sys
clip, megabytes, target = sys.argv[1], sys.argv[2], int(sys.argv[3])
app = [int(v) / 1000 for v in sys.argv[4].split()]
anchor = [int(v) / 1000 for v in sys.argv[5].split()]
sizes = [int(v) for v in sys.argv[6].split()]
shares = [size / target for size in sizes]
a, o = statistics.median(anchor), statistics.median(app)
inside = all(0.97 <= share <= 1.0 for share in shares)
print(f"== {clip}, reduced to {megabytes} MB")
print("sizes:               " + " ".join(f"{size} ({share * 100:.1f} %)" for size, share in zip(sizes, shares)) +
      f"  goal 97-100 %: {'met' if inside else 'MISSED'}")
print("one ffmpeg pass:     " + " ".join(f"{v:.2f}" for v in anchor) + f" s (median {a:.2f})")
print("app, from Convert:   " + " ".join(f"{v:.2f}" for v in app) + f" s (median {o:.2f})")
print(f"app/pass {o / a:.2f}x (goal <= 1.3x: {'met' if o / a <= 1.3 else 'missed'})")
PY
  done
done
