// The browser tests: node run_tests.js WEB_DIR SCENARIOS_DIR OUT_DIR [test names...]
// Each test opens build/web in headless Chromium on loopback; the scripted ones are checked by
// the desktop's own checkers (tests/scenarios/NAME_check.py). Exit status 1 when any fails.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {serve, launch, close, watch, finger, traceOf, locate, touchUntil, setHidden} = require('./browser');

const [webDir, scenarios, outDir, ...only] = process.argv.slice(2);
const webTests = path.join(__dirname, '..', 'tests');
const MINUTE = 60000;

function pngSize(buf) {
  const sig = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
  if (buf.length < 24 || !buf.subarray(0, 8).equals(sig)) throw new Error('not a PNG');
  return [buf.readUInt32BE(16), buf.readUInt32BE(20)];
}
function assert(ok, what) { if (!ok) throw new Error(what); }

// Plays a script through ?script= to its end; returns {code, trace, lines, downloads}.
async function playScript(ctx, base, scriptUrl, seed, name, extra = '') {
  const page = await ctx.newPage();
  const w = watch(page);
  const downloads = [];
  page.on('download', d => downloads.push(d));
  await page.goto(base + 'index.html?script=' + scriptUrl + '&seed=' + seed + '&shots=1' + extra);
  const done = await w.waitFor(t => t.startsWith('qm-done '), 15 * MINUTE, 'qm-done');
  const dir = path.join(outDir, name);
  fs.rmSync(dir, {recursive: true, force: true});
  fs.mkdirSync(path.join(dir, 'shots'), {recursive: true});
  const trace = w.lines.filter(t => t.startsWith('qm-trace ')).map(t => t.slice(9));
  fs.writeFileSync(path.join(dir, 'trace.jsonl'), trace.join('\n') + '\n');
  for (const t of w.lines.filter(t => t.startsWith('qm-shot '))) {
    const [, file, url] = t.split(' ');
    fs.writeFileSync(path.join(dir, 'shots', file), Buffer.from(url.split(',')[1], 'base64'));
  }
  fs.writeFileSync(path.join(dir, 'console.txt'), w.lines.join('\n') + '\n');
  return {page, code: Number(done.split(' ')[1]), dir, lines: w.lines, downloads};
}

// The answers of a promotion server, as tools/promo_server gives them, under /promo/; under
// /promo-bad/ the exit list is missing (404) and the promotion list is larger than the game
// takes (its 16 KB cap).
function promotionAnswers(folder) {
  return (req, res, url) => {
    const m = /^\/(promo|promo-bad)\/tarnworks_extra\/universal\/([A-Za-z0-9_-]+\.(?:png|xml|txt))$/.exec(url);
    if (!m) return false;
    const [, kind, name] = m;
    if (kind === 'promo-bad') {
      if (name === 'start_universal_landscape.txt') {
        res.writeHead(200, {'Content-Type': 'text/plain'});
        res.end('x'.repeat(20000));
      } else {
        res.writeHead(404);
        res.end();
      }
      return true;
    }
    fs.readFile(path.join(folder, name), (err, body) => {
      if (err) { res.writeHead(404); res.end(); return; }
      if (!name.endsWith('.png'))
        body = body.toString().split('{server}').join('http://' + req.headers.host + '/promo');
      res.writeHead(200, {'Content-Type': name.endsWith('.png') ? 'image/png' : 'text/plain'});
      res.end(body);
    });
    return true;
  };
}

function checker(name, run) {
  assert(run.code === 0, name + ' ended with ' + run.code);
  execFileSync('python3', [path.join(scenarios, name + '_check.py'),
                           path.join(run.dir, 'trace.jsonl'), path.join(run.dir, 'shots')],
               {stdio: 'inherit'});
}

const tests = {
  // The desktop's level 1 walkthrough, its trace and shots checked by the same checker.
  async level1_walkthrough(ctx, base) {
    const run = await playScript(ctx, base, 'scripts/level1_walkthrough.script', 7, 'level1_walkthrough');
    checker('level1_walkthrough', run);
  },

  // All ten levels, the photo and the snapshot screen; every photo is offered as a download
  // of a PNG the size of the screen, with a clear name.
  async whole_game(ctx, base) {
    const run = await playScript(ctx, base, 'scripts/whole_game.script', 5, 'whole_game');
    checker('whole_game', run);
    assert(run.downloads.length >= 1, 'no photo was offered for download');
    for (const d of run.downloads) {
      assert(/^Quillmoor-photo-\d{4}-\d\d-\d\d-\d{6}\.png$/.test(d.suggestedFilename()),
             'download name ' + d.suggestedFilename());
      const [w, h] = pngSize(fs.readFileSync(await d.path()));
      assert(w === 960 && h === 640, 'photo is ' + w + 'x' + h);
    }
  },

  // "Yes" in the main menu's exit dialog: the loop stops and the goodbye picture with its
  // button shows, never a blank page.
  async goodbye(ctx, base) {
    const run = await playScript(ctx, base, 'web/goodbye.script', 1, 'goodbye');
    assert(run.code === 0, 'ended with ' + run.code);
    assert(run.lines.includes('qm-goodbye'), 'no goodbye');
    assert(await run.page.isVisible('#goodbye') && await run.page.isVisible('#again'),
           'the goodbye picture or its button is hidden');
  },

  // A stored setting survives a reload through IndexedDB: the parental gate, turned on once
  // with ?parental-gate=1, is still on when the page comes back without it. (The sound is no
  // such setting: the game switches it on at every launch, on the desktop too.)
  async settings_survive_reload(ctx, base) {
    const run = await playScript(ctx, base, 'web/sound_off.script', 1, 'sound_off', '&parental-gate=1');
    assert(run.code === 0, 'ended with ' + run.code);
    const sets = run.lines.filter(t => t.startsWith('qm-trace ')).map(t => JSON.parse(t.slice(9)))
        .filter(e => e.ev === 'set');
    assert(sets.some(e => e.key === 'parentalGate' && e.value === true), 'the gate was not stored');
    assert(sets.some(e => e.key === 'soundState' && e.value === false), 'the sound was not switched off');
    // Every save is copied to IndexedDB; the reload waits until the last one has been.
    const lastSet = run.lines.map(t => t.startsWith('qm-trace ') && t.includes('"ev":"set"')).lastIndexOf(true);
    for (let i = 0; i < 600 && !run.lines.slice(lastSet).includes('qm-synced'); ++i)
      await run.page.waitForTimeout(100);
    assert(run.lines.slice(lastSet).includes('qm-synced'), 'the last save never reached IndexedDB');
    await run.page.close();
    const page = await ctx.newPage();
    const w = watch(page);
    await page.goto(base + 'index.html?trace=1');
    await w.waitFor(t => t.startsWith('qm-started'), MINUTE, 'start');
    const saved = JSON.parse(await page.evaluate(() => FS.readFile('/data/settings.json', {encoding: 'utf8'})));
    assert(saved.parentalGate === true, 'after the reload the gate is ' + saved.parentalGate);
    await page.close();
  },

  // What the browser draws with WebGL matches the desktop's headless pictures of the same
  // frames of the same script: mean difference per channel at most 3 of 255.
  async draws_like_the_desktop(ctx, base) {
    const run = await playScript(ctx, base, 'web/compare.script', 2, 'compare', '&draw=1');
    assert(run.code === 0, 'ended with ' + run.code);
    const desktop = path.join(run.dir, 'desktop');
    const game = process.env.QM_DESKTOP_GAME || path.join(webDir, '..', 'default', 'quillmoor');
    execFileSync(game, ['--headless', '--script', path.join(webTests, 'compare.script'),
                        '--shots', desktop, '--seed', '2', '--data-dir', path.join(run.dir, 'data')],
                 {stdio: 'inherit'});
    execFileSync('python3', [path.join(__dirname, 'compare_shots.py'), path.join(run.dir, 'shots'),
                             desktop, 'main_menu', 'level1'], {stdio: 'inherit'});
  },

  // A real touch on the play button, then on a map button, changes the scene; sound starts
  // only with that first touch; and with no promotion server nothing but our own files is
  // asked for.
  async touch_and_sound(ctx, base) {
    const page = await ctx.newPage();
    // Headless Chromium lets any page play sound; this one starts every audio context held,
    // as a phone's browser does, so that only the page's own resume() can start the sound.
    await page.addInitScript(() => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(...args) { super(...args); this.suspend(); }
      };
    });
    const w = watch(page);
    const requests = [];
    page.on('request', r => requests.push(r.url()));
    await page.goto(base + 'index.html?trace=1&seed=3');
    await w.waitFor(t => t.startsWith('qm-started'), MINUTE, 'start');
    const audioState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none');
    await w.waitFor(t => t.includes('"screen":"MainMenu"'), MINUTE, 'the main menu');
    await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext, null, {timeout: MINUTE});
    await page.waitForTimeout(1000);  // time for a wrong resume to happen; asserts nothing
    assert(await audioState() === 'suspended', 'sound before any touch: ' + await audioState());
    const cdp = await ctx.newCDPSession(page);
    const touch = async (x, y) => {
      for (const type of ['touchStart', 'touchEnd'])
        await cdp.send('Input.dispatchTouchEvent',
                       {type, touchPoints: type === 'touchEnd' ? [] : [{x, y}]});
    };
    // A button takes touches once its screen has opened; the first touch may come a little
    // early on a slow machine, so it is given again until the scene changes (ten tries, 3 s apart).
    const touchUntil = async (x, y, screen) => {
      const seen = t => t.includes('"ev":"scene"') && t.includes('"screen":"' + screen + '"');
      for (let i = 0; i < 10 && !w.lines.some(seen); ++i) {
        await touch(x, y);
        await w.waitFor(seen, 3000, screen).catch(() => {});
      }
      await w.waitFor(seen, 1, screen + ' after a touch');
    };
    // Centres of the buttons in design space (y up), probed on the desktop; the page is the
    // design's size, so one CSS pixel is one design unit.
    const ok = [480, 140], play = [480, 290], btn1 = [517, 335];
    await w.waitFor(t => t.includes('"node":"Play","anim":"PlayAni"'), MINUTE, 'the play button');
    // The privacy notice is up at the first start and takes every touch on its panel: its OK
    // closes it, and the menu takes touches again once the notice has gone.
    const closing = t => t.includes('"anim":"policyOutGoing"');
    for (let i = 0; i < 10 && !w.lines.some(closing); ++i) {
      await touch(ok[0], 640 - ok[1]);
      await w.waitFor(closing, 3000, 'the notice closing').catch(() => {});
    }
    await w.waitFor(closing, 1, 'the notice closing after a touch on OK');
    const from = w.lines.findIndex(closing);
    await w.waitFor(t => w.lines.lastIndexOf(t) > from && t.includes('"key":"touchState","value":true'),
                    MINUTE, 'the menu taking touches again');
    await touchUntil(play[0], 640 - play[1], 'GamePlaySceneSelection');
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, {timeout: MINUTE});
    await touchUntil(btn1[0], 640 - btn1[1], 'GamePlayScenceBusinessTime');
    const foreign = requests.filter(u => !u.startsWith(base) && !u.startsWith('blob:') && !u.startsWith('data:'));
    assert(foreign.length === 0, 'requests outside the page: ' + foreign.join(' '));
    await page.close();
  },

  // The promotion over the browser's own HTTP, as on the desktop: the splash fetches both lists
  // and the three pictures before the main menu, and the large picture comes in. Then, after
  // this first visit, the service worker starts the game with no network at all.
  async promotion_then_offline(ctx, base, site) {
    const page = await ctx.newPage();
    const w = watch(page);
    const U = base + 'promo/tarnworks_extra/universal/';
    await page.goto(base + 'index.html?trace=1&seed=3&promo-server=' + encodeURIComponent(base + 'promo'));
    await w.waitFor(t => t.includes('"anim":"adIncoming"'), 2 * MINUTE, 'the large picture');
    const ev = traceOf(w);
    const menu = ev.find(e => e.ev === 'scene' && e.screen === 'MainMenu');
    for (const list of ['back_exit.xml', 'start_universal_landscape.txt'])
      assert(ev.some(e => e.ev === 'http' && e.url === U + list && e.status === 200 && e.at < menu.at),
             'the splash fetched ' + list);
    for (const name of ['exitSheet.png', 'thumbSheet.png', 'bigPicture.png']) {
      const d = ev.filter(e => e.ev === 'download' && e.url === U + name);
      assert(d.length === 1 && d[0].ok === true && d[0].at < menu.at,
             name + ' downloaded once, whole, before the main menu: ' + JSON.stringify(d));
    }
    for (const key of ['downloadExitImageComplete', 'downloadAdImageComplete', 'downloadThumbImageComplete'])
      assert(ev.some(e => e.ev === 'set' && e.key === key && e.value === true && e.at < menu.at), key + ' set');
    const files = await page.evaluate(() => FS.readdir('/data'));
    for (const f of ['exitImage.png', 'adImage.png', 'newImage.png'])
      assert(files.includes(f), f + ' is not in the data folder: ' + files);
    assert(!files.some(f => f.includes('.part')), 'a half file in the data folder: ' + files);
    const panel = ev.find(e => e.ev === 'http' && e.url === U + 'start_universal_landscape.txt' && e.at > menu.at);
    const incoming = ev.find(e => e.ev === 'anim' && e.node === 'mainAd' && e.anim === 'adIncoming');
    assert(panel && panel.status === 200 && incoming.at > panel.at,
           'the large picture comes after the panel\'s list: ' + JSON.stringify([panel, incoming]));

    // The service worker has the whole build once it controls the page.
    await page.waitForFunction(() => navigator.serviceWorker.controller, null, {timeout: 2 * MINUTE});
    site.down = true;
    const from = w.lines.length;
    await page.reload();
    await w.waitFor(t => w.lines.lastIndexOf(t) >= from && t.includes('"ev":"entered","screen":"MainMenu"'),
                    2 * MINUTE, 'the main menu with no network');
    const offline = traceOf(w).filter(e => e.at >= from && e.ev === 'http');
    assert(offline.length >= 1 && offline.every(e => e.status === 0 && e.error),
           'offline, the promotion requests end with no answer: ' + JSON.stringify(offline));
    site.down = false;
    await page.close();
  },

  // What goes wrong ends cleanly, and a hidden tab rests: a promotion server whose exit list
  // is missing and whose promotion list is too large leaves the game running with no picture;
  // a hidden tab goes to the background at once (music paused, nothing moves) and comes back;
  // a save that IndexedDB refuses is said; the real Escape and Backspace keys open the exit dialog.
  async failures_hidden_tab_and_escape(ctx, base) {
    const page = await ctx.newPage();
    const w = watch(page);
    const U = base + 'promo-bad/tarnworks_extra/universal/';
    await page.goto(base + 'index.html?trace=1&seed=3&frame-times=1&promo-server=' +
                    encodeURIComponent(base + 'promo-bad'));
    await w.waitFor(t => t.includes('"ev":"entered","screen":"MainMenu"'), 2 * MINUTE, 'the main menu');
    let ev = traceOf(w);
    const exitList = ev.filter(e => e.ev === 'http' && e.url === U + 'back_exit.xml');
    assert(exitList.length >= 1 && exitList.every(e => e.status === 404 && !e.error),
           'the missing exit list is a 404: ' + JSON.stringify(exitList));
    const big = ev.filter(e => e.ev === 'http' && e.url === U + 'start_universal_landscape.txt');
    assert(big.length >= 1 && big.every(e => e.status === 0 && /larger than allowed/.test(e.error)),
           'the oversized list is refused: ' + JSON.stringify(big));
    assert(!ev.some(e => e.ev === 'download'), 'a picture was asked for');
    await w.waitFor(t => t.includes('"ev":"music"'), MINUTE, 'the music');

    // Hidden: the background comes while the page is frozen as a hidden tab is (no frame runs).
    const cdp = await ctx.newCDPSession(page);
    await setHidden(page, true);
    await cdp.send('Page.setWebLifecycleState', {state: 'frozen'});
    const bg = JSON.parse((await w.waitFor(t => t.includes('"ev":"background"'), MINUTE, 'the background')).slice(9));
    assert(bg.music === 'paused', 'the music in the background: ' + bg.music);
    await cdp.send('Page.setWebLifecycleState', {state: 'active'});
    await page.waitForTimeout(1500);  // hidden but running frames; asserts nothing
    await setHidden(page, false);
    const fgLine = await w.waitFor(t => t.includes('"ev":"foreground"'), MINUTE, 'the foreground');
    const fg = JSON.parse(fgLine.slice(9));
    assert(fg.music === 'playing', 'the music after coming back: ' + fg.music);
    ev = traceOf(w);
    const bgAt = ev.find(e => e.ev === 'background').at, fgAt = w.lines.indexOf(fgLine);
    const moved = ev.filter(e => e.at > bgAt && e.at < fgAt && ['anim', 'effect', 'music'].includes(e.ev));
    assert(moved.length === 0, 'in the background the game moved: ' + JSON.stringify(moved));
    await w.waitFor(t => w.lines.lastIndexOf(t) > fgAt && t.includes('"ev":"anim"'), MINUTE, 'the menu moving again');
    // Frames keep to the wall clock: game time never runs ahead of it.
    const rows = w.lines.filter(t => /^\d+\t/.test(t)).map(t => t.split('\t').map(Number));
    const [first, last] = [rows[0], rows[rows.length - 1]];
    assert(last[1] * 1000 <= last[2] - first[2] + 50,
           'game time ' + last[1] + ' s ran ahead of the clock (' + (last[2] - first[2]) + ' ms)');

    // IndexedDB refuses every save from now on: the next one is said, not lost in silence.
    await page.evaluate(() => {
      IDBFS.dbs = {};
      IDBFS.indexedDB = () => ({open() { throw new DOMException('the disk is full (test)', 'QuotaExceededError'); }});
    });
    // Escape opens the exit dialog (the first presses close the privacy notice and its second
    // chance), Escape again closes it, and Backspace opens it as well.
    let from = w.lines.length;
    for (const [key, anim] of [['Escape', 'exitIn'], ['Escape', 'exitOut'], ['Backspace', 'exitIn']]) {
      const after = from;
      const seen = t => w.lines.lastIndexOf(t) >= after && t.startsWith('qm-trace ') &&
          t.includes('"ev":"anim"') && t.includes('"anim":"' + anim + '"');
      for (let i = 0; i < 10 && !w.lines.some(seen); ++i) {
        await page.keyboard.press(key);
        await w.waitFor(seen, 3000, anim).catch(() => {});
      }
      from = w.lines.lastIndexOf(await w.waitFor(seen, 1, anim + ' after the ' + key + ' key')) + 1;
    }
    await w.waitFor(t => t.includes('"ev":"save-failed","what":"settings"'), MINUTE, 'the failed save said');
    await w.waitFor(t => t.startsWith('qm-log data folder: saving to IndexedDB failed'), 1, 'the log line');
    await page.close();
  },

  // With the parental gate on, neither the privacy page nor the store opens until a grown-up
  // has answered; then each opens in a new tab (from the touch, as a browser allows).
  async links_behind_the_gate(ctx, base) {
    const page = await ctx.newPage();
    const w = watch(page);
    const opened = [];
    ctx.on('page', p => opened.push(p));
    // The store's page is answered here: no request leaves the machine.
    await ctx.route(/^https:\/\//, r => r.fulfill({contentType: 'text/html', body: '<p>store</p>'}));
    const touch = finger(ctx, page);
    await page.goto(base + 'index.html?trace=1&seed=3&parental-gate=1');
    await w.waitFor(t => t.includes('"ev":"entered","screen":"MainMenu"'), 2 * MINUTE, 'the main menu');
    const answer = async () => {
      for (const n of ['n47', 'n28', 'n63']) {
        const at = await locate(page, w, n);
        if (at) return at;
      }
      throw new Error('no answer on the gate');
    };
    const cases = [['modal/link', /\/content\/privacy\/privacy\.html$/],
                   ['moreFun', /^https:\/\/play\.google\.com\/store\/search\?c=apps&q=pub:Tarn\+Works$/]];
    for (const [i, [ref, address]] of cases.entries()) {
      const from = w.lines.length;
      const asked = t => w.lines.lastIndexOf(t) >= from && t.includes('"ev":"gate"') && t.includes('"do":"ask"');
      await touchUntil(page, w, touch, ref, asked, 'the gate for ' + ref);
      await page.waitForTimeout(1000);  // time for a wrong tab to open; asserts nothing
      assert(opened.length === i,
             'a tab opened before the gate was passed: ' + opened.map(p => p.url()));
      const [x, y] = await answer();
      await touch(x, y);
      await w.waitFor(t => w.lines.lastIndexOf(t) >= from && t.includes('"do":"open"'), MINUTE, 'the gate passed');
      const deadline = Date.now() + MINUTE;
      while (!opened.some(p => address.test(p.url())) && Date.now() < deadline)
        await page.waitForTimeout(100);
      assert(opened.some(p => address.test(p.url())),
             ref + ' opened no tab at ' + address + ': ' + opened.map(p => p.url()));
    }
    await page.close();
  },
};

(async () => {
  const promotion = path.join(webDir, '..', 'default', 'content', 'promotion');
  // While `site.down`, the server drops every connection, as a machine with no network.
  const site = {down: false};
  const promo = promotionAnswers(promotion);
  const {server, base} = await serve({'/scripts/': scenarios, '/web/': webTests, '/': webDir},
                                     (req, res, url) => {
                                       if (site.down) req.socket.destroy();
                                       return site.down || promo(req, res, url);
                                     });
  let failed = 0;
  for (const [name, fn] of Object.entries(tests)) {
    if (only.length && !only.includes(name)) continue;
    const ctx = await launch();
    const start = Date.now();
    try {
      await fn(ctx, base, site);
      console.log('PASS ' + name + ' (' + ((Date.now() - start) / 1000).toFixed(1) + ' s)');
    } catch (e) {
      failed++;
      console.log('FAIL ' + name + ': ' + e.message);
    }
    site.down = false;
    await close(ctx);
  }
  server.close();
  process.exit(failed ? 1 : 0);
})();
