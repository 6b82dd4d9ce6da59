#!/usr/bin/env bash
# Times writing one large output the application's way against the anchor tools, side by side in
# one hyperfine run on the same warm file:
#   a ~1 GB MKV remuxed to MP4 (stream copy) by plain `ffmpeg -i IN -map 0 -c copy OUT`, by
#   FFmpegConverter, and by the whole run (AppState); and a renamed copy of the same file against
#   `cp`. Goal: each of ours at most 1.2x its anchor. The renamed copy is flushed to the disk
#   before it takes its final name, so `cp` followed by `sync FILE` is shown beside plain `cp`;
#   likewise an MP4 is written for fast start (a second pass that moves the index to the front)
#   and flushed, so ffmpeg doing the same is shown beside the plain stream copy.
# Usage: bench/output/run.sh [runs] [size-MB]   (Release build in build/bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
runs="${1:-5}"
size_mb="${2:-1000}"

build_bench output

# The outputs go next to the source, on the same file system, as they do for a user.
work="$(mktemp -d "${KESTRAVA_BENCH_WORK:-$root/build}/output-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"

# A clip of incompressible-looking H.264 at a high bit rate, copied end to end until the MKV is
# about size-MB: a stream copy then moves that many bytes.
ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=s=1280x720:r=25:d=10 -f lavfi -i sine=d=10 \
  -c:v libx264 -preset ultrafast -qp 0 -c:a aac -shortest "$work/part.mkv"
part_bytes=$(stat -c %s "$work/part.mkv")
loops=$(( size_mb * 1000000 / part_bytes ))
ffmpeg -v error -nostdin -y -stream_loop "$loops" -i "$work/part.mkv" -map 0 -c copy "$work/in.mkv"
rm -f "$work/part.mkv"
cat "$work/in.mkv" >/dev/null
echo "source: $(( $(stat -c %s "$work/in.mkv") / 1000000 )) MB; $(uptime)"

hyperfine --warmup 1 --runs "$runs" --export-markdown "$work/results.md" \
  -n 'ffmpeg -c copy' "ffmpeg -v error -nostdin -y -i $work/in.mkv -map 0 -c copy $work/plain.mp4" \
  -n 'ffmpeg -c copy +faststart, then sync' \
  "ffmpeg -v error -nostdin -y -i $work/in.mkv -map 0 -c copy -movflags +faststart $work/fast.mp4; sync $work/fast.mp4" \
  -n 'FFmpegConverter' "$bench convert $work/in.mkv $work/ours.mp4" \
  -n 'whole run' "$bench run $work/in.mkv $work/run" \
  -n 'cp' "rm -f $work/cp.mkv; cp $work/in.mkv $work/cp.mkv" \
  -n 'cp, then sync' "rm -f $work/cps.mkv; cp $work/in.mkv $work/cps.mkv; sync $work/cps.mkv" \
  -n 'renamed copy' "$bench rename $work/in.mkv $work/renamed.mkv"
cat "$work/results.md"
echo "after: $(uptime)"
