// The browser build in a real browser: Debian's Chromium, headless with software WebGL, driven
// over the DevTools protocol (Node's own WebSocket). Checks, on a phone-sized screen:
//   - the built-in player clears level 1 in the page (?autoplay=1&levels=1),
//   - the picture shows the HUD and the street (not blank),
//   - a reload keeps the level and the coins (the saves are in IndexedDB),
//   - the first touch of a load moves the boss,
//   - no console error appears,
//   - the game's HTTP client over the page's fetch, against a cross-origin loopback server:
//     answers, a preflighted POST, the body and header caps, the time-outs, an abort and the
//     per-server limit.
// Prints the download size (gzip) and the first-frame time, writes screenshots and a summary
// to build/web-test/, and ends with the line "N passed, N failed".
//   node --experimental-websocket web/test/browser-test.mjs [build/web]
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { inflateSync } from 'node:zlib';

import { downloadSizes, servePage } from '../serve.mjs';
import { startCorsServer } from './cors-server.mjs';

const folder = process.argv[2] || 'build/web';
const outDir = path.join(path.dirname(path.resolve(folder)), 'web-test');
const browserPath = process.env.CHROMIUM || 'chromium';
const phone = { width: 390, height: 844, deviceScaleFactor: 2, mobile: true };
const autoplayLimitMs = 15 * 60 * 1000;

const results = [];
function check(name, ok, detail = '') {
  results.push({ name, ok, detail });
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- the browser ------------------------------------------------------------------------------

function startBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), 'streetcrew-web-test-'));
  const args = [
    '--headless=new', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic', '--disable-extensions',
    '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    `--window-size=${phone.width},${phone.height}`, 'about:blank',
  ];
  // Chromium refuses to start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.unshift('--no-sandbox');
  const child = spawn(browserPath, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let err = '';
    const timer = setTimeout(() => reject(new Error('Chromium did not start within 30 s:\n' + err)), 30000);
    child.on('error', (e) => reject(new Error(`Cannot start ${browserPath}: ${e.message} (scripts/install-deps web installs it)`)));
    child.stderr.on('data', (d) => {
      err += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(err);
      if (m) {
        clearTimeout(timer);
        resolve({ child, url: m[1], profile });
      }
    });
  });
}

// One DevTools connection, with flat sessions for the page.
class Cdp {
  constructor(url) {
    this.ws = new WebSocket(url);
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    this.ws.onmessage = (e) => {
      const msg = JSON.parse(e.data);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(`${msg.error.message} (${msg.error.code})`));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg);
      }
    };
    this.open = new Promise((resolve, reject) => {
      this.ws.onopen = resolve;
      this.ws.onerror = () => reject(new Error('Cannot connect to the DevTools protocol'));
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
  on(fn) { this.listeners.push(fn); }
}

class Page {
  constructor(cdp, sessionId) {
    this.cdp = cdp;
    this.sessionId = sessionId;
    this.errors = [];
  }
  send(method, params) { return this.cdp.send(method, params, this.sessionId); }
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }
  async waitFor(expression, timeoutMs, what) {
    const start = Date.now();
    for (;;) {
      const value = await this.eval(expression).catch(() => null);
      if (value) return value;
      const pageErrors = await this.eval('window.streetcrew ? window.streetcrew.errors : []').catch(() => []);
      if (pageErrors && pageErrors.length) throw new Error(`the page stopped while waiting for ${what}: ${pageErrors.join('; ')}`);
      if (Date.now() - start > timeoutMs) throw new Error(`no ${what} within ${Math.round(timeoutMs / 1000)} s`);
      await sleep(250);
    }
  }
  async open(url) {
    await this.send('Page.navigate', { url });
    await this.waitFor('window.streetcrew && window.streetcrew.firstFrameMs !== null', 60000, 'first frame');
    return this.eval('window.streetcrew.firstFrameMs');
  }
  async screenshot(name) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const bytes = Buffer.from(data, 'base64');
    writeFileSync(path.join(outDir, name), bytes);
    return decodePng(bytes);
  }
  // A phone's screen; touch emulation is asked for again each time, as new metrics can drop it.
  async emulate(metrics) {
    await this.send('Emulation.setDeviceMetricsOverride', metrics);
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }
  async touch(type, x, y) {
    await this.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
    });
  }
}

// --- a picture's contents ------------------------------------------------------------------

// Enough of PNG for Chromium's screenshots: 8-bit RGB or RGBA, not interlaced.
function decodePng(bytes) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < bytes.length) {
    const length = bytes.readUInt32BE(pos);
    const type = bytes.toString('ascii', pos + 4, pos + 8);
    const body = bytes.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 6 && body[9] !== 2)) throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + i] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

// Distinct colours (to 4 bits a channel) and the share of the commonest one, in a band of rows.
function colourStats(img, fromRow, toRow) {
  const counts = new Map();
  let total = 0;
  for (let y = Math.floor(fromRow * img.height); y < Math.floor(toRow * img.height); y++) {
    for (let x = 0; x < img.width; x++) {
      const o = (y * img.width + x) * img.channels;
      const key = ((img.pixels[o] >> 4) << 8) | ((img.pixels[o + 1] >> 4) << 4) | (img.pixels[o + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
      total++;
    }
  }
  const top = Math.max(...counts.values());
  return { colours: counts.size, commonest: top / total };
}

// --- the HTTP client in the page -------------------------------------------------------------

const BODY_TOO_LARGE = 'The response body is larger than the client accepts (32 MiB)';

async function request(page, c) {
  const args = [c.method || 'GET', c.url, c.headers || {}, c.body || '', c.connectMs || 0, c.requestMs || 0, c.perServer || 0]
    .map((a) => JSON.stringify(a)).join(', ');
  const id = await page.eval(`window.streetcrew.http.start(${args})`);
  if (c.abortAfterMs) {
    await sleep(c.abortAfterMs);
    await page.eval(`window.streetcrew.http.abort(${id})`);
  }
  return id;
}
const result = (page, id) =>
  page.waitFor(`(function (r) { return r && r.done ? r : null; })(window.streetcrew.http.result(${id}))`, 60000, `HTTP request ${id}`);

async function checkHttp(page) {
  const api = await startCorsServer();
  try {
    const cases = [
      { name: 'an answer with its status, headers and body', path: '/ok',
        ok: (r) => r.state === 'Finished' && r.status === 200 && r.body === 'hello' && r.headers['x-crew'] === 'boss' },
      { name: 'a POST with a header of its own (preflighted)', path: '/echo', method: 'POST', headers: { 'X-Crew': 'boss' },
        body: 'crew', ok: (r) => r.state === 'Finished' && r.body === '{"crew":"boss","body":"crew"}' },
      { name: 'an error answer with its body', path: '/missing',
        ok: (r) => r.state === 'Finished' && r.status === 404 && r.body.includes('E404') },
      { name: 'a body announced over the cap', path: '/big-announced', ok: (r) => r.state === 'Error' && r.exception === BODY_TOO_LARGE },
      { name: 'a body streamed over the cap', path: '/big-chunked', ok: (r) => r.state === 'Error' && r.exception === BODY_TOO_LARGE },
      { name: 'a compressed error body over the cap', path: '/gzip-bomb', ok: (r) => r.state === 'Error' && r.exception === BODY_TOO_LARGE },
      { name: 'headers over the cap', path: '/header-flood', ok: (r) => r.state === 'Error' && r.exception !== '' },
      { name: 'conflicting Content-Length headers', path: '/two-lengths', ok: (r) => r.state === 'Error' && r.exception !== '' },
      { name: 'no answer within the connect time-out', path: '/never', connectMs: 300, ok: (r) => r.state === 'ConnectionTimedOut' },
      { name: 'a stalled body past the request time-out', path: '/stalled-body', requestMs: 500, ok: (r) => r.state === 'TimedOut' },
      { name: 'an abort', path: '/never', abortAfterMs: 300, ok: (r) => r.state === 'Aborted' },
    ];
    for (const c of cases) {
      const r = await result(page, await request(page, { ...c, url: api.base + c.path }));
      const body = r.body ? ` "${r.body.slice(0, 60)}"` : '';
      check(`fetch: ${c.name}`, c.ok(r), `${r.state}${r.status ? ' ' + r.status : ''}${r.exception ? ': ' + r.exception : ''}${body}`);
    }
    // One connection per server: the second request waits for the first.
    const ids = [];
    for (let i = 0; i < 2; i++) ids.push(await request(page, { url: api.base + '/busy', perServer: 1 }));
    const both = [await result(page, ids[0]), await result(page, ids[1])];
    check('fetch: the per-server limit', both.every((r) => r.state === 'Finished' && r.body === 'done') && api.state.maxBusy === 1,
      `${both.map((r) => r.state).join(', ')}; at most ${api.state.maxBusy} at once`);
  } finally {
    api.close();
  }
}

// --- the run -----------------------------------------------------------------------------------

async function main() {
  rmSync(outDir, { recursive: true, force: true });
  mkdirSync(outDir, { recursive: true });
  const sizes = await downloadSizes(folder);
  const gzipTotal = Object.values(sizes).reduce((n, s) => n + s.gzip, 0);
  const server = await servePage(folder);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await startBrowser();
  const summary = { sizes, gzipTotalBytes: gzipTotal };
  let page;
  try {
    const cdp = new Cdp(browser.url);
    await cdp.open;
    const { targetId } = await cdp.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await cdp.send('Target.attachToTarget', { targetId, flatten: true });
    page = new Page(cdp, sessionId);
    cdp.on((msg) => {
      if (msg.sessionId !== sessionId) return;
      // STREETCREW_WEB_TEST_LOG=1 echoes the page's console (the player's level lines, say).
      if (msg.method === 'Runtime.consoleAPICalled' && process.env.STREETCREW_WEB_TEST_LOG)
        console.log('  page: ' + msg.params.args.map((a) => a.value ?? a.description).join(' '));
      if (msg.method === 'Runtime.consoleAPICalled' && msg.params.type === 'error')
        page.errors.push(msg.params.args.map((a) => a.value ?? a.description).join(' '));
      if (msg.method === 'Runtime.exceptionThrown')
        page.errors.push(msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text);
      if (msg.method === 'Log.entryAdded' && msg.params.entry.level === 'error')
        page.errors.push(`${msg.params.entry.text} ${msg.params.entry.url || ''}`.trim());
    });
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Page.enable');

    // 1. The built-in player clears level 1 from a fresh profile. Software WebGL fills pixels
    // slowly, so the player's thousands of frames are drawn at one pixel per point, without
    // anti-aliasing; the phone's own resolution comes back for the rest.
    await page.emulate({ ...phone, deviceScaleFactor: 1 });
    const firstFrameMs = await page.open(base + '?autoplay=1&levels=1&seed=1&quality=Low');
    summary.firstFrameMs = Math.round(firstFrameMs);
    console.log(`first frame ${summary.firstFrameMs} ms after navigation; download ${(gzipTotal / 1e6).toFixed(2)} MB gzip`);
    const started = Date.now();
    const ticker = setInterval(async () => {
      const clock = await page.eval('window.streetcrew.clock()').catch(() => null);
      if (clock) console.log(`  player: frame ${clock[0]}, ${clock[1].toFixed(1)} game seconds, ${Math.round((Date.now() - started) / 1000)} s`);
    }, 60000);
    const autoplay = await page.waitFor('window.streetcrew.autoplay', autoplayLimitMs, 'end of the built-in player')
      .finally(() => clearInterval(ticker));
    summary.autoplaySeconds = Math.round((Date.now() - started) / 1000);
    const cleared = /\blevel=(\d+)/.exec(autoplay.progress);
    check('the built-in player clears level 1', autoplay.code === 0 && cleared && Number(cleared[1]) >= 2,
      `${autoplay.progress}${autoplay.failure ? ' (' + autoplay.failure + ')' : ''} in ${summary.autoplaySeconds} s`);
    const coins = /\bcoins=(\S+)/.exec(autoplay.progress)?.[1];
    // The last save reaches IndexedDB.
    await page.waitFor('window.streetcrew.saves > 0', 10000, 'save in the browser storage');
    await sleep(1500);

    // 2. The picture: a HUD band at the top and a street below, not one flat colour.
    const shot = await page.screenshot('after-level-1.png');
    const hud = colourStats(shot, 0, 0.12), street = colourStats(shot, 0.3, 0.8);
    check('the screen shows the HUD and the street', hud.colours >= 8 && street.colours >= 40 && street.commonest < 0.8,
      `HUD band ${hud.colours} colours, street ${street.colours} colours (commonest ${(street.commonest * 100).toFixed(0)}%)`);

    // 3. A reload keeps the level and the coins: the player, asked for no level, reports them.
    await page.emulate(phone);
    await page.open(base + '?autoplay=1&levels=0');
    const after = await page.waitFor('window.streetcrew.autoplay', 60000, 'saved progress after the reload');
    const levelAfter = /\blevel=(\d+)/.exec(after.progress)?.[1];
    const coinsAfter = /\bcoins=(\S+)/.exec(after.progress)?.[1];
    check('a reload keeps the level and the coins', levelAfter === cleared?.[1] && coinsAfter === coins,
      `before: level=${cleared?.[1]} coins=${coins}; after: level=${levelAfter} coins=${coinsAfter}`);

    // 4. Touches move the boss: the load's first touch comes down in the lower half, slides 80
    // points up and holds. Software WebGL draws the phone's resolution at a few frames a
    // second, so the walk is measured on the game's clock: at least half the boss's full speed.
    summary.phoneFirstFrameMs = Math.round(await page.open(base));
    console.log(`first frame on the phone's full resolution: ${summary.phoneFirstFrameMs} ms`);
    await page.waitFor('window.streetcrew.bossPosition()', 60000, 'the boss on the street');
    await sleep(1000);
    const x = phone.width / 2, y = phone.height * 0.7;
    const from = await page.eval('window.streetcrew.bossPosition()');
    const clockFrom = await page.eval('window.streetcrew.clock()');
    let clockTo = clockFrom;
    await page.touch('touchStart', x, y);
    // The thumb slides up 80 points over the first 0.8 s and holds there, trembling by a point.
    for (let i = 1, heldSince = Date.now(); clockTo[1] - clockFrom[1] < 3 && Date.now() - heldSince < 120000; i++) {
      await page.touch('touchMove', x + (i % 2), y - Math.min(i, 8) * 10);
      await sleep(100);
      clockTo = await page.eval('window.streetcrew.clock()');
    }
    const to = await page.eval('window.streetcrew.bossPosition()');
    await page.touch('touchEnd', x, y - 80);
    const seconds = clockTo[1] - clockFrom[1];
    const distance = from && to ? Math.hypot(to[0] - from[0], to[2] - from[2]) : 0;
    const speed = seconds > 0 ? distance / seconds : 0, full = from ? from[3] : 0;
    summary.dragSpeed = { unitsPerSecond: speed, fullSpeed: full };
    check('the first touch of a load moves the boss (a held 80-point drag)', full > 0 && speed >= 0.5 * full,
      `${distance.toFixed(2)} units in ${seconds.toFixed(1)} game s: ${speed.toFixed(3)} units/s of his full ${full.toFixed(3)}`);
    await page.screenshot('phone.png');

    // 5. Nothing went to the console as an error on the way.
    check('no console errors', page.errors.length === 0, page.errors.slice(0, 5).join(' | '));

    // 6. The HTTP client through the page's fetch (the browser logs the failed ones as console
    // errors, so this comes after the check above).
    await checkHttp(page);
  } catch (e) {
    check('the browser test ran to its end', false, e.message);
    if (page && page.errors.length) console.log('console errors: ' + page.errors.slice(0, 10).join(' | '));
  } finally {
    server.close();
    browser.child.kill();
    if (browser.child.exitCode === null && browser.child.signalCode === null) await new Promise((r) => browser.child.once('exit', r));
    rmSync(browser.profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }
  summary.results = results;
  writeFileSync(path.join(outDir, 'summary.json'), JSON.stringify(summary, null, 2) + '\n');
  for (const [name, s] of Object.entries(sizes))
    console.log(`  ${name.padEnd(20)} ${(s.raw / 1e6).toFixed(2).padStart(7)} MB, ${(s.gzip / 1e6).toFixed(2).padStart(6)} MB gzip`);
  const failed = results.filter((r) => !r.ok).length;
  console.log(`screenshots and summary in ${outDir}`);
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
