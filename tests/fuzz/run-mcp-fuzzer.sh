#!/usr/bin/env bash
# Builds one of the assistant endpoint's fuzzers with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for the given number of seconds (default 60):
# "codec" feeds raw bytes to the HTTP framing, "dispatcher" feeds request bodies to the JSON-RPC
# dispatcher. Needs clang and libclang-rt-14-dev (scripts/install-deps.sh installs them). Crashing
# inputs are left as crash-* files in build/fuzz/<name>. Not part of the CTest run.
# Usage: tests/fuzz/run-mcp-fuzzer.sh codec|dispatcher [seconds] [extra libFuzzer options…]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
which="${1:-}"
case "$which" in
codec) sources=(MCPHTTPCodec.cpp MCPHTTPMessage.cpp MCPHTTPText.cpp) ;;
dispatcher) sources=(MCPDispatcher.cpp MCPJSON.cpp) ;;
*)
  echo "usage: $0 codec|dispatcher [seconds] [libFuzzer options…]" >&2
  exit 2
  ;;
esac
shift
seconds="${1:-60}"
shift || true
out="${KESTRAVA_FUZZ_BUILD_DIR:-$root/build/fuzz}/mcp-$which"
mkdir -p "$out/corpus"

# clang 14 cannot emit the function-type check inside coroutines, so that one check is left out.
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize=function
  -fno-sanitize-recover=undefined -DQT_NO_KEYWORDS -I"$root/src/assistant/http")
read -r -a qt <<<"$(pkg-config --cflags --libs Qt6Core)"
clang++ "${flags[@]}" -I/usr/include/qcoro6 -I/usr/include/qcoro6/qcoro -o "$out/mcp_${which}_fuzzer" \
  "$root/tests/fuzz/mcp_${which}_fuzzer.cpp" "${sources[@]/#/$root/src/assistant/http/}" \
  "${qt[@]}" -lcrypto

# Seed inputs: the requests and messages assistants really send.
if [ -z "$(ls -A "$out/corpus")" ]; then
  bodies=('{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}}'
    '{"jsonrpc":"2.0","method":"notifications/initialized"}'
    '{"jsonrpc":"2.0","id":2,"method":"tools/list"}'
    '{"jsonrpc":"2.0","id":"c","method":"tools/call","params":{"name":"get_status","arguments":{}}}'
    '{"jsonrpc":"2.0","id":3,"method":"ping"}'
    '[{"jsonrpc":"2.0","id":4,"method":"ping"}]')
  i=0
  for body in "${bodies[@]}"; do
    if [ "$which" = codec ]; then
      printf 'POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer token\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s' \
        "${#body}" "$body" >"$out/corpus/seed-$i"
    else
      printf '%s' "$body" >"$out/corpus/seed-$i"
    fi
    i=$((i + 1))
  done
  if [ "$which" = codec ]; then
    printf 'GET /mcp HTTP/1.1\r\nOrigin: http://localhost:3000\r\n\r\nDELETE /mcp?x=1 HTTP/1.1\r\nConnection: close\r\n\r\n' >"$out/corpus/seed-pipelined"
    printf 'POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n' >"$out/corpus/seed-chunked"
  fi
fi

cd "$out"
ASAN_OPTIONS=detect_leaks=0 "./mcp_${which}_fuzzer" -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 "$@" corpus
