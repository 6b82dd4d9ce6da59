// The reference endpoint the assistant benchmark compares against: the official MCP TypeScript
// SDK's McpServer behind its Streamable HTTP transport in stateless mode, serving the same 24 tools
// (names, descriptions and input schemas read from the application's own tools/list answer).
// Answers are plain JSON (enableJsonResponse), as the application's are. Following the SDK's
// stateless pattern, every request gets a fresh server and transport.
//
// Usage: node reference-server.cjs CATALOG.json   (prints "listening <port>" once ready)
'use strict';
const path = require('node:path');
const http = require('node:http');
const { readFileSync } = require('node:fs');
const { createRequire } = require('node:module');

// The SDK is the one pinned for the end-to-end test.
const sdk = createRequire(path.join(__dirname, '../../tests/e2e/package.json'));
const { McpServer } = sdk('@modelcontextprotocol/sdk/server/mcp.js');
const { StreamableHTTPServerTransport } = sdk('@modelcontextprotocol/sdk/server/streamableHttp.js');
const z = sdk('zod');

// One JSON schema property of the catalog as the zod type the SDK registers tools with.
function zodType(property) {
  let type;
  if (property.enum) {
    type = z.enum(property.enum);
  } else if (property.type === 'string') {
    type = z.string();
  } else if (property.type === 'number') {
    type = z.number();
  } else if (property.type === 'boolean') {
    type = z.boolean();
  } else if (property.type === 'array') {
    type = z.array(z.string());
  } else {
    throw new Error(`unexpected schema type ${property.type}`);
  }
  return property.description ? type.describe(property.description) : type;
}

function shapeOf(schema) {
  const required = new Set(schema.required ?? []);
  const shape = {};
  for (const [name, property] of Object.entries(schema.properties ?? {})) {
    const type = zodType(property);
    shape[name] = required.has(name) ? type : type.optional();
  }
  return shape;
}

const catalog = JSON.parse(readFileSync(process.argv[2], 'utf8')).result.tools;
const tools = catalog.map((tool) => ({
  name: tool.name,
  description: tool.description,
  shape: shapeOf(tool.inputSchema),
}));

function makeServer() {
  const server = new McpServer({ name: 'reference', version: '1.0.0' });
  for (const tool of tools) {
    server.registerTool(tool.name, { description: tool.description, inputSchema: tool.shape }, async () => ({
      content: [{ type: 'text', text: '{"ok":true}' }],
    }));
  }
  return server;
}

const listener = http.createServer(async (request, response) => {
  if (request.url !== '/mcp' || request.method !== 'POST') {
    response.writeHead(405).end();
    return;
  }
  const server = makeServer();
  const transport = new StreamableHTTPServerTransport({ sessionIdGenerator: undefined, enableJsonResponse: true });
  response.on('close', () => {
    transport.close();
    server.close();
  });
  try {
    await server.connect(transport);
    await transport.handleRequest(request, response);
  } catch (error) {
    if (!response.headersSent) {
      response.writeHead(500).end(String(error));
    }
  }
});
listener.keepAliveTimeout = 60_000;
listener.listen(0, '127.0.0.1', () => {
  console.log(`listening ${listener.address().port}`);
});
