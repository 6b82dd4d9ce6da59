#!/usr/bin/env bash
# Measures the assistant endpoint of the running application (Release build) on long lists: with
# 1,000, 10,000 and 100,000 tiny photos queued, times "tools/list" (which does not depend on the
# list, so it is the anchor), tools/call "get_status" and tools/call "list_items" (a page of 200 in
# the middle of the list) with wrk over keep-alive connections, and prints each answer's size.
# Usage: bench/mcp/long-list.sh [SECONDS]   (each wrk run lasts SECONDS, default 5)
# Environment: MCP_BENCH_CONNECTIONS (default 1), MCP_BENCH_APP (an executable to measure instead
# of the Release build's).
set -euo pipefail
# shellcheck source=../build-bench.sh
source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"
here="$root/bench/mcp"
seconds=${1:-5}
connections=${MCP_BENCH_CONNECTIONS:-1}

install_missing wrk curl ffmpeg
# shellcheck source=bench-app.sh
source "$here/bench-app.sh"
start_bench_app
ours="http://127.0.0.1:$app_port/mcp"

# 1,000 tiny JPEGs in one folder, then 99 more folders of hard links to them: 100,000 names, each a
# separate file to the application.
mkdir -p "$work/f000"
timeout 120 ffmpeg -v error -f lavfi -i "testsrc=size=16x16:rate=100" -frames:v 1000 "$work/f000/p%04d.jpg"
for n in $(seq 1 99); do
  cp -al "$work/f000" "$work/f$(printf %03d "$n")"
done

# POSTs one tools/call and prints the answer's size in bytes.
call_tool() {
  curl -sS --max-time 600 -H "Authorization: Bearer $app_token" -H 'Content-Type: application/json' \
    --data-binary "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"$1\",\"arguments\":$2}}" \
    "$ours" -o "$work/answer.json" -w '%{size_download}'
}


list_body='{"jsonrpc":"2.0","id":1,"method":"tools/list"}'
status_body='{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"get_status","arguments":{}}}'

echo "wrk: 1 thread, $connections keep-alive connection(s), ${seconds} s per row; $(nproc) cores"
printf '%-9s %-24s %9s %9s %9s %8s %9s\n' "items" "request" "req/s" "p50 ms" "p99 ms" "non-2xx" "bytes"
call_tool clear_list '{}' >/dev/null
folders=()
for count in 1000 10000 100000; do
  for ((n = ${#folders[@]}; n < count / 1000; n++)); do
    folders+=("\"$work/f$(printf %03d "$n")\"")
  done
  # Only the folders not yet queued are added; the intake keeps what is already listed.
  started=$(date +%s.%N)
  call_tool add_files "{\"paths\":[$(IFS=,; echo "${folders[*]}")]}" >/dev/null
  added=$(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')
  page_body="{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"tools/call\",\"params\":{\"name\":\"list_items\",\"arguments\":{\"offset\":$((count / 2)),\"limit\":200}}}"
  list_size=$(curl -sS -H "Authorization: Bearer $app_token" -H 'Content-Type: application/json' \
    --data-binary "$list_body" "$ours" -o /dev/null -w '%{size_download}')
  status_size=$(call_tool get_status '{}')
  grep -q "\"itemCount\\\\\":$count" "$work/answer.json" || { echo "the list does not hold $count items" >&2; exit 1; }
  page_size=$(call_tool list_items "{\"offset\":$((count / 2)),\"limit\":200}")
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  read -r rps p50 p99 bad < <(run_wrk "$ours" "$list_body" "$app_token")
  printf '%-9s %-24s %9s %9s %9s %8s %9s\n' "$count" "tools/list" "$rps" "$p50" "$p99" "$bad" "$list_size"
  read -r rps p50 p99 bad < <(run_wrk "$ours" "$status_body" "$app_token")
  printf '%-9s %-24s %9s %9s %9s %8s %9s\n' "$count" "get_status" "$rps" "$p50" "$p99" "$bad" "$status_size"
  read -r rps p50 p99 bad < <(run_wrk "$ours" "$page_body" "$app_token")
  printf '%-9s %-24s %9s %9s %9s %8s %9s\n' "$count" "list_items (200)" "$rps" "$p50" "$p99" "$bad" "$page_size"
  echo "          (add_files took $added s; load average before the rows: $load)"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
