# shellcheck shell=bash
# Sourced by the assistant benchmarks after ../build-bench.sh: starts the application to measure
# and times one request with wrk.
#
#   start_bench_app     builds the Release application (or takes MCP_BENCH_APP), starts it in a
#                       private home and sets `work`, a granted scratch folder removed with the
#                       session
#   run_wrk URL BODY TOKEN
#                       prints "<requests/s> <p50 ms> <p99 ms> <non-2xx>" for SECONDS of POSTs of
#                       BODY over `connections` keep-alive connections; TOKEN may be empty

start_bench_app() {
  if [[ -n ${MCP_BENCH_APP:-} ]]; then
    app=$MCP_BENCH_APP
  else
    build_app
  fi
  # shellcheck source=../../tests/e2e/app-session.sh
  source "$root/tests/e2e/app-session.sh"
  prepare_app_session
  # The scratch files live in the application's private folder, which stop_app removes. The
  # assistant may read files only in granted folders, so the scratch folder is granted before the
  # application starts (it reads its grants then).
  work="$session_root/bench"
  mkdir -p "$work"
  "$app" --grant-folder "$work" >/dev/null
  start_app "$app"
}

run_wrk() {
  local url=$1 body=$2 token=$3
  MCP_BODY=$body MCP_TOKEN=$token wrk -t1 -c"$connections" -d"${seconds}s" --latency -s "$root/bench/mcp/post.lua" "$url" \
    >"$work/wrk.txt"
  awk '
    function ms(v) { if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0; if (v ~ /s$/) return v * 1000; return v }
    /Requests\/sec:/ { rps = $2 }
    $1 == "50%" { p50 = ms($2) }
    $1 == "99%" { p99 = ms($2) }
    /Non-2xx or 3xx responses:/ { bad = $5 }
    END { printf "%.0f %.3f %.3f %d\n", rps, p50, p99, bad }
  ' "$work/wrk.txt"
}
