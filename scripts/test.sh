#!/usr/bin/env bash
# The test command: installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole suite through CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTRAVA_TEST_BUILD_DIR:-$root/build/test}"

"$root/scripts/install-deps.sh"

# No compiler cache: one shared between checkouts on the same machine once handed this build an
# object compiled from another checkout's headers (a header edited while it compiled), and the
# suite then failed on memory it never corrupted. A clean checkout compiles everything itself.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DKESTRAVA_TESTS=ON \
  -DKESTRAVA_WERROR=ON \
  -DKESTRAVA_SANITIZE=ON \
  -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER= >/dev/null
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
