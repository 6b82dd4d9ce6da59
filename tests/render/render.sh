#!/usr/bin/env bash
# Whether the window draws its list on every renderer Qt may pick: the real executable starts on
# its own Xvfb display with four solid-colour photos on its command line, once per scene-graph
# backend (OpenGL through Mesa's software rasteriser, and Qt's software renderer), each at scale
# 1 and 2, and under Wayland in a Weston nested in the same display. Each time a screenshot must
# show every photo's colour as a thumbnail, the rows one under the other, and text beside each
# thumbnail (rows-drawn.py). The accessibility tree cannot tell this: a list that draws nothing
# still names all its rows.
#
#   render.sh EXECUTABLE [KEEP_DIR]   KEEP_DIR (or $KESTRAVA_RENDER_SHOTS) also keeps the
#                                     screenshots of a passing run
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
executable=$(realpath "$1")
keep_dir=${2:-${KESTRAVA_RENDER_SHOTS:-}}
root=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-render.XXXXXX")
mkdir -p "$root/photos" "$root/shots"
xvfb_pid=""
weston_pid=""
app_pid=""
failures=0

# The photos' colours, in list order: saturated, and far from every colour the window draws.
colours=(f00000 00c000 0020ff f0e000)
names=(1-red 2-green 3-blue 4-yellow)
photos=()
for i in "${!colours[@]}"; do
  convert -size 320x240 "xc:#${colours[$i]}" "$root/photos/${names[$i]}.png"
  photos+=("$root/photos/${names[$i]}.png")
done

stop_pid() {
  local pid=$1
  [[ -n $pid ]] || return 0
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

finish() {
  stop_pid "$app_pid"
  stop_pid "$weston_pid"
  stop_pid "$xvfb_pid"
  if ((failures)); then
    echo "the screenshots and the application's output are in $root" >&2
    return
  fi
  if [[ -n $keep_dir ]]; then
    mkdir -p "$keep_dir"
    cp "$root"/shots/*.png "$keep_dir"/
  fi
  rm -rf "$root"
}
trap finish EXIT
trap 'exit 130' INT TERM

# Polls until the command succeeds, for at most $1 seconds (times $KESTRAVA_RENDER_PATIENCE, for a
# slow machine). The bounds are generous for a sanitizer build on a loaded machine; a passing run
# never sits them out.
patience=${KESTRAVA_RENDER_PATIENCE:-1}
wait_until() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * patience * 1000000))
  shift
  until "$@"; do
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.2
  done
}

exec 3>"$root/display"
Xvfb -displayfd 3 -screen 0 2100x1500x24 -nolisten tcp -noreset >"$root/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_until 30 test -s "$root/display" || { failures=1; echo "FAIL: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -1 "$root/display")"
export DISPLAY
# The pointer rests in the screen's far corner, outside every window, so no row is hovered.
xdotool mousemove 2099 1499

# The screenshot shows the rows: the last check's findings are kept in NAME.check.
rows_drawn() {
  local name=$1 scale=$2
  import -window root -depth 8 "$root/shots/$name.ppm" 2>/dev/null || return 1
  python3 "$here/rows-drawn.py" "$root/shots/$name.ppm" "$scale" "${colours[@]}" >"$root/$name.check" 2>&1
}

app_running() {
  kill -0 "$app_pid" 2>/dev/null
}

# Done waiting: the rows are drawn (drawn=1), or the application has quit.
rows_or_quit() {
  if rows_drawn "$@"; then
    drawn=1
    return 0
  fi
  ! app_running
}

# A Weston of the given output scale, nested in the Xvfb display as one X window. The kiosk shell
# shows the application full-screen, and pixman composites without any GPU.
start_weston() {
  local scale=$1 runtime="$root/weston-$1"
  mkdir -p "$runtime"
  chmod 700 "$runtime"
  XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --socket=wayland-kestrava \
    --width=1000 --height=700 --scale="$scale" --use-pixman --shell=kiosk-shell.so \
    --idle-time=0 --no-config >"$root/weston-$scale.log" 2>&1 &
  weston_pid=$!
  wayland_runtime=$runtime
  wait_until 30 test -S "$runtime/wayland-kestrava"
}

# run NAME PLATFORM BACKEND SCALE: starts the application on the platform (xcb, or wayland in a
# Weston of that scale) with the scene-graph backend (opengl or software) and waits for its
# rows to show; then checks the backend it said it used.
run() {
  local name=$1 platform=$2 backend=$3 scale=$4
  local home="$root/home-$name" log="$root/$name.log"
  mkdir -p "$home"/{home,config,data,cache,state,runtime,tmp}
  chmod 700 "$home/runtime"
  local runtime="$home/runtime" settings=()
  if [[ $platform == wayland ]]; then
    if ! start_weston "$scale"; then
      fail_case "$name" "Weston did not start" "$root/weston-$scale.log"
      stop_pid "$weston_pid"
      weston_pid=""
      return
    fi
    runtime=$wayland_runtime
    settings+=(WAYLAND_DISPLAY=wayland-kestrava)
  else
    settings+=(QT_SCALE_FACTOR="$scale")
  fi
  [[ $backend == software ]] && settings+=(QT_QUICK_BACKEND=software)

  env -u QT_QUICK_BACKEND -u QSG_RHI_BACKEND -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS \
    -u QT_ENABLE_HIGHDPI_SCALING -u QT_QPA_PLATFORMTHEME -u WAYLAND_DISPLAY -u LIBGL_ALWAYS_SOFTWARE \
    HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$runtime" \
    TMPDIR="$home/tmp" QT_QPA_PLATFORM="$platform" QSG_INFO=1 "${settings[@]}" \
    "$executable" "${photos[@]}" >"$log" 2>&1 &
  app_pid=$!

  # A sanitizer build starting on a loaded machine is slow to show its first frame, and the
  # thumbnails come after it.
  local started=${EPOCHREALTIME/./}
  drawn=0
  wait_until 120 rows_or_quit "$name" "$scale" || true
  if ((!drawn)); then
    if app_running; then
      fail_case "$name" "the rows were not drawn"
    else
      fail_case "$name" "the application quit"
    fi
  else
    local renderer
    if [[ $backend == software ]]; then
      grep -q "Loading backend software" "$log" || fail_case "$name" "the software renderer was not used"
      renderer="software"
    else
      renderer=$(sed -n 's/.*OpenGL VENDOR: .* RENDERER: \(.*\) VERSION: .*/\1/p' "$log" | head -1)
      grep -q "Loading backend software" "$log" && renderer=""
      [[ -n $renderer ]] || fail_case "$name" "OpenGL was not used"
    fi
    printf 'ok   %-18s %5.1f s  %s\n' "$name" "$(((${EPOCHREALTIME/./} - started) / 100000))e-1" "$renderer"
  fi
  stop_pid "$app_pid"
  app_pid=""
  if [[ $platform == wayland ]]; then
    stop_pid "$weston_pid"
    weston_pid=""
  fi
  convert "$root/shots/$name.ppm" "$root/shots/$name.png" 2>/dev/null && rm -f "$root/shots/$name.ppm"
}

# fail_case NAME REASON [LOG]: reports the case with the last check's findings and the end of
# the log (the application's, unless another is named).
fail_case() {
  local log=${3:-$root/$1.log}
  failures=$((failures + 1))
  echo "FAIL $1: $2" >&2
  if [[ -f $root/$1.check ]]; then
    sed 's/^/  | /' "$root/$1.check" >&2
  fi
  echo "  end of $(basename "$log"):" >&2
  { tail -20 "$log" 2>/dev/null || true; } | sed 's/^/  | /' >&2
}

run x11-opengl-1 xcb opengl 1
run x11-opengl-2 xcb opengl 2
run x11-software-1 xcb software 1
run x11-software-2 xcb software 2
run wayland-software-1 wayland software 1
run wayland-opengl-2 wayland opengl 2

((failures == 0))
