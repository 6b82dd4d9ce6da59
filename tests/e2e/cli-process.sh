#!/usr/bin/env bash
# The command line as a process: its help and its refusals, a run with no display at all, a
# signal in the middle of a run and of a similar-photo check (exit 130, nothing half-written,
# nothing moved), a run killed outright and then
# run again with --skip-existing (it finishes, without second copies), and a job running beside
# a window that starts and quits meanwhile (the window ends none of the job's programs, removes
# none of its hidden outputs and keeps its own settings). Every file written is opened by the
# strict readers.
# Usage: tests/e2e/cli-process.sh EXECUTABLE
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
executable=${1:?usage: cli-process.sh EXECUTABLE}
strict_read=${KESTRAVA_STRICT_READ:?the strict reader is not known: run through ctest}

# shellcheck source=app-session.sh
source "$here/app-session.sh"
prepare_app_session
work="$session_root/work"
mkdir -p "$work"
cd "$work"

failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}
# Says a check passed when it added no failure since the one before.
checked=0
ok() {
  ((failures == checked)) && echo "ok   $*"
  checked=$failures
}

kmc() { "$executable" "$@"; }
# Started in the background, the program itself must be the job, so a signal reaches it.
kmc_in_background() {
  "$executable" "$@" &
  pid=$!
}

# No hidden output may be left anywhere under a folder.
no_hidden() {
  local left
  left=$(find "$1" -name '.brevlin-*' | head -5)
  [[ -z $left ]] || { fail "$2: hidden outputs left: $left"; return 1; }
}

# Every file named is read by the strict readers.
all_read() {
  local file
  for file in "$@"; do
    "$strict_read" "$file" >/dev/null 2>&1 || { fail "$file does not read"; return 1; }
  done
}

# Waits until at least $2 files match the pattern $1 (a shell glob), for up to a minute.
wait_for_files() {
  local pattern=$1 count=$2
  for _ in $(seq 1200); do
    # shellcheck disable=SC2206
    local found=($pattern)
    [[ -e ${found[0]} ]] && ((${#found[@]} >= count)) && return 0
    sleep 0.05
  done
  return 1
}

# The pid of the first of this user's processes whose command line matches, once there is one
# (for up to a minute); nothing when none comes.
wait_for_process() {
  for _ in $(seq 1200); do
    pgrep -u "$(id -u)" -f "$1" | head -1 && return 0
    sleep 0.05
  done
  return 1
}

# --- Help and refusals ------------------------------------------------------------------------

for command in convert reduce crop rename add-subtitle extract-music combine duplicates similar undo; do
  out=$(kmc "$command" --help) || fail "$command --help exits with $?"
  [[ $out == "Usage: kestrava-media-converter $command "* ]] || fail "$command --help: $(head -1 <<<"$out")"
  grep -q -- '--json' <<<"$out" || fail "$command --help names no --json"
  grep -q 'Exit status: 0' <<<"$out" || fail "$command --help gives no exit status"
done
kmc --help | grep -q '^  extract-music ' || fail "the program's help lists no subcommands"
kmc --help | grep -q '^  undo ' || fail "the program's help lists no undo"
ok "every subcommand's help"

set +e
err=$(kmc convert --to png --bogus photo.jpg 2>&1 >/dev/null)
status=$?
set -e
[[ $status == 2 ]] || fail "an unknown option exits with $status"
[[ $(wc -l <<<"$err") == 1 && $err == "kestrava-media-converter convert: Unknown option --bogus for convert." ]] ||
  fail "an unknown option says: $err"
set +e
out=$(kmc convert --to webm photo.jpg 2>/dev/null)
status=$?
set -e
[[ $status == 1 && $out == *"File not found."* ]] || fail "a missing file: exit $status, $out"
ok "refusals are one line with exit 2"

# --- No display, no session bus ----------------------------------------------------------------

mkdir -p plain
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=160x120 -frames:v 3 plain/p%d.jpg
# A session bus that writes down every connection made to it.
python3 -c '
import socket, sys
bus = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
bus.bind(sys.argv[1]); bus.listen(8)
print("ready", flush=True)
while True:
    connection, _ = bus.accept()
    open(sys.argv[2], "a").write("connected\n")
    connection.close()
' "$work/bus" "$work/bus.log" >"$work/bus.ready" &
bus_pid=$!
for _ in $(seq 100); do [[ -s $work/bus.ready ]] && break; sleep 0.05; done
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus" \
  "$executable" convert --to png --json plain >plain.json 2>plain.err
status=$?
set -e
kill "$bus_pid" 2>/dev/null || true
[[ ! -s $work/bus.log ]] || fail "a run connected to the session bus"
[[ $status == 0 ]] || fail "a run without a display exits with $status: $(cat plain.err)"
[[ $(grep -c '"status":"succeeded"' plain.json) == 3 ]] || fail "a run without a display: $(cat plain.json)"
all_read plain/p1.png plain/p2.png plain/p3.png
[[ ! -s plain.err ]] || fail "a run without a display said: $(cat plain.err)"
ok "a run with no display and no session bus"

# On a terminal a progress line goes to standard error; elsewhere nothing but the results.
rm -f plain/*.png
script -qec "'$executable' convert --to png plain" /dev/null >terminal.txt
grep -q $'\e\[K' terminal.txt || fail "no progress line on a terminal"
grep -q 'Converting… [0-9]*% ([0-9] of 3)' terminal.txt || fail "the progress line: $(cat -v terminal.txt | head -3)"
rm -f plain/*.png
kmc convert --to png plain >piped.txt 2>piped.err
grep -q $'\e' piped.txt piped.err && fail "a progress line went to a file"
[[ $(wc -l <piped.txt) == 3 ]] || fail "one line per file: $(cat piped.txt)"
ok "a progress line on a terminal only"

# --- A signal in the middle of a run -------------------------------------------------------------

# Ten minutes of 8 kHz sound: small on disk, long enough to stop the MP3 encoder in the middle.
mkdir -p sound
ffmpeg -nostdin -v error -f lavfi -i sine=frequency=300:sample_rate=8000:duration=600 -c:a pcm_alaw sound/long.mkv
cp sound/long.mkv sound/long-2.mkv
for signal in INT TERM; do
  kmc_in_background extract-music --json sound >sound.json 2>sound.err
  wait_for_files "sound/.brevlin-*.mp3" 1 || fail "SIG$signal: the music never started"
  wait_for_process "$work/sound/\.brevlin-" >/dev/null || fail "SIG$signal: no ffmpeg started"
  kill -s "$signal" "$pid"
  set +e
  wait "$pid"
  status=$?
  set -e
  [[ $status == 130 ]] || fail "SIG$signal during music: exit $status"
  no_hidden sound "SIG$signal during music"
  compgen -G "sound/*.mp3" >/dev/null && fail "SIG$signal during music: an MP3 was left"
  [[ $(grep -c '"status":"stopped"' sound.json) == 2 ]] || fail "SIG$signal during music: $(cat sound.json)"
  tail -1 sound.json | grep -q '"exitStatus":130' || fail "SIG$signal during music: no summary"
  pgrep -f "$work/sound/\.brevlin-" >/dev/null && fail "SIG$signal during music: ffmpeg still runs"
done
ok "SIGINT and SIGTERM during music: exit 130, nothing left"

# Photos in a batch, converted side by side: a stop in the middle leaves whole outputs and nothing else.
mkdir -p batch
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=640x480:rate=25 -frames:v 240 -q:v 3 batch/b%03d.jpg
kmc_in_background convert --to heic --json batch >batch.json 2>batch.err
wait_for_files "batch/*.heic" 10 || fail "the batch never wrote"
kill -INT "$pid"
set +e
wait "$pid"
status=$?
set -e
[[ $status == 130 ]] || fail "SIGINT during a batch: exit $status"
no_hidden batch "SIGINT during a batch"
written=$(find batch -name '*.heic' | wc -l)
((written < 240)) || fail "SIGINT during a batch stopped nothing"
all_read batch/*.heic
[[ $(grep -c '"path"' batch.json) == 240 ]] || fail "SIGINT during a batch: $(grep -c '"path"' batch.json) lines"
[[ $(grep -c '"status":"succeeded"' batch.json) == "$written" ]] || fail "SIGINT during a batch: outcomes and files differ"
ok "SIGINT during a batch of photos: $written whole outputs, exit 130"

# A signal while similar photos are looked for: exit 130, every photo stopped, nothing moved. The
# check runs on a terminal, so its progress line says when it has begun; the signal goes to the
# program itself, not to the terminal's other processes.
rm -f batch/*.heic
script -qec "'$executable' similar --trash --json batch" /dev/null >similar.tty &
terminal=$!
for _ in $(seq 1200); do grep -q 'Finding similar photos' similar.tty && break; sleep 0.05; done
grep -q 'Finding similar photos' similar.tty || fail "the similar check drew no progress"
checker=$(pgrep -u "$(id -u)" -f "^$executable similar --trash" | head -1)
[[ -n $checker ]] && kill -INT "$checker"
set +e
wait "$terminal"
status=$?
set -e
[[ $status == 130 ]] || fail "SIGINT during the similar check: exit $status"
[[ $(find batch -name '*.jpg' | wc -l) == 240 ]] || fail "SIGINT during the similar check moved photos"
[[ $(grep -c '"status":"stopped"' similar.tty) == 240 ]] ||
  fail "SIGINT during the similar check: $(grep -c '"status":"stopped"' similar.tty) photos stopped"
grep -q '"exitStatus":130' similar.tty || fail "SIGINT during the similar check: no summary"
ok "SIGINT during the similar check: exit 130, nothing moved"

# A reader that goes away stops the run as a signal would, and nothing is left.
rm -f batch/*.heic
set +e
"$executable" convert --to heic --json batch 2>/dev/null | head -1 >/dev/null
status=${PIPESTATUS[0]}
set -e
[[ $status == 141 ]] || fail "a closed pipe: exit $status"
no_hidden batch "a closed pipe"
((  $(find batch -name '*.heic' | wc -l) < 240 )) || fail "a closed pipe stopped nothing"
all_read batch/*.heic
ok "a closed pipe stops the run"

# --- Killed outright, then run again with --skip-existing --------------------------------------

rm -f batch/*.heic
kmc_in_background convert --to webp --json --output-folder converted batch >killed.json 2>/dev/null
wait_for_files "converted/*.webp" 20 || fail "the batch to be killed never wrote"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
before=$(find converted -name '*.webp' ! -name '.*' | wc -l)
set +e
kmc convert --to webp --json --skip-existing --output-folder converted batch >again.json 2>again.err
status=$?
set -e
[[ $status == 0 ]] || fail "the run after a kill exits with $status: $(cat again.err)"
[[ $(find converted -name '*.webp' ! -name '.*' | wc -l) == 240 ]] ||
  fail "the run after a kill: $(find converted -name '*.webp' | wc -l) outputs"
compgen -G "converted/*-1.webp" >/dev/null && fail "the run after a kill wrote second copies"
no_hidden converted "the run after a kill"
[[ $(grep -c '"error":"Its output is already there."' again.json) == "$before" ]] ||
  fail "the run after a kill passed over $(grep -c 'already there' again.json), not $before"
all_read converted/*.webp
ok "a killed run finished by --skip-existing: $before passed over, no second copies"

# --- Beside a window ----------------------------------------------------------------------------

# Two hours of sound keep the encoder busy for as long as a window takes to start and quit.
mkdir -p long
ffmpeg -nostdin -v error -f lavfi -i sine=frequency=300:sample_rate=8000:duration=7200 -c:a pcm_alaw long/two-hours.mkv
kmc_in_background extract-music --json --output-folder music long/two-hours.mkv >beside.json 2>beside.err
job=$pid
wait_for_files "music/.brevlin-*.mp3" 1 || fail "the job beside the window never started"
hidden=$(compgen -G "music/.brevlin-*.mp3")
encoder=$(wait_for_process "$work/music/\.brevlin-") || fail "the job beside the window started no ffmpeg"
prefs="$XDG_CONFIG_HOME/Kestrava/Kestrava Media Converter.conf"
# The window starts (ending strays and sweeping its journal), then quits (ending strays again).
start_app "$executable"
settings_before=$(cat "$prefs" 2>/dev/null || true)
kill -0 "$encoder" 2>/dev/null || fail "the window's start ended the job's ffmpeg"
[[ -e $hidden ]] || fail "the window's start removed the job's hidden output"
kill -TERM "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
kill -0 "$encoder" 2>/dev/null || fail "the window's quit ended the job's ffmpeg"
kill -0 "$job" 2>/dev/null || fail "the job ended beside the window"
kill -INT "$job"
set +e
wait "$job"
status=$?
set -e
[[ $status == 130 ]] || fail "the job beside the window: exit $status"
no_hidden music "the job beside the window"
kmc convert --to gif --target-size 50KB --output-folder elsewhere plain >/dev/null 2>&1 || fail "a job after the window"
[[ $(cat "$prefs" 2>/dev/null || true) == "$settings_before" ]] || fail "a job changed the window's settings"
ok "a job beside a window that starts and quits"

exit $((failures > 0))
