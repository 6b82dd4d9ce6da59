#!/usr/bin/env bash
# Starts the real application headless with files on its command line, as a file manager's
# "Open With" does, and checks through the assistant endpoint's status that they are in the list;
# then a second start with more paths hands them to the running instance, and --grant-folder and
# --revoke-folder reach it too. --help and --version answer without any display.
# Usage: tests/e2e/open-with.sh EXECUTABLE
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
executable=${1:?usage: open-with.sh EXECUTABLE}
failures=0
fail() {
  echo "FAIL $1" >&2
  failures=$((failures + 1))
}

# Help and version come on standard output with no display at all.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$executable" --help) || fail "--help exited with $?"
[[ $help == *"--grant-folder <FOLDER>"* && $help == *"[paths...]"* ]] || fail "--help printed: $help"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$executable" --version) || fail "--version exited with $?"
[[ $version == "Kestrava Media Converter "* ]] || fail "--version printed: $version"
if "$executable" --no-such-option >/dev/null 2>&1; then fail "an unknown option was accepted"; fi

# The photos are made before the start, in a folder the start names relatively.
photos=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-open-with.XXXXXX")
cleanup_photos() { rm -rf "$photos"; }
for name in "one.png" "two words.png" "three.png"; do
  convert -size 8x8 xc:teal "$photos/$name"
done
mkdir "$photos/granted"

# With no instance running, a grant goes into the preferences, and a revoke takes it out again.
offline() {
  env -u DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$photos/config" XDG_RUNTIME_DIR="$photos/runtime" \
    "$executable" "$@"
}
mkdir -m 700 "$photos/runtime"
offline --grant-folder "$photos/granted" >/dev/null || fail "an offline grant exited with $?"
grep -q sourceFolderBookmarks "$photos/config/Kestrava/Kestrava Media Converter.ini" ||
  fail "an offline grant left no bookmark in the preferences"
offline --revoke-folder "$photos/granted" >/dev/null || fail "an offline revoke exited with $?"
if offline --revoke-folder "$photos/granted" 2>/dev/null; then fail "a second offline revoke succeeded"; fi
if offline --grant-folder "$photos/one.png" 2>/dev/null; then fail "a file was granted as a folder"; fi

# shellcheck source=app-session.sh
source "$here/app-session.sh"
# start_app starts the bare executable, so the first start goes through a wrapper that runs it
# from the photos folder with relative names.
wrapper="$photos/start.sh"
printf '#!/bin/sh\ncd "%s" && exec "%s" "one.png" "two words.png"\n' "$photos" "$executable" >"$wrapper"
chmod +x "$wrapper"
start_app "$wrapper"
trap 'stop_app; cleanup_photos' EXIT

base="http://127.0.0.1:$app_port/mcp"
status_json() {
  curl -sS --max-time 30 -H 'Expect:' -H "Authorization: Bearer $app_token" -H 'Content-Type: application/json' \
    --data-binary '{"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"get_status","arguments":{}}}' \
    "$base"
}
# Prints the queued paths (sorted: the list keeps the file viewer's order, not the arrival's), then
# the granted folders after a "--" line.
listed() {
  status_json | node -e '
    const reply = JSON.parse(require("fs").readFileSync(0, "utf8"));
    const status = JSON.parse(reply.result.content[0].text);
    for (const path of status.items.map((item) => item.path).sort()) console.log(path);
    console.log("--");
    for (const folder of status.sourceFolders) console.log(folder);'
}
# Waits up to 30 seconds for the listing to equal the text given.
expect_listing() {
  local name=$1 want=$2 got=""
  for _ in $(seq 150); do
    got=$(listed) && [[ $got == "$want" ]] && { echo "ok   $name"; return; }
    sleep 0.2
  done
  fail "$name: listed
$got
expected
$want"
}

expect_listing "files named at the first start are in the list" "$photos/one.png
$photos/two words.png
--"

# A second start with a path hands it over and exits at once; the first keeps running.
(cd "$photos" && timeout 60 "$executable" three.png) || fail "the second start exited with $?"
kill -0 "$app_pid" || fail "the running instance went away"
expect_listing "a second start's file reaches the running instance" "$photos/one.png
$photos/three.png
$photos/two words.png
--"

out=$(cd "$photos" && timeout 60 "$executable" --grant-folder granted) || fail "--grant-folder exited with $?"
[[ $out == *"$photos/granted"* ]] || fail "--grant-folder printed: $out"
expect_listing "a grant from the command line reaches the running instance" "$photos/one.png
$photos/three.png
$photos/two words.png
--
$photos/granted"
timeout 60 "$executable" --revoke-folder "$photos/granted" >/dev/null || fail "--revoke-folder exited with $?"
if timeout 60 "$executable" --revoke-folder "$photos/granted" 2>/dev/null; then
  fail "revoking a folder that is not granted succeeded"
fi
expect_listing "a revoke from the command line reaches the running instance" "$photos/one.png
$photos/three.png
$photos/two words.png
--"

((failures == 0)) || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all open-with checks passed"
