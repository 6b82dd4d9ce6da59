#!/usr/bin/env bash
# Takes the README's screenshot: a list of generated holiday photos with the task choices, shot
# under Xvfb by scripts/screenshots.sh (state "tasks"), saved to docs/screenshot.png (or the path
# given as the first argument). Set KESTRAVA_SCREENSHOT_BINARY to use a build of your own instead
# of building one in build/release.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
output="${1:-$root/docs/screenshot.png}"

shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
"$root/scripts/screenshots.sh" "$shots" tasks >/dev/null
mkdir -p "$(dirname "$output")"
cp "$shots/tasks.png" "$output"
echo "screenshot: $output"
