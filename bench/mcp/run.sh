#!/usr/bin/env bash
# Measures the assistant endpoint of the running application (Release build) with wrk over
# keep-alive connections: "tools/list" and tools/call "get_status", side by side with the official
# MCP TypeScript SDK's Streamable HTTP server (stateless) answering "tools/list" for the same 21
# tools. Then times "ping" round trips through the --mcp stdio bridge. Prints a summary table.
# Usage: bench/mcp/run.sh [SECONDS]   (each wrk run lasts SECONDS, default 10)
# Environment: MCP_BENCH_CONNECTIONS (default 4), MCP_BENCH_PINGS (default 200), MCP_BENCH_APP (an
# executable to measure instead of the Release build's).
set -euo pipefail
# shellcheck source=../build-bench.sh
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
here="$root/bench/mcp"
seconds=${1:-10}
connections=${MCP_BENCH_CONNECTIONS:-4}
pings=${MCP_BENCH_PINGS:-200}

install_missing wrk curl
if [[ ! -d $root/tests/e2e/node_modules/@modelcontextprotocol/sdk ]]; then
  echo "the MCP SDK is not installed in tests/e2e/node_modules: run scripts/install-deps.sh" >&2
  exit 1
fi
# shellcheck source=bench-app.sh
source "$here/bench-app.sh"
start_bench_app
reference_pid=""
stop_reference() {
  if [[ -n $reference_pid ]]; then
    kill "$reference_pid" 2>/dev/null || true
    wait "$reference_pid" 2>/dev/null || true
  fi
}
trap 'stop_reference; stop_app' EXIT

ours="http://127.0.0.1:$app_port/mcp"
list_body='{"jsonrpc":"2.0","id":1,"method":"tools/list"}'
status_body='{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"get_status","arguments":{}}}'

curl -sS --max-time 10 -H "Authorization: Bearer $app_token" -H 'Content-Type: application/json' \
  --data-binary "$list_body" "$ours" >"$work/catalog.json"

node "$here/reference-server.cjs" "$work/catalog.json" >"$work/reference.log" 2>&1 &
reference_pid=$!
for _ in $(seq 100); do
  grep -q '^listening ' "$work/reference.log" && break
  sleep 0.1
done
reference_port=$(sed -n 's/^listening //p' "$work/reference.log")
if [[ -z $reference_port ]]; then
  echo "the reference server did not start:" >&2
  cat "$work/reference.log" >&2
  exit 1
fi
reference="http://127.0.0.1:$reference_port/mcp"

# The reference must list the same 21 tools, so both answer the same question.
curl -sS --max-time 10 -H 'Accept: application/json, text/event-stream' -H 'Content-Type: application/json' \
  --data-binary "$list_body" "$reference" >"$work/reference-catalog.json"
# shellcheck disable=SC2016 # JavaScript, not shell
node -e '
  const fs = require("fs");
  const names = (f) => JSON.parse(fs.readFileSync(f, "utf8")).result.tools.map((t) => t.name).join(",");
  const [a, b] = [names(process.argv[1]), names(process.argv[2])];
  if (a !== b || a.split(",").length !== 21) { console.error(`catalogs differ:\n${a}\n${b}`); process.exit(1); }
' "$work/catalog.json" "$work/reference-catalog.json"
echo "catalog: 21 tools, $(wc -c <"$work/catalog.json") bytes from ours, $(wc -c <"$work/reference-catalog.json") from the reference"

# Warm both up briefly, then measure.
MCP_BODY=$list_body MCP_TOKEN=$app_token wrk -t1 -c"$connections" -d2s -s "$here/post.lua" "$ours" >/dev/null
MCP_BODY=$list_body MCP_TOKEN='' wrk -t1 -c"$connections" -d2s -s "$here/post.lua" "$reference" >/dev/null

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
read -r ours_list_rps ours_list_p50 ours_list_p99 ours_list_bad < <(run_wrk "$ours" "$list_body" "$app_token")
read -r ours_status_rps ours_status_p50 ours_status_p99 ours_status_bad < <(run_wrk "$ours" "$status_body" "$app_token")
read -r ref_list_rps ref_list_p50 ref_list_p99 ref_list_bad < <(run_wrk "$reference" "$list_body" "")
read -r ping_p50 ping_p99 ping_count < <(timeout 180 node "$here/bridge-ping.mjs" "$app" "$pings")
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "n/a" }'; }

echo
echo "wrk: 1 thread, $connections keep-alive connections, ${seconds} s per row; $(nproc) cores"
printf '%-36s %10s %9s %9s %8s\n' "endpoint and request" "req/s" "p50 ms" "p99 ms" "non-2xx"
printf '%-36s %10s %9s %9s %8s\n' "ours tools/list" "$ours_list_rps" "$ours_list_p50" "$ours_list_p99" "$ours_list_bad"
printf '%-36s %10s %9s %9s %8s\n' "ours tools/call get_status" "$ours_status_rps" "$ours_status_p50" "$ours_status_p99" "$ours_status_bad"
printf '%-36s %10s %9s %9s %8s\n' "MCP SDK (stateless) tools/list" "$ref_list_rps" "$ref_list_p50" "$ref_list_p99" "$ref_list_bad"
echo
echo "tools/list throughput, ours / SDK:   $(ratio "$ours_list_rps" "$ref_list_rps")x   (goal: at least 5x)"
echo "tools/list p50 latency, SDK / ours:  $(ratio "$ref_list_p50" "$ours_list_p50")x"
echo "tools/list p99 latency, ours:        $ours_list_p99 ms   (goal: under 5 ms)"
echo "bridge ping round trip:              median $ping_p50 ms, p99 $ping_p99 ms over $ping_count pings"
echo "load average before / after:         $load_before / $load_after"
