// The game's own tools and buttons as the page has them on phones and a tablet: each play script
// runs in the page on the page's own screen (?pressAreas=1), and at every frame with no finger
// down the page measures what a press can reach with the engine's hit testing
// (platform/kit/press_survey.h, shared with tests/e2e/touch_targets_test.cpp), in CSS pixels. At
// 844x390 every one must take presses in at least 48 CSS pixels on its shorter side; at every
// size, no two may share a press.
'use strict';
const { check, watch, canvasRatio } = require('./common');

const kFingertip = 48;  // CSS pixels: a child's fingertip on a phone held sideways

/// Each play with the scenes in which it must have found something to press.
const kPlays = [
  ['shell', ['MainMenu', 'SelectionScene']],
  ['rainbow', ['MainMenu', 'SelectionScene', 'FirstMakingScene', 'RainBowScene']],
  ['pink', ['FirstMakingScene', 'RainBowScene']],
  ['blue', ['FirstMakingScene', 'RainBowScene']],
];

async function measure(browser, o, errors, w, h, ratio, play) {
  const context = await browser.newContext({ viewport: { width: w, height: h }, deviceScaleFactor: ratio, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  watch(page, errors);
  await page.goto(o.site + '?headless=1&pressAreas=1&play=plays/' + play + '.play');
  await page.waitForFunction(() => window.slimeDone, null, { timeout: 180000, polling: 100 });
  const error = await page.evaluate(() => window.slimeError);
  const found = await page.evaluate(() => window.slime.pressAreas());
  await context.close();
  return { error, found };
}

/// The smallest press box of each kind (tools in the world, buttons of the UI), for the log.
function smallestByKind(targets) {
  const out = {};
  for (const t of targets) {
    const kind = t.world ? 'tool' : 'button';
    if (!out[kind] || t.side < out[kind].side) out[kind] = t;
  }
  return Object.entries(out).map(([k, t]) => k + ' ' + t.side.toFixed(1) + ' (' + t.path + ')').join(', ');
}

async function pressAreas(browser, o, errors) {
  for (const [w, h, ratio] of [[844, 390, 3], [780, 360, 3], [1024, 768, 2]]) {
    const size = w + 'x' + h + ' at ' + ratio;
    for (const [play, scenes] of kPlays) {
      const { error, found } = await measure(browser, o, errors, w, h, ratio, play);
      const what = size + ', plays/' + play + '.play in the page';
      if (!check(error === null && Array.isArray(found.targets), what + ' runs to its end, measuring press areas' +
                 (error ? ': ' + error : ''))) continue;
      const screen = found.screen.join('x');
      const k = canvasRatio(w, h, ratio);
      check(found.screen[0] === Math.round(w * k) && found.screen[1] === Math.round(h * k),
            what + ': measured on the page\'s own screen (' + screen + ' pixels)');
      const missing = scenes.filter(s => !found.scenes.includes(s));
      check(missing.length === 0, what + ': something to press measured in ' + scenes.join(', ') +
            (missing.length ? ' (never in ' + missing.join(', ') + ')' : ''));
      if (w === 844) {
        const small = found.targets.filter(t => t.side < kFingertip);
        check(small.length === 0, what + ': each of the ' + found.targets.length + ' tools and buttons takes presses in at least ' +
              kFingertip + ' CSS pixels on its shorter side' +
              (small.length ? ': ' + small.map(t => t.path + ' ' + t.side.toFixed(1) + ' in ' + t.scene).join(', ') : ''));
      }
      check(found.overlaps.length === 0, what + ': no two press areas overlap' +
            (found.overlaps.length ? ': ' + found.overlaps.join('; ') : ''));
      console.log('info ' + what + ': smallest press box ' + smallestByKind(found.targets) + ' CSS pixels');
    }
  }
}

module.exports = { pressAreas };
