// The browser tests' helpers: a static server for build/web on loopback (scripts served from
// tests/scenarios under /scripts/), and the system Chromium driven headless by playwright-core.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {chromium} = require('playwright-core');

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.png': 'image/png', '.webmanifest': 'application/manifest+json',
               '.script': 'text/plain', '.data': 'application/octet-stream'};

// Serves `roots` ({urlPrefix: folder}); each request is counted in `served`. `answer(req, res,
// path)`, when given, is asked first and returns true when it has answered.
function serve(roots, answer) {
  const served = [];
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    served.push(url);
    if (answer && answer(req, res, url)) return;
    for (const [prefix, dir] of Object.entries(roots)) {
      if (!url.startsWith(prefix)) continue;
      const rel = url.slice(prefix.length) || 'index.html';
      const file = path.resolve(dir, rel);
      if (!file.startsWith(path.resolve(dir) + path.sep)) break;
      // The build's compressed copy when there is one, as tools/web/serve.py sends it.
      const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      fs.readFile(file + '.gz', (gzErr, packed) => {
        const headers = {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store'};
        if (gzip && !gzErr) {
          res.writeHead(200, {...headers, 'Content-Encoding': 'gzip'});
          res.end(packed);
          return;
        }
        fs.readFile(file, (err, body) => {
          if (err) { res.writeHead(404); res.end(); return; }
          res.writeHead(200, headers);
          res.end(body);
        });
      });
      return;
    }
    res.writeHead(404);
    res.end();
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => {
    resolve({server, served, base: 'http://127.0.0.1:' + server.address().port + '/'});
  }));
}

async function launch() {
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qm-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.QM_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    chromiumSandbox: !root,  // the sandbox cannot start as root
    viewport: {width: 960, height: 640},
    acceptDownloads: true,
    // A tab opens only from a touch, as in a player's browser.
    ignoreDefaultArgs: ['--disable-popup-blocking'],
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--autoplay-policy=user-gesture-required', '--use-gl=angle',
           '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  // Loading and reloading on two busy cores can take far longer than the driver's 30 s.
  context.setDefaultTimeout(120000);
  context.setDefaultNavigationTimeout(120000);
  context.qmProfile = profile;
  return context;
}

async function close(context) {
  await context.close();
  fs.rmSync(context.qmProfile, {recursive: true, force: true});
}

// Collects the page's qm- lines; waitFor(pred, ms) resolves with the first line that matches.
// An error thrown in the page ends every wait at once: the game has stopped, and waiting out
// the time limit would only hide why. A line can come again with the same text (the same
// place asked twice), so a wait for lines from index N on tests lines.lastIndexOf(t) >= N.
function watch(page) {
  const lines = [];
  const waiters = [];
  let failed = null;
  const settle = (w, ok, value) => {
    waiters.splice(waiters.indexOf(w), 1);
    clearTimeout(w.timer);
    (ok ? w.resolve : w.reject)(value);
  };
  // The game prints the lines of one browser frame as one message, a line each.
  page.on('console', msg => {
    for (const t of msg.text().split('\n')) {
      lines.push(t);
      for (const w of waiters.slice()) if (w.pred(t)) settle(w, true, t);
    }
  });
  page.on('pageerror', e => {
    const t = 'qm-err page: ' + e.message;
    lines.push(t);
    failed = failed || t;
    for (const w of waiters.slice())
      settle(w, false, new Error('the page failed while waiting for ' + w.what + ': ' + t));
  });
  return {
    lines,
    waitFor(pred, ms, what) {
      const hit = lines.find(pred);
      if (hit) return Promise.resolve(hit);
      if (failed) return Promise.reject(new Error('the page failed before ' + what + ': ' + failed));
      return new Promise((resolve, reject) => {
        const w = {pred, resolve, reject, what};
        waiters.push(w);
        w.timer = setTimeout(() => settle(w, false, new Error(
            'no ' + what + ' within ' + ms / 1000 + ' s; last lines:\n  ' +
            lines.slice(-8).join('\n  '))), ms);
      });
    },
  };
}

// A real finger through CDP at a point of design space (y up; one CSS pixel is one design unit).
function finger(ctx, page) {
  const cdp = ctx.newCDPSession(page);
  return async (x, y) => {
    const s = await cdp;
    for (const type of ['touchStart', 'touchEnd'])
      await s.send('Input.dispatchTouchEvent',
                   {type, touchPoints: type === 'touchEnd' ? [] : [{x, y: 640 - y}]});
  };
}

// The trace so far, as objects, each with its index among the page's lines (`at`).
function traceOf(w) {
  const out = [];
  w.lines.forEach((t, at) => { if (t.startsWith('qm-trace ')) out.push({...JSON.parse(t.slice(9)), at}); });
  return out;
}

// Where a node reference is now, in design space (null when it is not in the running scene).
async function locate(page, w, ref) {
  const from = w.lines.length;
  await page.evaluate(r => Module.ccall('qm_web_locate', null, ['string'], [r]), ref);
  const line = await w.waitFor(t => w.lines.lastIndexOf(t) >= from && t.startsWith('qm-locate ' + ref + ' '),
                               60000, 'the place of ' + ref);
  const [x, y] = line.split(' ').slice(2).map(Number);
  return line.endsWith(' none') ? null : [x, y];
}

// Touches `ref` until `seen` appears among the lines: a button takes touches once its screen
// has opened, and a slow machine may give the first touch a little early (ten tries, 3 s apart).
async function touchUntil(page, w, touch, ref, seen, what) {
  for (let i = 0; i < 10 && !w.lines.some(seen); ++i) {
    const at = await locate(page, w, ref);
    if (at) await touch(at[0], at[1]);
    await w.waitFor(seen, 3000, what).catch(() => {});
  }
  return w.waitFor(seen, 1, what + ' after a touch on ' + ref);
}

// Makes the page's document hidden or visible, as a tab sent behind another or brought back:
// the page's own visibilitychange handlers run (headless Chromium never hides a tab itself).
function setHidden(page, hidden) {
  return page.evaluate(h => {
    for (const [k, v] of [['hidden', h], ['visibilityState', h ? 'hidden' : 'visible']])
      Object.defineProperty(document, k, {configurable: true, get: () => v});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

module.exports = {serve, launch, close, watch, finger, traceOf, locate, touchUntil, setHidden};
