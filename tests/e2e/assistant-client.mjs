// Drives the running application with the official MCP TypeScript client, once over standard
// input and output through the executable's --mcp bridge and once over Streamable HTTP with the
// bearer token from the connection record. Each run initialises, lists the tools, reads the
// status, adds the photos, chooses Convert to PNG, converts, and checks the PNG files on disk.
// Given --long-list=FOLDER, it then adds that folder of many photos and checks that every answer
// stays small and that list_items reaches each file once.
//
// Usage: node assistant-client.mjs stdio|http EXECUTABLE RECORD [--long-list=FOLDER] PHOTO...
// The environment (HOME and the XDG folders) must be the running application's.
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import assert from 'node:assert/strict';
import { readFileSync, openSync, readSync, closeSync } from 'node:fs';

const [mode, executable, recordPath, ...rest] = process.argv.slice(2);
const longList = rest[0]?.startsWith('--long-list=') ? rest.shift().slice('--long-list='.length) : null;
const photos = rest;
if (!['stdio', 'http'].includes(mode) || !executable || !recordPath || photos.length === 0) {
  console.error('usage: node assistant-client.mjs stdio|http EXECUTABLE RECORD [--long-list=FOLDER] PHOTO...');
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
  'set_open_folder_after_convert', 'set_remove_location', 'list_items', 'list_similar_groups', 'mark_similar',
  'keep_similar', 'list_history', 'undo',
];

// No answer may be larger than an assistant can read: 32 KB with its JSON-RPC envelope.
const answerCeiling = 32_000;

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

// Calls one tool and returns its answer's JSON, failing on a refusal or an answer too large.
async function callForJSON(client, name, args, options) {
  const result = await client.callTool({ name, arguments: args }, undefined, options);
  const text = result.content?.[0]?.text;
  assert.equal(result.isError, false, `${name} was refused: ${text}`);
  const bytes = Buffer.byteLength(JSON.stringify({ jsonrpc: '2.0', id: 1, result }));
  assert.ok(bytes < answerCeiling, `${name} answered with ${bytes} bytes`);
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

// Adds a folder of many photos; every answer stays small, and list_items reaches each file once.
async function driveLongList(client, folder) {
  await call(client, 'clear_list');
  const added = await call(client, 'add_files', { paths: [folder] });
  const count = added.addedCount;
  assert.ok(count > 1000 && added.status.itemCount === count, JSON.stringify(added).slice(0, 2000));
  assert.equal(added.status.itemsLeftOut, count - added.status.items.length);

  const seen = new Set();
  let last = null;
  for (let offset = 0; offset !== null;) {
    const page = await callForJSON(client, 'list_items', { offset, limit: 200 }, stepTimeout);
    assert.equal(page.total, count);
    assert.ok(page.items.length > 0, `empty page at ${offset}`);
    for (const item of page.items) {
      assert.ok(!seen.has(item.id), `${item.path} listed twice`);
      seen.add(item.id);
      last = item;
    }
    offset = page.nextOffset;
  }
  assert.equal(seen.size, count);

  const removed = await call(client, 'remove_file', { path: last.path });
  assert.equal(removed.status.itemCount, count - 1);
  await call(client, 'choose_task', { task: 'convert' });
  await callForJSON(client, 'get_status', {}, stepTimeout);
  await call(client, 'clear_list');
  console.log(`${mode}: ${count} photos listed, paged and removed within ${answerCeiling} bytes an answer`);
}

async function run() {
  const client = new Client({ name: `kestrava-e2e-${mode}`, version: '1.0.0' });
  await client.connect(makeTransport(), stepTimeout);
  try {
    const info = client.getServerVersion();
    assert.equal(info?.name, 'Kestrava Media Converter');
    assert.deepEqual(client.getServerCapabilities()?.tools, { listChanged: false });

    const { tools } = await client.listTools(undefined, stepTimeout);
    assert.equal(tools.length, 27, `expected 27 tools, got ${tools.map((t) => t.name).join(', ')}`);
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
    if (longList) {
      await driveLongList(client, longList);
    }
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
