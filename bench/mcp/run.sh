#!/usr/bin/env bash
# Measures the assistant endpoint of the running application (Release build) with wrk over
# keep-alive connections: "tools/list" and tools/call "get_status", side by side with the official
# MCP TypeScript SDK's Streamable HTTP server (stateless) answering "tools/list" for the same 22
# tools. Then times "ping" round trips through the --mcp stdio bridge. Last, both servers are put
# under a hostile load (hostile.mjs: 200 connections trickling headers, 60 tokenless 8 MB uploads)
# while wrk measures ours on get_status and the SDK's on tools/list, with each server's peak
# memory and CPU. Prints a summary table.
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

# The reference must list the same 24 tools, so both answer the same question.
curl -sS --max-time 10 -H 'Accept: application/json, text/event-stream' -H 'Content-Type: application/json' \
  --data-binary "$list_body" "$reference" >"$work/reference-catalog.json"
# shellcheck disable=SC2016 # JavaScript, not shell
node -e '
  const fs = require("fs");
  const names = (f) => JSON.parse(fs.readFileSync(f, "utf8")).result.tools.map((t) => t.name).join(",");
  const [a, b] = [names(process.argv[1]), names(process.argv[2])];
  if (a !== b || a.split(",").length !== 24) { console.error(`catalogs differ:\n${a}\n${b}`); process.exit(1); }
' "$work/catalog.json" "$work/reference-catalog.json"
echo "catalog: 24 tools, $(wc -c <"$work/catalog.json") bytes from ours, $(wc -c <"$work/reference-catalog.json") from the reference"

# Warm both up briefly, then measure.
MCP_BODY=$list_body MCP_TOKEN=$app_token wrk -t1 -c"$connections" -d2s -s "$here/post.lua" "$ours" >/dev/null
MCP_BODY=$list_body MCP_TOKEN='' wrk -t1 -c"$connections" -d2s -s "$here/post.lua" "$reference" >/dev/null

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
read -r ours_list_rps ours_list_p50 ours_list_p99 ours_list_bad < <(run_wrk "$ours" "$list_body" "$app_token")
read -r ours_status_rps ours_status_p50 ours_status_p99 ours_status_bad < <(run_wrk "$ours" "$status_body" "$app_token")
read -r ref_list_rps ref_list_p50 ref_list_p99 ref_list_bad < <(run_wrk "$reference" "$list_body" "")
read -r ping_p50 ping_p99 ping_count < <(timeout 180 node "$here/bridge-ping.mjs" "$app" "$pings")
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# One wrk run under the hostile load against PID's server on PORT; prints
# "<requests/s> <p50 ms> <p99 ms> <non-2xx> <resident MB before> <peak resident MB> <CPU %>".
hostile_run() {
  local url=$1 body=$2 token=$3 pid=$4 port=$5
  local rss_before ticks_before ticks_after hostile_pid sampler_pid
  rss_before=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
  node "$here/hostile.mjs" "$port" 200 60 >"$work/hostile.log" 2>&1 &
  hostile_pid=$!
  for _ in $(seq 100); do
    grep -q '^ready' "$work/hostile.log" && break
    sleep 0.1
  done
  sleep 2
  : >"$work/rss.txt"
  (while kill -0 "$pid" 2>/dev/null; do
    awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" >>"$work/rss.txt"
    sleep 0.1
  done) &
  sampler_pid=$!
  ticks_before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  local measured
  measured=$(run_wrk "$url" "$body" "$token")
  ticks_after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  kill "$sampler_pid" "$hostile_pid" 2>/dev/null || true
  wait "$sampler_pid" "$hostile_pid" 2>/dev/null || true
  awk -v m="$measured" -v before="$rss_before" -v t="$((ticks_after - ticks_before))" -v hz="$(getconf CLK_TCK)" \
    -v s="$seconds" '{ if ($1 > peak) peak = $1 }
    END { printf "%s %.0f %.0f %.0f\n", m, before / 1024, peak / 1024, 100 * t / hz / s }' "$work/rss.txt"
}

read -r ours_hostile_rps ours_hostile_p50 ours_hostile_p99 ours_hostile_bad ours_rss_before ours_rss_peak ours_cpu \
  < <(hostile_run "$ours" "$status_body" "$app_token" "$app_pid" "$app_port")
read -r ref_hostile_rps ref_hostile_p50 ref_hostile_p99 ref_hostile_bad ref_rss_before ref_rss_peak ref_cpu \
  < <(hostile_run "$reference" "$list_body" "" "$reference_pid" "$reference_port")
load_hostile=$(cut -d' ' -f1-3 /proc/loadavg)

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
echo
echo "under a hostile load: 200 connections trickling headers, 60 tokenless 8 MB uploads"
printf '%-36s %10s %9s %9s %8s %10s %10s %6s\n' "endpoint and request" "req/s" "p50 ms" "p99 ms" "non-2xx" "RSS MB" "peak MB" "CPU %"
printf '%-36s %10s %9s %9s %8s %10s %10s %6s\n' "ours tools/call get_status" "$ours_hostile_rps" "$ours_hostile_p50" \
  "$ours_hostile_p99" "$ours_hostile_bad" "$ours_rss_before" "$ours_rss_peak" "$ours_cpu"
printf '%-36s %10s %9s %9s %8s %10s %10s %6s\n' "MCP SDK (stateless) tools/list" "$ref_hostile_rps" "$ref_hostile_p50" \
  "$ref_hostile_p99" "$ref_hostile_bad" "$ref_rss_before" "$ref_rss_peak" "$ref_cpu"
echo "get_status p99 under the load, ours: $ours_hostile_p99 ms   (goal: under 20 ms)"
echo "load average after the hostile runs: $load_hostile"
