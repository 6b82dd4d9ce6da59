#!/usr/bin/env bash
# Runs the application: installs what is missing, builds a Release build in build/release and
# starts it. Arguments are passed on to the application.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTRAVA_RUN_BUILD_DIR:-$root/build/release}"

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRAVA_TESTS=OFF >/dev/null
cmake --build "$build" --target kestrava-media-converter
exec "$build/src/kestrava-media-converter" "$@"
