#!/usr/bin/env bash
# The window under Xvfb with Qt Quick's software renderer (what a desktop without a GPU gets):
# 1. Start to first frame: the application (KESTRAVA_FIRST_FRAME=1 makes it print the
#    CLOCK_MONOTONIC time of its first swapped frame and quit) against ui_minimal_bench, one Qt Quick
#    window with one rectangle measured the same way; 10 starts each, taken in turns, medians.
# 2. 10,000 photos (64 x 64 JPEGs): reading the folder (with the longest stall of the event loop
#    meanwhile, i.e. how long the window could not answer), scrolling the list from end to end a
#    page per frame and then steadily, with the frame intervals, and the peak memory after it.
# 3. 1,000 photos (20 distinct 12 MP JPEGs under 50 names each, like bench/thumbnails): time from
#    handing the folder to the session until every row in view shows its thumbnail.
# 4. 100,000 photos: the same reading and scrolling as 2.
# 5. 10,000 photos of which a quarter are copies (separate files of equal content): the duplicate
#    check opened on them, from its result to the cards on screen, the longest stall of the event
#    loop and the longest wait of a status request (as the assistant's get_status) during the
#    check, then the frame intervals of scrolling the cards. Goals: cards within 1 s of the
#    result, no stall or wait over 100 ms, scrolling median under 17 ms.
# The machine's load average is printed before and after; the figures move with it.
# Usage: bench/ui/run.sh [part …]   (Release build in build/bench)
#   parts: start list thumbnails huge duplicates (all by default), the numbers 1 to 5 above
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"

build_bench ui
cmake --build "$build" --target ui_minimal_bench kestrava-media-converter >/dev/null
minimal="$build/bench/ui/ui_minimal_bench"
app="$build/src/kestrava-media-converter"

work="$(mktemp -d)"
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export TMPDIR="$work" HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software

parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(start list thumbnails huge duplicates)
wanted() { [[ " ${parts[*]} " == *" $1 "* ]]; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

if wanted start; then
echo "== start to first frame (10 starts each)"
python3 - "$app" "$minimal" <<'PY'
import os, statistics, subprocess, sys, time
app, minimal = sys.argv[1:]

def first_frame_ms(command, extra_env):
    env = dict(os.environ, **extra_env)
    # Python's monotonic clock is CLOCK_MONOTONIC, the clock both programs print.
    start = time.monotonic() * 1000.0
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=120)
    for line in done.stdout.splitlines():
        if line.startswith("first-frame "):
            return float(line.split()[1]) - start
    raise SystemExit(f"no first frame from {command[0]}: {done.stderr[-400:]}")

ours, theirs = [], []
for _ in range(10):
    ours.append(first_frame_ms([app], {"KESTRAVA_FIRST_FRAME": "1"}))
    theirs.append(first_frame_ms([minimal], {}))
for name, values in (("application", ours), ("minimal window", theirs)):
    print(f"{name:15s} median {statistics.median(values):7.1f} ms  (min {min(values):7.1f}, max {max(values):7.1f})")
print(f"ratio of medians {statistics.median(ours) / statistics.median(theirs):.2f}x")
PY
fi

# Small photos under many names: COUNT hard links in FOLDER to eight 64 x 64 gradients.
colours=(steelblue darkorange seagreen orchid goldenrod slategray firebrick teal)
linked_photos() {
  local folder=$1 count=$2 i
  mkdir -p "$folder"
  for i in "${!colours[@]}"; do
    convert -size 64x64 "gradient:${colours[$i]}-white" "$folder/source$i.jpg"
  done
  # Ten thousand `ln` processes take minutes on a busy machine; one Python process takes a moment.
  python3 - "$folder" "${#colours[@]}" "$count" <<'PY'
import os, sys
folder, sources, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for i in range(1, count + 1):
    os.link(f"{folder}/source{(i - 1) % sources}.jpg", f"{folder}/photo{i:06d}.jpg")
PY
  rm -f "$folder"/source*.jpg
}

# Reads COUNT small photos into the list and scrolls it, then forgets them and their thumbnails.
scroll_list() {
  local count=$1
  echo "== $count photos: reading, scrolling end to end, peak memory"
  linked_photos "$work/many" "$count"
  "$bench" scroll "$work/many" "$count"
  rm -rf "$work/many" "$XDG_CACHE_HOME" && mkdir -p "$XDG_CACHE_HOME"
}

if wanted list; then
  scroll_list 10000
fi

if wanted thumbnails; then
  echo "== 1,000 photos of 12 MP: until the rows in view show their thumbnails"
  make_large_photos "$work/photos" 1000
  "$bench" thumbnails "$work/photos" 1000
fi

if wanted huge; then
  scroll_list 100000
fi

if wanted duplicates; then
echo "== 10,000 photos, a quarter of them copies: the duplicate check and its cards"
mkdir -p "$work/copies"
convert -size 64x64 gradient:steelblue-white "$work/base.jpg"
# Every photo is the same small JPEG with eight bytes of its own after its end, so all share one
# size and every one is hashed; every fourth file is a separate copy of the one before it.
python3 - "$work/copies" "$work/base.jpg" <<'PY'
import struct, sys
folder, base = sys.argv[1], open(sys.argv[2], "rb").read()
for i in range(10000):
    own = i - 1 if i % 4 == 3 else i
    with open(f"{folder}/photo{i:05d}.jpg", "wb") as out:
        out.write(base + struct.pack("<Q", own))
PY
"$bench" duplicates "$work/copies" 10000
rm -rf "$work/copies"
fi

echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
