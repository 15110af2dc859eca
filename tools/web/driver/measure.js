// Figures of the browser build: node measure.js WEB_DIR SCENARIOS_DIR
// - the bytes the page loads before its first frame, and the time to that frame;
// - frame times (?frame-times=1) of the level 1 walkthrough played by script, and of a run by
//   touch from the main menu into level 1 (drawn with WebGL): the worst frame and its line.
'use strict';
const {serve, launch, close, watch} = require('./browser');

const [webDir, scenarios] = process.argv.slice(2);

function worst(lines) {
  const rows = lines.filter(t => /^\d+\t/.test(t)).map(t => t.split('\t'));
  let top = null, cost = -1;
  for (const r of rows.slice(1)) {  // frame 0 is the start-up
    const c = Number(r[3]) + Number(r[4]) + Number(r[5]);
    if (c > cost) { cost = c; top = r; }
  }
  return {frames: rows.length, worstMs: cost.toFixed(2), line: top && top.join(' ')};
}

(async () => {
  const {server, base} = await serve({'/scripts/': scenarios, '/': webDir});
  let ctx = await launch();
  let page = await ctx.newPage();
  let w = watch(page);
  await page.goto(base + 'index.html?script=scripts/level1_walkthrough.script&seed=7&frame-times=1');
  await w.waitFor(t => t.startsWith('qm-done'), 600000, 'the end');
  console.log('scripted level 1 walkthrough:', JSON.stringify(worst(w.lines)));
  await close(ctx);

  ctx = await launch();
  page = await ctx.newPage();
  w = watch(page);
  await page.goto(base + 'index.html?trace=1&frame-times=1&seed=3');
  const started = await w.waitFor(t => t.startsWith('qm-started'), 60000, 'start');
  const bytes = await page.evaluate(() => performance.getEntriesByType('resource')
      .concat(performance.getEntriesByType('navigation')).reduce((n, e) => n + e.transferSize, 0));
  console.log('first frame after', started.split(' ')[1], 'ms; loaded', bytes, 'bytes');
  await w.waitFor(t => t.includes('"screen":"MainMenu"'), 60000, 'menu');
  await page.waitForTimeout(6000);
  const cdp = await ctx.newCDPSession(page);
  const touch = async (x, y) => {
    for (const type of ['touchStart', 'touchEnd'])
      await cdp.send('Input.dispatchTouchEvent', {type, touchPoints: type === 'touchEnd' ? [] : [{x, y}]});
  };
  await touch(480, 640 - 290);
  await w.waitFor(t => t.includes('"screen":"GamePlaySceneSelection"'), 60000, 'map');
  await page.waitForTimeout(5000);
  await touch(517, 640 - 335);
  await w.waitFor(t => t.includes('"screen":"GamePlayScenceBusinessTime"'), 60000, 'level 1');
  await page.waitForTimeout(8000);
  console.log('by touch, menu to level 1 (WebGL):', JSON.stringify(worst(w.lines)));
  await page.screenshot({path: (process.env.QM_SHOT_DIR || '/tmp') + '/web_level1.png'});
  await close(ctx);
  server.close();
})();
