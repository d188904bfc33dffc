// End-to-end test of the web build in the system's Chromium, driven by playwright-core. Run by
// tools/web/test.sh, which builds the game, serves the site on 127.0.0.1 and writes the native
// traces first:
//   node web_e2e.js --site http://127.0.0.1:PORT/ --traces DIR --plays rainbow,shell [--shot FILE] [--root DIR]
//     [--only 'install and offline,plays/shell'] runs only the parts of those names (as each part's
//     "time NAME:" line names it), to look into one failing part without waiting for the others.
// 1. Live play by touch: the page loads (progress bar, then the first frame), the consent form is
//    answered with a finger, the main menu comes; Escape and the browser's back open the exit popup,
//    hiding the page pauses the game; Play is tapped with a finger, the selection scene opens and a
//    screenshot of it must not be blank; after a reload the settings from local storage are used.
// 2. Each play script runs inside the page (?play=...&headless=1); its scene loads, log, error and
//    HTTP lines must be those of `slime --headless --play plays/NAME.play --trace -` (DIR/NAME.trace).
//    NAME+feed runs NAME with the icon feed at --feed (the page's fetch against the native libcurl).
// 3. A phone's first visit: its bytes, the install manifest, the service worker's offline copy, a
//    reload and plays/shell.play with the network off, a new build's copy replacing the old one
//    (tests/web/offline.js; needs --site-dir, the built site, and --serve-dir, what is served).
// 4. A session recorded in the page (?record=1) by touch, replayed by the native headless game
//    (--native) to the page's own trace, line by line (tests/web/record.js).
// 5. The sprites the first scene does not show held back on the way: the game waits on the
//    loading screen, then plays on to the native trace (tests/web/late_sprites.js).
// 6. A whole pink slime played by touch at 844x390 (DPR 3) with the shipped ad rules: the full-screen
//    ads counted, none before the finished slime, and no frame with a banner over a popup
//    (tests/web/ad_rhythm.js). The live play's store link opens the store's page in a tab that
//    shows it; the browser offline, the game hears it and the link opens nothing.
// 7. The page's address sets up nothing in live play (no feed request to 127.0.0.1), and the
//    local-address table of tests/platform/local_urls.txt read by the browser's URL (tests/web/address.js).
// 8. A frame drawn only where it changed shows what drawing it whole shows (tests/web/frame_pixels.js).
// 9. No console errors and no uncaught exceptions anywhere.
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

function options() {
  const o = { site: '', traces: '', root: path.join(__dirname, '..', '..'), plays: [], shot: 'web-selection.png' };
  const a = process.argv.slice(2);
  for (let i = 0; i < a.length; i += 2) {
    if (a[i] === '--site') o.site = a[i + 1];
    else if (a[i] === '--traces') o.traces = a[i + 1];
    else if (a[i] === '--root') o.root = a[i + 1];
    else if (a[i] === '--plays') o.plays = a[i + 1].split(',').filter(Boolean);
    else if (a[i] === '--shot') o.shot = a[i + 1];
    else if (a[i] === '--feed') o.feed = a[i + 1];
    else if (a[i] === '--site-dir') o.siteDir = a[i + 1];
    else if (a[i] === '--serve-dir') o.serveDir = a[i + 1];
    else if (a[i] === '--native') o.native = a[i + 1];
    else if (a[i] === '--gzip-site') o.gzipSite = a[i + 1];
    else if (a[i] === '--plain-site') o.plainSite = a[i + 1];
    else if (a[i] === '--only') o.only = a[i + 1].split(',').filter(Boolean);
    else throw new Error('unknown option ' + a[i]);
  }
  o.shotDir = path.dirname(o.shot);
  if (!o.site || !o.traces || !o.plays.length) throw new Error('usage: web_e2e.js --site URL --traces DIR --plays a,b [--shot FILE]');
  return o;
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('which', [name], { encoding: 'utf8' }).trim(); } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

const { check, failed, watch, traced, tapOverlay, essential } = require('./common');
const { installAndOffline } = require('./offline');
const { portrait, shapes, ratePopupFits, throttled, idleMenu, allPlayMemory } = require('./phone');
const { recordAndReplay } = require('./record');
const { pressAreas } = require('./press_areas');
const { wholeSlimeByTouch } = require('./ad_rhythm');
const { sharpSprites } = require('./sharp');
const { lateSprites } = require('./late_sprites');
const { addressTrustedForNothing } = require('./address');
const { touchGrid } = require('./touch_grid');
const { framePixels } = require('./frame_pixels');

/// How much is on a screenshot: distinct colours (in steps of 8) and the spread of brightness.
async function pictureContent(page, png) {
  return page.evaluate(async b64 => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let sum = 0, sum2 = 0, n = 0;
    for (let i = 0; i < d.length; i += 4 * 7) {
      colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
      const y = 0.3 * d[i] + 0.59 * d[i + 1] + 0.11 * d[i + 2];
      sum += y;
      sum2 += y * y;
      n++;
    }
    const mean = sum / n;
    return { width: img.width, height: img.height, colours: colours.size, spread: Math.sqrt(sum2 / n - mean * mean) };
  }, png.toString('base64'));
}

async function livePlay(browser, o, errors) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const page = await context.newPage();
  watch(page, errors);
  // A first visit asked as an adult's (the shipped game asks a child nothing): the form shows.
  await page.goto(o.site + '?profile=plays/profiles/consent_asked.json');
  await page.waitForFunction(() => window.slimeFirstFrameMs, null, { timeout: 20000 });
  const firstFrame = await page.evaluate(() => window.slimeFirstFrameMs);
  check(firstFrame > 0, 'first frame ' + firstFrame.toFixed(0) + ' ms after the page was opened');
  check(await page.evaluate(() => document.getElementById('boot').style.display === 'none'),
        'the progress bar is gone once the game draws');

  // A first visit: the consent form comes up over the first scene; a finger answers it.
  await traced(page, 'consent form show', 10);
  await page.waitForFunction(() => window.slime.overlayButtons().some(b => b.label === 'Consent'), null, { timeout: 5000 });
  check(await tapOverlay(page, 'Consent'), 'the consent form is answered by touch');
  // Browsers let a page sound only after a touch: the first one starts the music that was waiting.
  const sounding = await page.waitForFunction(() => {
    const a = window.slime.audio();
    return a.state === 'running' && a.voices > 0;
  }, null, { timeout: 3000 }).then(() => true, () => false);
  check(sounding, 'the first touch starts the sound, and the music plays (' + JSON.stringify(await page.evaluate(() => window.slime.audio())) + ')');
  await traced(page, 'consent form dismissed', 5).catch(() => {});
  await traced(page, 'scene MainMenu', 20);
  check(true, 'the main menu opens');
  // Full-screen ads stay until a person closes them; close any that came up.
  await page.waitForTimeout(800);
  while (await tapOverlay(page, 'close')) await page.waitForTimeout(300);

  // The back key: Escape, and the browser's own back gesture, open the exit popup; No closes it.
  for (const [how, press] of [['Escape', () => page.keyboard.press('Escape')], ['the browser\'s back', () => page.goBack()]]) {
    const before = await page.evaluate(() => window.slimeTrace.length);
    await press();
    const opened = await page.waitForFunction(n => window.slimeTrace.slice(n).some(l => l.includes('active MainMenu/PopupCanvas/ExitPopBg 1')),
                                              before, { timeout: 3000 }).then(() => true, () => false);
    check(opened, how + ' opens the exit popup');
    const no = await page.evaluate(() => window.slime.target('NoButton'));
    if (no) await page.touchscreen.tap(no.x, no.y);
    await traced(page, 'active MainMenu/PopupCanvas/ExitPopBg 0', 3);
  }
  // The page hidden and shown again: the game pauses and resumes.
  const setHidden = hidden => page.evaluate(h => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await page.waitForTimeout(200);
  await setHidden(false);
  const paused = await page.waitForFunction(() => {
    const t = window.slimeTrace, p = t.findIndex(l => / pause$/.test(l));
    return p >= 0 && t.slice(p).some(l => / resume$/.test(l));
  }, null, { timeout: 3000 }).then(() => true, () => false);
  check(paused, 'hiding the page pauses the game and showing it resumes it');
  await page.waitForTimeout(800);
  while (await tapOverlay(page, 'close')) await page.waitForTimeout(300);

  const play = await page.evaluate(() => window.slime.target('PlayButton'));
  check(!!play, 'Play is on screen' + (play ? ' at ' + play.x.toFixed(0) + ',' + play.y.toFixed(0) : ''));
  if (!play) return { firstFrame };
  await page.touchscreen.tap(play.x, play.y);
  await traced(page, 'scene SelectionScene', 15);
  check(true, 'a finger on Play leads to the selection scene');
  await page.waitForTimeout(1500);  // its entrance animations settle
  const png = await page.screenshot({ path: o.shot });
  const content = await pictureContent(page, png);
  check(content.colours > 60 && content.spread > 12,
        'the screenshot of the selection scene is not blank (' + content.colours + ' colours, brightness spread ' +
        content.spread.toFixed(1) + ') -> ' + o.shot);
  // A wider page is a wider screen for the game, as a phone turned or a window resized.
  const narrow = await page.evaluate(() => window.slime.screen());
  await page.setViewportSize({ width: 1600, height: 720 });
  const wide = await page.waitForFunction(w => {
    const s = window.slime.screen();
    return s.screen[0] > w ? s : null;
  }, narrow.screen[0], { timeout: 3000 }).then(h => h.jsonValue(), () => null);
  check(!!wide && wide.screen[1] === narrow.screen[1] && wide.screen[0] / wide.screen[1] <= 3.2 + 1e-3,
        'the screen follows the page: ' + narrow.screen.join('x') + ' -> ' + (wide ? wide.screen.join('x') : 'unchanged'));
  await page.setViewportSize({ width: 1280, height: 720 });
  const stats = await page.evaluate(() => window.slime.frameStats());
  console.log('info live frames: ' + stats.frames + ', work per frame p50 ' + stats.p50.toFixed(2) + ' ms, p99 ' +
              stats.p99.toFixed(2) + ' ms, max ' + stats.max.toFixed(2) + ' ms');

  // A second visit: the settings kept in local storage remember the consent, so no form comes.
  const stored = await page.evaluate(() => window.localStorage.getItem('slime.settings') || '');
  check(/^ads\.consentStatus \d+$/m.test(stored), 'the settings are kept in local storage');
  await page.reload();
  await traced(page, 'scene MainMenu', 20);
  const formAgain = await page.evaluate(() => window.slimeTrace.some(l => l.includes('consent form show')));
  check(!formAgain, 'after a reload the stored consent is used and no form comes up');

  // Rate us shows the grown-up gate and opens nothing by itself; its close picture returns to the
  // game. Answered right ("Tap seven, then two": the digits named in words), the store's page opens
  // in a new tab (the store link made a web address). The store is answered here, so the test
  // never leaves this machine.
  await context.route('https://play.google.com/**', route => route.fulfill({ status: 200, contentType: 'text/html', body: 'store' }));
  const rate = await page.evaluate(() => window.slime.target('RateButton'));
  const key = label => page.evaluate(l => window.slime.overlayButtons().find(b => b.label === l) || null, label);
  const digits = text => {
    const words = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine'];
    return (text.match(/[a-z]+/g) || []).map(w => words.indexOf(w)).filter(d => d > 0);
  };
  if (check(!!rate, 'Rate us is on screen')) {
    const early = context.waitForEvent('page', { timeout: 1500 }).catch(() => null);
    await page.touchscreen.tap(rate.x, rate.y);
    await traced(page, 'gate shown market://details?id=com.example.slime', 5);
    check(!(await early), 'Rate us shows the grown-up gate and opens no tab by itself');
    const close = await key('close');
    if (check(!!close, 'the gate has its close picture')) {
      await page.touchscreen.tap(close.x, close.y);
      await traced(page, 'gate closed', 5);
      check(true, 'its close picture returns to the game');
    }
    await page.touchscreen.tap(rate.x, rate.y);
    await page.waitForFunction(() => window.slime.overlayLines().some(l => l.startsWith('Tap ')), null, { timeout: 5000 }).catch(() => {});
    const question = (await page.evaluate(() => window.slime.overlayLines())).find(l => l.startsWith('Tap ')) || '';
    const wanted = digits(question);
    if (check(wanted.length === 2, 'the gate asks for two digits in words (' + question + ')')) {
      const tab = context.waitForEvent('page', { timeout: 5000 }).catch(() => null);
      for (const d of wanted) {
        const k = await key(String(d));
        if (k) await page.touchscreen.tap(k.x, k.y);
        await page.waitForTimeout(100);
      }
      const opened = await tab;
      // A tab opened without an opener shows its address once its first navigation has begun.
      if (opened) await opened.waitForURL(/^https:/, { timeout: 5000 }).catch(() => {});
      const want = 'https://play.google.com/store/apps/details?id=com.example.slime';
      check(!!opened && opened.url() === want, 'answered, Rate us opens ' + want + ' in a new tab' + (opened ? ' (' + opened.url() + ')' : ''));
      const shown = opened ? await opened.waitForLoadState('load', { timeout: 5000 }).then(() => opened.textContent('body'), () => '') : '';
      check(shown === 'store', 'the new tab shows the store\'s page, no blank or error page (' + JSON.stringify(shown) + ')');
      if (opened) await opened.close();
    }
    // The browser offline: the game hears it, and a store link then opens no tab at all (it could
    // only show the browser's error page).
    await context.setOffline(true);
    const off = await traced(page, ' network off', 5).then(() => true, () => false);
    check(off, 'the browser going offline reaches the game as offline (network off)');
    await page.touchscreen.tap(rate.x, rate.y);
    await page.waitForFunction(() => window.slime.overlayLines().some(l => l.startsWith('Tap ')), null, { timeout: 5000 }).catch(() => {});
    const asked = digits((await page.evaluate(() => window.slime.overlayLines())).find(l => l.startsWith('Tap ')) || '');
    const offTab = context.waitForEvent('page', { timeout: 3000 }).catch(() => null);
    for (const d of asked) {
      const k = await key(String(d));
      if (k) await page.touchscreen.tap(k.x, k.y);
      await page.waitForTimeout(100);
    }
    const offOpened = await offTab;
    check(asked.length === 2 && !offOpened, 'offline, the gate answered, the store link opens no tab' + (offOpened ? ' (' + offOpened.url() + ')' : ''));
    if (offOpened) await offOpened.close();
    await context.setOffline(false);
    check(await traced(page, ' network on', 5).then(() => true, () => false), 'back online, the game hears it (network on)');
  }

  // Two fingers at once go to the game as touches 1 and 2, the mouse as touch 0; the game's screen
  // has its origin at the bottom left. (Points near the bottom edge, clear of the buttons and of
  // the banner in the bottom right corner.)
  const cdp = await context.newCDPSession(page);
  const fingers = [{ x: 200, y: 700, id: 11 }, { x: 800, y: 690, id: 12 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers });
  await page.waitForTimeout(150);
  const two = await page.evaluate(() => window.slime.touches());
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const near = (t, f, p) => t && t.finger === f && Math.abs(t.x - p.x) < 1.5 && Math.abs(t.y - (720 - p.y)) < 1.5;
  check(two.length === 2 && near(two.find(t => t.finger === 1), 1, fingers[0]) && near(two.find(t => t.finger === 2), 2, fingers[1]),
        'two fingers are touches 1 and 2 at their places (' + JSON.stringify(two) + ')');
  await page.waitForTimeout(150);
  await page.mouse.move(640, 710);
  await page.mouse.down();
  await page.waitForTimeout(150);
  const mouse = await page.evaluate(() => window.slime.touches());
  await page.mouse.up();
  check(mouse.length === 1 && near(mouse[0], 0, { x: 640, y: 710 }), 'the mouse is touch 0 (' + JSON.stringify(mouse) + ')');
  await context.close();
  return { firstFrame, stats };
}

/// `name` is a play script of plays/, or NAME+feed: the same with the icon feed of --feed.
async function playScript(browser, o, name, errors) {
  const expected = fs.readFileSync(path.join(o.traces, name + '.trace'), 'utf8').split('\n').filter(Boolean);
  const feed = name.endsWith('+feed');
  if (feed) name = name.slice(0, -5);
  // A play with a device profile of its own name runs with it, here as in test.sh's native run.
  const profile = 'plays/profiles/' + name + '.json';
  let query = fs.existsSync(path.join(o.root, profile)) ? '&profile=' + profile : '';
  if (feed) query += '&feed=' + encodeURIComponent(o.feed) + '&allowLocalFeed=1';  // served on this machine
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  watch(page, errors);
  const started = Date.now();
  await page.goto(o.site + '?headless=1&play=plays/' + name + '.play' + query);
  await page.waitForFunction(() => window.slimeDone, null, { timeout: 180000, polling: 100 });
  const took = Date.now() - started;
  const error = await page.evaluate(() => window.slimeError);
  const lines = await page.evaluate(() => window.slimeTrace);
  await page.close();
  if (feed) {
    name += '.play with the icon feed';
    check(lines.some(l => / http GET .*200$/.test(l)), name + ': the page fetched the feed and its icons');
    // A slot's frame comes on when its icon shows: the page decoded the pictures (createImageBitmap).
    check(lines.some(l => / active \S*IconAdSlot\d+\/Frame 1$/.test(l)), name + ': the feed\'s icons are shown');
  } else {
    name += '.play';
  }
  if (!check(error === null, name + ' runs to its end in the page (' + took + ' ms)' + (error ? ': ' + error : ''))) return;
  const want = essential(expected), got = essential(lines);
  let at = 0;
  while (at < want.length && at < got.length && want[at] === got[at]) at++;
  check(at === want.length && at === got.length,
        name + ': the ' + want.length + ' scene, log, error and HTTP lines match the native run' +
        (at === want.length && at === got.length ? '' : ' -- first difference at line ' + (at + 1) + ': native "' +
         (want[at] || '(end)') + '", page "' + (got[at] || '(end)') + '"'));
  const same = expected.length === lines.length && expected.every((l, i) => l === lines[i]);
  console.log('info ' + name + ': the whole trace (' + expected.length + ' lines) is ' +
              (same ? 'identical' : 'not identical'));
}

(async () => {
  const o = options();
  const errors = [];
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    // The sandbox needs a user namespace that a root shell in a container does not have.
    args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
  });
  // Each part prints how long it took, so that a slow one shows in the log of a CI run.
  const ran = new Set();
  const part = async (name, run) => {
    if (o.only && !o.only.includes(name)) return;
    ran.add(name);
    const started = Date.now();
    await run();
    console.log('time ' + name + ': ' + ((Date.now() - started) / 1000).toFixed(1) + ' s');
  };
  try {
    await part('live play', () => livePlay(browser, o, errors));
    if (o.feed) await part('the page\'s address', () => addressTrustedForNothing(browser, o, errors));
    if (o.native) await part('record and replay', () => recordAndReplay(browser, o, errors));
    if (o.siteDir && o.serveDir) await part('install and offline', () => installAndOffline(browser, o, errors));
    await part('portrait', () => portrait(browser, o, errors));
    await part('screen shapes', () => shapes(browser, o, errors));
    await part('sharp sprites', () => sharpSprites(browser, o, errors));
    await part('rate popup fits', () => ratePopupFits(browser, o, errors));
    await part('whole slime by touch', () => wholeSlimeByTouch(browser, o, errors));
    if (process.env.TOUCH_GRID !== '0') await part('touch grid', () => touchGrid(browser, o, errors));
    if (process.env.PRESS_AREAS !== '0') await part('press areas', () => pressAreas(browser, o, errors));
    await part('frame pixels', () => framePixels(browser, o, errors));
    if (process.env.THROTTLED !== '0') await part('modest phone', () => throttled(browser, o, errors));
    await part('idle menu', () => idleMenu(browser, o, errors));
    await part('all.play memory', () => allPlayMemory(browser, o, errors));
    for (const name of o.plays) await part('plays/' + name, () => playScript(browser, o, name, errors));
    if (o.plays.includes('shell')) await part('late sprites', () => lateSprites(browser, o, errors));
  } finally {
    await browser.close();
  }
  if (o.only) {
    const unknown = o.only.filter(n => !ran.has(n));
    check(unknown.length === 0, '--only names parts that ran' + (unknown.length ? ' (none ran as: ' + unknown.join(', ') + ')' : ''));
  }
  check(errors.length === 0, 'no console errors' + (errors.length ? ':\n  ' + errors.join('\n  ') : ''));
  if (failed()) {
    console.log(failed() + ' check(s) failed');
    process.exit(1);
  }
  console.log('all checks passed');
})().catch(e => {
  console.log('FAIL ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
