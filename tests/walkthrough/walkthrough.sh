#!/usr/bin/env bash
# A person's walk through the window, with real input: the real executable runs on its own Xvfb
# display in a private home, and xdotool moves the pointer, clicks and types as a person would
# (XTEST events, never events sent to a window). Where a control lies is read from what the
# window shows: the application, started with KESTRAVA_DUMP_CONTROLS, keeps a file listing every
# visible named control and its place on the screen.
#
# Each task's main path is walked from an empty window: add files through the open panel, choose
# the task, choose options in the menus, press Convert (or Ctrl+S), wait for the notice and check
# the files written. One walk uses the keyboard alone. Every step leaves a screenshot; they are
# kept, and their folder printed, when a step fails.
#
#   walkthrough.sh EXECUTABLE [KEEP_DIR]   KEEP_DIR (or $KESTRAVA_WALKTHROUGH_SHOTS) also keeps
#                                          the screenshots of a passing walk
set -euo pipefail

executable=$(realpath "$1")
keep_dir=${2:-${KESTRAVA_WALKTHROUGH_SHOTS:-}}
root=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-walk.XXXXXX")
shots="$root/shots"
media="$root/media"
dump="$root/controls.tsv"
mkdir -p "$shots" "$media" "$root"/{home,config,data,cache,state,runtime,tmp}
chmod 700 "$root/runtime"
step_number=0
xvfb_pid=""
app_pid=""
failed=1

stop_app() {
  if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then
    kill -TERM "$app_pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$app_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  app_pid=""
}

finish() {
  stop_app
  if [[ -n $xvfb_pid ]]; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if ((failed)); then
    echo "walk-through failed; screenshots, the control list and the application's output are in $root" >&2
    return
  fi
  if [[ -n $keep_dir ]]; then
    mkdir -p "$keep_dir"
    cp "$shots"/*.png "$keep_dir"/
  fi
  rm -rf "$root"
}
trap finish EXIT
trap 'exit 130' INT TERM

fail() {
  shot "failed"
  echo "FAIL: $*" >&2
  echo "--- controls on screen:" >&2
  cat "$dump" >&2 || true
  exit 1
}

# A screenshot of the whole screen, numbered in walk order.
shot() {
  step_number=$((step_number + 1))
  import -window root "$shots/$(printf %02d "$step_number")-$1.png" 2>/dev/null || true
}

# The dump's line for a control: role and exact accessible name. Waits up to $3 seconds (5).
control_line() {
  local role=$1 name=$2 wait=${3:-5} line
  local tries=$((wait * 10))
  for _ in $(seq "$tries"); do
    line=$(awk -F'\t' -v r="$role" -v n="$name" '$1 == r && $2 == n { print; exit }' "$dump" 2>/dev/null || true)
    if [[ -n $line ]]; then
      echo "$line"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits until the control is shown and enabled, then prints its centre.
centre_of() {
  local role=$1 name=$2 wait=${3:-5} line
  local tries=$((wait * 10))
  for _ in $(seq "$tries"); do
    line=$(control_line "$role" "$name" 1 || true)
    if [[ -n $line && $(cut -f7 <<<"$line") == enabled* ]]; then
      awk -F'\t' '{ printf "%d %d\n", $3 + $5 / 2, $4 + $6 / 2 }' <<<"$line"
      return 0
    fi
  done
  fail "no enabled $role \"$name\" on screen"
}

# Waits for the window to settle: the control list refreshed after the last input, and no
# folder still being read.
settle() {
  sleep 0.3
  for _ in $(seq 300); do
    grep -q $'\tReading files…\t' "$dump" 2>/dev/null || return 0
    sleep 0.1
  done
}

click() {
  local x y
  settle
  read -r x y < <(centre_of "$@")
  xdotool mousemove --sync "$x" "$y" click 1
  sleep 0.15
}

key() {
  xdotool key --delay 40 "$@"
  sleep 0.1
}

window_rect() {
  control_line Window "Kestrava Media Converter" 10 | awk -F'\t' '{ print $3, $4, $5, $6 }'
}

# Every list of options shown lies wholly inside the main window.
check_popups_inside() {
  local wx wy ww wh
  read -r wx wy ww wh < <(window_rect)
  awk -F'\t' -v wx="$wx" -v wy="$wy" -v ww="$ww" -v wh="$wh" '
    $1 == "List" && $2 != "Files" {
      if ($3 < wx || $4 < wy || $3 + $5 > wx + ww || $4 + $6 > wy + wh) { print "outside: " $0; bad = 1 }
    }
    END { exit bad }' "$dump" || fail "a menu lies outside the window"
}

# The options of the open menu, top to bottom, as "x y name" lines.
menu_rows() {
  awk -F'\t' '$1 == "ListItem" && $2 !~ /, / { printf "%d %d %s\n", $3 + $5 / 2, $4 + $6 / 2, $2 }' "$dump"
}

pick_from_menu() {
  local field=$1 option=$2 x y
  click ComboBox "$field"
  control_line List "$field" 5 >/dev/null || fail "the $field menu did not open"
  shot "menu-$field-open"
  check_popups_inside
  read -r x y < <(centre_of ListItem "$option")
  xdotool mousemove --sync "$x" "$y" click 1
  sleep 0.2
  if control_line List "$field" 1 >/dev/null; then
    fail "the $field menu stayed open after choosing $option"
  fi
}

wait_for_toast() {
  control_line AlertMessage "$1" 60 >/dev/null || fail "no notice \"$1\""
  shot "notice"
}

count_files() {
  find "$1" -maxdepth 1 -type f -name "$2" | wc -l
}

expect_files() {
  local folder=$1 pattern=$2 count=$3 found
  found=$(count_files "$folder" "$pattern")
  ((found == count)) || fail "expected $count files named $pattern in $folder, found $found"
}

# Whether the open panel is on screen (its dialog's accessible name is its title).
panel_shown() {
  awk -F'\t' '$1 == "Dialog" && $2 == "Add Media" { found = 1 } END { exit !found }' "$dump"
}

# Picks files in the open panel as a person does: clicks its file name field (unless walking with
# the keyboard alone: the field has the focus when the panel opens), types the folder, Return,
# then the quoted names, Return.
keyboard_only=0
choose_in_panel() {
  local folder=$1 names="" x y
  shift
  for name in "$@"; do
    names+="\"$name\" "
  done
  for _ in $(seq 100); do
    panel_shown && break
    sleep 0.1
  done
  panel_shown || fail "the Add Media panel did not open"
  sleep 0.3
  shot "panel"
  # The panel shows the typed folder in its "Look in" box once it went there; a panel still
  # settling on a loaded machine may miss the first keys, so the step is tried three times.
  for attempt in 1 2 3; do
    if ((!keyboard_only)); then
      read -r x y < <(awk -F'\t' '$1 == "EditableText" && $2 ~ /^File name/ { printf "%d %d\n", $3 + $5 / 2, $4 + $6 / 2; exit }' "$dump")
      [[ -n ${x:-} ]] || fail "the panel shows no file name field"
      xdotool mousemove --sync "$x" "$y" click 1
      sleep 0.3
    fi
    xdotool key ctrl+a BackSpace
    xdotool type --delay 15 "$folder/"
    key Return
    control_line ComboBox "$folder" 3 >/dev/null && break
    ((attempt < 3)) || fail "the panel did not go to $folder"
  done
  xdotool type --delay 15 "$names"
  shot "panel-chosen"
  key Return
  for _ in $(seq 100); do
    panel_shown || return 0
    sleep 0.1
  done
  fail "the Add Media panel did not close"
}

# Presses Tab until the control has the keyboard focus, as a person does.
tab_to() {
  for _ in $(seq 20); do
    control_line "$1" "$2" 1 | grep -q focused && return 0
    key Tab
  done
  fail "Tab never reached the $1 \"$2\""
}

# Empties the list from the header, as a person starting over does.
clear_list() {
  click Button "Clear"
  control_line Button "$drop_zone" 5 >/dev/null || fail "the list did not empty"
}

make_photos() {
  local folder=$1
  shift
  mkdir -p "$folder"
  local colour=10
  for name in "$@"; do
    # A busy picture, so a size goal has something to reduce.
    convert -size 480x360 -seed "$colour" plasma:fractal -quality 92 "$folder/$name"
    colour=$((colour + 1))
  done
}

start_display() {
  exec 3>"$root/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >"$root/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [[ -s $root/display ]] && break
    sleep 0.1
  done
  [[ -s $root/display ]] || fail "Xvfb did not start"
  DISPLAY=":$(head -1 "$root/display")"
  export DISPLAY
}

start_app() {
  local log=$1
  shift
  rm -f "$dump"
  env HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
    XDG_CACHE_HOME="$root/cache" XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/runtime" \
    TMPDIR="$root/tmp" QT_QPA_PLATFORM=xcb KESTRAVA_DUMP_CONTROLS="$dump" "$@" \
    "$executable" >>"$root/$log" 2>&1 &
  app_pid=$!
  control_line Window "Kestrava Media Converter" 90 >/dev/null || fail "the window did not appear"
  # The pointer rests on the window, so without a window manager the keys go to it.
  local wx wy ww wh
  read -r wx wy ww wh < <(window_rect)
  xdotool mousemove --sync $((wx + ww / 2)) $((wy + 12))
  sleep 0.5
}

unset DBUS_SESSION_BUS_ADDRESS APP_SANDBOX_CONTAINER_ID KESTRAVA_OPEN_PATHS
start_display
start_app app.log
drop_zone="Add files: drop photos, videos, PDFs, or a folder, or click to browse"
control_line Button "$drop_zone" 30 >/dev/null || fail "the empty window shows no drop zone"
shot "empty"

# 1. Convert photos with the mouse: the drop zone opens the panel, the Format menu chooses PNG.
make_photos "$media/convert" a.jpg b.jpg
click Button "$drop_zone"
choose_in_panel "$media/convert" a.jpg b.jpg
click Button "Convert" 30
shot "convert-open"
pick_from_menu Format PNG
shot "convert-format"
click Button "Convert Ctrl+S"
wait_for_toast "Saved 2 files next to the originals."
expect_files "$media/convert" "*.png" 2
click Button "Close"
clear_list

# 2. Reduce the size, choosing the unit in its menu, and pressing Ctrl+S.
make_photos "$media/reduce" big.jpg
click Button "$drop_zone"
choose_in_panel "$media/reduce" big.jpg
click Button "Reduce file size" 30
click EditableText "Target size"
xdotool type --delay 30 "0.03"
key Return
pick_from_menu Unit MB
shot "reduce-options"
key ctrl+s
wait_for_toast "Saved 1 file next to the originals."
expect_files "$media/reduce" "*.jpg" 2
click Button "Close"
clear_list

# 3. Photos into one PDF, with the mouse.
make_photos "$media/pdf" p1.jpg p2.jpg
click Button "$drop_zone"
choose_in_panel "$media/pdf" p1.jpg p2.jpg
click Button "Images to PDF" 30
shot "pdf-open"
click Button "Convert Ctrl+S"
wait_for_toast "Saved 1 PDF next to the originals."
expect_files "$media/pdf" "*.pdf" 1
click Button "Close"
clear_list

# 4. Crop with the keyboard alone: Ctrl+O, Tab to the task, the Crop menu, Ctrl+S.
make_photos "$media/crop" c.jpg
keyboard_only=1
key ctrl+o
choose_in_panel "$media/crop" c.jpg
control_line Button "Crop" 30 >/dev/null || fail "no Crop task"
tab_to Button "Crop"
shot "crop-focused"
key space
control_line ComboBox "Crop" 10 >/dev/null || fail "the Crop task did not open"
tab_to ComboBox "Crop"
key space
control_line List "Crop" 5 >/dev/null || fail "Space did not open the Crop menu"
check_popups_inside
shot "crop-menu"
key Down Down Return
sleep 0.3
control_line List "Crop" 1 >/dev/null && fail "Return did not close the Crop menu"
shot "crop-chosen"
key ctrl+s
wait_for_toast "Saved 1 file next to the originals."
expect_files "$media/crop" "*.jpg" 2
stop_app

# What a person sees at a scale factor of 2 and under a dark desktop palette (the GTK theme's
# dark variant): screenshots to look at, with the Format menu open.
make_photos "$media/look" look.jpg
for look in scale-2 dark; do
  if [[ $look == scale-2 ]]; then
    start_app "app-$look.log" QT_SCALE_FACTOR=2 KESTRAVA_OPEN_PATHS="$media/look/look.jpg" KESTRAVA_OPEN_TASK=convert
  else
    start_app "app-$look.log" QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark \
      KESTRAVA_OPEN_PATHS="$media/look/look.jpg" KESTRAVA_OPEN_TASK=convert
  fi
  control_line ComboBox "Format" 30 >/dev/null || fail "no Format menu in the $look window"
  shot "$look"
  stop_app
done

failed=0
echo "walk-through passed"
