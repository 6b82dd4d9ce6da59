#!/usr/bin/env bash
# The journal's kill table at scale: a removal of 200 duplicate copies and a run of 50 renamed
# copies, each ended with SIGKILL at a random step boundary, then restarted, recovered twice and
# undone, and checked: nothing lost, nothing doubled, every Trash entry with its record and every
# file restored byte-identical. Runs KILLS kills (10,000) on WORKERS workers (4), each in a private
# home on a tmpfs when /dev/shm has one (the kills test the order of the steps, not the disk's speed).
# Usage: bench/journal/run.sh [kills] [workers]   (Release build in build/bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
kills="${1:-10000}"
workers="${2:-4}"

build_bench journal

base="${KESTRAVA_BENCH_WORK:-/dev/shm}"
[ -d "$base" ] && [ -w "$base" ] || base="$root/build"
work="$(mktemp -d "$base/journal-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

pids=()
for w in $(seq 1 "$workers"); do
  (
    export HOME="$work/$w/home" TMPDIR="$work/$w/tmp" XDG_CONFIG_HOME="$work/$w/config" \
      XDG_DATA_HOME="$work/$w/data" XDG_CACHE_HOME="$work/$w/cache" XDG_STATE_HOME="$work/$w/state"
    mkdir -p "$HOME" "$TMPDIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
    "$bench" $(( (kills + workers - w) / workers )) "$w" >"$work/$w.out" 2>"$work/$w.err"
  ) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
total_kills=0
total_failures=0
for w in $(seq 1 "$workers"); do
  cat "$work/$w.out"
  head -20 "$work/$w.err" >&2
  read -r _ k _ f _ < "$work/$w.out" || true
  total_kills=$((total_kills + ${k:-0}))
  total_failures=$((total_failures + ${f:-0}))
done
echo "journal kill table: $total_kills kills, $total_failures failures"
exit $status
