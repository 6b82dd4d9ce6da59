#!/usr/bin/env bash
# A large MKV (H.264 and AAC, about 950 MB) converted to MP4 by stream copy: the whole run through
# the session (AppState: intake, probe, ffmpeg, placing the file, the row) against plain
#   ffmpeg -i in.mkv -c copy -movflags +faststart out.mp4 && sync out.mp4
# on the same file, alternating, RUNS times each; prints the medians and their ratio. The app is
# timed from pressing Convert a second after the task opened, as a person does (the session reads
# the film's streams meanwhile), and also with Convert pressed at once.
# Goal: the app at most 1.2 times the anchor. Both write into the same folder, so both pay for the
# same disk; run it on a quiet machine.
# Usage: bench/streamcopy/run.sh [runs] [megabytes]   (Release build in build/bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
runs="${1:-3}"
megabytes="${2:-948}"

build_bench batch

work="$(mktemp -d "${STREAMCOPY_DIR:-$root/build}/streamcopy.XXXXXX")"
trap 'rm -rf "$work"' EXIT
use_private_home
mkdir -p "$work/in"

# Twenty seconds of 1080p at 50 Mbit/s (about 125 MB), joined to itself by the concat demuxer
# until the file reaches the size asked for.
echo "making the film…"
ffmpeg -v error -nostdin -y \
  -f lavfi -i testsrc2=s=1920x1080:r=25:d=20 -f lavfi -i sine=frequency=440:d=20 \
  -c:v libx264 -preset ultrafast -b:v 50M -minrate 50M -maxrate 50M -bufsize 10M -pix_fmt yuv420p \
  -c:a aac -b:a 160k -shortest "$work/part.mkv"
part=$(stat -c %s "$work/part.mkv")
copies=$(( (megabytes * 1000 * 1000 + part - 1) / part ))
for _ in $(seq 1 "$copies"); do echo "file '$work/part.mkv'"; done > "$work/list.txt"
ffmpeg -v error -nostdin -y -f concat -safe 0 -i "$work/list.txt" -c copy "$work/in/film.mkv"
rm -f "$work/part.mkv"
cat "$work/in/film.mkv" > /dev/null
echo "film: $(stat -c %s "$work/in/film.mkv") bytes"

anchor_times=()
app_times=()
at_once_times=()
for _ in $(seq 1 "$runs"); do
  rm -rf "$work/anchor" && mkdir -p "$work/anchor" && sync
  start=$(date +%s%N)
  ffmpeg -v error -nostdin -y -i "$work/in/film.mkv" -c copy -movflags +faststart "$work/anchor/film.mp4"
  sync "$work/anchor/film.mp4"
  anchor_times+=("$(( ($(date +%s%N) - start) / 1000000 ))")
  rm -rf "$work/anchor" && sync

  line=$(BATCH_BENCH_PAUSE_MS=1000 batch_run "$work/in" mp4 "$work/out")
  app_times+=("${line%% *}")
  rm -rf "$work/out" && sync

  line=$(batch_run "$work/in" mp4 "$work/out")
  at_once_times+=("${line%% *}")
  rm -rf "$work/out" && sync
done

python3 - "${anchor_times[*]}" "${app_times[*]}" "${at_once_times[*]}" <<'PY'
import statistics, sys
anchor = [int(v) / 1000 for v in sys.argv[1].split()]
app = [int(v) / 1000 for v in sys.argv[2].split()]
at_once = [int(v) / 1000 for v in sys.argv[3].split()]
a, b, c = statistics.median(anchor), statistics.median(app), statistics.median(at_once)
print("ffmpeg -c copy + sync:    " + " ".join(f"{v:.2f}" for v in anchor) + f" s (median {a:.2f})")
print("app:                      " + " ".join(f"{v:.2f}" for v in app) + f" s (median {b:.2f})")
print("app, Convert at once:     " + " ".join(f"{v:.2f}" for v in at_once) + f" s (median {c:.2f})")
print(f"app/anchor {b / a:.2f}x (goal <= 1.2x: {'met' if b / a <= 1.2 else 'missed'}); "
      f"pressed at once {c / a:.2f}x")
PY
