// What the browser tests share: the checks they print, and the ways they watch and touch the page.
'use strict';

let failures = 0;
const failed = () => failures;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
  return ok;
}

/// Console errors and page exceptions of a page, collected for the final check.
function watch(page, into) {
  page.on('console', m => { if (m.type() === 'error') into.push('console: ' + m.text()); });
  page.on('pageerror', e => into.push('exception: ' + e.message));
}

async function traced(page, text, seconds) {
  await page.waitForFunction(t => (window.slimeTrace || []).some(l => l.includes(t)), text,
                             { timeout: seconds * 1000, polling: 50 });
}

/// Taps the overlay button with that label with a finger, when it is on screen.
async function tapOverlay(page, label) {
  const b = (await page.evaluate(() => window.slime.overlayButtons())).find(x => x.label === label);
  if (!b) return false;
  await page.touchscreen.tap(b.x, b.y);
  return true;
}

/// The lines a trace comparison holds to: scene loads, log and error lines, HTTP requests, with
/// their times.
function essential(lines) {
  return lines.filter(l => / (scene|log|error|http) /.test(l + ' '));
}

/// The canvas's backing store (web/slime_glue.js, SlimeBoot.fit): the screen's density up to 3,
/// within this many pixels, never under one pixel per CSS pixel.
const kCanvasPixels = 1.7e6;
function canvasRatio(w, h, ratio) { return Math.min(ratio, 3, Math.max(1, Math.sqrt(kCanvasPixels / (w * h)))); }

module.exports = { check, failed, watch, traced, tapOverlay, essential, kCanvasPixels, canvasRatio };
