#!/usr/bin/env bash
# The similar-photo check, measured in one table:
#   - recall per kind of copy, pair precision, false groups, kept originals and series marks on the
#     labelled set (60 base photos of 1,600 px with 20 copies each, 20 bursts of three, 1,000
#     distractors, flat and same-layout ones among them; about 2,300 files, 0.9 GB);
#   - the first check of 10,000 distinct 12 MP JPEGs (about 2 MB each, 21 GB, from the page cache)
#     on 8 cores and on 2 (taskset), without a cache, RUNS times on 8 cores and once on 2;
#   - a check that fills the cache, then the rescan of the same unchanged photos (RUNS times);
#   - the pair search alone over 10,000, 30,000 and 100,000 hashes, for the scaling;
#   - peak resident memory of a rescan of 100,000 cached (small) photos.
# Medians of the runs are printed; run it on a quiet machine, since timings follow the load.
# Usage: bench/similar/run.sh [runs] [SET_PARENT]   (Release build in build/bench)
#   SET_PARENT  folder that holds (or receives) the generated photos; the 10,000 large JPEGs are
#               removed at the end unless KEEP_LARGE=1.
set -euo pipefail
# shellcheck source=../build-bench.sh
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
runs="${1:-3}"
build_bench similar

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
parent="$(mkdir -p "${2:-$work}" && cd "${2:-$work}" && pwd)"
use_private_home
labelled="$parent/similar-labelled"
large="$parent/similar-10k"
small="$parent/similar-100k-small"

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
field() { awk -v name="$1" '{for (i = 1; i < NF; ++i) if ($i == name) print $(i + 1)}'; }

echo "== labelled set ($(nproc) cores)"
"$bench" labelled "$labelled" 60 20 1000 1600 | grep -v '^skipped'

echo "== 10,000 distinct 12 MP JPEGs"
free_gb=$(df -BG --output=avail "$parent" | tail -n 1 | tr -dc 0-9)
if [[ ! -f $large.complete ]] && (( free_gb < 42 )); then
  echo "needs 21 GB for the photos and 20 GB left free; $free_gb GB available: skipped"
else
  if [[ ! -f $large.complete ]]; then
    "$bench" generate-large "$large" 10000
    touch "$large.complete"
  fi
  echo "$(find "$large" -name '*.jpg' | wc -l) photos, $(du -sh "$large" | cut -f1)"
  find "$large" -name '*.jpg' -exec cat {} + >/dev/null
  times=()
  for _ in $(seq "$runs"); do
    times+=("$(taskset -c 0-7 "$bench" check "$large" - 8 | field seconds)")
  done
  echo "first check, 8 cores: $(printf '%s\n' "${times[@]}" | median) s (runs: ${times[*]})"
  for count in 2500 5000; do
    echo "first check of $count, 8 cores: $(taskset -c 0-7 "$bench" check "$large" - 8 "$count" | field seconds) s"
  done
  echo "first check, 2 cores: $(taskset -c 0,1 "$bench" check "$large" - 2 | field seconds) s"
  cache="$work/cache.sqlite"
  rm -f "$cache"*
  echo "check filling the cache, 8 cores: $(taskset -c 0-7 "$bench" check "$large" "$cache" 8 | field seconds) s"
  times=()
  for _ in $(seq "$runs"); do
    times+=("$(taskset -c 0-7 "$bench" check "$large" "$cache" 8 | field seconds)")
  done
  echo "rescan from the cache, 8 cores: $(printf '%s\n' "${times[@]}" | median) s (runs: ${times[*]})"
  echo "cache file: $(du -sh "$cache" | cut -f1)"
  if [[ ${KEEP_LARGE:-0} != 1 ]]; then
    rm -rf "$large" "$large.complete"
  fi
fi

echo "== pair search alone (random hashes), 8 threads"
for count in 10000 30000 100000; do
  taskset -c 0-7 "$bench" index "$count" 8 scan
done
taskset -c 0-7 "$bench" index 100000 8 multi

echo "== memory at 100,000 cached photos"
if [[ ! -f $small.complete ]]; then
  "$bench" generate-small "$small" 100000
  touch "$small.complete"
fi
cache="$work/small.sqlite"
echo "first check: $("$bench" check "$small" "$cache" 8)"
echo "rescan:      $("$bench" check "$small" "$cache" 8)"
