-- POSTs one JSON-RPC body over keep-alive connections. MCP_BODY is the body; MCP_TOKEN, when set,
-- goes into the bearer header.
wrk.method = "POST"
wrk.body = os.getenv("MCP_BODY")
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Accept"] = "application/json, text/event-stream"
local token = os.getenv("MCP_TOKEN")
if token and token ~= "" then
  wrk.headers["Authorization"] = "Bearer " .. token
end
