// Serves the built page (build/web) over HTTP, gzip-compressed, with the types browsers want
// for wasm. `make web-serve` runs it on 127.0.0.1; the browser test starts one on a free port.
//   node web/serve.mjs [folder] [--host 127.0.0.1] [--port 8080]
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
};

// Compressed once per file and change, so reloads cost nothing.
const cache = new Map();
async function compressed(file, mtimeMs) {
  const hit = cache.get(file);
  if (hit && hit.mtimeMs === mtimeMs) return hit.body;
  const body = gzipSync(await readFile(file), { level: 9 });
  cache.set(file, { mtimeMs, body });
  return body;
}

export function servePage(folder, { host = '127.0.0.1', port = 0 } = {}) {
  const root = path.resolve(folder);
  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url, 'http://page');
      let rel = decodeURIComponent(url.pathname);
      if (rel.endsWith('/')) rel += 'index.html';
      const file = path.resolve(root, '.' + rel);
      // Nothing outside the page's folder, whatever the path says.
      if (file !== root && !file.startsWith(root + path.sep)) {
        res.writeHead(403).end();
        return;
      }
      if (rel === '/favicon.ico') {
        res.writeHead(204).end();
        return;
      }
      const info = await stat(file).catch(() => null);
      if (!info || !info.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found: ' + rel);
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const body = await compressed(file, info.mtimeMs);
        res.writeHead(200, { ...headers, 'Content-Encoding': 'gzip', 'Content-Length': body.length });
        res.end(req.method === 'HEAD' ? undefined : body);
      } else {
        res.writeHead(200, { ...headers, 'Content-Length': info.size });
        res.end(req.method === 'HEAD' ? undefined : await readFile(file));
      }
    } catch (e) {
      res.writeHead(500, { 'Content-Type': 'text/plain' }).end(String(e));
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

// The gzip size of each file the page downloads, as this server sends them.
export async function downloadSizes(folder) {
  const sizes = {};
  for (const name of ['index.html', 'streetcrew-page.js', 'streetcrew.js', 'streetcrew.wasm', 'streetcrew.data']) {
    const file = path.join(folder, name);
    const info = await stat(file);
    sizes[name] = { raw: info.size, gzip: (await compressed(file, info.mtimeMs)).length };
  }
  return sizes;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 ? args.splice(i, 2)[1] : fallback;
  };
  const host = option('--host', '127.0.0.1');
  const port = Number(option('--port', '8080'));
  const folder = args[0] || 'build/web';
  const server = await servePage(folder, { host, port });
  console.log(`Street Crew on http://${host}:${server.address().port}/ (from ${folder}; Ctrl+C stops)`);
}
