// A whole slime played by touch on a phone held sideways (844x390 at 3 device pixels per CSS
// pixel), a person's page with the shipped ad rules: the commands of the pink slime's play-script
// stages are turned into Chromium touches at the places the game says its targets are, in real
// time. It counts the full-screen ads (none before the finished slime, at most one after it) and
// the frames in which a banner stood over a popup (none), and closes each ad with its X.
'use strict';
const fs = require('fs');
const path = require('path');
const { check, watch, traced, tapOverlay } = require('./common');

/// The words of a play-script line, a quoted target as one.
function words(line) {
  const out = [];
  const re = /"([^"]*)"|(\S+)/g;
  let m;
  while ((m = re.exec(line))) out.push(m[1] !== undefined ? m[1] : m[2]);
  return out;
}

/// Plays a script's lines with touches. `game` holds the page, its CDP session and the fingers.
async function playByTouch(game, file) {
  const { page, cdp } = game;
  const at = async name => {
    const p = await page.evaluate(n => window.slime.target(n), name);
    if (!p) throw new Error(path.basename(file) + ': no target ' + name + ' on the page');
    return p;
  };
  const send = async type => {
    const points = [...game.fingers.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id: id + 1 }));
    // With no finger left the sequence ends; a finger lifted among others is left out of a move.
    if (!points.length) return cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    return cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  };
  const glide = async (finger, to, seconds) => {
    const from = game.fingers.get(finger);
    const steps = Math.max(1, Math.round(seconds * 40));
    for (let i = 1; i <= steps; i++) {
      const t = i / steps;
      game.fingers.set(finger, { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
      await send('touchMove');
      await page.waitForTimeout(seconds * 1000 / steps);
    }
  };
  const mark = () => page.evaluate(() => window.slimeTrace.length);
  for (const raw of fs.readFileSync(file, 'utf8').split('\n')) {
    const line = raw.replace(/#.*$/, '').trim();
    if (!line) continue;
    const w = words(line);
    switch (w[0]) {
      case 'include': await playByTouch(game, path.join(path.dirname(file), w[1])); break;
      case 'wait': await page.waitForTimeout(Number(w[1]) * 1000); break;
      case 'until': {
        // From the last touch on (a line may come while the touch is still being sent); real
        // time is looser than the virtual clock, so the wait is too.
        const within = (w[2] === 'within' ? Number(w[3]) : 60) * 2 + 3;
        await page.waitForFunction(([t, from]) => window.slimeTrace.slice(from).some(l => l.includes(t)), [w[1], game.from],
                                   { timeout: within * 1000, polling: 30 });
        break;
      }
      case 'tap': {
        game.from = await mark();
        game.fingers.set(0, await at(w[1]));
        await send('touchStart');
        await page.waitForTimeout(40);
        game.fingers.delete(0);
        await send('touchEnd');
        await page.waitForTimeout(40);
        break;
      }
      case 'drag': {
        game.from = await mark();
        const to = await at(w[3]);
        game.fingers.set(0, await at(w[1]));
        await send('touchStart');
        await page.waitForTimeout(30);
        await glide(0, to, w[4] === 'in' ? Number(w[5]) : 0.2);
        game.fingers.delete(0);
        await send('touchEnd');
        await page.waitForTimeout(40);
        break;
      }
      case 'hold': {
        game.from = await mark();
        game.fingers.set(0, await at(w[1]));
        await send('touchStart');
        await page.waitForTimeout(Number(w[3]) * 1000);
        game.fingers.delete(0);
        await send('touchEnd');
        break;
      }
      case 'touch': {
        game.from = await mark();
        const finger = Number(w[1]), phase = w[2], target = await at(w[3]);
        if (phase === 'down') {
          game.fingers.set(finger, target);
          await send('touchStart');
        } else if (phase === 'move') {
          await glide(finger, target, w[4] === 'in' ? Number(w[5]) : 0.02);
        } else {
          game.fingers.set(finger, target);
          await send('touchMove');
          game.fingers.delete(finger);
          await send(game.fingers.size ? 'touchMove' : 'touchEnd');
        }
        await page.waitForTimeout(20);
        break;
      }
      default: throw new Error(path.basename(file) + ': no touch for "' + line + '"');
    }
    // A full-screen ad that came is counted from the trace and closed with its X, as a child would.
    if (await page.evaluate(() => window.slime.overlayButtons().some(b => b.label === 'close'))) {
      await page.waitForTimeout(500);
      await tapOverlay(page, 'close');
      await page.waitForTimeout(300);
    }
  }
}

async function wholeSlimeByTouch(browser, o, errors) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  watch(page, errors);
  await page.goto(o.site);
  await page.waitForFunction(() => window.slimeFirstFrameMs, null, { timeout: 20000 });
  // A form on launch (a profile that asks it of an adult) is answered; the shipped game asks none.
  await page.waitForTimeout(2500);
  await tapOverlay(page, 'Consent');
  const game = { page, cdp: await context.newCDPSession(page), fingers: new Map(), from: 0 };
  const stages = path.join(o.root, 'plays', 'stages');
  let error = '';
  try {
    for (const stage of ['launch.play', 'pick_pink.play', 'making.play', 'pink.play', 'after_loading.play'])
      await playByTouch(game, path.join(stages, stage));
    // The loading screen after the slime: its ad comes 4.8 s in, over bowl selection.
    await page.waitForTimeout(4000);
    if (await tapOverlay(page, 'close')) await page.waitForTimeout(500);
  } catch (e) {
    error = e.message.split('\n')[0];
  }
  const trace = await page.evaluate(() => window.slimeTrace.slice());
  const time = l => parseFloat(l);
  const ads = trace.filter(l => / ad (primary|second) (interstitial|rewarded|appopen) show /.test(l)).map(time);
  const finale = trace.filter(l => / finale /.test(l)).map(time);
  const cover = await page.evaluate(() => window.slime.coverStats());
  check(!error && finale.length === 1, 'a whole pink slime played by touch at 844x390 (DPR 3) to its finale and back to bowl selection' +
        (error ? ': ' + error : ''));
  check(ads.length <= 1 && ads.every(t => finale.length && t > finale[0]),
        'by touch, one slime: ' + ads.length + ' full-screen ad(s), none before the finished slime (ads at ' +
        ads.map(t => t.toFixed(1)).join(', ') + ' s; finale at ' + finale.map(t => t.toFixed(1)).join(', ') + ' s)');
  check(cover.frames > 1000 && cover.bannerOverPopup === 0,
        'by touch: ' + cover.bannerOverPopup + ' of ' + cover.frames + ' frames drawn a banner over a popup');
  const shot = path.join(o.shotDir, 'web-ad-rhythm-after-slime.png');
  await page.screenshot({ path: shot });
  await context.close();
}

module.exports = { wholeSlimeByTouch };
