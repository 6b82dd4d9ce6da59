// Holds a hostile load on an HTTP endpoint until killed: connections that trickle a long header
// block one byte at a time, and tokenless uploads that declare an 8,000,000-byte body and send it
// as fast as the server takes it. Every connection that the server closes is opened again at once,
// so the load stays constant. Prints "ready" once every connection has been opened.
// Usage: node hostile.mjs PORT [TRICKLING] [UPLOADS]
import net from 'node:net';

const port = Number(process.argv[2]);
const trickling = Number(process.argv[3] ?? 200);
const uploads = Number(process.argv[4] ?? 60);
const host = `127.0.0.1:${port}`;

const slowHeader = Buffer.from(
  `POST /mcp HTTP/1.1\r\nHost: ${host}\r\nContent-Type: application/json\r\n` +
    Array.from({ length: 4000 }, (_, i) => `X-Pad-${i}: a\r\n`).join(''),
);
const uploadHeader = Buffer.from(
  `POST /mcp HTTP/1.1\r\nHost: ${host}\r\nContent-Type: application/json\r\nContent-Length: 8000000\r\n\r\n`,
);
const chunk = Buffer.alloc(65536, 0x20);

function trickle() {
  const socket = net.connect(port, '127.0.0.1');
  let offset = 0;
  let timer = null;
  socket.on('connect', () => {
    timer = setInterval(() => {
      socket.write(slowHeader.subarray(offset % slowHeader.length, (offset % slowHeader.length) + 1));
      offset += 1;
    }, 10);
  });
  socket.on('data', () => {});
  socket.on('error', () => {});
  socket.on('close', () => {
    clearInterval(timer);
    setImmediate(trickle);
  });
}

function upload() {
  const socket = net.connect(port, '127.0.0.1');
  let sent = 0;
  const pump = () => {
    while (sent < 8_000_000) {
      sent += chunk.length;
      if (!socket.write(chunk)) {
        socket.once('drain', pump);
        return;
      }
    }
  };
  socket.on('connect', () => {
    socket.write(uploadHeader);
    pump();
  });
  socket.on('data', () => {});
  socket.on('error', () => {});
  socket.on('close', () => setImmediate(upload));
}

for (let i = 0; i < trickling; i += 1) trickle();
for (let i = 0; i < uploads; i += 1) upload();
console.log('ready');
