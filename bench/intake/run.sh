#!/usr/bin/env bash
# Compares the intake folder walk with `find` over a 100,000-file tree.
# Usage: bench/intake/run.sh TREE_PARENT [BUILD_DIR]
#   TREE_PARENT  folder that holds (or receives, on the first run) the generated tree
#   BUILD_DIR    a Release build configured with -DKESTRAVA_BENCH=ON (default build/bench)
set -euo pipefail

parent=${1:?usage: bench/intake/run.sh TREE_PARENT [BUILD_DIR]}
build=${2:-build/bench}
bench="$build/bench/intake/intake_bench"
tree="$parent/intake-100k"
count=100000
repetitions=7

if [[ ! -x $bench ]]; then
  echo "no $bench: configure with -DCMAKE_BUILD_TYPE=Release -DKESTRAVA_BENCH=ON and build intake_bench" >&2
  exit 1
fi
if [[ ! -f $tree/.complete ]]; then
  echo "generating $count files under $tree"
  rm -rf "$tree"
  mkdir -p "$tree"
  "$bench" generate "$tree" "$count"
  touch "$tree/.complete"
fi

now_ns() { date +%s%N; }

# Median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Warm the cache once for both, so neither pays for the first read from disk.
find "$tree" -printf '%s %y\n' > /dev/null
"$bench" scan "$tree" > /dev/null

find_ms=()
ours_ms=()
inside_ms=()
for ((i = 0; i < repetitions; i++)); do
  start=$(now_ns)
  find "$tree" -printf '%s %y\n' > /dev/null
  find_ms+=($(( ($(now_ns) - start) / 1000000 )))

  start=$(now_ns)
  line=$("$bench" scan "$tree")
  ours_ms+=($(( ($(now_ns) - start) / 1000000 )))
  inside_ms+=("$(awk '{ print $8 }' <<< "$line")")
done

find_median=$(printf '%s\n' "${find_ms[@]}" | median)
ours_median=$(printf '%s\n' "${ours_ms[@]}" | median)
inside_median=$(printf '%s\n' "${inside_ms[@]}" | median)
# CPU seconds (user + system) of one run each: steadier than wall time on a busy machine.
cpu_seconds() { { /usr/bin/time -f '%U %S' "$@" > /dev/null; } 2>&1 | tail -1 | awk '{ printf "%.2f", $1 + $2 }'; }
find_cpu=$(cpu_seconds find "$tree" -printf '%s %y\n')
ours_cpu=$(cpu_seconds "$bench" scan "$tree")
peak_kb=$( { /usr/bin/time -v "$bench" scan "$tree" > /dev/null; } 2>&1 | awk -F': ' '/Maximum resident set size/ { print $2 }')

echo "scan result:         $line"
echo "find wall (median):  ${find_median} ms   runs: ${find_ms[*]}"
echo "ours wall (median):  ${ours_median} ms   runs: ${ours_ms[*]}   (process start included)"
echo "ours walk+sort only: ${inside_median} ms"
echo "ratio ours/find:     $(awk -v a="$ours_median" -v b="$find_median" 'BEGIN { printf "%.2f", a / b }')"
echo "cpu user+sys:        find ${find_cpu} s, ours ${ours_cpu} s"
echo "ours peak memory:    ${peak_kb} KB"
