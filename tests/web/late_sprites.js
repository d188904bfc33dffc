// The sprites the first scene does not show come after its first frame (sprites-menu.pack, then
// sprites.pack). Held back
// on the way, the game draws its first scene, then waits on it with the bar once a frame would
// show one of them: no frame is drawn and the game stands still meanwhile, and once they are in
// it goes on to the very trace of the native run.
'use strict';
const fs = require('fs');
const path = require('path');
const { check, watch, traced, essential } = require('./common');

async function lateSprites(browser, o, errors) {
  const expected = fs.readFileSync(path.join(o.traces, 'shell.trace'), 'utf8').split('\n').filter(Boolean);
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  let release = () => {};
  const held = new Promise(ok => { release = ok; });
  let asked = 0;
  // Both packs: the main menu's own (sprites-menu.pack) and every other scene's.
  await context.route(/\/sprites(-menu)?\.pack$/, async route => {
    asked++;
    await held;
    await route.continue();
  });
  const page = await context.newPage();
  watch(page, errors);
  // Drawn (at 20 times its speed), so that the first scene's frames are drawn before the main menu
  // comes; as fast as the page allows, the script would be past the first scene at its first draw.
  await page.goto(o.site + '?play=plays/shell.play&speed=20');
  const first = await page.waitForFunction(() => window.slimeFirstFrameMs, null, { timeout: 20000 }).then(() => true, () => false);
  check(first, 'with sprites.pack held back, the game draws its first scene');
  // The script reaches the main menu, whose pictures are not in: the game waits there.
  const menu = await traced(page, 'scene MainMenu', 20).then(() => true, () => false);
  await page.waitForTimeout(300);
  const before = await page.evaluate(() => ({ lines: window.slimeTrace.length, frames: window.slime.frameStats().frames,
                                              bar: !document.getElementById('track').classList.contains('hidden') }));
  await page.waitForTimeout(1500);
  const after = await page.evaluate(() => ({ lines: window.slimeTrace.length, frames: window.slime.frameStats().frames,
                                             done: window.slimeDone }));
  check(menu && asked === 1 && before.bar && after.lines === before.lines && after.frames === before.frames && !after.done,
        'the main menu waits for its pictures: the bar shows (' + before.bar + '), no frame is drawn (' + before.frames + ' -> ' +
        after.frames + ') and the game stands still (' + before.lines + ' -> ' + after.lines + ' trace lines)');
  release();
  const done = await page.waitForFunction(() => window.slimeDone, null, { timeout: 60000, polling: 100 }).then(() => true, () => false);
  const lines = done ? await page.evaluate(() => window.slimeTrace) : [];
  const error = done ? await page.evaluate(() => window.slimeError) : 'never ended';
  const bar = await page.evaluate(() => !document.getElementById('track').classList.contains('hidden'));
  const want = essential(expected), got = essential(lines);
  const same = expected.length === lines.length && expected.every((l, i) => l === lines[i]);
  check(done && error === null && !bar && same,
        'once the pictures are in, the bar goes and plays/shell.play runs to its end with the native run\'s whole trace (' +
        got.length + ' of ' + want.length + ' scene, log, error and HTTP lines; whole trace ' + (same ? 'identical' : 'not identical') + ')');
  await context.close();
}

module.exports = { lateSprites };
