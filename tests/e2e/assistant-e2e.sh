#!/usr/bin/env bash
# Starts the application headless and converts generated photos to PNG through the official MCP
# client, then drives a list of 10,000 photos: once over the --mcp stdio bridge, once over
# Streamable HTTP.
# Usage: tests/e2e/assistant-e2e.sh EXECUTABLE
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
executable=${1:?usage: assistant-e2e.sh EXECUTABLE}

if [[ ! -d $here/node_modules/@modelcontextprotocol/sdk ]]; then
  echo "the MCP client is not installed in $here/node_modules: run scripts/install-deps.sh" >&2
  exit 1
fi

# shellcheck source=app-session.sh
source "$here/app-session.sh"
prepare_app_session

# A few small JPEGs per run, each run with names of its own so the outputs never collide.
for run in stdio http; do
  mkdir -p "$session_root/photos-$run"
  for size in 64x48 80x60 96x72; do
    timeout 30 ffmpeg -v error -f lavfi -i "testsrc=size=$size" -frames:v 1 \
      "$session_root/photos-$run/$run-$size.jpg"
  done
done
# A long list: 10,000 tiny JPEGs, each frame of the test pattern one photo.
mkdir -p "$session_root/many"
timeout 120 ffmpeg -v error -f lavfi -i "testsrc=size=16x16:rate=100" -frames:v 10000 \
  "$session_root/many/photo-%05d.jpg"

# The assistant may read only what the person granted.
grant_folders "$session_root/photos-stdio" "$session_root/photos-http" "$session_root/many"
start_app "$executable"

for run in stdio http; do
  timeout 200 node "$here/assistant-client.mjs" "$run" "$executable" "$record" \
    "--long-list=$session_root/many" "$session_root/photos-$run"/*.jpg
done
