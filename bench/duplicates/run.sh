#!/usr/bin/env bash
# The duplicate check against `jdupes -r` and `rmlint` over one generated tree of 4,000 files and
# about 1.5 GB (a quarter of them copies, and pairs of equal size that differ only after their
# first MiB). The tree is read once beforehand so all three work from the page cache; the three
# commands are then timed side by side by hyperfine, process start and folder walk included, and
# each one's peak memory is read from /usr/bin/time -v. Goals: at most 1.5 times jdupes's time and
# at least 3 times faster than rmlint. Run it on a quiet machine: timings follow the load.
# Usage: bench/duplicates/run.sh [runs] [TREE_PARENT]   (Release build in build/bench)
#   TREE_PARENT  folder that holds (or receives, on the first run) the tree; default a temporary one
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
runs="${1:-5}"

# Anchors only the benchmark needs.
install_missing jdupes rmlint hyperfine

build_bench duplicates

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
parent="$(cd "${2:-$work}" && pwd)"
tree="$parent/duplicates-4k"
if [[ ! -f $tree.complete ]]; then
  echo "generating the tree under $tree"
  rm -rf "$tree"
  mkdir -p "$tree"
  "$bench" generate "$tree"
  touch "$tree.complete"
fi
echo "tree: $(find "$tree" -type f | wc -l) files, $(du -sb "$tree" | cut -f1) bytes"

# Warm the cache: every file read once, so no tool pays for the first read from disk.
find "$tree" -type f -exec cat {} + >/dev/null

# What each tool found, so the times compare the same answer.
echo "ours:   $("$bench" find "$tree")"
echo "jdupes: $(jdupes -r -q -m "$tree" 2>&1 | tail -n 1)"
echo "rmlint: $(cd "$work" && rmlint -T df -o summary:stdout -o fdupes:/dev/null "$tree" 2>&1 | grep -m 1 'In total' | sed 's/^==> //')"

ours_cmd="$bench find $tree"
jdupes_cmd="jdupes -r -q $tree"
rmlint_cmd="rmlint -T df -o fdupes:/dev/null $tree"
(cd "$work" && hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/times.json" \
  -n ours "$ours_cmd" -n jdupes "$jdupes_cmd" -n rmlint "$rmlint_cmd" >/dev/null)

peak_kb() {
  (cd "$work" && /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}')
}
ours_kb="$(peak_kb $ours_cmd)"
jdupes_kb="$(peak_kb $jdupes_cmd)"
rmlint_kb="$(peak_kb $rmlint_cmd)"

python3 - "$work/times.json" "$ours_kb" "$jdupes_kb" "$rmlint_kb" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
peaks = dict(zip(["ours", "jdupes", "rmlint"], map(int, sys.argv[2:5])))
for name in ["ours", "jdupes", "rmlint"]:
    r = results[name]
    print(f"{name:7s} mean {r['mean']:6.3f} s  median {r['median']:6.3f} s  min {r['min']:6.3f} s  "
          f"user {r['user']:6.3f} s  system {r['system']:6.3f} s  peak RSS {peaks[name]/1024:7.1f} MiB")
ours, jdupes, rmlint = (results[n]["median"] for n in ["ours", "jdupes", "rmlint"])
print(f"ours/jdupes {ours/jdupes:.2f}x (goal at most 1.50x)   rmlint/ours {rmlint/ours:.2f}x (goal at least 3.00x)")
PY
