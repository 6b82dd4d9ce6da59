#!/usr/bin/env bash
# Shoots every state of the main window for a look by eye: starts the application under Xvfb once
# per state, with private HOME and XDG folders and media generated here, and saves one PNG per
# state into the folder given as the first argument (default: a new folder under /tmp).
#
# The states are put on screen by the start-up switches read in src/ui/StartupHooks.h:
#   KESTRAVA_OPEN_PATHS       files and folders added to the list at start (separated like PATH)
#   KESTRAVA_OPEN_TASK        the task opened once they are read ("convert", "addSubtitle", …)
#   KESTRAVA_ATTACH_SUBTITLE  a subtitle attached to the first video (task "addSubtitle")
#   KESTRAVA_START_RUN=1      presses Convert once the task is open
#   KESTRAVA_SHOW_SETTINGS=1  opens the settings on the General page ("connection": the AI page)
#
# Usage: scripts/screenshots.sh [output folder] [state …]
#   states: empty tasks convert running finished duplicates subtitles settings connection (all by default;
#   "tasks" is the README's screenshot: the holiday photos with the task choices)
# Set KESTRAVA_SCREENSHOT_BINARY to use a build of your own instead of building build/release.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
output="${1:-$(mktemp -d /tmp/kestrava-shots.XXXXXX)}"
shift || true
states=("$@")
[ ${#states[@]} -eq 0 ] && states=(empty tasks convert running finished duplicates subtitles settings connection)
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
mkdir -p "$output"

# Media, made for the states that need it. The holiday photos live where a person keeps photos.
media="$scratch/media"
holiday="$scratch/home/Pictures/Holiday"
holiday_photos() {
  [ -d "$holiday" ] && return 0
  mkdir -p "$holiday"
  local colours=(steelblue darkorange seagreen orchid goldenrod slategray) i n
  for i in "${!colours[@]}"; do
    n=$((i + 1))
    convert -size 1600x1067 "gradient:${colours[$i]}-white" -swirl $((n * 40)) "$holiday/IMG_$((4100 + n)).jpg"
  done
}
# Large noisy photos take seconds each to write as PNG, so a shot catches the run half-way.
large_photos() {
  [ -d "$media/Large" ] && return 0
  mkdir -p "$media/Large"
  local seed
  for seed in 1 2 3 4 5 6; do
    vips gaussnoise "$scratch/n.v" 6000 4000 --sigma 60 --mean $((90 + seed * 10)) --seed "$seed"
    vips cast "$scratch/n.v" "$media/Large/DSC_$((7000 + seed)).jpg[Q=92]" uchar
    rm -f "$scratch/n.v"
  done
}
# Two sets of copies and two single photos.
copied_photos() {
  holiday_photos
  mkdir -p "$media/Copies"
  cp "$holiday/IMG_4101.jpg" "$media/Copies/IMG_4101.jpg"
  cp "$holiday/IMG_4101.jpg" "$media/Copies/IMG_4101 copy.jpg"
  cp "$holiday/IMG_4102.jpg" "$media/Copies/IMG_4102.jpg"
  cp "$holiday/IMG_4102.jpg" "$media/Copies/IMG_4102 copy.jpg"
  cp "$holiday/IMG_4102.jpg" "$media/Copies/IMG_4102 copy 2.jpg"
  cp "$holiday/IMG_4103.jpg" "$holiday/IMG_4104.jpg" "$media/Copies/"
}
video_clips() {
  mkdir -p "$media/Clips"
  local n
  for n in 1 2 3; do
    ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc=duration=3:size=640x360:rate=25" -f lavfi \
      -i "sine=frequency=$((300 * n)):duration=3" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest \
      "$media/Clips/clip$n.mp4"
  done
  printf '1\n00:00:00,000 --> 00:00:02,000\nHello there.\n\n' > "$media/Clips/clip1.srt"
}

display=":$((90 + RANDOM % 100))"
# The pointer rests at the screen's centre, to the right of the window, so no shot shows a hover.
Xvfb "$display" -screen 0 2000x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
# Xvfb has no GPU; the software renderer draws what a grab can read.
export DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software

# shoot NAME SECONDS [VAR=value …]: starts the application with a fresh home and the variables
# given, waits, grabs its window into NAME.png and ends it.
shoot() {
  local name=$1 wait=$2
  shift 2
  local home="$scratch/home-$name"
  mkdir -p "$home/config/Kestrava" "$home/data" "$home/cache" "$home/runtime"
  chmod 700 "$home/runtime"
  # Converted photos are PNGs, and the finished run does not open a file viewer.
  printf '[General]\nlastPhotoFormat=png\nopenOutputFolderAfterConvert=false\n' \
    > "$home/config/Kestrava/Kestrava Media Converter.ini"
  env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime" "$@" "$binary" \
    >"$scratch/$name.log" 2>&1 &
  app=$!
  # The viewable window with the application's title (Qt also makes hidden helper windows); the
  # wait for the state starts once it is up, so a slow start does not leave a blank shot.
  local window="" id tries=0
  while [ -z "$window" ] && [ $tries -lt 300 ]; do
    sleep 0.1
    tries=$((tries + 1))
    for id in $(xwininfo -root -tree | awk '/"Kestrava Media Converter"/ { print $1 }'); do
      if xwininfo -id "$id" | grep -q 'IsViewable'; then
        window="$id"
        break
      fi
    done
  done
  sleep "$wait"
  import -window "${window:-root}" "$output/$name.png"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
  echo "$name: $output/$name.png"
  if [ -s "$scratch/$name.log" ]; then
    sed 's/^/  | /' "$scratch/$name.log"
  fi
}

for state in "${states[@]}"; do
  case "$state" in
    empty) shoot empty 3 ;;
    tasks) holiday_photos && shoot tasks 4 KESTRAVA_OPEN_PATHS="$holiday" ;;
    convert) holiday_photos && shoot convert 4 KESTRAVA_OPEN_PATHS="$holiday" KESTRAVA_OPEN_TASK=convert ;;
    running)
      # Fresh copies, so the outputs of earlier shots never join the list.
      large_photos
      rm -rf "$scratch/run" && cp -r "$media/Large" "$scratch/run"
      shoot running 6 KESTRAVA_OPEN_PATHS="$scratch/run" KESTRAVA_OPEN_TASK=convert KESTRAVA_START_RUN=1
      ;;
    finished)
      holiday_photos
      rm -rf "$scratch/done" && cp -r "$holiday" "$scratch/done"
      shoot finished 9 KESTRAVA_OPEN_PATHS="$scratch/done" KESTRAVA_OPEN_TASK=convert KESTRAVA_START_RUN=1
      ;;
    duplicates)
      copied_photos
      shoot duplicates 5 KESTRAVA_OPEN_PATHS="$media/Copies" KESTRAVA_OPEN_TASK=removeDuplicates
      ;;
    subtitles)
      video_clips
      shoot subtitles 8 KESTRAVA_OPEN_PATHS="$media/Clips/clip1.mp4:$media/Clips/clip2.mp4:$media/Clips/clip3.mp4" \
        KESTRAVA_OPEN_TASK=addSubtitle KESTRAVA_ATTACH_SUBTITLE="$media/Clips/clip1.srt"
      ;;
    settings) shoot settings 3 KESTRAVA_SHOW_SETTINGS=1 ;;
    connection) shoot connection 3 KESTRAVA_SHOW_SETTINGS=connection ;;
    *) echo "unknown state: $state" >&2 ;;
  esac
done
