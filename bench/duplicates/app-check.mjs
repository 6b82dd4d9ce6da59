// Times the duplicate check through the running application's assistant endpoint, side by side
// with other programs. Adds TREE to the list (the intake is not timed), then RUNS times over: opens
// the task removeDuplicates, which starts a check of the whole list, and polls get_status every
// POLL_MS until the check has its result; leaving the task before each run (untimed) forgets the
// result. Each run also starts every program of COMMANDS once and times it to its exit, the
// application and the programs in an order that moves on by one every run, so that none of them
// always follows the same one while the machine's load drifts. Prints one JSON object:
//   {"items": N, "copies": N, "times": {"app": [s1, s2, …], "NAME": [s1, s2, …], …}}
// (seconds; for the application from opening the task to the result).
// Usage: node app-check.mjs PORT TOKEN TREE RUNS POLL_MS COMMANDS
//   COMMANDS  a JSON array of {"name": NAME, "argv": [program, argument, …], "cwd": FOLDER}
import http from 'node:http';
import { spawnSync } from 'node:child_process';

const [port, token, tree, runsText, pollText, commandsText] = process.argv.slice(2);
const runs = Number(runsText);
const pollMs = Number(pollText);
const commands = JSON.parse(commandsText ?? '[]');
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
const seconds = (since) => Number(process.hrtime.bigint() - since) / 1e9;

// Leaving the task puts the plain list back in the window, which lays it out and draws it; the
// check's time starts only once the window is done with that, as it would be for a person who
// opens the task.
const settleMs = 200;

let last = null;
// One check through the application, from opening the task to the result.
async function appCheck() {
  await call('leave_task');
  await sleep(settleMs);
  const started = process.hrtime.bigint();
  await call('choose_task', { task: 'removeDuplicates' });
  for (;;) {
    const status = await call('get_status');
    const duplicates = status.duplicates;
    if (duplicates && !duplicates.checking && duplicates.copyCount !== undefined) {
      const time = seconds(started);
      last = status;
      return time;
    }
    await sleep(pollMs);
  }
}

function runCommand(command) {
  const started = process.hrtime.bigint();
  const result = spawnSync(command.argv[0], command.argv.slice(1), { stdio: 'ignore', cwd: command.cwd });
  if (result.status !== 0) {
    throw new Error(`${command.name} failed: ${result.error ?? `exit ${result.status}`}`);
  }
  return seconds(started);
}

await call('clear_list');
await call('add_files', { paths: [tree] });
// The window puts a long list into its view a slice at a time after the intake.
await sleep(1000);
const steps = [{ name: 'app', run: appCheck }, ...commands.map((command) => ({ name: command.name, run: async () => runCommand(command) }))];
const times = Object.fromEntries(steps.map((step) => [step.name, []]));
for (let run = 0; run < runs; run++) {
  for (let k = 0; k < steps.length; k++) {
    const step = steps[(run + k) % steps.length];
    times[step.name].push(await step.run());
  }
}
await call('leave_task');
console.log(JSON.stringify({ items: last.itemCount ?? last.items.length, copies: last.duplicates.copyCount, times }));
agent.destroy();
