// Figures of the browser build: node measure.js WEB_DIR SCENARIOS_DIR
// - the bytes the page loads before its first frame, and the time to that frame;
// - frame times (?frame-times=1) of the level 1 walkthrough played by script (its shots left
//   out), offscreen on the virtual clock and in real time drawn with WebGL, and of a run by
//   touch from the main menu into level 1: the frames over 20 ms and the three worst.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve, launch, close, watch, finger, touchUntil} = require('./browser');

const [webDir, scenarios] = process.argv.slice(2);

// The worst frames (update + draw + present), frame 0 (the start-up) left out.
function worst(lines, count = 3) {
  const rows = lines.filter(t => /^\d+\t/.test(t)).map(t => t.split('\t'));
  const cost = r => Number(r[3]) + Number(r[4]) + Number(r[5]);
  const top = rows.slice(1).sort((a, b) => cost(b) - cost(a)).slice(0, count);
  return {frames: rows.length, over20ms: rows.slice(1).filter(r => cost(r) > 20).length,
          worst: top.map(r => cost(r).toFixed(1) + ' ms: ' + r.join(' '))};
}

(async () => {
  // The walkthrough without its `shot` lines: a test's pictures are no player's frames.
  const plain = fs.mkdtempSync(path.join(os.tmpdir(), 'qm-measure-'));
  fs.writeFileSync(path.join(plain, 'level1_walkthrough.script'),
                   fs.readFileSync(path.join(scenarios, 'level1_walkthrough.script'), 'utf8')
                       .split('\n').filter(l => !/^\s*shot\s/.test(l)).join('\n'));
  const {server, base} = await serve({'/scripts/': plain, '/': webDir});
  // Offscreen on the virtual clock as the tests play it, then on the wall clock drawn with
  // WebGL as a player sees it.
  for (const [what, extra] of [['scripted level 1 walkthrough', ''],
                               ['level 1 walkthrough in real time, drawn (WebGL)', '&realtime=1']]) {
    const ctx = await launch();
    const page = await ctx.newPage();
    const w = watch(page);
    await page.goto(base + 'index.html?script=scripts/level1_walkthrough.script&seed=7&frame-times=1' + extra);
    await w.waitFor(t => t.startsWith('qm-done'), 600000, 'the end');
    console.log(what + ':', JSON.stringify(worst(w.lines), null, 1));
    await close(ctx);
  }

  const ctx = await launch();
  const page = await ctx.newPage();
  const w = watch(page);
  await page.goto(base + 'index.html?trace=1&frame-times=1&seed=3');
  const started = await w.waitFor(t => t.startsWith('qm-started'), 60000, 'start');
  const bytes = await page.evaluate(() => performance.getEntriesByType('resource')
      .concat(performance.getEntriesByType('navigation')).reduce((n, e) => n + e.transferSize, 0));
  const wasm = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter(e => e.name.endsWith('.wasm')).map(e => [e.transferSize, e.decodedBodySize])[0]);
  console.log('first frame after', started.split(' ')[1], 'ms; loaded', bytes,
              'bytes; the .wasm', wasm[0], 'bytes on the wire,', wasm[1], 'unpacked');
  const entered = screen => t => t.includes('"ev":"entered","screen":"' + screen + '"');
  await w.waitFor(entered('MainMenu'), 60000, 'menu');
  const touch = finger(ctx, page);
  // The privacy notice is up at the first start: its OK first, then Play and the first level.
  await touchUntil(page, w, touch, 'modal/btnOk', t => t.includes('"anim":"policyOutGoing"'), 'the notice closing');
  await page.waitForTimeout(1000);
  await touchUntil(page, w, touch, 'Play', entered('GamePlaySceneSelection'), 'the map');
  await page.waitForTimeout(3000);
  await touchUntil(page, w, touch, 'btn1', entered('GamePlayScenceBusinessTime'), 'level 1');
  await page.waitForTimeout(8000);
  console.log('by touch, menu to level 1 (WebGL):', JSON.stringify(worst(w.lines), null, 1));
  await page.screenshot({path: (process.env.QM_SHOT_DIR || '/tmp') + '/web_level1.png'});
  await close(ctx);
  server.close();
  fs.rmSync(plain, {recursive: true, force: true});
})();
