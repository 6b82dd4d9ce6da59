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

# Polls until the command succeeds, for at most $1 seconds (times $KESTRAVA_WALK_PATIENCE, for a
# slow machine). The waits are bounds, not pauses: a passing walk never sits them out, so they
# are generous enough for a sanitizer build on a loaded machine.
patience=${KESTRAVA_WALK_PATIENCE:-1}
# The control list gives places in the window's own units; the screen's pixels are these times
# the scale factor the application was started with.
scale=1
wait_until() {
  local seconds=$1
  shift
  local deadline=$((${EPOCHREALTIME/./} + seconds * patience * 1000000))
  while true; do
    "$@" && return 0
    if [[ -n $app_pid ]] && ! kill -0 "$app_pid" 2>/dev/null; then
      fail "the application quit (see its output)"
    fi
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.1
  done
}

# The dump's line for a control: role and exact accessible name.
find_line() {
  awk -F'\t' -v r="$1" -v n="$2" '$1 == r && $2 == n { print; found = 1; exit } END { exit !found }' "$dump" 2>/dev/null
}

# The same, waiting up to $3 seconds (20) for the control to be shown.
control_line() {
  wait_until "${3:-20}" find_line "$1" "$2"
}

# Whether the control is shown now; no waiting.
shown() {
  find_line "$1" "$2" >/dev/null
}

# Whether the control is shown and enabled.
enabled_line() {
  find_line "$1" "$2" | awk -F'\t' '$7 ~ /^enabled/ { found = 1 } END { exit !found }'
}

# Waits until the control is shown and enabled, then prints its centre.
centre_of() {
  wait_until "${3:-20}" enabled_line "$1" "$2" || fail "no enabled $1 \"$2\" on screen"
  find_line "$1" "$2" | awk -F'\t' -v s="$scale" '{ printf "%d %d\n", ($3 + $5 / 2) * s, ($4 + $6 / 2) * s }'
}

# Whether the control list has not changed for 0.4 s: the window is rewritten into it every
# 120 ms when anything named moved, appeared or changed, so a quiet list means no animation, no
# folder being read and no layout still settling.
dump_quiet() {
  [[ -f $dump ]] && (($(date +%s%N) / 1000000 - $(stat -c %.3Y "$dump" | tr -d .) >= 400))
}

# Waits for the window to settle after the last input. A window that never goes quiet (an
# endless animation) is clicked anyway after the bound: the click's effect is checked later.
settle() {
  sleep 0.15
  wait_until 15 dump_quiet || true
}

gone() {
  ! shown "$1" "$2"
}

click() {
  local x y
  settle
  read -r x y < <(centre_of "$@")
  xdotool mousemove --sync "$x" "$y" click 1
}

# Clicks the control until the command shows its effect. A click that lands while the window is
# busy (a frame late, a focus change) can be lost under a loaded machine; a person clicks again,
# and so does the walk, once, after a wait long enough that a slow first click has shown.
click_until() {
  local role=$1 name=$2
  shift 2
  click "$role" "$name" 60
  wait_until 8 "$@" && return 0
  shown "$role" "$name" || return 1
  click "$role" "$name"
  wait_until 30 "$@"
}

key() {
  xdotool key --delay 40 "$@"
}

window_rect() {
  control_line Window "Kestrava Media Converter" 60 | awk -F'\t' '{ print $3, $4, $5, $6 }'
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

# Chooses an option in a select field with the mouse: a click opens its menu, which must lie
# inside the window, and a click on the option chooses it and closes the menu.
pick_from_menu() {
  local field=$1 option=$2 x y
  click_until ComboBox "$field" shown List "$field" || fail "the $field menu did not open"
  # The menu is read once it stopped moving: it may still be sliding open.
  sleep 0.3
  shot "menu-$field-open"
  check_popups_inside
  read -r x y < <(centre_of ListItem "$option")
  xdotool mousemove --sync "$x" "$y" click 1
  wait_until 20 gone List "$field" || fail "the $field menu stayed open after choosing $option"
}

wait_for_toast() {
  # A run under the sanitizers on a loaded machine takes its time; the bound is for a hang.
  control_line AlertMessage "$1" 180 >/dev/null || fail "no notice \"$1\""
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

panel_gone() {
  ! panel_shown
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
  wait_until 60 panel_shown || fail "the Add Media panel did not open"
  if ((keyboard_only)); then
    # There is no window manager to give the new panel the keyboard focus, so the walk does what
    # it would; a person never has to click.
    local panel_window
    panel_window=$(xdotool search --limit 1 --name '^Add Media$') || fail "no window for the Add Media panel"
    xdotool windowfocus --sync "$panel_window"
  fi
  sleep 0.3
  shot "panel"
  # The panel shows the typed folder in its "Look in" box once it went there; a panel still
  # settling on a loaded machine may miss the first keys, so the step is tried three times.
  for attempt in 1 2 3; do
    if ((!keyboard_only)); then
      read -r x y < <(awk -F'\t' '$1 == "EditableText" && $2 ~ /^File name/ { printf "%d %d\n", $3 + $5 / 2, $4 + $6 / 2; exit }' "$dump")
      [[ -n ${x:-} ]] || fail "the panel shows no file name field"
      xdotool mousemove --sync "$x" "$y" click 1
      sleep 0.2
    fi
    xdotool key ctrl+a BackSpace
    xdotool type --delay 15 "$folder/"
    key Return
    control_line ComboBox "$folder" 10 >/dev/null && break
    ((attempt < 3)) || fail "the panel did not go to $folder"
  done
  xdotool type --delay 15 "$names"
  shot "panel-chosen"
  key Return
  wait_until 30 panel_gone || fail "the Add Media panel did not close"
  if ((keyboard_only)); then
    # Likewise the focus goes back to the window the panel belonged to.
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --limit 1 --name '^Kestrava Media Converter$')"
  fi
  for name in "$@"; do
    wait_until 60 listed "$name" || fail "$name is not in the list"
  done
}

# Whether the list shows a row for the file.
listed() {
  awk -F'\t' -v n="$1, " '$1 == "ListItem" && index($2, n) == 1 { found = 1 } END { exit !found }' "$dump"
}

# The dump's line of the control with the keyboard focus.
focused_line() {
  awk -F'\t' '$7 ~ /focused/ { print; exit }' "$dump" 2>/dev/null
}

focus_left() {
  [[ $(focused_line) != "$1" ]]
}

# Presses Tab until the control has the keyboard focus, as a person does; each press waits for
# the focus to move, so a slow window is never tabbed past its mark.
tab_to() {
  local before
  for _ in $(seq 25); do
    find_line "$1" "$2" | grep -q focused && return 0
    before=$(focused_line)
    key Tab
    wait_until 3 focus_left "$before" || true
  done
  fail "Tab never reached the $1 \"$2\""
}

# Empties the list from the header, as a person starting over does.
clear_list() {
  click Button "Clear"
  control_line Button "$drop_zone" >/dev/null || fail "the list did not empty"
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
  Xvfb -displayfd 3 -screen 0 2000x1400x24 -nolisten tcp -noreset >"$root/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  wait_until 30 test -s "$root/display" || fail "Xvfb did not start"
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
  # A sanitizer build starting on a loaded machine is slow to show its first frame.
  control_line Window "Kestrava Media Converter" 180 >/dev/null || fail "the window did not appear"
  # The pointer rests on the window, so without a window manager the keys go to it.
  local wx wy ww wh
  read -r wx wy ww wh < <(window_rect)
  xdotool mousemove --sync $(((wx + ww / 2) * scale)) $(((wy + 12) * scale))
}

unset DBUS_SESSION_BUS_ADDRESS APP_SANDBOX_CONTAINER_ID KESTRAVA_OPEN_PATHS
start_display
start_app app.log
drop_zone="Add files: drop photos, videos, PDFs, or a folder, or click to browse"
control_line Button "$drop_zone" 60 >/dev/null || fail "the empty window shows no drop zone"
shot "empty"

# 1. Convert photos with the mouse: the drop zone opens the panel, the Format menu chooses PNG.
make_photos "$media/convert" a.jpg b.jpg
click_until Button "$drop_zone" panel_shown || fail "the drop zone did not open the panel"
choose_in_panel "$media/convert" a.jpg b.jpg
click_until Button "Convert" shown ComboBox "Format" || fail "the Convert task did not open"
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
click_until Button "$drop_zone" panel_shown || fail "the drop zone did not open the panel"
choose_in_panel "$media/reduce" big.jpg
click_until Button "Reduce file size" shown EditableText "Target size" || fail "the Reduce file size task did not open"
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

# 3. Photos into one PDF, with the mouse: PDF in the Format menu, then the combine switch.
make_photos "$media/pdf" p1.jpg p2.jpg
click_until Button "$drop_zone" panel_shown || fail "the drop zone did not open the panel"
choose_in_panel "$media/pdf" p1.jpg p2.jpg
click_until Button "Convert" shown ComboBox "Format" || fail "the Convert task did not open"
pick_from_menu Format PDF
combine_on() {
  find_line CheckBox "Combine into one file" | grep -q checked
}
click_until CheckBox "Combine into one file" combine_on || fail "the combine switch did not turn on"
shot "pdf-options"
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
control_line Button "Crop" 60 >/dev/null || fail "no Crop task"
tab_to Button "Crop"
shot "crop-focused"
key space
control_line ComboBox "Crop" >/dev/null || fail "the Crop task did not open"
tab_to ComboBox "Crop"
key space
control_line List "Crop" >/dev/null || fail "Space did not open the Crop menu"
check_popups_inside
shot "crop-menu"
key Down Down Return
wait_until 20 gone List "Crop" || fail "Return did not close the Crop menu"
shot "crop-chosen"
key ctrl+s
wait_for_toast "Saved 1 file next to the originals."
expect_files "$media/crop" "*.jpg" 2
stop_app

# What a person sees at a scale factor of 2 and under a dark desktop palette (the GTK theme's
# dark variant): screenshots to look at, with the Format menu open. The list is filled by the
# start-up switches: these are looks, not walks.
make_photos "$media/look" look.jpg
for look in scale-2 dark; do
  if [[ $look == scale-2 ]]; then
    scale=2
    start_app "app-$look.log" QT_SCALE_FACTOR=2 KESTRAVA_OPEN_PATHS="$media/look/look.jpg" KESTRAVA_OPEN_TASK=convert
  else
    scale=1
    start_app "app-$look.log" QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark \
      KESTRAVA_OPEN_PATHS="$media/look/look.jpg" KESTRAVA_OPEN_TASK=convert
  fi
  click_until ComboBox "Format" shown List "Format" || fail "the Format menu did not open in the $look window"
  check_popups_inside
  sleep 0.3
  shot "$look"
  stop_app
done

failed=0
echo "walk-through passed"
