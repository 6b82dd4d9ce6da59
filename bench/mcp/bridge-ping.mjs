// Times "ping" round trips through the stdio bridge: starts `EXECUTABLE --mcp`, writes one
// JSON-RPC line at a time and waits for its answer line. Prints "<median ms> <p99 ms> <count>".
// Usage: node bridge-ping.mjs EXECUTABLE [COUNT]
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

const [executable, countText = '200'] = process.argv.slice(2);
const count = Number(countText);
const warmUp = 10;

const bridge = spawn(executable, ['--mcp'], { stdio: ['pipe', 'pipe', 'inherit'] });
const lines = createInterface({ input: bridge.stdout })[Symbol.asyncIterator]();

async function roundTrip(id) {
  const start = process.hrtime.bigint();
  bridge.stdin.write(`${JSON.stringify({ jsonrpc: '2.0', id, method: 'ping' })}\n`);
  const { value, done } = await lines.next();
  const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
  if (done || JSON.parse(value).id !== id || !JSON.parse(value).result) {
    throw new Error(`unexpected answer to ping ${id}: ${value}`);
  }
  return elapsed;
}

const watchdog = setTimeout(() => {
  console.error('bridge-ping: no result within 120 seconds');
  process.exit(1);
}, 120_000);

const times = [];
for (let id = 1; id <= warmUp + count; ++id) {
  const ms = await roundTrip(id);
  if (id > warmUp) {
    times.push(ms);
  }
}
bridge.stdin.end();
clearTimeout(watchdog);
times.sort((a, b) => a - b);
const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
console.log(`${at(0.5).toFixed(3)} ${at(0.99).toFixed(3)} ${times.length}`);
