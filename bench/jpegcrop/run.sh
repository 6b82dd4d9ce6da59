#!/usr/bin/env bash
# Times the lossless 1:1 crop of a 4000 x 3000 baseline 4:2:0 JPEG, with and without restart
# markers, against `jpegtran -crop` of the same rectangle, and reports both peak memories.
# Both commands are timed whole (start-up, reading, cropping, writing) with hyperfine; the crop
# alone is also timed inside our process. Run it on a quiet machine: timings follow the load.
# Usage: bench/jpegcrop/run.sh [runs]   (Release build in build/bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
runs="${1:-30}"

build_bench jpegcrop

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

peak_kb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}

for restart in 0 16; do
  input="$work/photo-r$restart.jpg"
  "$bench" make "$input" "$restart"
  rect="$("$bench" rect "$input")"
  echo "== 4000x3000 4:2:0, restart interval $restart, $(stat -c %s "$input") bytes, crop $rect"
  hyperfine --style basic --warmup 3 --runs "$runs" --export-json "$work/times.json" \
    -n ours "$bench crop $input $work/ours.jpg" \
    -n jpegtran "jpegtran -crop $rect -outfile $work/theirs.jpg $input" >/dev/null
  inside_ms="$("$bench" time "$input" "$runs")"
  ours_kb="$(peak_kb "$bench" crop "$input" "$work/ours.jpg")"
  theirs_kb="$(peak_kb jpegtran -crop "$rect" -outfile "$work/theirs.jpg" "$input")"
  python3 - "$work/times.json" "$ours_kb" "$theirs_kb" "$inside_ms" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ours, theirs = results["ours"], results["jpegtran"]
print(f"ours:     mean {ours['mean']*1000:7.2f} ms  median {ours['median']*1000:7.2f} ms  peak RSS {int(sys.argv[2])/1024:6.1f} MiB")
print(f"jpegtran: mean {theirs['mean']*1000:7.2f} ms  median {theirs['median']*1000:7.2f} ms  peak RSS {int(sys.argv[3])/1024:6.1f} MiB")
print(f"ours, crop alone in process (no start-up, no file I/O): median {float(sys.argv[4]):7.2f} ms")
print(f"ratio ours/jpegtran: mean {ours['mean']/theirs['mean']:.2f}x  median {ours['median']/theirs['median']:.2f}x")
PY
done
