#!/usr/bin/env bash
# The duplicate check against `jdupes -r` (and `rmlint`) over one generated tree of 4,000 files and
# about 1.5 GB (a quarter of them copies, and pairs of equal size that differ only after their
# first MiB). The tree is read once beforehand so every tool works from the page cache. Measured:
#   - DuplicateFinder alone: the benchmark program walks the tree and runs the check, timed side by
#     side with `jdupes -r -q` and rmlint by hyperfine (process start and folder walk included),
#     each one's peak memory read from /usr/bin/time -v;
#   - the check through the running application (Release build, headless, in a private home): the
#     tree is added through the assistant endpoint, then the task removeDuplicates is opened and
#     get_status polled until the result is there (app-check.mjs), once to warm up and RUNS times,
#     with `jdupes -r -q` timed right before each run: the ratio of those paired medians is the one
#     that counts, since a shared machine's speed drifts between hyperfine's runs and the app's.
# Goals: the application's check and DuplicateFinder alone each at most 1.0 times jdupes's time,
# and at least 3 times faster than rmlint. Run it on a quiet machine: timings follow the load.
# Usage: bench/duplicates/run.sh [runs] [TREE_PARENT]   (Release build in build/bench)
#   TREE_PARENT  folder that holds (or receives, on the first run) the tree; default a temporary one
# Environment: DUPLICATES_BENCH_BASELINE, the Release benchmark build folder of another checkout
#   (with its duplicates_bench and application built): measured in the same run as "before".
set -euo pipefail
# shellcheck source=../build-bench.sh
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
here="$root/bench/duplicates"
runs="${1:-5}"
baseline="${DUPLICATES_BENCH_BASELINE:-}"

# Anchors only the benchmark needs.
install_missing jdupes rmlint hyperfine

build_bench duplicates
build_app
if [[ -n $baseline ]]; then
  baseline_bench="$baseline/bench/duplicates/duplicates_bench"
  baseline_app="$baseline/src/kestrava-media-converter"
  for program in "$baseline_bench" "$baseline_app"; do
    [[ -x $program ]] || { echo "no $program: build the baseline first" >&2; exit 1; }
  done
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
parent="$(cd "${2:-$work}" && pwd)"
tree="$parent/duplicates-4k-photos"
if [[ ! -f $tree.complete ]]; then
  echo "generating the tree under $tree"
  rm -rf "$tree"
  mkdir -p "$tree"
  "$bench" generate "$tree"
  touch "$tree.complete"
fi
echo "tree: $(find "$tree" -type f | wc -l) files, $(du -sb "$tree" | cut -f1) bytes; $(nproc) cores"

# Warm the cache: every file read once, so no tool pays for the first read from disk.
find "$tree" -type f -exec cat {} + >/dev/null

# What each tool found, so the times compare the same answer.
echo "finder: $("$bench" find "$tree")"
if [[ -n $baseline ]]; then
  echo "before: $("$baseline_bench" find "$tree")"
fi
echo "jdupes: $(jdupes -r -q -m "$tree" 2>&1 | tail -n 1)"
echo "rmlint: $(cd "$work" && rmlint -T df -o summary:stdout -o fdupes:/dev/null "$tree" 2>&1 | grep -m 1 'In total' | sed 's/^==> //')"

names=(finder jdupes rmlint)
commands=("$bench find $tree" "jdupes -r -q $tree" "rmlint -T df -o fdupes:/dev/null $tree")
if [[ -n $baseline ]]; then
  names+=(before)
  commands+=("$baseline_bench find $tree")
fi
hyperfine_args=()
for i in "${!names[@]}"; do
  hyperfine_args+=(-n "${names[$i]}" "${commands[$i]}")
done
(cd "$work" && hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/times.json" \
  "${hyperfine_args[@]}" >/dev/null)

peaks=()
for command in "${commands[@]}"; do
  # shellcheck disable=SC2086 # each command is a plain word list
  peaks+=("$(cd "$work" && /usr/bin/time -v $command 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}')")
done

# Times the check through the application EXECUTABLE, in a private home of its own that is gone
# afterwards (a subshell, so the session's environment and traps stay there); prints the line of
# app-check.mjs.
app_check() {
  (
    # shellcheck source=../../tests/e2e/app-session.sh
    source "$root/tests/e2e/app-session.sh"
    prepare_app_session
    "$1" --grant-folder "$tree" >/dev/null
    start_app "$1"
    node "$here/app-check.mjs" "$app_port" "$app_token" "$tree" "$((runs + 1))" 5 "jdupes -r -q $tree"
  )
}
app_line="$(app_check "$app")"
echo "app:    $app_line"
before_line=""
if [[ -n $baseline ]]; then
  before_line="$(app_check "$baseline_app")"
  echo "app before: $before_line"
fi

python3 - "$work/times.json" "$app_line" "$before_line" "${names[@]}" -- "${peaks[@]}" <<'PY'
import json, statistics, sys
times_file, app_line, before_line = sys.argv[1:4]
rest = sys.argv[4:]
names = rest[:rest.index("--")]
peaks = dict(zip(names, map(int, rest[rest.index("--") + 1:])))
results = {r["command"]: r for r in json.load(open(times_file))["results"]}
for name in names:
    r = results[name]
    print(f"{name:10s} mean {r['mean']:6.3f} s  median {r['median']:6.3f} s  min {r['min']:6.3f} s  "
          f"user {r['user']:6.3f} s  system {r['system']:6.3f} s  peak RSS {peaks[name]/1024:7.1f} MiB")

def app_median(line):
    # The first run warms up; the rest are timed.
    seconds = [float(v) for v in line.split(" runs ")[1].split(" anchor ")[0].split()][1:]
    return statistics.median(seconds), min(seconds)

def paired_anchor(line):
    return statistics.median([float(v) for v in line.split(" anchor ")[1].split()][1:])

apps = {"app": app_median(app_line)}
if before_line:
    apps["app before"] = app_median(before_line)
for name, (median, least) in apps.items():
    print(f"{name:10s} median {median:6.3f} s  min {least:6.3f} s  (opening the task to the result)")

jdupes = results["jdupes"]["median"]
finder = results["finder"]["median"]
rmlint = results["rmlint"]["median"]
paired = paired_anchor(app_line)
print(f"jdupes beside the app's runs: median {paired:6.3f} s")
print(f"app/jdupes {apps['app'][0] / paired:.2f}x (paired; {apps['app'][0] / jdupes:.2f}x against hyperfine's)   "
      f"finder/jdupes {finder / jdupes:.2f}x   "
      f"(goals at most 1.00x)   rmlint/finder {rmlint / finder:.2f}x (goal at least 3.00x)")
if before_line:
    print(f"before:    app/jdupes {apps['app before'][0] / paired_anchor(before_line):.2f}x (paired)   "
          f"finder/jdupes {results['before']['median'] / jdupes:.2f}x")
PY
