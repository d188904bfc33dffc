// Sprites at twice the pixels on a dense screen (web/sharp_sprites.js): at 844x390 and 3 device
// pixels per CSS pixel they arrive after the first frame and every enlarged sprite is drawn from
// its 2x picture, within the memory budget; without them (the pack refused) the game goes on with
// the 1x pictures; at one device pixel per CSS pixel they are never fetched. Crops of the main menu
// as drawn both ways go to build-web/web-sprites-1x.png and web-sprites-2x.png.
'use strict';
const path = require('path');
const { check, watch, traced, tapOverlay } = require('./common');

const kPack = 'sprites-2x.pack';
// The title's first letters and the play button's rim, in CSS pixels at 844x390.
const kCrop = { x: 250, y: 8, width: 180, height: 60 };

/// The main menu reached (consent given, ads closed); the pack's requests counted.
async function mainMenu(browser, o, errors, { width, height, ratio, refusePack }) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio, hasTouch: true, isMobile: true,
                                             serviceWorkers: refusePack ? 'block' : 'allow' });
  const page = await context.newPage();
  watch(page, errors);
  const asked = [];
  context.on('request', r => { if (r.url().includes(kPack)) asked.push(r.url()); });
  // Refused with something that is not a pack (an aborted request would be a console error).
  if (refusePack) await page.route('**/' + kPack, r => r.fulfill({ status: 200, contentType: 'text/plain', body: 'not here' }));
  await page.goto(o.site);
  await page.waitForFunction(() => window.slimeFirstFrameMs, null, { timeout: 20000 });
  await traced(page, 'consent form show', 10).catch(() => {});
  await page.waitForFunction(() => window.slime.overlayButtons().some(b => b.label === 'Consent'), null, { timeout: 5000 }).catch(() => {});
  await tapOverlay(page, 'Consent');
  const menu = await traced(page, 'scene MainMenu', 20).then(() => true, () => false);
  await page.waitForTimeout(1200);
  while (await tapOverlay(page, 'close')) await page.waitForTimeout(300);
  return { context, page, asked, menu };
}

/// Polls `what` in the page until `ok` holds of it or `seconds` pass; the last value.
async function until(page, what, ok, seconds) {
  let v = null;
  for (let waited = 0; waited <= seconds * 1000; waited += 250) {
    v = await page.evaluate(what);
    if (ok(v)) break;
    await page.waitForTimeout(250);
  }
  return v;
}

async function sharpSprites(browser, o, errors) {
  // Dense: the pack comes after the first frame, and every enlarged sprite is drawn from it.
  {
    const { context, page, asked, menu } = await mainMenu(browser, o, errors, { width: 844, height: 390, ratio: 3 });
    const st = await until(page, () => window.slime.sharpSprites(), s => s.state === 'ready' || s.state === 'failed', 30);
    const enlarged = d => d.density > st.threshold;
    const drawn = await until(page, () => window.slime.drawnPictures(),
                              list => list.filter(enlarged).length > 0 && list.filter(enlarged).every(d => d.width === 2 * d.base), 10);
    const big = drawn.filter(enlarged), sharp = big.filter(d => d.width === 2 * d.base);
    const flat = drawn.filter(d => !enlarged(d) && d.width !== d.base);
    const after = await page.evaluate(() => window.slime.sharpSprites());
    check(menu && st.state === 'ready' && asked.length === 1 && big.length > 0 && sharp.length === big.length && flat.length === 0,
          '844x390 at 3 (' + st.density.toFixed(3) + ' device pixels per picture pixel): ' + kPack + ' fetched once after the first frame (' +
          after.packBytes + ' bytes) and every sprite drawn enlarged beyond ' + st.threshold + ' is drawn from its picture at twice the pixels (' +
          sharp.length + ' of ' + big.length + (big.length > sharp.length ? '; not: ' + big.filter(d => d.width !== 2 * d.base).map(d => d.name).join(' ') : '') + ')');
    check(after.usedBytes <= after.budget,
          'the page\'s pictures and canvases ' + after.usedBytes + ' bytes (the 1x pictures the scenes keep ' + after.lowBytes + ', ' +
          after.pictures + ' pictures at twice the pixels) within the budget of ' + after.budget);
    const shot = path.join(o.shotDir, 'web-sprites-2x.png');
    await page.screenshot({ path: shot, clip: kCrop });
    console.log('info sprites at twice the pixels: the main menu cropped -> ' + shot);
    await context.close();
  }
  // The pack refused (no offline copy either): the game goes on with the 1x pictures.
  {
    const { context, page, menu } = await mainMenu(browser, o, errors, { width: 844, height: 390, ratio: 3, refusePack: true });
    const st = await until(page, () => window.slime.sharpSprites(), s => s.state === 'failed', 10);
    const drawn = await page.evaluate(() => window.slime.drawnPictures());
    check(menu && st.state === 'failed' && drawn.length > 0 && drawn.every(d => d.width === d.base),
          '844x390 at 3 with ' + kPack + ' refused: the main menu drawn from the 1x pictures (' + drawn.length + ' sprites)');
    const shot = path.join(o.shotDir, 'web-sprites-1x.png');
    await page.screenshot({ path: shot, clip: kCrop });
    console.log('info sprites at 1x: the main menu cropped -> ' + shot);
    await context.close();
  }
  // One device pixel per CSS pixel: never asked for, by the page or by the offline copy.
  {
    const { context, page, asked, menu } = await mainMenu(browser, o, errors, { width: 1280, height: 720, ratio: 1 });
    await page.waitForTimeout(3000);
    const st = await page.evaluate(() => window.slime.sharpSprites());
    const kept = await until(page, async () => {
      const r = await navigator.serviceWorker.getRegistration();
      if (!r || !r.active) return null;
      const keys = (await caches.keys()).filter(k => k.startsWith('slime-'));
      if (keys.length !== 1) return null;
      return (await (await caches.open(keys[0])).keys()).map(q => new URL(q.url).pathname.split('/').pop());
    }, files => !!files, 20);
    const drawn = await page.evaluate(() => window.slime.drawnPictures());
    check(menu && st.state === 'off' && asked.length === 0 && !!kept && kept.includes('slime.data') && !kept.includes(kPack) &&
          drawn.length > 0 && drawn.every(d => d.width === d.base),
          '1280x720 at 1 (' + st.density.toFixed(3) + '): ' + kPack + ' is not fetched (' + asked.length + ' requests, offline copy without it: ' +
          (kept ? !kept.includes(kPack) : 'no copy') + ') and the 1x pictures are drawn');
    await context.close();
  }
}

module.exports = { sharpSprites };
