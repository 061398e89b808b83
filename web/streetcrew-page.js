// The page around the game's wasm: the canvas, saves on the browser's persistent storage, sound
// unlocked by the first touch, and what the page tells a test driving it (window.streetcrew).
'use strict';

(function () {
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  // What the game reports to the page: first frame time, the built-in player's result.
  const page = (window.streetcrew = { firstFrameMs: null, autoplay: null, saves: 0, errors: [] });

  // Where the boss stands and his full speed, [x, y, z, speed], or null while there is none
  // (tests read it).
  page.bossPosition = function () {
    if (!window.Module || !Module._streetcrew_boss_position) return null;
    const text = Module.UTF8ToString(Module._streetcrew_boss_position());
    return text ? JSON.parse(text) : null;
  };

  // Frames run and game seconds passed, [frames, seconds] (tests read it).
  page.clock = function () {
    if (!window.Module || !Module._streetcrew_clock) return null;
    return Module.UTF8ToString(Module._streetcrew_clock()).split(' ').map(Number);
  };

  // Requests through the game's HTTP client, the page's fetch underneath (tests drive it):
  // start(...) gives an id, result(id) what became of it ({done: false} while under way).
  function withText(values, call) {
    const pointers = values.map(function (v) {
      const n = Module.lengthBytesUTF8(v) + 1, p = Module._malloc(n);
      Module.stringToUTF8(v, p, n);
      return p;
    });
    try { return call.apply(null, pointers); } finally { pointers.forEach(function (p) { Module._free(p); }); }
  }
  page.http = {
    start: function (method, url, headers, body, connectMs, requestMs, perServer) {
      return withText([method, url, JSON.stringify(headers || {}), body || ''], function (m, u, h, b) {
        return Module._streetcrew_http_start(m, u, h, b, connectMs || 0, requestMs || 0, perServer || 0);
      });
    },
    result: function (id) { return JSON.parse(Module.UTF8ToString(Module._streetcrew_http_result(id))); },
    abort: function (id) { Module._streetcrew_http_abort(id); },
  };

  function showError(text) {
    page.errors.push(String(text));
    status.className = 'error';
    status.textContent = 'Street Crew stopped:\n' + text + '\n\nReload the page to try again.';
    status.style.display = 'flex';
  }

  // ?autoplay=1&levels=1 reaches the game as the words "autoplay=1" "levels=1".
  const args = [];
  for (const [key, value] of new URLSearchParams(location.search)) args.push(value === '' ? key : key + '=' + value);

  // Saves live in IndexedDB through emscripten's IDBFS, mounted where the game keeps its data.
  // Writes coalesce: one sync at a time, and one more after it when something changed meanwhile.
  const dataDir = '/data';
  let syncing = false, again = false;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('Saving to the browser storage failed: ' + err);
      else page.saves++;
      if (again) { again = false; persist(); }
    });
  }

  // Browsers start sound only after a gesture: every touch, click or key resumes it until it runs.
  function unlockAudio() {
    const sdl = window.Module && Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
    if (ctx && ctx.state === 'running') {
      for (const type of ['touchstart', 'touchend', 'pointerdown', 'keydown']) window.removeEventListener(type, unlockAudio, true);
    }
  }
  for (const type of ['touchstart', 'touchend', 'pointerdown', 'keydown']) window.addEventListener(type, unlockAudio, true);

  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persisted().then(function (already) { if (!already) return navigator.storage.persist(); })
      .catch(function () { /* best effort: storage then stays "best effort" */ });
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    // The game's log writes warnings and errors to stderr with their level in front.
    printErr: function (text) { (/^\[?(error|exception|assert|fatal)/i.test(text) ? console.error : console.warn)(text); },
    setStatus: function (text) {
      if (status.className === 'error') return;
      status.textContent = text || '';
      status.style.display = text ? 'flex' : 'none';
    },
    onAbort: function (what) { showError(what); },
    preRun: [function () {
      FS.mkdir(dataDir);
      FS.mount(IDBFS, {}, dataDir);
      Module.addRunDependency('saves');
      FS.syncfs(true, function (err) {
        if (err) console.warn('Reading the saves from the browser storage failed: ' + err);
        Module.removeRunDependency('saves');
      });
    }],
    // Called by the game after each committed save transaction.
    persistData: persist,
    firstFrame: function () {
      if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
      status.style.display = 'none';
    },
    autoplayDone: function (code, progress, failure) { page.autoplay = { code: code, progress: progress, failure: failure }; },
  };
  // A tab closed or sent to the background keeps what is already stored; this only hurries it.
  document.addEventListener('visibilitychange', function () { if (document.hidden && window.FS) persist(); });
  window.addEventListener('error', function (e) { showError(e.message); });
})();
