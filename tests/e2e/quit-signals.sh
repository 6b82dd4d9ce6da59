#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the application the way its Quit command does, even in the middle
# of a run: the process exits, the ffmpeg child goes, the hidden output being written is removed
# and the connection record with its token is gone.
# Usage: tests/e2e/quit-signals.sh EXECUTABLE
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
executable=${1:?usage: quit-signals.sh EXECUTABLE}

# shellcheck source=app-session.sh
source "$here/app-session.sh"

media=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-quit.XXXXXX")
cleanup() {
  stop_app
  rm -rf "$media"
}
# Two hours of 8 kHz sound, small on disk but long enough to keep the MP3 encoder busy.
ffmpeg -v error -nostdin -y -f lavfi -i sine=frequency=300:sample_rate=8000:duration=7200 \
  -c:a pcm_alaw "$media/long.mkv"

failures=0
for signal in TERM INT HUP; do
  start_app "$executable" KESTRAVA_OPEN_PATHS="$media/long.mkv" KESTRAVA_OPEN_TASK=extractMusic KESTRAVA_START_RUN=1
  trap cleanup EXIT
  journal="$XDG_DATA_HOME/Kestrava Media Converter/pending-outputs"

  # Wait until ffmpeg writes the hidden output beside the video.
  for _ in $(seq 600); do
    compgen -G "$media/.brevlin-*.mp3" >/dev/null && break
    sleep 0.05
  done
  if ! compgen -G "$media/.brevlin-*.mp3" >/dev/null; then
    echo "FAIL $signal: the run never started writing; the application's output:" >&2
    cat "$session_root/app.log" >&2
    exit 1
  fi

  kill -s "$signal" "$app_pid"
  for _ in $(seq 200); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "FAIL $signal: still running 10 seconds after the signal" >&2
    failures=$((failures + 1))
  else
    wait "$app_pid" && status=0 || status=$?
    [[ $status == 0 ]] || { echo "FAIL $signal: exit status $status" >&2; failures=$((failures + 1)); }
  fi
  app_pid=""
  [[ ! -e $record ]] || { echo "FAIL $signal: the connection record stayed" >&2; failures=$((failures + 1)); }
  # Only this test's ffmpeg counts (other tests may run ffmpeg at the same time); a child that got
  # its signal as the application quit may take a moment to go.
  for _ in $(seq 60); do
    pgrep -f "$media/\.brevlin-" >/dev/null || break
    sleep 0.05
  done
  if pgrep -f "$media/\.brevlin-" >/dev/null; then
    echo "FAIL $signal: an ffmpeg child is still running" >&2
    failures=$((failures + 1))
  fi
  if compgen -G "$media/.brevlin-*" >/dev/null || compgen -G "$media/*.mp3" >/dev/null; then
    echo "FAIL $signal: files left beside the video: $(ls -A "$media")" >&2
    failures=$((failures + 1))
  fi
  if [[ -s $journal ]]; then
    echo "FAIL $signal: the journal still lists $(cat "$journal")" >&2
    failures=$((failures + 1))
  fi
  ((failures > 0)) || echo "ok   SIG$signal during a run"
  stop_app
done
exit $((failures > 0))
