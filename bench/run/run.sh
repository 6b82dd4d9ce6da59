#!/usr/bin/env bash
# The run's own cost per item: 1,000 small photos converted to PNG through the session's run
# (AppState) and through PhotoConverter called directly in a loop, in alternating rounds, with the
# median of each. Goal: under 3 ms per item on top of the engine.
# Usage: bench/run/run.sh [photos] [rounds]   (Release build in build/bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"

build_bench run

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
use_private_home

"$bench" "$work/files" "${1:-1000}" "${2:-3}"
