// Drives the running application with the official MCP TypeScript client, once over standard
// input and output through the executable's --mcp bridge and once over Streamable HTTP with the
// bearer token from the connection record. Each run initialises, lists the tools, reads the
// status, adds the photos, chooses Convert to PNG, converts, and checks the PNG files on disk.
//
// Usage: node assistant-client.mjs stdio|http EXECUTABLE RECORD PHOTO...
// The environment (HOME and the XDG folders) must be the running application's.
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import assert from 'node:assert/strict';
import { readFileSync, openSync, readSync, closeSync } from 'node:fs';

const [mode, executable, recordPath, ...photos] = process.argv.slice(2);
if (!['stdio', 'http'].includes(mode) || !executable || !recordPath || photos.length === 0) {
  console.error('usage: node assistant-client.mjs stdio|http EXECUTABLE RECORD PHOTO...');
  process.exit(2);
}

// Every request gets its own limit, so a hang fails the test instead of blocking it.
const stepTimeout = { timeout: 30_000 };
const conversionSeconds = 60;

const expectedTools = [
  'get_status', 'add_files', 'remove_file', 'clear_list', 'choose_task', 'leave_task',
  'set_format', 'set_target_size', 'set_crop', 'set_rename_base', 'attach_subtitle',
  'clear_subtitle', 'start_conversion', 'stop_conversion', 'focus_window', 'open_settings',
  'grant_source_folder', 'revoke_source_folder', 'choose_output_folder',
  'set_open_folder_after_convert',
];

function makeTransport() {
  if (mode === 'stdio') {
    return new StdioClientTransport({
      command: executable,
      args: ['--mcp'],
      env: { ...process.env },
      stderr: 'inherit',
    });
  }
  const record = JSON.parse(readFileSync(recordPath, 'utf8'));
  return new StreamableHTTPClientTransport(new URL(`http://127.0.0.1:${record.port}/mcp`), {
    requestInit: { headers: { Authorization: `Bearer ${record.token}` } },
  });
}

// Calls one tool and returns its answer's JSON, failing on a refusal.
async function callForJSON(client, name, args, options) {
  const result = await client.callTool({ name, arguments: args }, undefined, options);
  const text = result.content?.[0]?.text;
  assert.equal(result.isError, false, `${name} was refused: ${text}`);
  return JSON.parse(text);
}

// Calls a tool that changes the session; its answer carries "ok" and the new status.
async function call(client, name, args = {}, options = stepTimeout) {
  const answer = await callForJSON(client, name, args, options);
  assert.equal(answer.ok, true, `${name} did not answer ok: ${JSON.stringify(answer)}`);
  return answer;
}

function startsWithPNGSignature(path) {
  const fd = openSync(path, 'r');
  try {
    const head = Buffer.alloc(8);
    readSync(fd, head, 0, 8, 0);
    return head.equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));
  } finally {
    closeSync(fd);
  }
}

async function run() {
  const client = new Client({ name: `kestrava-e2e-${mode}`, version: '1.0.0' });
  await client.connect(makeTransport(), stepTimeout);
  try {
    const info = client.getServerVersion();
    assert.equal(info?.name, 'Kestrava Media Converter');
    assert.deepEqual(client.getServerCapabilities()?.tools, { listChanged: false });

    const { tools } = await client.listTools(undefined, stepTimeout);
    assert.equal(tools.length, 20, `expected 20 tools, got ${tools.map((t) => t.name).join(', ')}`);
    assert.deepEqual(tools.map((t) => t.name).sort(), [...expectedTools].sort());

    await client.ping(stepTimeout);

    const status = await callForJSON(client, 'get_status', {}, stepTimeout);
    assert.equal(status.isConverting, false, JSON.stringify(status));
    await call(client, 'clear_list');
    // Opening the output folder would start the desktop's file manager.
    await call(client, 'set_open_folder_after_convert', { enabled: false });

    const added = await call(client, 'add_files', { paths: photos });
    assert.equal(added.status.sessionKind, 'photo', JSON.stringify(added));
    assert.equal(added.status.items.length, photos.length, JSON.stringify(added.status.items));

    const chosen = await call(client, 'choose_task', { task: 'convert' });
    assert.equal(chosen.status.task, 'convert');
    const formatted = await call(client, 'set_format', { format: 'png' });
    assert.equal(formatted.status.format, 'png');

    const finished = await call(client, 'start_conversion', { waitSeconds: conversionSeconds },
      { timeout: (conversionSeconds + 30) * 1000 });
    const items = finished.status.items;
    assert.equal(items.length, photos.length);
    for (const item of items) {
      assert.equal(item.status, 'succeeded', `not converted: ${JSON.stringify(item)}`);
      assert.match(item.outputPath ?? '', /\.png$/, JSON.stringify(item));
      assert.ok(startsWithPNGSignature(item.outputPath), `${item.outputPath} is not a PNG file`);
    }
    console.log(`${mode}: ${items.length} PNG files written: ${items.map((i) => i.outputPath).join(', ')}`);
  } finally {
    await client.close();
  }
}

// The whole run's own limit, above the conversion's wait.
const watchdog = setTimeout(() => {
  console.error(`${mode}: no result within 180 seconds`);
  process.exit(1);
}, 180_000);
watchdog.unref();

try {
  await run();
} catch (error) {
  console.error(`${mode}: ${error.stack ?? error}`);
  process.exit(1);
}
