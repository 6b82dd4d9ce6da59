#!/usr/bin/env bash
# Takes the README's screenshot: starts the application under Xvfb with private HOME and XDG
# folders and a list of generated photos, and saves a grab of its window to docs/screenshot.png
# (or the path given as the first argument). Set KESTRAVA_SCREENSHOT_BINARY to use a build of
# your own instead of building one in build/release, and KESTRAVA_SETTINGS_PAGE=general or
# connection to show the settings window open on that page.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
output="${1:-$root/docs/screenshot.png}"
binary="${KESTRAVA_SCREENSHOT_BINARY:-}"

if [ -z "$binary" ]; then
  "$root/scripts/install-deps.sh"
  build="$root/build/release"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRAVA_TESTS=OFF >/dev/null
  cmake --build "$build" --target kestrava-media-converter >/dev/null
  binary="$build/src/kestrava-media-converter"
fi

scratch="$(mktemp -d)"
trap 'kill "${app:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# A small folder of holiday photos, each a different picture.
photos="$scratch/home/Pictures/Holiday"
mkdir -p "$photos"
colours=(steelblue darkorange seagreen orchid goldenrod slategray)
for i in "${!colours[@]}"; do
  n=$((i + 1))
  convert -size 1600x1067 "gradient:${colours[$i]}-white" -swirl $((n * 40)) "$photos/IMG_$((4100 + n)).jpg"
done

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
# Xvfb has no GPU; the software renderer draws what a grab can read.
export DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software
KESTRAVA_OPEN_PATHS="$photos" "$binary" >/dev/null 2>&1 &
app=$!
sleep "${KESTRAVA_SCREENSHOT_WAIT:-4}"

# The viewable window with the application's title (Qt also makes hidden helper windows).
window=""
for id in $(xwininfo -root -tree | awk '/"Kestrava Media Converter"/ { print $1 }'); do
  if xwininfo -id "$id" | grep -q 'IsViewable'; then
    window="$id"
    break
  fi
done
mkdir -p "$(dirname "$output")"
import -window "${window:-root}" "$output"
echo "screenshot: $output"
