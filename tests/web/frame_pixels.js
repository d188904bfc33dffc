// A frame drawn only where it changed (web/changed_area.js), over the still part kept on its own
// layer (web/static_layer.js), with large pictures drawn from copies made at their size
// (web/scaled_copies.js), must show what drawing all of it anew shows. plays/rainbow.play drawn
// at 844x390 at 3: every 15th frame the canvas is compared with the same commands drawn whole on a
// canvas of its own, after the frame, pixel by pixel (every third pixel each way).
'use strict';
const { check, watch } = require('./common');

async function framePixels(browser, o, errors) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  watch(page, errors);
  await page.goto(o.site + '?play=plays/rainbow.play&speed=3');
  await page.waitForFunction(() => window.slimeFirstFrameMs, null, { timeout: 60000 });
  await page.evaluate(() => {
    // The page's own drawing routine, watched: the frames it draws on the game's canvas.
    const draw = Slime.drawCommands;
    let frames = 0;
    window.framePixels = [];
    Slime.drawCommands = function (ctx, f, from, to, texts) {
      const open = draw.apply(this, arguments);
      if (ctx !== Slime.ctx || ++frames % 15 !== 0) return open;
      const commands = new Float32Array(f.subarray(0, to * 16)), lines = texts.slice(), layered = SlimeLayer.ready;
      setTimeout(() => {
        const c = Slime.canvas, whole = document.createElement('canvas');
        whole.width = c.width;
        whole.height = c.height;
        const g = whole.getContext('2d', { alpha: false });
        draw(g, commands, 0, to, lines, 0);
        const shown = Slime.ctx.getImageData(0, 0, c.width, c.height).data, want = g.getImageData(0, 0, c.width, c.height).data;
        let off = 0, seen = 0, first = null;
        for (let y = 0; y < c.height; y += 3) {
          for (let x = 0; x < c.width; x += 3) {
            const i = (y * c.width + x) * 4;
            seen++;
            if (Math.abs(shown[i] - want[i]) > 24 || Math.abs(shown[i + 1] - want[i + 1]) > 24 || Math.abs(shown[i + 2] - want[i + 2]) > 24) {
              off++;
              if (!first) first = [x, y];
            }
          }
        }
        window.framePixels.push({ frame: frames, off, seen, first, layered });
      }, 0);
      return open;
    };
  });
  await page.waitForFunction(() => window.slimeDone, null, { timeout: 300000, polling: 500 });
  const found = await page.evaluate(() => window.framePixels);
  const bad = found.filter(f => f.off > 0);
  const layered = found.filter(f => f.layered).length;
  check(found.length >= 50 && layered > 0 && bad.length === 0,
        'plays/rainbow.play at 844x390 at 3: ' + found.length + ' frames (' + layered + ' over the still layer) show what drawing them whole shows' +
        (bad.length ? '; not ' + bad.length + ', e.g. frame ' + bad[0].frame + ': ' + bad[0].off + ' of ' + bad[0].seen +
                      ' pixels, the first at ' + bad[0].first.join(',') : ''));
  await context.close();
}

module.exports = { framePixels };
