// The installable, offline game: a phone's first visit (its bytes counted), the install manifest
// and the service worker, a reload with the network off that reaches the main menu and plays
// plays/shell.play, and a new build's copy that waits while the game plays and takes over at the
// next start.
'use strict';
const fs = require('fs');
const path = require('path');
const { check, watch, traced, tapOverlay, essential } = require('./common');

const kFirstVisitBudget = 3000000;

/// Everything a first visit asks for until the first frame, by file (the worker's requests too);
/// close(t) at the first frame (t: its time since the epoch, as the browser's request times are),
/// stop() once their sizes are in. Requests the page starts at its first frame itself (the sprites
/// that come after it) are not counted.
function countBytes(context) {
  const files = new Map();
  const asked = new Set();
  let open = true, counting = true, cutoff = Infinity;
  const finished = [];
  context.on('request', req => { if (open) asked.add(req); });
  context.on('requestfinished', async req => {
    if (!counting || !asked.has(req)) return;
    const s = await req.sizes().catch(() => null);
    if (!s) return;
    finished.push({ req, at: req.timing().startTime, bytes: s.responseBodySize + s.responseHeadersSize });
  });
  return {
    files,
    close(at) { open = false; cutoff = at; },
    stop() {
      counting = false;
      for (const f of finished) {
        if (!(f.at < cutoff)) continue;
        const name = new URL(f.req.url()).pathname.split('/').pop() || '(page)';
        files.set(name, (files.get(name) || 0) + f.bytes);
      }
    },
  };
}

async function installAndOffline(browser, o, errors) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  watch(page, errors);
  const bytes = countBytes(context);
  await page.goto(o.site);
  await page.waitForFunction(() => window.slimeFirstFrameMs, null, { timeout: 20000 });
  bytes.close(await page.evaluate(() => performance.timeOrigin + window.slimeFirstFrameMs));
  // Requests asked for before the first frame are counted; give their sizes a moment to arrive.
  await page.waitForTimeout(300);
  bytes.stop();
  let total = 0;
  const rows = [...bytes.files.entries()].sort((a, b) => b[1] - a[1]);
  for (const [, n] of rows) total += n;
  console.log('info first visit, by file: ' + rows.map(([f, n]) => f + ' ' + n).join(', '));
  check(total <= kFirstVisitBudget, 'a first visit fetches ' + total + ' bytes before the first scene (at most ' + kFirstVisitBudget + ')');

  // Installable: the page names its manifest, whose icons load.
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    if (!link) return null;
    const m = await (await fetch(link.href)).json();
    const icons = await Promise.all((m.icons || []).map(i => new Promise(ok => {
      const img = new Image();
      img.onload = () => ok(img.naturalWidth + 'x' + img.naturalHeight === i.sizes);
      img.onerror = () => ok(false);
      img.src = new URL(i.src, link.href).href;
    })));
    const shots = await Promise.all((m.screenshots || []).map(i => new Promise(ok => {
      const img = new Image();
      img.onload = () => ok(img.naturalWidth + 'x' + img.naturalHeight === i.sizes);
      img.onerror = () => ok(false);
      img.src = new URL(i.src, link.href).href;
    })));
    return { m, icons, shots };
  });
  check(!!manifest && manifest.m.name === 'Slime' && manifest.m.display === 'fullscreen' && manifest.m.orientation === 'landscape' &&
        /^#[0-9a-f]{6}$/i.test(manifest.m.theme_color || '') && manifest.icons.length >= 2 && manifest.icons.every(Boolean),
        'the install manifest names the game, full screen, landscape, a theme colour and icons that load' +
        (manifest ? ' (' + JSON.stringify(manifest.m).slice(0, 120) + '...)' : ''));
  check(!!manifest && typeof manifest.m.id === 'string' && manifest.m.icons.some(i => i.purpose === 'maskable') &&
        manifest.shots.length >= 1 && manifest.shots.every(Boolean),
        'the install manifest has an id, a maskable icon and screenshots for the install prompt that load');

  // The offline copy: the service worker is active and its cache holds every file of the site.
  // (NAME.gz: the first files for a host that compresses nothing; under the copy they never travel.)
  const want = fs.readdirSync(o.siteDir).filter(f => f !== 'sw.js' && !f.startsWith('screenshot-') && !f.endsWith('.gz')).sort();
  let copy = null;
  for (let waited = 0; waited < 20000 && !(copy && want.every(f => copy.files.includes(f))); waited += 250) {
    await page.waitForTimeout(250);
    copy = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      if (!r || !r.active) return null;
      const keys = (await caches.keys()).filter(k => k.startsWith('slime-'));
      if (keys.length !== 1) return null;
      const files = (await (await caches.open(keys[0])).keys()).map(q => new URL(q.url).pathname.split('/').pop()).filter(Boolean);
      return { cache: keys[0], files: files.sort() };
    });
  }
  check(!!copy && want.every(f => copy.files.includes(f)),
        'the service worker is registered and keeps every file of the site (' + (copy ? copy.cache + ': ' + copy.files.join(' ') : 'none') + ')');

  // A new build: another sw.js, whose copy replaces the old one, which is deleted. (Before the
  // network goes off: the browser's offline switch may stay on for the worker's own requests.)
  let restore = () => {};
  if (copy) {
    const sw = path.join(o.serveDir, 'sw.js');
    const original = fs.readlinkSync(sw);
    const next = fs.readFileSync(original, 'utf8').replace(/const CACHE = '[^']*'/, "const CACHE = 'slime-nextbuild'");
    fs.unlinkSync(sw);
    fs.writeFileSync(sw, next);
    // Newer than any copy the browser holds, so the server never answers "not modified".
    const later = new Date(Date.now() + 3600 * 1000);
    fs.utimesSync(sw, later, later);
    restore = () => { fs.unlinkSync(sw); fs.symlinkSync(original, sw); };
    const takeOvers = [];
    page.on('console', m => { if (m.text().includes('a new version takes over')) takeOvers.push(m.text()); });
    // The next visit asks for the worker again and finds it changed: the new copy downloads
    // beside the old one and waits, while the game plays on from the old.
    let waiting = null;
    await page.goto(o.site);
    for (let waited = 0; waited < 30000 && !(waiting && waiting.waiting); waited += 250) {
      await page.waitForTimeout(250);
      waiting = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        return { waiting: !!(r && r.waiting), keys: (await caches.keys()).filter(n => n.startsWith('slime-')) };
      });
    }
    check(!!waiting && waiting.waiting && waiting.keys.length === 2 && takeOvers.length === 0,
          'a new build downloads beside the old copy and waits; the game in play keeps the old one (' +
          (waiting ? waiting.keys.join(' ') : 'none') + ', ' + takeOvers.length + ' take-overs)');
    // The next start: the new copy takes over before the game plays, and the old one is deleted.
    let keys = [];
    await page.goto(o.site);
    for (let waited = 0; waited < 15000 && !(keys.length === 1 && keys[0] === 'slime-nextbuild'); waited += 250) {
      await page.waitForTimeout(250);
      keys = await page.evaluate(async () => (await caches.keys()).filter(n => n.startsWith('slime-'))).catch(() => []);
    }
    await page.waitForFunction(() => window.slimeFirstFrameMs, null, { timeout: 20000 }).catch(() => {});
    check(keys.length === 1 && keys[0] === 'slime-nextbuild' && takeOvers.length === 1 && /at the start/.test(takeOvers[0]),
          'at the next start the new copy takes over, with a line, and the old one is deleted (' + keys.join(' ') +
          '; ' + takeOvers.join(' | ') + ')');
  }

  // The page asks for the sprites at twice the pixels after its first frame, through the copy,
  // which keeps them: wait for that before the network goes (a reload asks again).
  const packKept = () => page.evaluate(async () => {
    const keys = (await caches.keys()).filter(k => k.startsWith('slime-'));
    return keys.length === 1 && !!(await (await caches.open(keys[0])).match('sprites-2x.pack'));
  });
  for (let attempt = 0; attempt < 2; attempt++) {
    let kept = false;
    for (let waited = 0; waited < 12000 && !(kept = await packKept()); waited += 250) await page.waitForTimeout(250);
    if (kept) break;
    await page.reload();
  }

  // The consent this device answered online is kept (1 not required, 3 obtained: ads may be asked
  // for), so offline the ad networks start, as on a phone that played before, and must find no
  // network. (Without it they never start, and how long the pages above happened to play would
  // decide which of the two starts is tested.)
  const consentKept = await page.waitForFunction(() => /^ads\.consentStatus [13]$/m.test(localStorage.getItem('slime.settings') || ''),
                                                 null, { timeout: 15000 }).then(() => true, () => false);
  check(consentKept, 'online, the consent status is kept before the network goes off');

  // Network off: the game still starts, answers the consent form, reaches the main menu, and the
  // promo feed fails without a fuss.
  const warnings = [];
  page.on('console', m => { if (m.type() === 'warning') warnings.push(m.text()); });
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.slimeFirstFrameMs, null, { timeout: 20000 }).catch(() => {});
  const controlled = await page.evaluate(() => !!navigator.serviceWorker.controller);
  await traced(page, 'consent form show', 10).catch(() => {});
  await page.waitForFunction(() => window.slime.overlayButtons().some(b => b.label === 'Consent'), null, { timeout: 5000 }).catch(() => {});
  await tapOverlay(page, 'Consent');
  const menu = await traced(page, 'scene MainMenu', 20).then(() => true, () => false);
  check(controlled && menu, 'with the network off a reload starts the game from its offline copy and reaches the main menu');
  // The game knows it is offline from its first frame, before its ads start: every ad asked for
  // fails, none loads, no full-screen ad shows and no banner is on screen. (A scene may still ask
  // for the banner view, which holds no ad and shows nothing.)
  await page.waitForTimeout(1500);
  const offlineTrace = await page.evaluate(() => window.slimeTrace.slice());
  const off = offlineTrace.findIndex(l => / network off$/.test(l));
  // An ad's line: TIME ad NETWORK FORMAT EVENT ... (the consent's lines are not an ad's).
  const adLine = (l, event) => new RegExp('^\\S+ ad \\S+ (?!consent )\\S+ ' + event + ' ').test(l);
  const firstAd = offlineTrace.findIndex(l => /^\S+ ad /.test(l));
  const asked = offlineTrace.filter(l => adLine(l, 'load')).length;
  const failed = offlineTrace.filter(l => adLine(l, 'failed')).length;
  const shownAds = offlineTrace.filter(l => adLine(l, 'loaded') || (adLine(l, 'show') && !/^\S+ ad primary banner show /.test(l)));
  const banners = await page.evaluate(() => window.slime.screen().banners.length);
  const toldOffline = check(off >= 0 && off < firstAd && asked > 0 && failed === asked && shownAds.length === 0 && banners === 0,
        'offline, the game is told so before its ads start, and no test ad loads or shows (' + (off >= 0 ? 'network off at line ' + off : 'no network off') +
        ', first ad line ' + firstAd + '; ' + failed + ' of ' + asked + ' ads asked for failed; ' + shownAds.length + ' loaded or shown' +
        (shownAds.length ? ', e.g. ' + shownAds[0] : '') + '; ' + banners + ' banners on screen)');
  // What the game heard of the network and what its ads did, in order, to see which came first.
  if (!toldOffline) console.log('info offline trace: ' + offlineTrace.filter(l => / (network|ad|page|scene) /.test(l)).slice(0, 40).join(' | '));
  check(!warnings.some(w => w.includes('no offline copy')), 'offline, playing from the offline copy, the page does not warn that it has none' +
        (warnings.length ? ' (' + warnings.join(' | ') + ')' : ''));
  // The sprites at twice the pixels, which the first visit's page asked for, come from the copy too.
  let sharp = null;
  for (let waited = 0; waited < 15000 && !(sharp && sharp.state !== 'off' && sharp.state !== 'waiting' && sharp.state !== 'fetching'); waited += 250) {
    await page.waitForTimeout(250);
    sharp = await page.evaluate(() => window.slime.sharpSprites());
  }
  check(!!sharp && sharp.state === 'ready', 'offline, the sprites at twice the pixels come from the offline copy (' + (sharp && sharp.state) + ')');

  // And a play script runs offline as it does online.
  const expected = essential(fs.readFileSync(path.join(o.traces, 'shell.trace'), 'utf8').split('\n').filter(Boolean));
  await page.goto(o.site + '?headless=1&play=plays/shell.play');
  const done = await page.waitForFunction(() => window.slimeDone, null, { timeout: 60000, polling: 100 }).then(() => true, () => false);
  const got = essential(done ? await page.evaluate(() => window.slimeTrace) : []);
  check(done && expected.length === got.length && expected.every((l, i) => l === got[i]),
        'offline, plays/shell.play runs in the page and its ' + expected.length + ' scene, log, error and HTTP lines match the native run');
  await context.setOffline(false);

  restore();
  await context.close();
  return { total, rows };
}

module.exports = { installAndOffline };
