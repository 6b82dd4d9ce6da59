#!/usr/bin/env bash
# The command line against the programs a script would otherwise call, side by side in one run:
#   500 × 3 MP JPEG → WebP: `kestrava-media-converter convert --to webp` against
#                           `xargs -P$(nproc) vips copy` at the app's quality (Q 92)   goal ≤ 1.0×
#   one small photo → WebP, from the start of the process to its output on disk, against
#                           `vips copy`                                                goal ≤ 3×
# Medians of several runs each. Then what the start-up spends: loading the program and its
# libraries (`--help`, which reads the arguments and nothing more), the application object with
# the image library set up, the reaper and the journal (`--version` is the first part only), the
# session, the intake and the conversion itself.
# Usage: bench/cli/run.sh [runs]   (Release build in build/bench; runs defaults to 5)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"

runs=${1:-5}
install_missing vips hyperfine
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
build_app

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
use_private_home
jobs="$(nproc)"

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# 500 photos of 3 MP: 20 distinct pictures of blurred noise, each under 25 names (hard links), read
# once so every run starts warm.
echo "making the photos…"
mkdir -p "$work/photos"
for seed in $(seq 1 20); do
  vips gaussnoise "$work/n.v" 2048 1536 --sigma 50 --mean $((100 + seed)) --seed "$seed"
  vips gaussblur "$work/n.v" "$work/b.v" 1.2
  vips cast "$work/b.v" "$work/c.v" uchar
  vips colourspace "$work/c.v" "$work/photos/source$seed.jpg[Q=90]" srgb
  rm -f "$work"/n.v "$work"/b.v "$work"/c.v
done
for i in $(seq 1 500); do
  ln "$work/photos/source$(((i - 1) % 20 + 1)).jpg" "$work/photos/photo$(printf %04d "$i").jpg"
done
rm -f "$work"/photos/source*.jpg
cat "$work"/photos/*.jpg >/dev/null

# Other work on the machine slows both sides alike, but it is said with the figures.
echo "load before: $(uptime)"
echo "500 photos, $runs runs each, $jobs cores…"
app_times=()
anchor_times=()
for _ in $(seq "$runs"); do
  rm -rf "$work/out" "$work/anchor" && mkdir -p "$work/anchor"
  anchor_times+=("$(cd "$work/photos" && measure sh -c \
    "ls | xargs -P$jobs -I{} vips copy {} '$work/anchor/{}.webp[Q=92]'" | cut -d' ' -f1)")
  rm -rf "$work/anchor"
  app_times+=("$(measure "$app" convert --to webp --output-folder "$work/out" "$work/photos" | cut -d' ' -f1)")
  count=$(find "$work/out" -name '*.webp' | wc -l)
  [[ $count == 500 ]] || { echo "the command line wrote $count files" >&2; exit 1; }
done
app_median=$(printf '%s\n' "${app_times[@]}" | median)
anchor_median=$(printf '%s\n' "${anchor_times[@]}" | median)
python3 - "$app_median" "$anchor_median" "$jobs" <<'PY'
import sys
app, anchor, jobs = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
ratio = app / anchor
print(f"500 x 3 MP JPEG -> WebP on {jobs} cores: command line {app:.2f} s, "
      f"xargs -P{jobs} vips copy {anchor:.2f} s (medians), ratio {ratio:.2f}x "
      f"(goal <= 1.0x: {'met' if ratio <= 1.0 else 'missed'})")
PY

# One small photo, from the start of the process to its output.
vips black "$work/small.v" 640 480 --bands 3
vips gaussnoise "$work/noise.v" 640 480 --sigma 30 --mean 128
vips cast "$work/noise.v" "$work/noise8.v" uchar
vips bandjoin "$work/noise8.v $work/noise8.v $work/noise8.v" "$work/small.jpg[Q=90]"
hyperfine --style none --warmup 3 --runs $((runs * 4)) --export-json "$work/start.json" \
  --prepare "rm -rf '$work/one' '$work/anchor.webp'" \
  -n "command line" "'$app' convert --to webp --output-folder '$work/one' '$work/small.jpg'" \
  -n "vips copy" "vips copy '$work/small.jpg' '$work/anchor.webp[Q=92]'" \
  -n "help" "'$app' convert --help" \
  -n "version" "'$app' --version" \
  -n "vips version" "vips --version" >/dev/null
python3 - "$work/start.json" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
app, anchor = results["command line"], results["vips copy"]
ratio = app / anchor
print(f"one 640 x 480 photo -> WebP, start to output: command line {app * 1000:.0f} ms, "
      f"vips copy {anchor * 1000:.0f} ms (medians), ratio {ratio:.2f}x "
      f"(goal <= 3x: {'met' if ratio <= 3 else 'missed'})")
load, core = results["help"], results["version"]
print(f"  what the start-up spends: loading the program and its libraries {load * 1000:.0f} ms "
      f"(vips --version {results['vips version'] * 1000:.0f} ms); the application object "
      f"{(core - load) * 1000:.0f} ms; the image library, the reaper, the journal, the session, "
      f"the intake and the conversion {(app - core) * 1000:.0f} ms")
PY
echo "load after: $(uptime)"
LD_DEBUG=statistics "$app" convert --help 2>&1 >/dev/null | grep -E 'total startup time|relocation processing' |
  sed 's/^ *[0-9]*: */  dynamic linker: /'
