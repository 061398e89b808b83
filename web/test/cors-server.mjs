// A loopback server on another port than the page (so every request is cross-origin, with CORS
// headers), answering with raw bytes: also what a well-behaved server library will not send.
// The browser test points the game's HTTP client (the page's fetch) at it.
import { createServer } from 'node:net';
import { gzipSync } from 'node:zlib';

const MiB = 1024 * 1024;
const cors = 'Access-Control-Allow-Origin: *\r\nAccess-Control-Expose-Headers: *\r\n';

// path -> what the connection gets, once the request head is in.
const answers = {
  '/ok': (s) => s.end(`HTTP/1.1 200 OK\r\n${cors}X-Crew: boss\r\nContent-Length: 5\r\n\r\nhello`),
  '/missing': (s) => {
    const body = '{"code":"E404","message":"no such crew"}';
    s.end(`HTTP/1.1 404 Not Found\r\n${cors}Content-Type: application/json\r\nContent-Length: ${body.length}\r\n\r\n${body}`);
  },
  '/echo': (s, req) => {
    const body = JSON.stringify({ crew: req.headers['x-crew'] || null, body: req.body });
    s.end(`HTTP/1.1 200 OK\r\n${cors}Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`);
  },
  '/big-announced': (s) => stream(s, `HTTP/1.1 200 OK\r\n${cors}Content-Length: ${33 * MiB}\r\n\r\n`, 33, false),
  '/big-chunked': (s) => stream(s, `HTTP/1.1 200 OK\r\n${cors}Transfer-Encoding: chunked\r\n\r\n`, 33, true),
  '/gzip-bomb': (s) => {
    const body = bomb();
    s.write(`HTTP/1.1 500 Internal Server Error\r\n${cors}Content-Encoding: gzip\r\nContent-Length: ${body.length}\r\n\r\n`);
    s.end(body);
  },
  '/header-flood': (s) => {
    let head = `HTTP/1.1 200 OK\r\n${cors}`;
    for (let i = 0; i < 300; i++) head += `X-Pad-${i}: ${'a'.repeat(1000)}\r\n`;
    s.end(head + 'Content-Length: 0\r\n\r\n');
  },
  '/two-lengths': (s) => s.end(`HTTP/1.1 200 OK\r\n${cors}Content-Length: 2\r\nContent-Length: 5\r\n\r\nhello`),
  // The head is read and nothing ever comes back.
  '/never': () => {},
  // The answer's head, then a body that never comes.
  '/stalled-body': (s) => s.write(`HTTP/1.1 200 OK\r\n${cors}Content-Length: 5\r\n\r\nhe`),
  // Counts requests in progress at once (the per-server limit), answering after 300 ms.
  '/busy': (s, req, state) => {
    state.busy++;
    state.maxBusy = Math.max(state.maxBusy, state.busy);
    setTimeout(() => {
      state.busy--;
      s.end(`HTTP/1.1 200 OK\r\n${cors}Connection: close\r\nContent-Length: 4\r\n\r\ndone`);
    }, 300);
  },
};

let bombBytes = null;
function bomb() {
  if (!bombBytes) bombBytes = gzipSync(Buffer.alloc(40 * MiB), { level: 9 });
  return bombBytes;
}

function stream(socket, head, mebibytes, chunked) {
  const block = Buffer.alloc(MiB, 'c');
  let sent = 0;
  socket.write(head);
  const more = () => {
    while (sent < mebibytes) {
      sent++;
      if (chunked) socket.write('100000\r\n');
      const written = socket.write(block);
      const ok = chunked ? socket.write('\r\n') : written;
      if (!ok) return socket.once('drain', more);
    }
    socket.end(chunked ? '0\r\n\r\n' : undefined);
  };
  more();
}

function parse(text) {
  const [head, ...rest] = text.split('\r\n\r\n');
  const [requestLine, ...lines] = head.split('\r\n');
  const [method, target] = requestLine.split(' ');
  const headers = {};
  for (const line of lines) {
    const colon = line.indexOf(':');
    if (colon > 0) headers[line.slice(0, colon).trim().toLowerCase()] = line.slice(colon + 1).trim();
  }
  return { method, path: (target || '/').split('?')[0], headers, body: rest.join('\r\n\r\n') };
}

export function startCorsServer() {
  const state = { busy: 0, maxBusy: 0 };
  const sockets = new Set();
  const server = createServer((socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
    socket.on('error', () => {});
    let text = '';
    socket.on('data', (d) => {
      text += d.toString('latin1');
      const end = text.indexOf('\r\n\r\n');
      if (end < 0) return;
      const req = parse(text);
      const length = Number(req.headers['content-length'] || 0);
      if (Buffer.byteLength(req.body, 'latin1') < length) return;
      text = '';
      if (req.method === 'OPTIONS') {
        // The preflight of a request with headers of its own.
        socket.write(`HTTP/1.1 204 No Content\r\n${cors}Access-Control-Allow-Methods: GET, POST\r\n` +
          'Access-Control-Allow-Headers: *\r\nAccess-Control-Max-Age: 600\r\nContent-Length: 0\r\n\r\n');
        return;
      }
      const answer = answers[req.path];
      if (answer) answer(socket, req, state);
      else socket.end(`HTTP/1.1 404 Not Found\r\n${cors}Content-Length: 0\r\n\r\n`);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        base: `http://127.0.0.1:${server.address().port}`,
        state,
        close() {
          for (const s of sockets) s.destroy();
          server.close();
        },
      });
    });
  });
}
