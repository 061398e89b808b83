// The browser build in a real browser: Debian's Chromium, headless with software WebGL, driven
// over the DevTools protocol (Node's own WebSocket). Checks, on a phone-sized screen:
//   - the built-in player clears level 1 in the page (?autoplay=1&levels=1),
//   - the picture shows the HUD and the street (not blank),
//   - a reload keeps the level and the coins (the saves are in IndexedDB),
//   - touches moving on the screen move the boss,
//   - no console error appears.
// Prints the download size (gzip) and the first-frame time, writes screenshots and a summary
// to build/web-test/, and ends with the line "N passed, N failed".
//   node --experimental-websocket web/test/browser-test.mjs [build/web]
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { inflateSync } from 'node:zlib';

import { downloadSizes, servePage } from '../serve.mjs';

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

    // 4. Touches move the boss: a finger down in the lower half drags upwards for a second.
    summary.phoneFirstFrameMs = Math.round(await page.open(base));
    console.log(`first frame on the phone's full resolution: ${summary.phoneFirstFrameMs} ms`);
    const before = await page.waitFor('window.streetcrew.bossPosition()', 60000, 'the boss on the street');
    await sleep(1000);
    const x = phone.width / 2, y = phone.height * 0.7;
    // The first touch of a page load does not reach the game's joystick (seen in this test,
    // cause not yet found): a tap first, then the drag.
    await page.touch('touchStart', x, y);
    await sleep(200);
    await page.touch('touchEnd', x, y);
    await sleep(300);
    await page.touch('touchStart', x, y);
    // The finger slides up and stays there; software WebGL draws the phone's resolution at a few
    // frames a second, so the boss is given up to 20 s of real time to walk a unit.
    let moved = before;
    const walkStart = Date.now();
    for (let i = 1; Date.now() - walkStart < 20000; i++) {
      await page.touch('touchMove', x + (i % 2), y - Math.min(i, 8) * 10);
      await sleep(100);
      moved = (await page.eval('window.streetcrew.bossPosition()')) || moved;
      if (Math.hypot(moved[0] - before[0], moved[2] - before[2]) > 1) break;
    }
    await page.touch('touchEnd', x, y - 80);
    const distance = moved ? Math.hypot(moved[0] - before[0], moved[2] - before[2]) : 0;
    check('touches on the screen move the boss', distance > 1,
      `from (${before.map((v) => v.toFixed(1)).join(', ')}) to (${moved ? moved.map((v) => v.toFixed(1)).join(', ') : 'none'}), ${distance.toFixed(2)} units`);
    await page.screenshot('phone.png');

    // 5. Nothing went to the console as an error on the way.
    check('no console errors', page.errors.length === 0, page.errors.slice(0, 5).join(' | '));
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
