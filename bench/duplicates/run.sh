#!/usr/bin/env bash
# The duplicate check against `jdupes -r` (one thread), `rmlint` and `rdfind`, over two generated
# trees, with every file in the page cache:
#   album    1,100 files, about 2.2 GB: a phone album of larger photos and a few videos, one in
#            twenty a copy; little of it needs reading, so the check's fixed cost shows;
#   library  36,240 files, about 13.7 GB: a photo library of mostly small photos, a quarter copies.
# Both have files that share only their size, and pairs that share their size and first MiB but
# differ later.
# For every tree and for every number of cores (all of them, 8 and 2, each through taskset) the
# application is started on those cores (Release build, headless, in a private home), the tree is
# added through the assistant endpoint, and then RUNS times over (after one run to warm up) the
# check through the application (from opening the task removeDuplicates to the result, polled
# through get_status), DuplicateFinder alone (the benchmark program walks the tree and runs the
# check) and the three anchors are each timed once, side by side, in an order that moves on every
# run (app-check.mjs). Their medians make the table. The machine should be quiet.
# Goals: on 8 or more cores the application's check of the library at most 0.5 times jdupes's
# time; of the album at most 1.0 times jdupes's.
# Usage: bench/duplicates/run.sh [runs] [TREE_PARENT]   (Release build in build/bench)
#   runs         timed runs per tree and core count; 5 unless given
#   TREE_PARENT  folder that holds (or receives, on the first run) the trees; default a temporary
#                one, removed at the end (the trees take about 16 GB)
# Environment: DUPLICATES_BENCH_TREES, the trees to time ("album library" unless given);
#   DUPLICATES_BENCH_BASELINE, the Release benchmark build folder of another checkout (with its
#   duplicates_bench built): its DuplicateFinder alone is timed beside as "before".
set -euo pipefail
# shellcheck source=../build-bench.sh
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
here="$root/bench/duplicates"
runs="${1:-5}"
trees="${DUPLICATES_BENCH_TREES:-album library}"
baseline="${DUPLICATES_BENCH_BASELINE:-}"

# Anchors only the benchmark needs.
install_missing jdupes rmlint rdfind

build_bench duplicates
build_app
baseline_bench=""
if [[ -n $baseline ]]; then
  baseline_bench="$baseline/bench/duplicates/duplicates_bench"
  [[ -x $baseline_bench ]] || { echo "no $baseline_bench: build the baseline first" >&2; exit 1; }
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
parent="$(cd "${2:-$work}" && pwd)"

# Reads every file of the tree once, so no program pays for the first read from disk. The bytes
# go to /dev/null, so it must still be the null device and not a file that would take them all.
warm() {
  [[ -c /dev/null ]] || { echo "/dev/null is not the null device" >&2; exit 1; }
  find "$1" -type f -exec cat {} + >/dev/null
}

# The first COUNT cores this script may run on, as a list for taskset.
first_cores() {
  python3 -c 'import os, sys; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:int(sys.argv[1])])))' "$1"
}
all_cores="$(python3 -c 'import os; print(len(os.sched_getaffinity(0)))')"
core_counts=("$all_cores")
for count in 8 2; do
  if ((all_cores > count)); then
    core_counts+=("$count")
  fi
done

# The commands timed beside the application, as app-check.mjs takes them.
commands_for() {
  local tree=$1
  python3 - "$tree" "$work" "$bench" "$baseline_bench" <<'PY'
import json, sys
tree, work, bench, baseline = sys.argv[1:5]
commands = [
    {"name": "finder", "argv": [bench, "find", tree]},
    {"name": "jdupes", "argv": ["jdupes", "-r", "-q", tree]},
    # Duplicates only, the list on standard output (which is discarded), no script or JSON
    # written beside. An output file named instead is replaced by a regular file: given
    # /dev/null, rmlint run by root would take the null device away from the whole machine.
    {"name": "rmlint", "argv": ["rmlint", "-T", "df", "-o", "fdupes:stdout", tree]},
    {"name": "rdfind", "argv": ["rdfind", "-makeresultsfile", "false", "-dryrun", "true", tree]},
]
if baseline:
    commands.append({"name": "before", "argv": [baseline, "find", tree]})
for command in commands:
    command["cwd"] = work
print(json.dumps(commands))
PY
}

# Times the check through the application on the cores CPUS, in a private home of its own that is
# gone afterwards (a subshell, so the session's environment, traps and affinity stay there); every
# program the subshell starts inherits the cores. Prints the line of app-check.mjs.
app_check() {
  local tree=$1 cpus=$2
  (
    taskset -cp "$cpus" "$BASHPID" >/dev/null
    # shellcheck source=../../tests/e2e/app-session.sh
    source "$root/tests/e2e/app-session.sh"
    prepare_app_session
    "$app" --grant-folder "$tree" >/dev/null
    start_app "$app"
    node "$here/app-check.mjs" "$app_port" "$app_token" "$tree" "$((runs + 1))" 5 "$(commands_for "$tree")"
  )
}

results=()
for name in $trees; do
  tree="$parent/duplicates-$name"
  if [[ ! -f $tree.complete ]]; then
    echo "generating the $name tree under $tree"
    rm -rf "$tree"
    mkdir -p "$tree"
    "$bench" generate "$tree" "$name"
    touch "$tree.complete"
  fi
  bytes="$(du -sb "$tree" | cut -f1)"
  echo "$name: $(find "$tree" -type f | wc -l) files, $bytes bytes; $all_cores cores"
  available="$(awk '/MemAvailable/ {printf "%.0f", $2 * 1024}' /proc/meminfo)"
  if ((available < bytes * 11 / 10)); then
    echo "  warning: $((available / 1000000)) MB of memory available, too little to keep the tree cached" >&2
  fi
  warm "$tree"

  # What each program found, so the times compare the same answer, and its peak memory.
  echo "  finder: $("$bench" find "$tree")"
  echo "  jdupes: $(jdupes -r -q -m "$tree" 2>&1 | tail -n 1)"
  echo "  rmlint: $(cd "$work" && rmlint -T df -o summary:stdout "$tree" 2>&1 |
    grep -m 1 'In total' | sed 's/^==> //')"
  echo "  rdfind: $(cd "$work" && rdfind -makeresultsfile false -dryrun true "$tree" 2>&1 |
    grep -m 1 'can be reduced' | sed 's/^(DRYRUN MODE) //')"
  for program in "$bench find" "jdupes -r -q" "rmlint -T df -o fdupes:stdout" \
    "rdfind -makeresultsfile false -dryrun true"; do
    # shellcheck disable=SC2086 # each program is a plain word list
    echo "  peak memory of ${program%% *}: $(cd "$work" && measure $program "$tree" | awk '{printf "%.0f MiB", $2 / 1024}')"
  done

  for count in "${core_counts[@]}"; do
    warm "$tree"
    line="$(app_check "$tree" "$(first_cores "$count")")"
    echo "  $count cores: $line"
    results+=("$name" "$count" "$line")
  done
done

python3 - "${results[@]}" <<'PY'
import json, statistics, sys
rest = sys.argv[1:]
rows = [(rest[i], int(rest[i + 1]), json.loads(rest[i + 2])) for i in range(0, len(rest), 3)]
programs = ["app", "finder", "jdupes", "rmlint", "rdfind"]
if any("before" in r[2]["times"] for r in rows):
    programs.append("before")
print()
print("Median seconds (the first run of each warms up); app: the check through the application,")
print("finder: DuplicateFinder alone, jdupes -r on one thread.")
print()
header = "| tree    | cores | " + " | ".join(f"{p:>6}" for p in programs) + " | app/jdupes | app/rmlint | app/rdfind |"
print(header)
print("".join("|" if c == "|" else "-" for c in header))
goals = []
for name, cores, result in rows:
    medians = {p: statistics.median(result["times"][p][1:]) for p in programs if p in result["times"]}
    app = medians["app"]
    cells = " | ".join(f"{medians[p]:6.3f}" if p in medians else "     -" for p in programs)
    print(f"| {name:7s} | {cores:5d} | {cells} | {app / medians['jdupes']:9.2f}x | "
          f"{app / medians['rmlint']:9.2f}x | {app / medians['rdfind']:9.2f}x |")
    if cores >= 8:
        goal = 0.5 if name == "library" else 1.0
        ratio = app / medians["jdupes"]
        goals.append(f"{name} on {cores} cores: app/jdupes {ratio:.2f}x, goal at most {goal:.2f}x: "
                     f"{'met' if ratio <= goal else 'NOT met'}")
print()
for name, cores, result in rows:
    print(f"{name} on {cores} cores: the application listed {result['items']} items and found {result['copies']} copies")
for line in goals:
    print(line)
PY
