#!/usr/bin/env bash
# The threaded tests under ThreadSanitizer: the photo pool and the run, the duplicate check, the
# process runner, the thumbnails and the probe memo. Installs what is missing, builds only the
# four test executables that hold them in build/tsan (KESTRAVA_SANITIZE=thread), and runs them
# on every core with the default settings; then their libvips classes with libvips at one and at
# eight threads, the session's run classes with the photo pool at one worker and at sixteen, and
# the threaded classes on two cores (taskset), where the pool's default is two workers. Exits
# non-zero when a test fails or ThreadSanitizer reports anything; the reports are kept in
# build/tsan/logs.
#
#   scripts/test-threads.sh [--quick] [--jobs N]
#
# --quick runs each executable once, on every core with the default settings. N (default: the
# number of cores, at most 4) is both the compile jobs and the test processes run at once. A
# deliberate race (tests/support/ThreadSanitizerCanary.cpp) must be reported, and its hand-over
# twin must not, or the run fails: that shows the build still sees races through Qt's and
# libvips's hand-overs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTRAVA_TSAN_BUILD_DIR:-$root/build/tsan}"
logs="$build/logs"
jobs="$(nproc)"
if [ "$jobs" -gt 4 ]; then
  jobs=4
fi
quick=0
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --quick) quick=1; shift ;;
    *) echo "usage: $0 [--quick] [--jobs N]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh"

# -O1 keeps the instrumented tests within a few times their usual speed. GCC's flow analysis
# reports uninitialised reads inside std::optional<QString> at -O1 that are not there; the ASan
# build at -O0 is the one that judges warnings.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1 -Wno-maybe-uninitialized" \
  "-DCMAKE_C_FLAGS_DEBUG=-g -O1" \
  -DKESTRAVA_TESTS=ON \
  -DKESTRAVA_WERROR=ON \
  -DKESTRAVA_SANITIZE=thread \
  -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER= >/dev/null
cmake --build "$build" --parallel "$jobs" --target tst_engines tst_session tst_duplicates tst_thumbnails tsan-canary

rm -rf "$logs"
mkdir -p "$logs"

# Every report counts (exitcode 66 at exit), but a run goes on after one so that a single pass
# shows them all. Reports inside Qt, GLib, libvips and GStreamer, which are not instrumented, are
# the only ones suppressed; the file says why for each.
tsan_options="suppressions=$root/tests/tsan-suppressions.txt halt_on_error=0 exitcode=66 second_deadlock_stack=1"
# A test function may take several times its usual time under the sanitizer.
export QTEST_FUNCTION_TIMEOUT=1500000 QT_QPA_PLATFORM=offscreen

# The test classes whose work runs on threads, per executable, comma-separated as
# KESTRAVA_TEST_CLASS takes them.
threaded_engines=ProcessRunnerTest,FFmpegConverterTest,VideoTranscoderTest,PhotoConverterTest,ImagePDFBuilderTest,PDFImageConverterTest,ConversionEngineTest
threaded_session=AppStateDuplicatesTest,AppStateRunTest,AppStatePoolTest,AppStateWritersTest,SpecialFilesTest
threaded_duplicates=DuplicateFinderTest
threaded_thumbnails=MediaThumbnailLoaderTest,MediaThumbnailProviderTest
# Those among them that decode or encode pictures with libvips.
vips_engines=PhotoConverterTest,ImagePDFBuilderTest,PDFImageConverterTest,ConversionEngineTest
vips_session=AppStateRunTest,AppStatePoolTest,AppStateWritersTest
vips_thumbnails=MediaThumbnailLoaderTest
# The session's tests that run conversions, which take the photo pool's width from
# KESTRAVA_TEST_POOL_WORKERS (RunFixture::chosenPoolWorkers).
pool_session=AppStateRunTest,AppStatePoolTest,AppStateWritersTest,SpecialFilesTest

# The runs: a name and a command each. engines and session run one at a time in a lane of their
# own, since a session test's start ends the ffmpeg programs writing hidden outputs, as the
# engine tests' do (the same rule as CTest's resource lock in tests/CMakeLists.txt); the other
# runs share the remaining slots.
lane_names=()
lane_commands=()
pool_names=()
pool_commands=()
add() { # name, executable folder, command words…
  local name="$1" folder="$2"
  shift 2
  if [ "$folder" = engines ] || [ "$folder" = session ]; then
    lane_names+=("$name")
    lane_commands+=("$*")
  else
    pool_names+=("$name")
    pool_commands+=("$*")
  fi
}
add canary-handOver canary "$build/tests/tsan-canary" handOver
add canary-race canary "$build/tests/tsan-canary" race
for exe in engines session duplicates thumbnails; do
  add "$exe-all-cores" $exe "$build/tests/$exe/tst_$exe"
done
if [ "$quick" -eq 0 ]; then
  for concurrency in 1 8; do
    for exe in engines session thumbnails; do
      classes="vips_$exe"
      add "$exe-vips$concurrency" $exe env VIPS_CONCURRENCY=$concurrency KESTRAVA_TEST_CLASS="${!classes}" \
        "$build/tests/$exe/tst_$exe"
    done
  done
  # One worker, and more workers than any machine here has cores.
  for workers in 1 16; do
    add "session-pool$workers" session env KESTRAVA_TEST_POOL_WORKERS=$workers KESTRAVA_TEST_CLASS="$pool_session" \
      "$build/tests/session/tst_session"
  done
  for exe in engines session duplicates thumbnails; do
    classes="threaded_$exe"
    add "$exe-two-cores" $exe env KESTRAVA_TEST_CLASS="${!classes}" taskset -c 0,1 "$build/tests/$exe/tst_$exe"
  done
fi

# No run may hang the whole: QtTest's crash handler and the sanitizer's signal handling pass an
# abort back and forth for ever, so the handler is off (-nocrashhandler, for the test
# executables), and a run that outlives the bound is ended.
run_one() { # name, command
  local name="$1" command="$2" begun status
  begun=$(date +%s)
  case "$command" in */tst_*) command="$command -nocrashhandler" ;; esac
  set +e
  # shellcheck disable=SC2086 # the command is a list of words without quotes
  TSAN_OPTIONS="$tsan_options log_path=$logs/$name.tsan" timeout -k 30 1800 $command >"$logs/$name.log" 2>&1
  status=$?
  set -e
  echo "$status $(($(date +%s) - begun))s $name" >>"$logs/status"
}

run_lane() {
  local i
  for i in "${!lane_names[@]}"; do
    run_one "${lane_names[$i]}" "${lane_commands[$i]}"
  done
}

started=$(date +%s)
: >"$logs/status"
# Each process gets its own folders from the test main, so runs in different lanes overlap freely.
run_lane &
lane=$!
slots=$((jobs > 1 ? jobs - 1 : 1))
for i in "${!pool_names[@]}"; do
  while [ "$(jobs -rp | grep -cvx "$lane")" -ge "$slots" ]; do
    wait -n || true
  done
  run_one "${pool_names[$i]}" "${pool_commands[$i]}" &
done
wait

failed=0
passed_runs=0
failed_runs=0
while read -r status seconds name; do
  reports=$(cat "$logs/$name".tsan.* 2>/dev/null | grep -c '^WARNING: ThreadSanitizer' || true)
  if [ "$name" = canary-race ]; then
    # The canary races on purpose: the build must see it.
    if [ "$reports" -gt 0 ]; then
      echo "ok   $name: the deliberate race was reported ($seconds)"
      passed_runs=$((passed_runs + 1))
    else
      echo "FAIL $name: the deliberate race went unseen, so the build cannot be trusted"
      failed=1
      failed_runs=$((failed_runs + 1))
    fi
  elif [ "$status" -ne 0 ] || [ "$reports" -gt 0 ]; then
    echo "FAIL $name: exit $status, $reports report(s), $seconds (logs/$name.log, logs/$name.tsan.*)"
    failed=1
    failed_runs=$((failed_runs + 1))
  else
    echo "ok   $name ($seconds)"
    passed_runs=$((passed_runs + 1))
  fi
done < <(sort -k3 "$logs/status")
echo "test-threads: $(wc -l <"$logs/status") runs in $(($(date +%s) - started))s, logs in $logs"
echo "$passed_runs passed, $failed_runs failed"
if [ "$failed" -ne 0 ]; then
  for report in "$logs"/*.tsan.*; do
    case "$report" in *canary-race*) continue ;; esac
    grep -h '^SUMMARY: ThreadSanitizer' "$report" || true
  done | sort | uniq -c | sort -rn
  exit 1
fi
