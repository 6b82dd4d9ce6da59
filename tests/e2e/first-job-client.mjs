// Gives a freshly started application its first job through the official MCP client over
// Streamable HTTP: adds the files, chooses the task and its options, starts the run and waits for
// its end, then checks that every file came out as the job expects and that the application still
// answers. Prints every output path, one a line, for the caller's strict readers.
//
// Usage: node first-job-client.mjs RECORD TASK [OPTIONS] FILE...
//   --format ID          the output type (set_format)
//   --crop ID            the crop (set_crop)
//   --rename NAME        the base name of renamed copies (set_rename_base)
//   --target TEXT:UNIT   the target size, turned on (set_target_size)
//   --subtitle VIDEO=SUBTITLE
//                        attaches a subtitle to a queued video; may be repeated
//   --expect S,S,…       the statuses the list ends with, in list order (all "succeeded" when left
//                        out)
//   --notice TEXT        what the notice after the run starts with
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

const { values: options, positionals } = parseArgs({
  allowPositionals: true,
  options: {
    format: { type: 'string' },
    crop: { type: 'string' },
    rename: { type: 'string' },
    target: { type: 'string' },
    subtitle: { type: 'string', multiple: true, default: [] },
    expect: { type: 'string' },
    notice: { type: 'string' },
  },
});
const [recordPath, task, ...files] = positionals;
if (!recordPath || !task || files.length === 0) {
  console.error('usage: node first-job-client.mjs RECORD TASK [OPTIONS] FILE...');
  process.exit(2);
}

// Every request has its own limit, so a hang fails the job instead of blocking the test.
const stepTimeout = { timeout: 30_000 };
// A sanitizer build on a loaded two-core machine is slow; the bound is for a hang.
const conversionSeconds = 240;

async function callForJSON(client, name, args = {}, options = stepTimeout) {
  const result = await client.callTool({ name, arguments: args }, undefined, options);
  const text = result.content?.[0]?.text;
  assert.equal(result.isError, false, `${name} was refused: ${text}`);
  return JSON.parse(text);
}

async function call(client, name, args = {}, options = stepTimeout) {
  const answer = await callForJSON(client, name, args, options);
  assert.equal(answer.ok, true, `${name} did not answer ok: ${JSON.stringify(answer)}`);
  return answer;
}

function outputsOf(item) {
  if (item.outputPaths?.length) {
    return item.outputPaths;
  }
  return item.outputPath ? [item.outputPath] : [];
}

async function run() {
  const record = JSON.parse(readFileSync(recordPath, 'utf8'));
  const client = new Client({ name: 'kestrava-first-job', version: '1.0.0' });
  await client.connect(
    new StreamableHTTPClientTransport(new URL(`http://127.0.0.1:${record.port}/mcp`), {
      requestInit: { headers: { Authorization: `Bearer ${record.token}` } },
    }),
    stepTimeout,
  );
  try {
    // Opening the output folder would start the desktop's file manager.
    await call(client, 'set_open_folder_after_convert', { enabled: false });
    const added = await call(client, 'add_files', { paths: files });
    assert.equal(added.status.items.length, files.length, JSON.stringify(added.status));

    await call(client, 'choose_task', { task });
    if (options.format) {
      const formatted = await call(client, 'set_format', { format: options.format });
      assert.equal(formatted.status.format, options.format);
    }
    if (options.crop) {
      await call(client, 'set_crop', { crop: options.crop });
    }
    if (options.rename) {
      await call(client, 'set_rename_base', { name: options.rename });
    }
    if (options.target) {
      const [text, unit] = options.target.split(':');
      await call(client, 'set_target_size', { text, unit, enabled: true });
    }
    for (const pair of options.subtitle) {
      const [path, subtitle] = pair.split('=');
      await call(client, 'attach_subtitle', { path, subtitle });
    }

    const finished = await call(client, 'start_conversion', { waitSeconds: conversionSeconds },
      { timeout: (conversionSeconds + 30) * 1000 });
    const status = finished.status;
    assert.equal(status.isConverting, false, `the run did not end: ${JSON.stringify(status)}`);
    const expected = options.expect ? options.expect.split(',') : files.map(() => 'succeeded');
    assert.deepEqual(status.items.map((item) => item.status), expected,
      `notice: ${status.notice}; items: ${JSON.stringify(status.items)}`);
    if (options.notice) {
      assert.ok(status.notice?.startsWith(options.notice), `notice: ${status.notice}`);
    }

    // The application answers after its first job: whatever its workers did when they finished
    // left it running.
    await client.ping(stepTimeout);
    const after = await callForJSON(client, 'get_status');
    assert.equal(after.items.length, status.items.length);

    for (const item of status.items) {
      for (const path of outputsOf(item)) {
        console.log(path);
      }
    }
  } finally {
    await client.close();
  }
}

const watchdog = setTimeout(() => {
  console.error(`no result within ${conversionSeconds + 60} seconds`);
  process.exit(1);
}, (conversionSeconds + 60) * 1000);
watchdog.unref();

try {
  await run();
} catch (error) {
  console.error(error.stack ?? String(error));
  process.exit(1);
}
