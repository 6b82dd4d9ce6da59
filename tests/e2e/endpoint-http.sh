#!/usr/bin/env bash
# Checks the endpoint's HTTP rules from outside with curl against the running application: the
# bearer token, the Origin rule, the one path, the methods, and the framing limits.
# Usage: tests/e2e/endpoint-http.sh EXECUTABLE
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
executable=${1:?usage: endpoint-http.sh EXECUTABLE}

# shellcheck source=app-session.sh
source "$here/app-session.sh"
start_app "$executable"

base="http://127.0.0.1:$app_port"
ping='{"jsonrpc":"2.0","id":1,"method":"ping"}'
failures=0

# Sends one request; leaves the status in $status, the headers (names lower-cased) in
# $session_root/headers and the body in $session_root/body. "Expect:" keeps curl from waiting for
# a 100 Continue that this server never sends.
request() {
  status=$(curl -sS --max-time 30 -H 'Expect:' -o "$session_root/body" -D "$session_root/headers.raw" \
    -w '%{http_code}' "$@") || status="curl failed ($?)"
  tr -d '\r' <"$session_root/headers.raw" | sed 's/^[^:]*:/\L&/' >"$session_root/headers"
}

header() { sed -n "s/^$1: //p" "$session_root/headers" | tail -n 1; }

# Whether the body is the JSON value given; member order and spacing are free.
body_is_json() {
  node -e 'const fs = require("fs"), assert = require("assert");
    assert.deepStrictEqual(JSON.parse(fs.readFileSync(process.argv[1], "utf8")), JSON.parse(process.argv[2]));' \
    "$session_root/body" "$1" 2>/dev/null
}

fail() {
  echo "FAIL $1" >&2
  failures=$((failures + 1))
}

# expect NAME STATUS CONTENT_TYPE BODY [CURL ARGUMENTS…]
expect() {
  local name=$1 want_status=$2 want_type=$3 want_body=$4
  shift 4
  local failed_before=$failures
  request "$@"
  [[ $status == "$want_status" ]] || { fail "$name: status $status, expected $want_status"; return; }
  [[ $(header content-type) == "$want_type" ]] || fail "$name: content type '$(header content-type)', expected '$want_type'"
  [[ $(header cache-control) == "no-store" ]] || fail "$name: cache control '$(header cache-control)'"
  if [[ $want_type == application/json ]]; then
    body_is_json "$want_body" || fail "$name: body '$(head -c 200 "$session_root/body")', expected $want_body"
  else
    [[ $(cat "$session_root/body") == "$want_body" ]] || fail "$name: body '$(head -c 200 "$session_root/body")', expected '$want_body'"
  fi
  ((failures > failed_before)) || echo "ok   $name: $status"
}

bearer=(-H "Authorization: Bearer $app_token")
json=(-H 'Content-Type: application/json')

expect "POST without a token" 401 application/json '{"error":"unauthorized"}' \
  "${json[@]}" --data-binary "$ping" "$base/mcp"
expect "POST with a wrong token" 401 application/json '{"error":"unauthorized"}' \
  -H "Authorization: Bearer ${app_token}0" "${json[@]}" --data-binary "$ping" "$base/mcp"
expect "POST with the token" 200 application/json '{"id":1,"jsonrpc":"2.0","result":{}}' \
  "${bearer[@]}" "${json[@]}" --data-binary "$ping" "$base/mcp"
expect "POST from a localhost page" 200 application/json '{"id":1,"jsonrpc":"2.0","result":{}}' \
  "${bearer[@]}" -H 'Origin: http://localhost:5173' "${json[@]}" --data-binary "$ping" "$base/mcp"
expect "POST from a foreign page" 403 'text/plain; charset=utf-8' 'Forbidden' \
  "${bearer[@]}" -H 'Origin: https://example.com' "${json[@]}" --data-binary "$ping" "$base/mcp"
# A page whose site name was pointed at 127.0.0.1 still names its own site in Host.
expect "POST naming a foreign host" 403 'text/plain; charset=utf-8' 'Forbidden' \
  "${bearer[@]}" -H "Host: evil.example:$app_port" "${json[@]}" --data-binary "$ping" "$base/mcp"
expect "POST to another path" 404 'text/plain; charset=utf-8' 'Not found' \
  "${bearer[@]}" "${json[@]}" --data-binary "$ping" "$base/other"
expect "GET on the endpoint" 405 text/plain '' "${bearer[@]}" "$base/mcp"
[[ $(header allow) == "POST, DELETE" ]] || fail "GET on the endpoint: Allow '$(header allow)', expected 'POST, DELETE'"
expect "PUT on the endpoint" 405 'text/plain; charset=utf-8' 'Method not allowed' \
  "${bearer[@]}" -X PUT "${json[@]}" --data-binary "$ping" "$base/mcp"
[[ -z $(header allow) ]] || fail "PUT on the endpoint: unexpected Allow '$(header allow)'"
expect "DELETE on the endpoint" 200 text/plain '' "${bearer[@]}" -X DELETE "$base/mcp"
expect "a notification" 202 text/plain '' \
  "${bearer[@]}" "${json[@]}" --data-binary '{"jsonrpc":"2.0","method":"notifications/initialized"}' "$base/mcp"

# Chunked bodies are never accepted; curl sends this one in chunked encoding.
expect "a chunked body" 400 'text/plain; charset=utf-8' 'Bad request' \
  "${bearer[@]}" "${json[@]}" -H 'Transfer-Encoding: chunked' --data-binary "$ping" "$base/mcp"

# The largest accepted body is 8,000,000 bytes: blanks, which then fail to parse as JSON. One byte
# more is refused as soon as the headers declare it, before any of the body is read.
head -c 8000000 /dev/zero | tr '\0' ' ' >"$session_root/largest"
expect "a body of 8,000,000 bytes" 200 application/json \
  '{"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"}' \
  "${bearer[@]}" "${json[@]}" --data-binary "@$session_root/largest" "$base/mcp"
expect "a body of 8,000,001 bytes" 400 'text/plain; charset=utf-8' 'Bad request' \
  "${bearer[@]}" "${json[@]}" -H 'Content-Length: 8000001' --data-binary "$ping" "$base/mcp"

# The application must still answer after the refusals.
expect "POST after the refusals" 200 application/json '{"id":1,"jsonrpc":"2.0","result":{}}' \
  "${bearer[@]}" "${json[@]}" --data-binary "$ping" "$base/mcp"

if ((failures > 0)); then
  echo "$failures check(s) failed; the application's output:" >&2
  cat "$session_root/app.log" >&2
  exit 1
fi
