# shellcheck shell=bash
# Sourced by the end-to-end tests and the assistant benchmark. Starts the real application
# headless in a private home (its own HOME, XDG folders, runtime folder and temporary folder, so
# its single-instance socket, preferences and connection record touch nothing of the user's or of
# another test's), waits for its connection record, and stops it on every exit path.
#
#   prepare_app_session    sets session_root and the environment (start_app calls it too)
#   grant_folders DIR…     grants folders to the assistant; call before start_app
#   start_app EXECUTABLE [NAME=VALUE…]
#                          sets session_root, record, app_pid, app_port and app_token; the
#                          NAME=VALUE pairs are added to the application's environment only
#   stop_app               ends the application and removes session_root (also run at exit)

session_root=""
# Each session's private TMPDIR lies inside its root, which stop_app removes: a later session in the
# same script makes its root where the first one was made.
session_parent=${TMPDIR:-/tmp}
app_pid=""

stop_app() {
  if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then
    kill -TERM "$app_pid" 2>/dev/null || true
    # Give it five seconds to go, then take it down.
    for _ in $(seq 50); do
      kill -0 "$app_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$app_pid" 2>/dev/null || true
  fi
  if [[ -n $app_pid ]]; then
    wait "$app_pid" 2>/dev/null || true
  fi
  app_pid=""
  if [[ -n $session_root ]]; then
    rm -rf "$session_root"
  fi
  session_root=""
}

# Reads one member of the connection record.
record_field() {
  node -e 'const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")); console.log(r[process.argv[2]]);' \
    "$record" "$1"
}

# Makes the private home and points the environment at it; start_app does this itself, so call it
# first only to prepare files (and grants) before the application starts.
prepare_app_session() {
  [[ -z $session_root ]] || return 0
  trap stop_app EXIT
  trap 'exit 130' INT TERM
  session_root=$(mktemp -d "$session_parent/kestrava-e2e.XXXXXX")
  mkdir -p "$session_root"/{home,config,data,cache,state,runtime,tmp}
  chmod 700 "$session_root/runtime"
  export HOME="$session_root/home"
  export XDG_CONFIG_HOME="$session_root/config"
  export XDG_DATA_HOME="$session_root/data"
  export XDG_CACHE_HOME="$session_root/cache"
  export XDG_STATE_HOME="$session_root/state"
  export XDG_RUNTIME_DIR="$session_root/runtime"
  export TMPDIR="$session_root/tmp"
  export QT_QPA_PLATFORM=offscreen
  # No session bus: the application must not reach the desktop of whoever runs the tests.
  unset DBUS_SESSION_BUS_ADDRESS APP_SANDBOX_CONTAINER_ID KESTRAVA_OPEN_PATHS
  record="$XDG_DATA_HOME/Kestrava Media Converter/mcp-connection.json"
}

# Grants folders to the assistant in the private preferences; before start_app only, since the
# application reads its grants when it starts. Needs KESTRAVA_E2E_GRANT_FOLDER (set by CTest).
grant_folders() {
  "${KESTRAVA_E2E_GRANT_FOLDER:?the grant helper is not known: run through ctest}" "$@"
}

start_app() {
  local executable=$1
  prepare_app_session

  env "${@:2}" "$executable" >"$session_root/app.log" 2>&1 &
  app_pid=$!

  # A sanitizer build loads its window slowly on a shared machine; 90 seconds is ample.
  local waited=0
  until [[ -s $record ]] && [[ $(record_field pid 2>/dev/null) == "$app_pid" ]]; do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      echo "the application exited before it wrote its connection record; its output:" >&2
      cat "$session_root/app.log" >&2
      return 1
    fi
    if ((waited >= 900)); then
      echo "no connection record at $record after 90 seconds; the application's output:" >&2
      cat "$session_root/app.log" >&2
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  # shellcheck disable=SC2034 # read by the scripts that source this one
  app_port=$(record_field port)
  # shellcheck disable=SC2034
  app_token=$(record_field token)
}
