// Figures of the browser build: node measure.js WEB_DIR SCENARIOS_DIR [--runs N] [--against DIR]
// - the bytes the page loads before its first frame, and the time to that frame;
// - frame times (?frame-times=1) of the level 1 walkthrough played by script (its shots left
//   out), offscreen on the virtual clock and in real time drawn with WebGL, and of a run by
//   touch from the main menu into level 1: the frames over 20 ms and the three worst.
// The scripted walkthrough is played N times (--runs, 1 by default), and with --against DIR
// as often with another build (an older build/web, say), the two taking turns so that both see
// the same load; then each build's medians of the worst frame and of the frames over 20 ms.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve, launch, close, watch, finger, touchUntil} = require('./browser');

const [webDir, scenarios, ...rest] = process.argv.slice(2);
const option = (name, def) => {
  const at = rest.indexOf(name);
  return at >= 0 && at + 1 < rest.length ? rest[at + 1] : def;
};
const runs = Number(option('--runs', '1'));
const against = option('--against', '');
if (!(runs >= 1 && Number.isInteger(runs))) throw new Error('--runs wants a whole number from 1 on');
if (against && !fs.existsSync(path.join(against, 'index.html')))
  throw new Error(against + ' holds no browser build (no index.html)');

const cost = r => Number(r[3]) + Number(r[4]) + Number(r[5]);
// The worst frames (update + draw + present), frame 0 (the start-up) left out.
function worst(lines, count = 3) {
  const rows = lines.filter(t => /^\d+\t/.test(t)).map(t => t.split('\t'));
  const top = rows.slice(1).sort((a, b) => cost(b) - cost(a)).slice(0, count);
  return {frames: rows.length, over20ms: rows.slice(1).filter(r => cost(r) > 20).length,
          worst: top.map(r => cost(r).toFixed(1) + ' ms: ' + r.join(' ')),
          worstMs: top.length ? cost(top[0]) : 0};
}
const median = xs => {
  const s = xs.slice().sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function playWalkthrough(base, extra) {
  const ctx = await launch();
  const page = await ctx.newPage();
  const w = watch(page);
  await page.goto(base + 'index.html?script=scripts/level1_walkthrough.script&seed=7&frame-times=1' + extra);
  const done = await w.waitFor(t => t.startsWith('qm-done'), 600000, 'the end');
  await close(ctx);
  if (done !== 'qm-done 0') throw new Error('the walkthrough ended with ' + done);
  return worst(w.lines);
}

(async () => {
  // The walkthrough without its `shot` lines: a test's pictures are no player's frames.
  const plain = fs.mkdtempSync(path.join(os.tmpdir(), 'qm-measure-'));
  fs.writeFileSync(path.join(plain, 'level1_walkthrough.script'),
                   fs.readFileSync(path.join(scenarios, 'level1_walkthrough.script'), 'utf8')
                       .split('\n').filter(l => !/^\s*shot\s/.test(l)).join('\n'));
  const {server, base} = await serve({'/scripts/': plain, '/': webDir});
  // Offscreen on the virtual clock as the tests play it, taking turns with the other build.
  const builds = [['this build', base]];
  let other = null;
  if (against) {
    other = await serve({'/scripts/': plain, '/': against});
    builds.push([against, other.base]);
  }
  const seen = builds.map(() => []);
  for (let run = 0; run < runs; ++run)
    for (const [i, [name, at]] of builds.entries()) {
      const r = await playWalkthrough(at, '');
      seen[i].push(r);
      console.log('scripted level 1 walkthrough, ' + name + ', run ' + (run + 1) + ':',
                  JSON.stringify(r, null, 1));
    }
  for (const [i, [name]] of builds.entries())
    console.log('scripted level 1 walkthrough, ' + name + ', median of ' + runs + ': worst frame ' +
                median(seen[i].map(r => r.worstMs)).toFixed(1) + ' ms, frames over 20 ms ' +
                median(seen[i].map(r => r.over20ms)));
  if (other) other.server.close();
  // On the wall clock drawn with WebGL as a player sees it.
  console.log('level 1 walkthrough in real time, drawn (WebGL):',
              JSON.stringify(await playWalkthrough(base, '&realtime=1'), null, 1));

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
