// Every touch answered, in the page on a phone held sideways (844x390 CSS pixels at a device pixel
// ratio of 3): plays/touch_grid.play plays the pink slime by touch with a grid of taps in every
// scene (docs/play-scripts.md, `tapgrid`), with the touch answers traced (&traceTouch=1). Each grid
// tap must get a `touchfx` line and a sound event (the soft `touchsound`, or a sound of the game) in
// its own frame, and every scene must have had its grid.
'use strict';
const { check, watch } = require('./common');

const kScenes = ['FirstScene', 'MainMenu', 'LoadingMenu', 'SelectionScene', 'FirstMakingScene', 'RainBowScene'];
const kSounds = ['touchsound', 'sound', 'play', 'loop'];

const timeOf = l => parseFloat(l);
const kindOf = l => l.split(' ')[1];

/// The grid taps of a trace with what answered each: its scene, its touchfx line, whether a sound
/// came in its frame.
function answers(lines) {
  const out = [];
  let scene = '';
  for (let i = 0; i < lines.length; i++) {
    if (kindOf(lines[i]) === 'scene') scene = lines[i].split(' ')[2];
    if (kindOf(lines[i]) !== 'tapgrid') continue;
    let fx = i + 1;
    while (fx < lines.length && !['touchfx', 'tapgrid'].includes(kindOf(lines[fx]))) fx++;
    const touchfx = fx < lines.length && kindOf(lines[fx]) === 'touchfx' ? lines[fx] : null;
    let sounded = false;
    if (touchfx)
      for (let k = fx; k < lines.length && timeOf(lines[k]) < timeOf(touchfx) + 0.0005; k++)
        sounded = sounded || kSounds.includes(kindOf(lines[k]));
    out.push({ tap: lines[i], scene, touchfx, sounded });
  }
  return out;
}

async function touchGrid(browser, o, errors) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  watch(page, errors);
  await page.goto(o.site + '?headless=1&traceTouch=1&play=plays/touch_grid.play');
  await page.waitForFunction(() => window.slimeDone, null, { timeout: 240000, polling: 200 });
  const error = await page.evaluate(() => window.slimeError);
  const lines = await page.evaluate(() => window.slimeTrace);
  await context.close();
  const what = '844x390 at 3, plays/touch_grid.play in the page';
  if (!check(error === null, what + ' plays the pink slime by touch to its end' + (error ? ': ' + error : ''))) return;
  const taps = answers(lines);
  const unanswered = taps.filter(t => !t.touchfx || !t.sounded);
  check(taps.length > 120 && unanswered.length === 0, what + ': each of the ' + taps.length +
        ' grid taps gets a touchfx line and a sound in its frame' +
        (unanswered.length ? ': not ' + unanswered.slice(0, 5).map(t => t.tap + ' -> ' + (t.touchfx || 'no touchfx')).join('; ') : ''));
  const perScene = {};
  for (const t of taps) perScene[t.scene] = (perScene[t.scene] || 0) + 1;
  const missing = kScenes.filter(s => !(perScene[s] >= 8));
  check(missing.length === 0, what + ': a grid in every scene (' + JSON.stringify(perScene) + ')');
  check(lines.some(l => / touchsound softTap$/.test(l)), what + ': the soft tap sound is a trace event');
}

module.exports = { touchGrid, answers };
