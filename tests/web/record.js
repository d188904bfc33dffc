// A session recorded in the page (index.html?record=1) replays natively to the page's own trace:
// a person's taps and drags through the menu and the selection scene with Chromium's touch
// emulation, a wider page on the way (a phone turned, a window resized), then the recording,
// saved with the page's own button and read with window.slime.recording(), run by the native
// headless game (--native), whose trace must be the page's line by line.
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { check, watch, traced } = require('./common');

async function recordAndReplay(browser, o, errors) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true, acceptDownloads: true });
  const page = await context.newPage();
  watch(page, errors);
  await page.goto(o.site + '?record=1&seed=7');
  await page.waitForFunction(() => window.slimeFirstFrameMs, null, { timeout: 20000 });
  check(await page.evaluate(() => !!document.getElementById('record-download') && typeof window.slime.recording === 'function'),
        'a recorded page offers its recording: a button, and window.slime.recording()');
  // While a session is recorded the consent form answers as the profile says, by itself.
  await traced(page, 'scene MainMenu', 30);
  const tapAt = async name => {
    const p = await page.evaluate(n => window.slime.target(n), name);
    if (p) await page.touchscreen.tap(p.x, p.y);
    return !!p;
  };
  const cdp = await context.newCDPSession(page);
  const drag = async (from, to, steps) => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from.x, y: from.y, id: 1 }] });
    for (let i = 1; i <= steps; i++) {
      const t = i / steps;
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1 }] });
      await page.waitForTimeout(16);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  await page.waitForTimeout(500);
  await drag({ x: 300, y: 400 }, { x: 900, y: 300 }, 20);  // a finger over the menu
  await page.waitForTimeout(300);
  check(await tapAt('PlayButton'), 'Play tapped in the recorded session');
  await traced(page, 'scene SelectionScene', 20);
  await page.waitForTimeout(1500);
  // The page grows wider: the game's screen follows it, and the recording says so.
  await page.setViewportSize({ width: 1500, height: 720 });
  await page.waitForFunction(() => window.slime.screen().screen[0] > 1280, null, { timeout: 3000 }).catch(() => {});
  await page.waitForTimeout(300);
  check(await tapAt('RightButton'), 'the next bowl tapped on the wider page');
  await page.waitForTimeout(700);
  await drag({ x: 700, y: 200 }, { x: 500, y: 500 }, 15);
  await page.waitForTimeout(400);
  await tapAt('RightButton');
  await page.waitForTimeout(1200);  // no touch is left for a frame still to come

  // The page's button saves what window.slime.recording() gives.
  const saved = page.waitForEvent('download', { timeout: 5000 }).catch(() => null);
  await page.click('#record-download');
  const download = await saved;
  const dir = path.join(o.root, 'build-web', 'recorded');
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const file = path.join(dir, 'slime-session.play');
  if (download) await download.saveAs(file);
  // The recording and the trace at one moment: no frame runs in between.
  const at = await page.evaluate(() => ({ recording: window.slime.recording(), trace: window.slimeTrace.slice() }));
  await context.close();
  const downloaded = download ? fs.readFileSync(file, 'utf8') : '';
  check(!!download && download.suggestedFilename() === 'slime-session.play' && downloaded.startsWith('# a recorded session') &&
        /^seed 7$/m.test(downloaded), 'the button downloads the recording as slime-session.play, with its seed');
  fs.writeFileSync(file, at.recording);
  check(/^screen 1280 720 safe 0 0 1280 720$/m.test(at.recording) && /^screen 1500 /m.test(at.recording),
        'the recording starts on the page\'s screen and has the wider screen as a line of its own');
  check(/^touch \d+ down screen:/m.test(at.recording), 'the recording holds the finger\'s touches at their screen points');

  // The native headless game replays it with no option but the script.
  const replayTrace = path.join(dir, 'replay.trace');
  let ran = true;
  try {
    execFileSync(o.native, ['--headless', '--play', file, '--trace', replayTrace], { cwd: o.root, stdio: 'pipe', timeout: 120000 });
  } catch (e) {
    ran = false;
    check(false, 'the recording replays natively: ' + (e.stderr ? e.stderr.toString().trim() : e.message));
  }
  if (!ran) return;
  const replay = fs.readFileSync(replayTrace, 'utf8').split('\n').filter(Boolean), page_ = at.trace;
  let i = 0;
  while (i < replay.length && i < page_.length && replay[i] === page_[i]) i++;
  const selection = page_.some(l => l.includes('scene SelectionScene')) && page_.some(l => / active SelectionScene\/Canvas\/BowlPink 1$/.test(l));
  check(selection && i === replay.length && i === page_.length,
        'the native replay of the recording writes the page\'s trace, line by line (' + page_.length + ' lines)' +
        (i === replay.length && i === page_.length ? '' : ' -- first difference at line ' + (i + 1) + ': page "' +
         (page_[i] || '(end)') + '", replay "' + (replay[i] || '(end)') + '"') +
        (selection ? '' : ' -- the session never reached the selection scene\'s next bowl'));
}

module.exports = { recordAndReplay };
