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
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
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
# The log names each step with the seconds since the walk began, to see where a slow walk waits.
walk_start=${EPOCHREALTIME/./}
shot() {
  step_number=$((step_number + 1))
  local name
  name=$(printf %02d-%s "$step_number" "$1")
  printf '%6.1f s  %s\n' "$(((${EPOCHREALTIME/./} - walk_start) / 100000))e-1" "$name"
  import -window root "$shots/$name.png" 2>/dev/null || true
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
  wait_until 15 dump_quiet || echo "         (the window did not settle; going on)"
}

gone() {
  ! shown "$1" "$2"
}

# Moves the pointer to a point, waiting until it is there. xdotool's own wait never ends (until
# its 15 s time-out) when the pointer is on the point already, so that case is not asked for.
point_at() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  [[ $X == "$1" && $Y == "$2" ]] || xdotool mousemove --sync "$1" "$2"
}

# Clicks at a point: button 1 unless $3 names another.
click_at() {
  point_at "$1" "$2"
  xdotool click "${3:-1}"
}

click() {
  local x y
  settle
  # centre_of runs in a subshell, whose failure ends only itself: no point means no click.
  read -r x y < <(centre_of "$@") || fail "no enabled $1 \"$2\" to click"
  click_at "$x" "$y"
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
  echo "         (a click on the $role \"$name\" showed nothing; clicking again)"
  click "$role" "$name"
  wait_until 30 "$@"
}

key() {
  xdotool key --delay 40 "$@"
}

window_rect() {
  control_line Window "Kestrava Media Converter" 60 | awk -F'\t' '{ print $3, $4, $5, $6 }'
}

# Every list of options and every menu entry shown lies wholly inside the main window.
check_popups_inside() {
  local wx wy ww wh
  read -r wx wy ww wh < <(window_rect)
  awk -F'\t' -v wx="$wx" -v wy="$wy" -v ww="$ww" -v wh="$wh" '
    ($1 == "List" && $2 != "Files") || $1 == "MenuItem" {
      if ($3 < wx || $4 < wy || $3 + $5 > wx + ww || $4 + $6 > wy + wh) { print "outside: " $0; bad = 1 }
    }
    END { exit bad }' "$dump" || fail "a menu lies outside the window"
}

# Every control under the list (the task's options and buttons) lies wholly inside the window.
# The buttons of rows the list has made beyond its bottom edge, clipped by it, are not counted.
check_bar_inside() {
  local wx wy ww wh
  read -r wx wy ww wh < <(window_rect)
  awk -F'\t' -v wx="$wx" -v wy="$wy" -v ww="$ww" -v wh="$wh" '
    $1 == "List" && $2 == "Files" { bottom = $4 + $6 }
    $1 == "Button" && ($2 == "Remove" || $2 ~ /subtitle$/) { next }
    bottom && $4 >= bottom && ($1 == "Button" || $1 == "ComboBox" || $1 == "CheckBox" || $1 == "EditableText") {
      if ($3 < wx || $4 < wy || $3 + $5 > wx + ww || $4 + $6 > wy + wh) { print "outside: " $0; bad = 1 }
    }
    END { exit bad }' "$dump" || fail "a control lies outside the window"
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
  read -r x y < <(centre_of ListItem "$option") || fail "the $field menu offers no $option"
  click_at "$x" "$y"
  wait_until 20 gone List "$field" || fail "the $field menu stayed open after choosing $option"
}

wait_for_toast() {
  # A run under the sanitizers on a loaded machine takes its time; the bound is for a hang.
  control_line AlertMessage "$1" 180 >/dev/null || fail "no notice \"$1\""
  shot "notice"
}

# The same for a notice that starts with the text (one that names a size, say).
toast_starting() {
  awk -F'\t' -v t="$1" '$1 == "AlertMessage" && index($2, t) == 1 { found = 1 } END { exit !found }' "$dump"
}

wait_for_toast_starting() {
  wait_until 180 toast_starting "$1" || fail "no notice starting \"$1\""
  shot "notice"
}

# Whether no notice is shown.
no_toast() {
  ! awk -F'\t' '$1 == "AlertMessage" { found = 1 } END { exit !found }' "$dump"
}

count_files() {
  find "$1" -maxdepth 1 -type f -name "$2" | wc -l
}

expect_files() {
  local folder=$1 pattern=$2 count=$3 found
  found=$(count_files "$folder" "$pattern")
  ((found == count)) || fail "expected $count files named $pattern in $folder, found $found"
}

# The title of the open panel the walk expects: the Add Media panel, or the one that picks a
# video's subtitle.
panel_title="Add Media"

# Whether the open panel is on screen (its dialog's accessible name is its title).
panel_shown() {
  awk -F'\t' -v t="$panel_title" '$1 == "Dialog" && $2 == t { found = 1 } END { exit !found }' "$dump"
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
  wait_until 60 panel_shown || fail "the $panel_title panel did not open"
  if ((keyboard_only)); then
    # There is no window manager to give the new panel the keyboard focus, so the walk does what
    # it would; a person never has to click.
    local panel_window
    panel_window=$(xdotool search --limit 1 --name "^$panel_title\$") || fail "no window for the $panel_title panel"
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
      click_at "$x" "$y"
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
  wait_until 30 panel_gone || fail "the $panel_title panel did not close"
  if ((keyboard_only)); then
    # Likewise the focus goes back to the window the panel belonged to.
    focus_main_window
  fi
  [[ $panel_title == "Add Media" ]] || return 0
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

# Presses Tab until the control has the keyboard focus, as a person does. Each press waits for
# the focus to move before the next, so a slow window is never tabbed past its mark: a second
# press sent while the first is still queued would land after the list showed the mark focused.
# Only a focus on a control the list does not name may stay unseen; then the wait is short, and
# the mark is checked again once the window has settled.
tab_to() {
  local before
  for _ in $(seq 40); do
    if find_line "$1" "$2" | grep -q focused; then
      settle
      find_line "$1" "$2" | grep -q focused && return 0
      continue
    fi
    before=$(focused_line)
    key Tab
    if [[ -n $before ]]; then
      wait_until 30 focus_left "$before" || fail "Tab did not move the focus from: $before"
    else
      wait_until 3 focus_left "$before" || true
    fi
  done
  fail "Tab never reached the $1 \"$2\""
}

# Empties the list from the header, as a person starting over does: with the mouse, or with Tab
# and Space. A notice still shown leaves at that click or key, so the next walk's notice is new.
clear_list() {
  if ((keyboard_only)); then
    tab_to Button "Clear"
    key space
  else
    click Button "Clear"
  fi
  control_line Button "$drop_zone" >/dev/null || fail "the list did not empty"
  wait_until 20 no_toast || fail "the notice stayed after the list was cleared"
}

# Chooses an option in a select field with the keyboard alone: Tab to the field, Space opens its
# menu (which must lie inside the window), the option's first letters move to it, Return chooses.
pick_with_keys() {
  local field=$1 option=$2
  tab_to ComboBox "$field"
  key space
  control_line List "$field" >/dev/null || fail "Space did not open the $field menu"
  sleep 0.3
  check_popups_inside
  shot "menu-$field-keys"
  xdotool type --delay 40 "$option"
  key Return
  wait_until 20 gone List "$field" || fail "Return did not close the $field menu"
}

# Gives the main window the keyboard focus, as a window manager does for the window a person
# works in; a walk with the keyboard alone has no click that would do it.
focus_main_window() {
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --limit 1 --name '^Kestrava Media Converter$')"
}

# Opens the Add Media panel: a click on the drop zone, or Ctrl+O.
open_add_panel() {
  if ((keyboard_only)); then
    focus_main_window
    key ctrl+o
  else
    click_until Button "$drop_zone" panel_shown || fail "the drop zone did not open the panel"
  fi
}

# Opens a task from the task buttons: a click, or Tab and Space. The task is open when the Back
# button shows.
open_task() {
  if ((keyboard_only)); then
    control_line Button "$1" 60 >/dev/null || fail "no $1 task"
    tab_to Button "$1"
    shot "task-focused"
    key space
    control_line Button "Back" >/dev/null || fail "the $1 task did not open"
  else
    click_until Button "$1" shown Button "Back" || fail "the $1 task did not open"
  fi
  shot "task-open"
}

# Presses the primary button: a click on it, or Ctrl+S.
press_primary() {
  if ((keyboard_only)); then
    settle
    key ctrl+s
  else
    click Button "$1"
  fi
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

# A one-second clip with a picture and a tone.
make_video() {
  mkdir -p "$(dirname "$1")"
  ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=160x120:rate=10:duration=1 \
    -f lavfi -i sine=frequency=440:duration=1 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$1"
}

# A small PDF of $2 pages, each with a rectangle: written by hand, then rewritten by qpdf so that
# its cross-reference table is exact.
make_pdf() {
  local out=$1 pages=$2 kids="" n stream
  mkdir -p "$(dirname "$out")"
  for ((n = 0; n < pages; n++)); do kids+="$((3 + 2 * n)) 0 R "; done
  {
    printf '%%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n'
    printf '2 0 obj\n<< /Type /Pages /Kids [%s] /Count %d >>\nendobj\n' "$kids" "$pages"
    for ((n = 0; n < pages; n++)); do
      stream="0.2 0.4 0.8 rg 20 20 $((40 + 30 * n)) 60 re f"
      printf '%d 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 150] /Contents %d 0 R >>\nendobj\n' \
        $((3 + 2 * n)) $((4 + 2 * n))
      printf '%d 0 obj\n<< /Length %d >>\nstream\n%s\nendstream\nendobj\n' $((4 + 2 * n)) ${#stream} "$stream"
    done
    printf 'trailer\n<< /Root 1 0 R /Size %d >>\n%%%%EOF\n' $((3 + 2 * pages))
  } >"$out.raw"
  qpdf --warning-exit-0 "$out.raw" "$out" 2>/dev/null || fail "qpdf could not write $out"
  rm -f "$out.raw"
}

pages_of() {
  qpdf --show-npages "$1"
}

# The kinds of the streams in a media file, one a line ("video", "audio", "subtitle").
streams_of() {
  ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$1"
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
  point_at $(((wx + ww / 2) * scale)) $(((wy + 12) * scale))
}

# Presses the primary button (a click on BUTTON, or Ctrl+S with the keyboard), waits for the
# notice and checks how many files of the pattern the folder holds.
#   save_and_expect NOTICE FOLDER PATTERN COUNT [BUTTON]
save_and_expect() {
  press_primary "${5:-}"
  wait_for_toast "$1"
  expect_files "$2" "$3" "$4"
}

# Adds files through the Add Media panel, opened with the current input.
add_files() {
  open_add_panel
  choose_in_panel "$@"
}

# Ends a walk: the mouse closes the task first; then the list is cleared, and the next walk
# starts with the mouse unless it says otherwise.
finish_walk() {
  ((keyboard_only)) || click Button "Close"
  clear_list
  keyboard_only=0
}

# The walks. Each starts from an empty window and ends with an empty list, and walks one task
# with one input: the mouse alone, or the keyboard alone (keyboard_only=1: Tab, Space, Return,
# arrows, typed letters and the window's shortcuts; the pointer only rests on the window). Between
# them every kind of control is worked both ways.

# Convert photos with the mouse: the drop zone opens the panel, the Format menu chooses PNG.
walk_convert() {
  make_photos "$media/convert" a.jpg b.jpg
  add_files "$media/convert" a.jpg b.jpg
  open_task "Convert"
  pick_from_menu Format PNG
  shot "convert-format"
  save_and_expect "Saved 2 files next to the originals." "$media/convert" "*.png" 2 "Convert Ctrl+S"
  finish_walk
}

# Photos to GIF with the mouse: the note beside the menu says what GIF cannot keep, and goes when
# the chosen type keeps the photos' details.
walk_gif_note() {
  local note="GIF keeps no date, camera or keywords."
  make_photos "$media/gif" g.jpg
  add_files "$media/gif" g.jpg
  open_task "Convert"
  pick_from_menu Format GIF
  control_line StaticText "$note" >/dev/null || fail "no note for GIF"
  shot "gif-note"
  check_bar_inside
  pick_from_menu Format JPEG
  wait_until 20 gone StaticText "$note" || fail "the GIF note stayed for JPEG"
  shot "jpeg-no-note"
  finish_walk
}

# Whether at least two rows of the list are converting at the same moment.
rows_converting_together() {
  (($(awk -F'\t' '$1 == "ListItem" && $2 ~ /, converting$/ { n++ } END { print n + 0 }' "$dump") >= 2))
}

# Convert large photos with the mouse: the rows convert side by side, and every WebP written opens
# in libwebp's own checker.
walk_side_by_side() {
  local folder="$media/side-by-side" n names=()
  mkdir -p "$folder"
  vips gaussnoise "$folder/source.jpg[Q=90]" 4000 3000 --sigma 40
  for n in 1 2 3 4 5 6; do
    ln "$folder/source.jpg" "$folder/photo$n.jpg"
    names+=("photo$n.jpg")
  done
  rm -f "$folder/source.jpg"
  add_files "$folder" "${names[@]}"
  open_task "Convert"
  pick_from_menu Format WebP
  press_primary "Convert Ctrl+S"
  wait_until 120 rows_converting_together || fail "no two photos converted at the same time"
  shot "side-by-side"
  wait_for_toast "Saved 6 files next to the originals."
  expect_files "$folder" "*.webp" 6
  for n in "${names[@]}"; do
    webpinfo -quiet "$folder/${n%.jpg}.webp" >/dev/null || fail "webpinfo refused ${n%.jpg}.webp"
  done
  finish_walk
}

# Reduce the size, choosing the unit in its menu, and pressing Ctrl+S.
walk_reduce() {
  make_photos "$media/reduce" big.jpg
  add_files "$media/reduce" big.jpg
  open_task "Reduce file size"
  click EditableText "Target size"
  xdotool type --delay 30 "0.03"
  key Return
  pick_from_menu Unit MB
  shot "reduce-options"
  key ctrl+s
  wait_for_toast "Saved 1 file next to the originals."
  expect_files "$media/reduce" "*.jpg" 2
  finish_walk
}

switch_is() {
  local line
  line=$(find_line CheckBox "$1") || return 1
  if [[ $2 == on ]]; then grep -q checked <<<"$line"; else ! grep -q checked <<<"$line"; fi
}

# Turns a switch on with the current input: a click, or Tab and Space. A switch the session
# remembered as on is turned off and on again, so the input always works it and its effect is
# seen each time.
switch_on() {
  local name=$1 state
  for state in off on; do
    switch_is "$name" "$state" && continue
    if ((keyboard_only)); then
      tab_to CheckBox "$name"
      key space
      wait_until 20 switch_is "$name" "$state" || fail "Space did not turn the \"$name\" switch $state"
    else
      click_until CheckBox "$name" switch_is "$name" "$state" || fail "the \"$name\" switch did not turn $state"
    fi
  done
}

# Photos into one PDF, with the mouse: PDF in the Format menu, then the combine switch.
walk_photo_pdf() {
  make_photos "$media/pdf" p1.jpg p2.jpg
  add_files "$media/pdf" p1.jpg p2.jpg
  open_task "Convert"
  pick_from_menu Format PDF
  switch_on "Combine into one file"
  shot "pdf-options"
  save_and_expect "Saved 1 PDF next to the originals." "$media/pdf" "*.pdf" 1 "Convert Ctrl+S"
  [[ $(pages_of "$media"/pdf/*.pdf) == 2 ]] || fail "the combined PDF does not have 2 pages"
  finish_walk
}

# A phone's clip that says where it was filmed: the coordinate in its QuickTime metadata, and its
# time.
make_placed_video() {
  make_video "$1.plain.mp4"
  ffmpeg -nostdin -loglevel error -i "$1.plain.mp4" -c copy -metadata location=+48.8577+002.2950/ \
    -metadata creation_time=2021-06-05T14:03:07Z -movflags use_metadata_tags "$1"
  rm -f "$1.plain.mp4"
}

# The tags ffprobe reads from a file, one "key=value" a line.
tags_of() {
  ffprobe -v error -show_entries format_tags -of default=nw=1 "$1"
}

# Convert a video with the mouse, the "Remove location" switch clicked on: the copy keeps its
# time and holds no trace of the place.
walk_location() {
  make_placed_video "$media/location/filmed.mov"
  add_files "$media/location" filmed.mov
  open_task "Convert"
  pick_from_menu Format MP4
  switch_on "Remove location"
  shot "location-options"
  save_and_expect "Saved 1 file next to the originals." "$media/location" "*.mp4" 1 "Convert Ctrl+S"
  local output
  output=$(find "$media/location" -name '*.mp4')
  tags_of "$output" | grep -q '^TAG:creation_time=2021-06-05T14:03:07' || fail "$output lost its creation time"
  ! grep -qa '48.8577' "$output" || fail "$output still holds the coordinate"
  finish_walk
}

# The same switch from the keyboard, reducing a video's size: Tab to it, Space turns it off, and
# the copy keeps its place.
walk_location_keys() {
  make_placed_video "$media/location-keys/trip.mov"
  keyboard_only=1
  add_files "$media/location-keys" trip.mov
  open_task "Reduce file size"
  tab_to EditableText "Target size"
  xdotool type --delay 30 "0.008"
  key Return
  if switch_is "Remove location" on; then
    tab_to CheckBox "Remove location"
    key space
  fi
  wait_until 20 switch_is "Remove location" off || fail "Space did not turn the \"Remove location\" switch off"
  shot "location-keys-options"
  save_and_expect "Saved 1 file next to the originals." "$media/location-keys" "*.mov" 2
  local output
  output=$(find "$media/location-keys" -name '*.mov' ! -name trip.mov)
  tags_of "$output" | grep -q '48.8577' || fail "$output lost its place although it was to be kept"
  tab_to CheckBox "Remove location"
  key space
  wait_until 20 switch_is "Remove location" on || fail "Space did not turn the \"Remove location\" switch on"
  finish_walk
}

# Crop with the keyboard alone: Ctrl+O, Tab to the task, the Crop menu, Ctrl+S.
walk_crop() {
  make_photos "$media/crop" c.jpg
  keyboard_only=1
  add_files "$media/crop" c.jpg
  open_task "Crop"
  tab_to ComboBox "Crop"
  key space
  control_line List "Crop" >/dev/null || fail "Space did not open the Crop menu"
  check_popups_inside
  shot "crop-menu"
  key Down Down Return
  wait_until 20 gone List "Crop" || fail "Return did not close the Crop menu"
  shot "crop-chosen"
  save_and_expect "Saved 1 file next to the originals." "$media/crop" "*.jpg" 2
  finish_walk
}

# Rename with the keyboard alone: Tab to the base-name field and type the name. The copies are
# numbered in list order and keep their extension, and hold the originals' bytes.
walk_rename() {
  make_photos "$media/rename" a.jpg b.jpg
  keyboard_only=1
  add_files "$media/rename" a.jpg b.jpg
  open_task "Rename"
  tab_to EditableText "Base name"
  xdotool type --delay 30 "Trip"
  key Return
  shot "rename-typed"
  save_and_expect "Saved 2 files next to the originals." "$media/rename" "*.jpg" 4
  cmp -s "$media/rename/a.jpg" "$media/rename/Trip_1.jpg" || fail "Trip_1.jpg is not a copy of a.jpg"
  cmp -s "$media/rename/b.jpg" "$media/rename/Trip_2.jpg" || fail "Trip_2.jpg is not a copy of b.jpg"
  finish_walk
}

# Attach a subtitle with the mouse: the row's + opens the subtitle panel; the copy written has a
# subtitle stream.
walk_subtitle() {
  make_video "$media/subtitle/clip.mp4"
  printf '1\n00:00:00,000 --> 00:00:00,900\nHello\n' >"$media/subtitle/clip.srt"
  add_files "$media/subtitle" clip.mp4
  open_task "Add subtitle"
  panel_title="Add Subtitle"
  click_until Button "Add subtitle" panel_shown || fail "the + did not open the subtitle panel"
  choose_in_panel "$media/subtitle" clip.srt
  panel_title="Add Media"
  control_line Button "Replace subtitle" >/dev/null || fail "the subtitle was not attached"
  shot "subtitle-attached"
  save_and_expect "Saved 1 file next to the originals." "$media/subtitle" "*.mp4" 2 "Convert Ctrl+S"
  local output
  output=$(find "$media/subtitle" -name '*.mp4' ! -name clip.mp4)
  streams_of "$output" | grep -qx subtitle || fail "$output has no subtitle stream"
  finish_walk
}

# Extract the music of a video with the keyboard alone.
walk_music() {
  make_video "$media/music/song.mp4"
  keyboard_only=1
  add_files "$media/music" song.mp4
  open_task "Extract music"
  save_and_expect "Saved 1 MP3 next to the originals." "$media/music" "*.mp3" 1
  streams_of "$media"/music/*.mp3 | grep -qx audio || fail "the MP3 has no audio stream"
  finish_walk
}

# Combine two PDFs with the mouse: the result holds the pages of both.
walk_combine_pdfs() {
  make_pdf "$media/combine/one.pdf" 1
  make_pdf "$media/combine/two.pdf" 2
  add_files "$media/combine" one.pdf two.pdf
  open_task "Combine PDFs"
  save_and_expect "Saved 1 PDF next to the originals." "$media/combine" "*.pdf" 3 "Convert Ctrl+S"
  local output
  output=$(find "$media/combine" -name '*.pdf' ! -name one.pdf ! -name two.pdf)
  [[ $(pages_of "$output") == 3 ]] || fail "$output does not have 3 pages"
  finish_walk
}

# A PDF's pages to images with the keyboard alone: PNG chosen in the Format menu by its letters.
walk_pdf_pages() {
  make_pdf "$media/pages/doc.pdf" 2
  keyboard_only=1
  add_files "$media/pages" doc.pdf
  open_task "Convert"
  pick_with_keys Format PNG
  shot "pages-format"
  save_and_expect "Saved 2 images next to the originals." "$media/pages" "*.png" 2
  finish_walk
}

# Find duplicates with the mouse: the copy (the newer file) goes to the private Trash with its
# record; the original and the other photo stay.
walk_duplicates() {
  make_photos "$media/dups" a.jpg b.jpg
  cp "$media/dups/a.jpg" "$media/dups/a copy.jpg"
  touch -d '2 hours ago' "$media/dups/a.jpg" "$media/dups/b.jpg"
  add_files "$media/dups" a.jpg "a copy.jpg" b.jpg
  open_task "Find duplicates"
  shot "duplicates-found"
  press_primary "Move the copies to the Trash Ctrl+S"
  wait_for_toast_starting "Moved 1 copy to the Trash"
  [[ -f "$root/data/Trash/files/a copy.jpg" ]] || fail "the copy is not in the Trash"
  [[ -f "$root/data/Trash/info/a copy.jpg.trashinfo" ]] || fail "the copy has no Trash record"
  [[ -f "$media/dups/a.jpg" && -f "$media/dups/b.jpg" ]] || fail "an original left its folder"
  [[ ! -e "$media/dups/a copy.jpg" ]] || fail "the copy is still in its folder"
  finish_walk
}

# Find similar photos with the mouse: a resized and a mirrored copy of one photo are shown on
# its card; the mirrored copy is unticked and stays, the resized copy goes to the Trash with its
# record, and the other photo is in no group.
walk_similar() {
  local folder="$media/similar"
  make_photos "$folder" s.jpg other.jpg
  convert "$folder/s.jpg" -resize 50% -quality 85 "$folder/s-small.jpg"
  convert "$folder/s.jpg" -flop -quality 90 "$folder/s-mirrored.jpg"
  add_files "$folder" s.jpg s-small.jpg s-mirrored.jpg other.jpg
  open_task "Find similar photos"
  control_line List "Similar photos" 120 >/dev/null || fail "no cards of similar photos"
  control_line CheckBox "Move s-small.jpg to the Trash" 60 >/dev/null || fail "the resized copy is not on the card"
  shown CheckBox "Move s-mirrored.jpg to the Trash" || fail "the mirrored copy is not on the card"
  ! shown CheckBox "Move other.jpg to the Trash" || fail "an unrelated photo is on a card"
  shot "similar-found"
  click_until CheckBox "Move s-mirrored.jpg to the Trash" box_unticked "Move s-mirrored.jpg to the Trash" ||
    fail "the mirrored copy's box stayed ticked"
  shot "similar-unmarked"
  press_primary "Move the marked photos to the Trash Ctrl+S"
  wait_for_toast_starting "Moved 1 similar photo to the Trash"
  [[ -f "$root/data/Trash/files/s-small.jpg" ]] || fail "the resized copy is not in the Trash"
  [[ -f "$root/data/Trash/info/s-small.jpg.trashinfo" ]] || fail "the resized copy has no Trash record"
  [[ -f "$folder/s.jpg" && -f "$folder/s-mirrored.jpg" && -f "$folder/other.jpg" ]] ||
    fail "a photo that was not marked left its folder"
  # The mirrored copy is no copy after all: its group goes, and the list of files comes back.
  click_until Button "s-mirrored.jpg is not similar" gone List "Similar photos" ||
    fail "Not similar left the card on screen"
  listed s-mirrored.jpg || fail "the list did not come back"
  shot "similar-none-left"
  finish_walk
}

# Whether the check box is shown and not ticked.
box_unticked() {
  find_line CheckBox "$1" | awk -F'\t' '$7 !~ /checked/ { found = 1 } END { exit !found }'
}

# Undo with the mouse, then the keyboard: the notice's Undo takes a conversion's outputs into the
# Trash, Ctrl+Z brings back a copy a removal moved there, and the history (Ctrl+H) lists them.
walk_undo() {
  local folder="$media/undo"
  make_photos "$folder" u1.jpg u2.jpg
  add_files "$folder" u1.jpg u2.jpg
  open_task "Convert"
  pick_from_menu Format PNG
  save_and_expect "Saved 2 files next to the originals." "$folder" "*.png" 2 "Convert Ctrl+S"
  click_until Button "Undo" toast_starting "Moved 2 files to the Trash." || fail "the notice's Undo did nothing"
  shot "undo-notice"
  expect_files "$folder" "*.png" 0
  [[ -f "$root/data/Trash/files/u1.png" && -f "$root/data/Trash/info/u1.png.trashinfo" ]] ||
    fail "u1.png is not in the Trash with its record"
  finish_walk

  cp "$folder/u1.jpg" "$folder/u1 copy.jpg"
  touch -d '2 hours ago' "$folder/u1.jpg"
  keyboard_only=1
  add_files "$folder" u1.jpg "u1 copy.jpg"
  open_task "Find duplicates"
  wait_until 60 enabled_line Button "Move the copies to the Trash Ctrl+S" || fail "no copies to remove"
  key ctrl+s
  wait_for_toast_starting "Moved 1 copy to the Trash"
  [[ ! -e "$folder/u1 copy.jpg" ]] || fail "the copy is still in its folder"
  key ctrl+z
  wait_for_toast "Restored 1 file from the Trash."
  cmp -s "$folder/u1.jpg" "$folder/u1 copy.jpg" || fail "the copy did not come back whole"
  [[ ! -e "$root/data/Trash/info/u1 copy.jpg.trashinfo" ]] || fail "the copy's record stayed in the Trash"
  key ctrl+h
  control_line List "History" >/dev/null || fail "Ctrl+H did not open the history"
  awk -F'\t' '$1 == "ListItem" && index($2, "Move 1 copy to the Trash, ") == 1 && $2 ~ /Undone$/ { found = 1 }
    END { exit !found }' "$dump" || fail "the history does not show the undone removal"
  sleep 0.3
  shot "history"
  key Escape
  wait_until 20 gone List "History" || fail "Escape did not close the history"
  finish_walk
}

# The controls that only one task shows are worked the other way in a second, shorter walk of
# that task.

# Crop with the mouse: the Crop menu's 1:1, the Crop button.
walk_crop_mouse() {
  make_photos "$media/crop-mouse" d.jpg
  add_files "$media/crop-mouse" d.jpg
  open_task "Crop"
  pick_from_menu Crop 1:1
  save_and_expect "Saved 1 file next to the originals." "$media/crop-mouse" "*.jpg" 2 "Crop Ctrl+S"
  local output
  output=$(find "$media/crop-mouse" -name '*.jpg' ! -name d.jpg)
  # A crop without re-compression keeps whole 16-pixel blocks, so 1:1 is square to a block.
  local width height
  read -r width height < <(identify -format '%w %h\n' "$output")
  ((height == 360 && width > 360 - 16 && width <= 360)) || fail "$output ($width x $height) is not cropped to 1:1"
  finish_walk
}

# Rename with the mouse: a click in the base-name field, then the name typed.
walk_rename_mouse() {
  make_photos "$media/rename-mouse" x.jpg
  add_files "$media/rename-mouse" x.jpg
  open_task "Rename"
  # The field still holds the name of the last rename; a click into it selects that name, so what
  # a person types replaces it.
  click EditableText "Base name"
  xdotool type --delay 30 "Walk"
  press_primary "Rename Ctrl+S"
  wait_for_toast "Saved 1 file next to the originals."
  cmp -s "$media/rename-mouse/x.jpg" "$media/rename-mouse/Walk_1.jpg" || fail "Walk_1.jpg is not a copy of x.jpg"
  finish_walk
}

# Photos into one PDF with the keyboard alone: PDF by its letters in the Format menu, Space on the
# combine switch, and a target size typed into its box with the unit chosen by its letter.
walk_photo_pdf_keys() {
  make_photos "$media/pdf-keys" k1.jpg k2.jpg
  keyboard_only=1
  add_files "$media/pdf-keys" k1.jpg k2.jpg
  open_task "Convert"
  pick_with_keys Format PD
  control_line CheckBox "Combine into one file" >/dev/null || fail "choosing PDF showed no combine switch"
  switch_on "Combine into one file"
  switch_on "Target Size"
  control_line EditableText "Target size" >/dev/null || fail "the target size switch showed no size box"
  tab_to EditableText "Target size"
  xdotool type --delay 30 "20"
  pick_with_keys Unit M
  shot "pdf-keys-options"
  save_and_expect "Saved 1 PDF next to the originals." "$media/pdf-keys" "*.pdf" 1
  [[ $(pages_of "$media"/pdf-keys/*.pdf) == 2 ]] || fail "the combined PDF does not have 2 pages"
  finish_walk
}

# Choices outlive the window: after a restart the Format menu still says PDF, and the combine and
# "Remove location" switches a person turned on earlier are still on.
walk_remembered() {
  stop_app
  start_app app-again.log
  control_line Button "$drop_zone" 60 >/dev/null || fail "the restarted window shows no drop zone"
  make_photos "$media/remembered" r1.jpg r2.jpg
  add_files "$media/remembered" r1.jpg r2.jpg
  open_task "Convert"
  # The switch shows only while the Format menu says PDF.
  wait_until 20 switch_is "Combine into one file" on || fail "PDF and the combine switch were forgotten"
  wait_until 20 switch_is "Remove location" on || fail "the \"Remove location\" switch was forgotten"
  shot "remembered-choices"
  save_and_expect "Saved 1 PDF next to the originals." "$media/remembered" "*.pdf" 1 "Convert Ctrl+S"
  finish_walk
}

# Attach a subtitle with the keyboard alone: Tab to the list, Shift+F10 opens the row's menu,
# whose first item opens the subtitle panel.
walk_subtitle_keys() {
  make_video "$media/subtitle-keys/film.mp4"
  printf '1\n00:00:00,000 --> 00:00:00,900\nHello\n' >"$media/subtitle-keys/film.srt"
  keyboard_only=1
  add_files "$media/subtitle-keys" film.mp4
  open_task "Add subtitle"
  tab_to List "Files"
  key shift+F10
  control_line MenuItem "Add Subtitle…" >/dev/null || fail "Shift+F10 showed no Add Subtitle item"
  sleep 0.3
  shot "row-menu-keys"
  panel_title="Add Subtitle"
  key Return
  choose_in_panel "$media/subtitle-keys" film.srt
  panel_title="Add Media"
  control_line Button "Replace subtitle" >/dev/null || fail "the subtitle was not attached"
  save_and_expect "Saved 1 file next to the originals." "$media/subtitle-keys" "*.mp4" 2
  local output
  output=$(find "$media/subtitle-keys" -name '*.mp4' ! -name film.mp4)
  streams_of "$output" | grep -qx subtitle || fail "$output has no subtitle stream"
  finish_walk
}

# Remove duplicates with the keyboard alone: Tab to the remove button and Space.
walk_duplicates_keys() {
  make_photos "$media/dups-keys" m.jpg
  cp "$media/dups-keys/m.jpg" "$media/dups-keys/m again.jpg"
  touch -d '2 hours ago' "$media/dups-keys/m.jpg"
  keyboard_only=1
  add_files "$media/dups-keys" m.jpg "m again.jpg"
  open_task "Find duplicates"
  wait_until 60 enabled_line Button "Move the copies to the Trash Ctrl+S" || fail "no copies to remove"
  # The cards' rows and their menu are reached from the keyboard too.
  tab_to List "Files"
  key shift+F10
  wait_until 20 row_menu_shown || fail "Shift+F10 showed no row menu on the duplicate cards"
  check_popups_inside
  shot "duplicates-row-menu-keys"
  key Escape
  wait_until 20 gone MenuItem "Reveal Original" || fail "Escape did not close the row menu"
  tab_to Button "Move the copies to the Trash Ctrl+S"
  key space
  wait_for_toast_starting "Moved 1 copy to the Trash"
  [[ -f "$root/data/Trash/files/m again.jpg" && -f "$root/data/Trash/info/m again.jpg.trashinfo" ]] ||
    fail "the copy is not in the Trash with its record"
  [[ -f "$media/dups-keys/m.jpg" ]] || fail "the original left its folder"
  finish_walk
}

# What a person sees at a scale factor of 2: a screenshot to look at, with the Format menu open.
# The list is filled by the start-up switches: this is a look, not a walk.
walk_looks() {
  stop_app
  make_photos "$media/look" look.jpg
  scale=2
  start_app "app-scale-2.log" QT_SCALE_FACTOR=2 KESTRAVA_OPEN_PATHS="$media/look/look.jpg" KESTRAVA_OPEN_TASK=convert
  click_until ComboBox "Format" shown List "Format" || fail "the Format menu did not open in the scale-2 window"
  check_popups_inside
  sleep 0.3
  shot "scale-2"
  stop_app
  scale=1
  walk_dark
}

# A screenshot under the dark desktop palette, checked for light areas: every surface the window
# draws must follow the palette, so the check fails on any panel, menu or card left in the light
# style (no-light-areas.py).
dark_shot() {
  local name=$1 wx wy ww wh
  sleep 0.3
  shot "$name"
  read -r wx wy ww wh < <(window_rect)
  /usr/bin/python3 "$here/no-light-areas.py" "$shots/$(printf %02d-%s "$step_number" "$name").png" \
    "$wx" "$wy" "$ww" "$wh" "$scale" || fail "the $name screenshot shows a light area under the dark palette"
}

# The centre of the list's first row.
first_row_point() {
  awk -F'\t' '$1 == "ListItem" { printf "%d %d\n", $3 + 60, $4 + $6 / 2; found = 1; exit } END { exit !found }' "$dump"
}

# The window under a dark desktop palette, the GTK theme's dark variant as GNOME hands it over,
# with each surface a person can bring up shown in turn and its screenshot checked: the Format
# menu, the menu bar's File menu, a row's menu (right click), the settings, the cards of similar
# photos, the duplicate cards and a notice. The list is filled by the start-up switches; everything else is real input.
walk_dark() {
  local folder="$media/dark" x y
  make_photos "$folder" dark.jpg
  cp "$folder/dark.jpg" "$folder/dark copy.jpg"
  touch -d '2 hours ago' "$folder/dark.jpg"
  start_app "app-dark.log" QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark \
    KESTRAVA_OPEN_PATHS="$folder/dark.jpg:$folder/dark copy.jpg" KESTRAVA_OPEN_TASK=convert
  wait_until 60 listed "dark copy.jpg" || fail "the dark window did not list its photos"
  click_until ComboBox "Format" shown List "Format" || fail "the Format menu did not open in the dark window"
  check_popups_inside
  dark_shot "dark"
  key Escape
  wait_until 20 gone List "Format" || fail "Escape did not close the Format menu"

  click_until MenuBar "File" shown MenuItem "Settings…" || fail "the File menu did not open"
  dark_shot "dark-file-menu"
  key Escape
  wait_until 20 gone MenuItem "Settings…" || fail "Escape did not close the File menu"

  settle
  read -r x y < <(first_row_point) || fail "no row shown"
  click_at "$x" "$y" 3
  wait_until 20 row_menu_shown || fail "a right click showed no row menu"
  dark_shot "dark-row-menu"
  key Escape
  wait_until 20 gone MenuItem "Reveal Original" || fail "Escape did not close the row menu"

  click_until MenuBar "File" shown MenuItem "Settings…" || fail "the File menu did not open"
  click_until MenuItem "Settings…" shown Button "Done" || fail "Settings… did not open the settings"
  dark_shot "dark-settings"
  click_until Button "Done" gone Button "Done" || fail "Done did not close the settings"

  click Button "Close"
  open_task "Find similar photos"
  control_line List "Similar photos" 120 >/dev/null || fail "no cards of similar photos in the dark window"
  dark_shot "dark-similar"
  click Button "Close"
  open_task "Find duplicates"
  wait_until 60 enabled_line Button "Move the copies to the Trash Ctrl+S" || fail "no copies to remove"
  dark_shot "dark-duplicates"
  click Button "Move the copies to the Trash Ctrl+S"
  wait_until 180 toast_starting "Moved 1 copy to the Trash" || fail "no notice of the moved copy"
  dark_shot "dark-notice"
  click_until MenuBar "Edit" shown MenuItem "History…" || fail "the Edit menu did not open"
  dark_shot "dark-edit-menu"
  click_until MenuItem "History…" shown List "History" || fail "History… did not open the history"
  dark_shot "dark-history"
  click_until Button "Done" gone List "History" || fail "Done did not close the history"
  stop_app
}

# The window at a size: with no window manager the walk sets it as one would, and waits until
# the window drew itself at that size.
window_is() {
  [[ $(window_rect | awk '{ print $3, $4 }') == "$1 $2" ]]
}

resize_window() {
  local window
  window=$(xdotool search --onlyvisible --limit 1 --name '^Kestrava Media Converter$')
  xdotool windowmove "$window" 0 0 windowsize "$window" "$1" "$2"
  wait_until 30 window_is "$1" "$2" || fail "the window did not take the size $1 x $2"
  settle
}

# The lowest row of the list shown whole: the row whose menu has the least room below it.
lowest_row_point() {
  awk -F'\t' '
    $1 == "List" && $2 == "Files" { bottom = $4 + $6 }
    $1 == "ListItem" && bottom && $4 + $6 <= bottom && $4 > y { y = $4; x = $3; h = $6 }
    END { if (!y) exit 1; printf "%d %d\n", x + 60, y + h / 2 }' "$dump"
}

row_menu_shown() {
  shown MenuItem "Reveal Original"
}

# Checks the menus where they have the least room, at the window's minimum size and at the size
# of the whole screen: the Format and Unit menus (opened and closed again by clicks on their
# field), the Crop menu, and the row menu of the lowest row, opened by a right click and from
# the keyboard (Shift+F10 or the Menu key), each closed with Escape.
walk_sizes() {
  local names=() n x y
  make_photos "$media/sizes" s1.jpg
  for n in 2 3 4 5 6 7 8 9; do
    cp "$media/sizes/s1.jpg" "$media/sizes/s$n.jpg"
  done
  for n in 1 2 3 4 5 6 7 8 9; do
    names+=("s$n.jpg")
  done
  add_files "$media/sizes" "${names[@]}"
  for size in "720 480 shift+F10" "2000 1400 Menu"; do
    set -- $size
    resize_window "$1" "$2"
    shot "size-$1x$2"
    open_task "Convert"
    # The widest row of options: photos to one PDF of a target size, without their place.
    pick_from_menu Format PDF
    switch_on "Combine into one file"
    switch_on "Target Size"
    switch_on "Remove location"
    settle
    check_bar_inside
    shot "size-$1x$2-options"
    click_until ComboBox "Format" shown List "Format" || fail "the Format menu did not open at $1 x $2"
    sleep 0.3
    check_popups_inside
    shot "size-$1x$2-format"
    click_until ComboBox "Format" gone List "Format" || fail "a second click did not close the Format menu"
    click_until ComboBox "Unit" shown List "Unit" || fail "the Unit menu did not open at $1 x $2"
    sleep 0.3
    check_popups_inside
    shot "size-$1x$2-unit"
    key Escape
    wait_until 20 gone List "Unit" || fail "Escape did not close the Unit menu"
    click_until Button "Back" shown Button "Crop" || fail "Back did not show the tasks"
    open_task "Crop"
    click_until ComboBox "Crop" shown List "Crop" || fail "the Crop menu did not open at $1 x $2"
    sleep 0.3
    check_popups_inside
    shot "size-$1x$2-crop"
    key Escape
    wait_until 20 gone List "Crop" || fail "Escape did not close the Crop menu"
    read -r x y < <(lowest_row_point) || fail "no row shown whole"
    click_at "$x" "$y" 3
    wait_until 20 row_menu_shown || fail "a right click showed no row menu at $1 x $2"
    sleep 0.3
    check_popups_inside
    shot "size-$1x$2-row-menu"
    key Escape
    wait_until 20 gone MenuItem "Reveal Original" || fail "Escape did not close the row menu"
    # From the keyboard: the list's last row, then its menu.
    tab_to List "Files"
    for n in "${names[@]}"; do
      key Down
    done
    key "$3"
    wait_until 20 row_menu_shown || fail "$3 showed no row menu at $1 x $2"
    sleep 0.3
    check_popups_inside
    shot "size-$1x$2-row-menu-keys"
    key Escape
    wait_until 20 gone MenuItem "Reveal Original" || fail "Escape did not close the row menu"
    click_until Button "Back" shown Button "Crop" || fail "Back did not show the tasks"
    key ctrl+h
    control_line Button "Done" >/dev/null || fail "Ctrl+H did not open the history at $1 x $2"
    sleep 0.3
    shot "size-$1x$2-history"
    key Escape
    wait_until 20 gone List "History" || fail "Escape did not close the history"
  done
  resize_window 920 640
  clear_list
}

unset DBUS_SESSION_BUS_ADDRESS APP_SANDBOX_CONTAINER_ID KESTRAVA_OPEN_PATHS
start_display
start_app app.log
drop_zone="Add files: drop photos, videos, PDFs, or a folder, or click to browse"
control_line Button "$drop_zone" 60 >/dev/null || fail "the empty window shows no drop zone"
shot "empty"

# KESTRAVA_WALKS names the walks to take (all by default), for working on one of them; the looks
# come last, as they end the walking window.
all_walks="convert gif_note side_by_side reduce photo_pdf crop rename subtitle music combine_pdfs
  pdf_pages duplicates similar location crop_mouse rename_mouse photo_pdf_keys location_keys remembered
  subtitle_keys duplicates_keys undo sizes"
for walk in ${KESTRAVA_WALKS:-$all_walks looks}; do
  "walk_$walk"
done
stop_app

failed=0
echo "walk-through passed"
