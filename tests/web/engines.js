// The game in the other browser engines families use: Firefox ESR (puppeteer-core over WebDriver
// BiDi, no other driver needed) and WebKitGTK (Debian's WebKitWebDriver driving its MiniBrowser,
// through selenium-webdriver), the engine of every browser on an iPad or an iPhone. Run by
// tools/web/test.sh after the Chromium test, with the same site and native traces:
//   node engines.js --site-dir DIR --traces DIR --root DIR [--engines firefox,webkit] [--play rainbow]
// It serves the site itself on a free port of 127.0.0.1, so that it can take the network away.
// In each engine: the page reaches the main menu (the consent form, where one comes, answered by a
// finger in Firefox, by the mouse in WebKit, whose driver has no touch), Play leads on, the sound
// starts; the settings survive a reload; with the server gone a reload plays from the offline
// copy; a play script's scene, log, error and HTTP lines are the native run's; and no error.
'use strict';

const fs = require('fs');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const { check, failed, essential } = require('./common');

function options() {
  const o = { engines: ['firefox', 'webkit'], play: 'rainbow' };
  const a = process.argv.slice(2);
  for (let i = 0; i < a.length; i += 2) {
    if (a[i] === '--site-dir') o.siteDir = a[i + 1];
    else if (a[i] === '--traces') o.traces = a[i + 1];
    else if (a[i] === '--root') o.root = a[i + 1];
    else if (a[i] === '--engines') o.engines = a[i + 1].split(',').filter(Boolean);
    else if (a[i] === '--play') o.play = a[i + 1];
    else throw new Error('unknown option ' + a[i]);
  }
  if (!o.siteDir || !o.traces || !o.root) throw new Error('usage: engines.js --site-dir DIR --traces DIR --root DIR');
  return o;
}

const sleep = ms => new Promise(r => setTimeout(r, ms));

/// The site on 127.0.0.1 as tools/web/serve_site.py serves it; stop() takes it away, start() brings
/// it back on the same port.
function siteServer(o) {
  const port = Number(execFileSync('python3', ['-c',
    'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'], { encoding: 'utf8' }));
  let proc = null;
  const server = {
    url: 'http://127.0.0.1:' + port + '/',
    async start() {
      proc = spawn('python3', [path.join(o.root, 'tools/web/serve_site.py'), String(port), '--bind', '127.0.0.1',
                               '--directory', o.siteDir], { stdio: 'ignore' });
      for (let i = 0; i < 100; i++) {
        const up = await fetch(server.url + 'index.html').then(r => r.ok, () => false);
        if (up) return;
        await sleep(100);
      }
      throw new Error('the site server did not start on port ' + port);
    },
    async stop() {
      if (!proc) return;
      const gone = new Promise(r => proc.once('exit', r));
      proc.kill();
      await gone;
      proc = null;
    },
  };
  return server;
}

/// One engine behind the few calls the checks need: open a page, run a function in it, tap.
async function firefox() {
  const puppeteer = require('puppeteer-core');
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
                                           headless: true, protocol: 'webDriverBiDi' });
  const page = await browser.newPage();
  const errors = [];
  page.on('console', m => { if (m.type() === 'error') errors.push('console: ' + m.text()); });
  page.on('pageerror', e => errors.push('exception: ' + e.message));
  await page.setViewport({ width: 1280, height: 720, hasTouch: true });
  return {
    name: 'Firefox ' + (await browser.version()),
    by: 'a finger',
    goto: url => page.goto(url),
    reload: () => page.reload(),
    run: (fn, arg) => page.evaluate(fn, arg),
    tap: (x, y) => page.touchscreen.tap(x, y),
    errors: async () => errors,
    close: () => browser.close(),
  };
}

async function webkit() {
  const { Builder, Origin } = require('selenium-webdriver');
  const { DriverService } = require('selenium-webdriver/remote');
  const lib = ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib'];
  const binary = process.env.MINIBROWSER || lib.flatMap(l => ['4.1', '4.0'].map(v => l + '/webkit2gtk-' + v + '/MiniBrowser'))
    .find(f => fs.existsSync(f));
  if (!binary) throw new Error('no MiniBrowser (package webkit2gtk-driver); set MINIBROWSER');
  const service = new DriverService.Builder(process.env.WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver')
    .setHostname('127.0.0.1').addArguments('--host=127.0.0.1').build();
  const driver = await new Builder().usingServer(await service.start()).withCapabilities({
    browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { binary, args: ['--automation'] } }).build();
  await driver.manage().window().setRect({ width: 1280, height: 720 });
  const caps = await driver.getCapabilities();
  return {
    name: 'WebKitGTK ' + caps.get('browserVersion'),
    by: 'the mouse',
    goto: url => driver.get(url),
    reload: () => driver.navigate().refresh(),
    // The function's text runs in the page, with its argument; what it returns (or resolves to) comes back.
    run: (fn, arg) => driver.executeAsyncScript(
      'const done = arguments[arguments.length - 1]; Promise.resolve((' + fn.toString() + ')(arguments[0])).then(done, e => done({ thrown: String(e) }));', arg),
    tap: (x, y) => driver.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).press().pause(60).release().perform(),
    // The driver shows no console: the page keeps what went wrong uncaught (web/index.html).
    errors: () => driver.executeScript('return (window.slimeErrors || []).map(e => "exception: " + e)'),
    close: async () => { await driver.quit(); await service.kill(); },
  };
}

/// Polls fn in the page until it returns something true, for at most `seconds`.
async function until(e, fn, arg, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await e.run(fn, arg).catch(() => null);
    if (v) return v;
    if (Date.now() > end) return null;
    await sleep(200);
  }
}
const traced = (e, text, seconds) => until(e, t => (window.slimeTrace || []).some(l => l.includes(t)), text, seconds);

async function tapOverlay(e, label) {
  const b = await e.run(l => (window.slime.overlayButtons() || []).find(x => x.label === l) || null, label);
  if (b) await e.tap(b.x, b.y);
  return !!b;
}

async function toMainMenu(e) {
  await until(e, () => window.slimeFirstFrameMs || 0, null, 30);
  // A consent form comes only where the settings ask for one; a finger (or the mouse) answers it.
  const form = await until(e, () => (window.slimeTrace || []).some(l => / scene MainMenu$/.test(l)) ? 'menu' :
    (window.slime.overlayButtons() || []).some(b => b.label === 'Consent') ? 'form' : null, null, 15);
  if (form === 'form') await tapOverlay(e, 'Consent');
  return !!(await traced(e, 'scene MainMenu', 25));
}

async function engineChecks(e, o, server) {
  const at = e.name + ': ';
  await e.goto(server.url);
  check(await toMainMenu(e), at + 'the page reaches the main menu');
  await sleep(800);
  while (await tapOverlay(e, 'close')) await sleep(300);
  const play = await e.run(() => window.slime.target('PlayButton'));
  if (check(!!play, at + 'Play is on screen')) {
    await e.tap(play.x, play.y);
    check(!!(await traced(e, 'scene SelectionScene', 15)), at + e.by + ' on Play leads to the selection scene');
    const audio = await until(e, () => { const a = window.slime.audio(); return a.state === 'running' ? a : null; }, null, 5);
    check(!!audio, at + 'the sound runs after the first touch (' + JSON.stringify(audio || await e.run(() => window.slime.audio())) + ')');
  }

  // The settings, kept in the browser's storage, come back after a reload.
  const stored = await e.run(() => window.localStorage.getItem('slime.settings') || '');
  await e.reload();
  const again = await toMainMenu(e);
  const after = await e.run(() => window.localStorage.getItem('slime.settings') || '');
  const formAgain = await e.run(() => window.slimeTrace.some(l => l.includes('consent form show')));
  check(again && stored.length > 0 && after === stored && !formAgain,
        at + 'the settings survive a reload (' + stored.split('\n').filter(Boolean).length + ' lines, no consent form again)');

  // The offline copy: made once every picture is in; then the server goes and a reload still plays.
  // (NAME.gz: the first files for a host that compresses nothing, never kept by the copy.)
  const want = fs.readdirSync(o.siteDir).filter(f => f !== 'sw.js' && f !== 'sprites-2x.pack' && !f.startsWith('screenshot-') &&
                                                    !f.endsWith('.gz'));
  const copied = await until(e, async names => {
    const r = await navigator.serviceWorker.getRegistration();
    if (!r || !r.active || !navigator.serviceWorker.controller) return null;
    const keys = (await caches.keys()).filter(k => k.startsWith('slime-'));
    if (keys.length !== 1) return null;
    const files = (await (await caches.open(keys[0])).keys()).map(q => new URL(q.url).pathname.split('/').pop());
    return names.every(n => files.includes(n)) ? keys[0] : null;
  }, want, 40);
  check(!!copied, at + 'the offline copy keeps every file of the site (' + (copied || 'none') + ')');
  await server.stop();
  try {
    await e.reload();
    check(await toMainMenu(e), at + 'with the server gone a reload plays from the offline copy and reaches the main menu');
  } finally {
    await server.start();
  }

  // A play script in the page: its lines are the native run's.
  const expected = essential(fs.readFileSync(path.join(o.traces, o.play + '.trace'), 'utf8').split('\n').filter(Boolean));
  const started = Date.now();
  await e.goto(server.url + '?headless=1&play=plays/' + o.play + '.play');
  const done = await until(e, () => window.slimeDone, null, 240);
  const error = done ? await e.run(() => window.slimeError) : 'did not end';
  const got = essential(done ? await e.run(() => window.slimeTrace) : []);
  let same = 0;
  while (same < expected.length && same < got.length && expected[same] === got[same]) same++;
  check(done && error === null && same === expected.length && same === got.length,
        at + 'plays/' + o.play + '.play runs in the page (' + (Date.now() - started) + ' ms) and its ' + expected.length +
        ' scene, log, error and HTTP lines match the native run' +
        (error ? ': ' + error : same === expected.length && same === got.length ? '' :
          ' -- first difference at line ' + (same + 1) + ': native "' + (expected[same] || '(end)') + '", page "' + (got[same] || '(end)') + '"'));

  const errors = await e.errors();
  check(errors.length === 0, at + 'no errors' + (errors.length ? ':\n  ' + errors.join('\n  ') : ''));
}

(async () => {
  const o = options();
  const server = siteServer(o);
  await server.start();
  const makers = { firefox, webkit };
  try {
    for (const name of o.engines) {
      if (!makers[name]) throw new Error('unknown engine ' + name);
      let e = null;
      const started = Date.now();
      try {
        e = await makers[name]();
        console.log('info ' + name + ': ' + e.name);
        await engineChecks(e, o, server);
      } catch (err) {
        check(false, name + ': ' + (err && err.stack ? err.stack : err));
      } finally {
        if (e) await e.close().catch(() => {});
        console.log('time ' + name + ': ' + ((Date.now() - started) / 1000).toFixed(1) + ' s');
      }
    }
  } finally {
    await server.stop();
  }
  if (failed()) {
    console.log(failed() + ' check(s) failed');
    process.exit(1);
  }
  console.log('all checks passed in ' + o.engines.join(', '));
})().catch(err => {
  console.log('FAIL ' + (err && err.stack ? err.stack : err));
  process.exit(1);
});
