// Times the duplicate check through the running application's assistant endpoint. Adds TREE to
// the list (the intake is not timed), then RUNS times over: opens the task removeDuplicates, which
// starts a check of the whole list, and polls get_status every POLL_MS until the check has its
// result; leaving the task between runs forgets the result. With ANCHOR (a command line), the
// anchor tool is timed right before each run, so both see the machine in the same state. Prints:
//   "items N copies N runs s1 s2 … [anchor a1 a2 …]"   (seconds from opening the task to the result)
// Usage: node app-check.mjs PORT TOKEN TREE RUNS [POLL_MS [ANCHOR]]   (POLL_MS 5 unless given)
import http from 'node:http';
import { spawnSync } from 'node:child_process';

const [port, token, tree, runsText, pollText] = process.argv.slice(2);
const runs = Number(runsText);
const pollMs = Number(pollText ?? 5);
const anchor = process.argv[7] ? process.argv[7].split(' ') : null;
const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
let nextId = 1;

// Calls one tool and gives the JSON of its text result; a refusal or a transport error throws.
function call(name, args = {}) {
  const body = JSON.stringify({ jsonrpc: '2.0', id: nextId++, method: 'tools/call', params: { name, arguments: args } });
  return new Promise((resolve, reject) => {
    const request = http.request(
      {
        host: '127.0.0.1', port, path: '/mcp', method: 'POST', agent,
        headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body) },
      },
      (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () => {
          try {
            const reply = JSON.parse(Buffer.concat(chunks).toString('utf8'));
            if (reply.error || reply.result.isError) {
              reject(new Error(`${name}: ${JSON.stringify(reply.error ?? reply.result.content)}`));
              return;
            }
            resolve(JSON.parse(reply.result.content[0].text));
          } catch (error) {
            reject(error);
          }
        });
      },
    );
    request.on('error', reject);
    request.end(body);
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

await call('clear_list');
await call('add_files', { paths: [tree] });
const times = [];
const anchorTimes = [];
let last = null;
for (let run = 0; run < runs; run++) {
  await call('leave_task');
  if (anchor) {
    const before = process.hrtime.bigint();
    spawnSync(anchor[0], anchor.slice(1), { stdio: 'ignore' });
    anchorTimes.push(Number(process.hrtime.bigint() - before) / 1e9);
  }
  const started = process.hrtime.bigint();
  await call('choose_task', { task: 'removeDuplicates' });
  for (;;) {
    const status = await call('get_status');
    const duplicates = status.duplicates;
    if (duplicates && !duplicates.checking && duplicates.copyCount !== undefined) {
      times.push(Number(process.hrtime.bigint() - started) / 1e9);
      last = status;
      break;
    }
    await sleep(pollMs);
  }
}
await call('leave_task');
const anchorText = anchor ? ` anchor ${anchorTimes.map((t) => t.toFixed(3)).join(' ')}` : '';
console.log(`items ${last.itemCount ?? last.items.length} copies ${last.duplicates.copyCount} runs ${times.map((t) => t.toFixed(3)).join(' ')}${anchorText}`);
agent.destroy();
