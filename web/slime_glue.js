// What the page does for the game (declared in platform/web/page.h): drawing on the canvas, Web
// Audio, local storage, fetch, URLs and the trace the tests read. Linked with --js-library.

var SlimeGlue = {
  $Slime__deps: ['malloc', '$SlimeChanged'],
  $Slime: {
    canvas: null,
    ctx: null,
    images: {},    // sprite name -> its decoded picture, while the scenes keep it (web/sprite_pictures.js)
    sprites: [],   // sprite id -> {img, w, h, tints}; img null while its picture is not decoded
    allPictures: false,  // every picture's file is in (sprites.pack came)
    waiting: false,      // the game waits for pictures (slime_waiting)
    requestsFailing: false,  // the last request the game made found no network
    /// What the game is told of the network: the browser's word, and whether requests get through.
    online: function () { return navigator.onLine !== false && !Slime.requestsFailing; },
    text: function (ptr) { return ptr ? UTF8ToString(ptr) : ''; },
    copyString: function (s) {
      const n = lengthBytesUTF8(s) + 1;
      const p = _malloc(n);
      stringToUTF8(s, p, n);
      return p;
    },
    rgb: function (r, g, b) {
      return 'rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ')';
    },
    /// The key of a tint colour; '' for white (the picture itself).
    tintKey: function (r, g, b) {
      if (r >= 0.998 && g >= 0.998 && b >= 0.998) return '';
      return Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255);
    },
    /// The picture multiplied by a colour, kept for the next frames (a few per sprite).
    tinted: function (s, r, g, b) {
      const key = Slime.tintKey(r, g, b);
      if (!key) return s.img;
      return s.tints.get(key) || Slime.makeTint(s, key);
    },
    makeTint: function (s, key) {
      const rgb = key.split(',');
      if (s.tints.size >= (s.maxTints || 24)) s.tints.clear();
      const t = document.createElement('canvas');
      t.width = s.w;
      t.height = s.h;
      const c = t.getContext('2d');
      c.drawImage(s.img, 0, 0);
      c.globalCompositeOperation = 'multiply';
      c.fillStyle = 'rgb(' + rgb[0] + ',' + rgb[1] + ',' + rgb[2] + ')';
      c.fillRect(0, 0, s.w, s.h);
      c.globalCompositeOperation = 'destination-in';
      c.drawImage(s.img, 0, 0);
      s.tints.set(key, t);
      return t;
    },
    /// Makes the tinted copy of `s` that a coming frame will likely ask for, between frames, and
    /// draws it once off the canvas (until something draws from it, its drawing is only recorded).
    /// Never at the cost of a copy in use: a sprite whose copies are nearly all taken gets none.
    ahead: null,   // a Set of 'id|key' waiting
    scratch: null, // a small canvas they are drawn on
    tintAhead: function (id, s, r, g, b) {
      const key = Slime.tintKey(r, g, b);
      if (!key || s.tints.has(key) || s.tints.size >= (s.maxTints || 24) - 1) return;
      const job = id + '|' + key;
      if (!Slime.ahead) Slime.ahead = new Set();
      if (Slime.ahead.has(job)) return;
      Slime.ahead.add(job);
      setTimeout(() => {
        Slime.ahead.delete(job);
        if (Slime.sprites[id] !== s || s.tints.has(key) || s.tints.size >= (s.maxTints || 24) - 1) return;
        if (!Slime.scratch) Slime.scratch = document.createElement('canvas').getContext('2d');
        Slime.scratch.drawImage(Slime.makeTint(s, key), 0, 0, 4, 4);
      }, 0);
    },
    roundRect: function (ctx, x, y, w, h, r) {
      r = Math.max(0, Math.min(r, w / 2, h / 2));
      ctx.beginPath();
      ctx.moveTo(x + r, y);
      ctx.arcTo(x + w, y, x + w, y + h, r);
      ctx.arcTo(x + w, y + h, x, y + h, r);
      ctx.arcTo(x, y + h, x, y, r);
      ctx.arcTo(x, y, x + w, y, r);
      ctx.closePath();
    },
    /// Shapes are given in canvas pixels: no transform, the command's alpha and colour.
    flatPaint: function (ctx, al, r, g, b) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = al;
      ctx.fillStyle = Slime.rgb(r, g, b);
    },
    /// A star of `tips` points at radius `outer` around (x, y), its inner corners at `inner`,
    /// the first tip at angle `first`.
    starPath: function (ctx, x, y, tips, outer, inner, first) {
      ctx.beginPath();
      for (let k = 0; k < tips * 2; k++) {
        const ang = first + k * Math.PI / tips, rr = k % 2 === 0 ? outer : inner;
        const px = x + Math.cos(ang) * rr, py = y + Math.sin(ang) * rr;
        if (k === 0) ctx.moveTo(px, py);
        else ctx.lineTo(px, py);
      }
      ctx.closePath();
    },
    /// A sprite's entry for drawing. kx, ky: picture pixels per sprite pixel (the page rasterises
    /// at the screen's density). name: for the picture at twice the pixels (web/sharp_sprites.js);
    /// sw, sh: the sprite's size.
    spriteOf: function (img, name, w, h) {
      return { img: img, w: img.width, h: img.height, kx: img.width / Math.max(1, w), ky: img.height / Math.max(1, h),
               tints: new Map(), name: name, sw: Math.max(1, w), sh: Math.max(1, h) };
    },
    /// Draws commands [from, to) of `f` (16 numbers each) on `ctx`; of those below `below`, only
    /// the clips (what they hold is on the canvas already).
    /// Returns how many clips it leaves open.
    drawCommands: function (ctx, f, from, to, texts, below) {
      let depth = 0;
      for (let i = from, o = from * 16; i < to; i++, o += 16) {
        const op = f[o], id = f[o + 1];
        if (i < below && op !== 9 && op !== 10) continue;
        const a = f[o + 2], b = f[o + 3], c = f[o + 4], d = f[o + 5], e = f[o + 6], g = f[o + 7];
        const r = f[o + 12], gg = f[o + 13], bb = f[o + 14], al = f[o + 15];
        switch (op) {
          case 1:  // fill rect
            Slime.flatPaint(ctx, al, r, gg, bb);
            ctx.fillRect(a, b, c, d);
            break;
          case 2: {  // image over a parallelogram
            const s1 = Slime.sprites[id];
            if (!s1 || !s1.img) {
              SlimePictures.hole(s1);
              break;
            }
            const s = SlimeSharp.pick(s1, Math.max(Math.hypot(a, b), Math.hypot(c, d)), r, gg, bb);
            const sx = f[o + 8] * s.w, sy = f[o + 9] * s.h, sw = f[o + 10] * s.w, sh = f[o + 11] * s.h;
            if (sw < 0.01 || sh < 0.01) break;
            ctx.globalAlpha = al;
            const pic = Slime.tinted(s, r, gg, bb);
            // Upright and large: from a copy made at the size and place it is drawn, once there is one.
            const copy = b === 0 && c === 0 && a > 0 && d > 0 ?
              SlimeScaled.copyFor(pic, sx, sy, sw, sh, e, g, sw * a / s.kx, sh * d / s.ky) : null;
            if (copy) {
              ctx.setTransform(1, 0, 0, 1, 0, 0);
              ctx.drawImage(copy, Math.floor(e), Math.floor(g));
              break;
            }
            // The transform maps the source rect's pixels onto the canvas.
            ctx.setTransform(a / s.kx, b / s.kx, c / s.ky, d / s.ky, e, g);
            ctx.drawImage(pic, sx, sy, sw, sh, 0, 0, sw, sh);
            break;
          }
          case 3:  // solid parallelogram
            ctx.globalAlpha = al;
            ctx.fillStyle = Slime.rgb(r, gg, bb);
            ctx.setTransform(a, b, c, d, e, g);
            ctx.fillRect(0, 0, 1, 1);
            break;
          case 4: {  // pie of an image, clockwise from twelve o'clock
            const s1 = Slime.sprites[id];
            if (!s1 || !s1.img) {
              SlimePictures.hole(s1);
              break;
            }
            const s = SlimeSharp.pick(s1, Math.max(Math.abs(c) / s1.sw, Math.abs(d) / s1.sh), r, gg, bb);
            const cx = a + c / 2, cy = b + d / 2, rad = Math.hypot(c, d);
            ctx.save();
            ctx.setTransform(1, 0, 0, 1, 0, 0);
            ctx.beginPath();
            ctx.moveTo(cx, cy);
            ctx.arc(cx, cy, rad, -Math.PI / 2, -Math.PI / 2 + e * 2 * Math.PI);
            ctx.closePath();
            ctx.clip();
            ctx.globalAlpha = al;
            ctx.drawImage(Slime.tinted(s, r, gg, bb), 0, 0, s.w, s.h, a, b, c, d);
            ctx.restore();
            break;
          }
          case 5:  // ellipse
            Slime.flatPaint(ctx, al, r, gg, bb);
            ctx.beginPath();
            ctx.ellipse(a, b, Math.max(d, 0.1), Math.max(e, 0.1), c, 0, 2 * Math.PI);
            ctx.fill();
            break;
          case 6: {  // four-pointed sparkle
            Slime.flatPaint(ctx, al, r, gg, bb);
            Slime.starPath(ctx, a, b, 4, d, d * 0.22, c);
            ctx.fill();
            break;
          }
          case 7:  // rounded rect
            Slime.flatPaint(ctx, al, r, gg, bb);
            Slime.roundRect(ctx, a, b, c, d, e);
            ctx.fill();
            break;
          case 8: {  // text, no wider than e (smaller when it would be)
            const s = texts[id] || '';
            Slime.flatPaint(ctx, al, r, gg, bb);
            let px = Math.max(1, c);
            ctx.font = Slime.font(px);
            const natural = ctx.measureText(s).width;
            if (e > 0 && natural > e) {
              // Down to the tenth of a pixel the font is named in: rounded up, the line spills over.
              px = Math.max(1, Math.floor(px * e / natural * 10) / 10);
              ctx.font = Slime.font(px);
            }
            ctx.textBaseline = 'middle';
            ctx.textAlign = d === 0 ? 'center' : 'left';
            ctx.fillText(s, a, b);
            // For the tests: each overlay line as drawn, against the room it had.
            if (Slime.textLog) Slime.textLog.push({ text: s, width: ctx.measureText(s).width, room: e });
            break;
          }
          case 9:  // clip to the game view
            depth++;
            ctx.save();
            ctx.setTransform(1, 0, 0, 1, 0, 0);
            ctx.beginPath();
            ctx.rect(a, b, c, d);
            ctx.clip();
            break;
          case 10:
            depth--;
            ctx.restore();
            break;
          case 11: {  // five-pointed star
            Slime.flatPaint(ctx, al, r, gg, bb);
            Slime.starPath(ctx, a, b, 5, c, c * 0.45, -Math.PI / 2);
            ctx.fill();
            break;
          }
          case 12:  // circle
            Slime.flatPaint(ctx, al, r, gg, bb);
            ctx.beginPath();
            ctx.arc(a, b, Math.max(c, 0.1), 0, 2 * Math.PI);
            ctx.fill();
            break;
          case 13:  // a tinted copy made ahead
            if (Slime.sprites[id] && Slime.sprites[id].img) Slime.tintAhead(id, Slime.sprites[id], r, gg, bb);
            break;
        }
      }
      return depth;
    },
    font: function (px) { return 'bold ' + px.toFixed(1) + 'px "DejaVu Sans", Verdana, sans-serif'; },
    textLog: null,
    consoleLogs: undefined,  // whether the game's log lines go to the console (log=1)
    scripted: function () { return !!new URLSearchParams(location.search).get('play'); },
  },

  // --- canvas ------------------------------------------------------------------------------------
  slime_canvas_size__deps: ['$Slime'],
  slime_canvas_size: function (w, h) {
    const c = Slime.canvas || document.getElementById('game');
    HEAP32[w >> 2] = c ? c.width : 1280;
    HEAP32[h >> 2] = c ? c.height : 720;
  },
  slime_pixel_ratio__deps: ['$SlimeBoot'],
  slime_pixel_ratio: function () {
    return SlimeBoot.canvasRatio || SlimeBoot.pixelRatio();
  },
  slime_waiting__deps: ['$Slime', '$SlimeBoot', '$SlimePictures'],
  slime_waiting: function (on) {
    Slime.waiting = !!on;
    if (Slime.waiting && SlimeBoot.rest.state === 'off') SlimeBoot.fetchRest();  // a first frame that needs them
    // Once the files are in, a wait is a scene's pictures decoding, mostly shorter than a blink:
    // the bar only shows when it is not.
    const soon = Slime.waiting && SlimePictures.onlyDecoding();
    if (soon) setTimeout(() => { if (Slime.waiting) SlimeBoot.showBar(true); }, 250);
    else SlimeBoot.showBar(Slime.waiting || !window.slimeFirstFrameMs);
    if (Slime.waiting) SlimeBoot.restProgress();
  },
  slime_draw__deps: ['$Slime', '$SlimeSharp', '$SlimePictures', '$SlimeChanged', '$SlimeScaled', '$SlimeLayer'],
  slime_draw: function (ptr, count, textsPtr) {
    const ctx = Slime.ctx;
    if (!ctx) return;
    const textLine = textsPtr ? UTF8ToString(textsPtr) : '';
    // A still frame costs nothing: the canvas keeps the last one, so the same commands over the
    // same pictures on the same backing store are not drawn again.
    const commands = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count * 16);
    // &drawAll=1 in the address draws every frame whole, for measuring what this saves; a test's
    // log of the next frame asks for all of it.
    if (Slime.drawAll === undefined) Slime.drawAll = new URLSearchParams(location.search).get('drawAll') === '1';
    const changed = SlimeChanged.area(commands, textLine, Slime.canvas.width, Slime.canvas.height,
                                      Slime.drawAll || !!Slime.textLog || !!SlimeSharp.log);
    if (changed === 'none') return;
    const texts = SlimeChanged.lastTextList;
    SlimeSharp.onFrame();
    SlimeScaled.onFrame();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    // Only the pixels that can differ from the canvas's last frame are drawn again: the whole
    // frame, clipped to the boxes around what changed.
    if (changed !== 'all') {
      ctx.save();
      ctx.beginPath();
      for (const k of changed) ctx.rect(k[0], k[1], k[2] - k[0], k[3] - k[1]);
      ctx.clip();
    }
    // The commands the static layer holds are drawn from it at once (their clips still apply).
    const layered = SlimeLayer.usable(commands, count);
    if (layered > 0) ctx.drawImage(SlimeLayer.canvas, 0, 0);
    Slime.drawCommands(ctx, commands, 0, count, texts, layered);
    if (changed !== 'all') ctx.restore();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    SlimeLayer.consider(commands, count, texts);
  },

  // --- sound -------------------------------------------------------------------------------------
  $SlimeAudio__deps: ['$Slime'],
  $SlimeAudio: {
    ctx: null,
    master: null,
    clips: {},       // clip id -> {ptr, frames, channels, rate, buffer}
    made: {},        // clip name -> {samples, frames, channels, rate, buffer}: synthesised by the worker
    voices: [],      // {key, src, gain}
    wanted: {},      // looping voices waiting for sound to start or for their samples: key -> {clip, volume}
    paused: false,
    oneShot: function (key) { return (key & 0x80000000) !== 0; },
    /// A clip's samples as a Web Audio buffer; `clip` is an id or the name of a made clip. Null
    /// while a made clip's samples are not ready.
    buffer: function (clip) {
      const c = typeof clip === 'string' ? SlimeAudio.made[clip] : SlimeAudio.clips[clip];
      if (!c) return null;
      if (!c.buffer) {
        const b = SlimeAudio.ctx.createBuffer(c.channels, c.frames, c.rate);
        const s = c.samples || HEAP16.subarray(c.ptr >> 1, (c.ptr >> 1) + c.frames * c.channels);
        for (let ch = 0; ch < c.channels; ch++) {
          const out = b.getChannelData(ch);
          for (let i = 0; i < c.frames; i++) out[i] = s[i * c.channels + ch] / 32768;
        }
        c.buffer = b;
        c.samples = null;
      }
      return c.buffer;
    },
    /// Synthesises the game's sounds in a worker, from the recipes of the game's files, with a
    /// second instance of the game's module (already in the browser's cache): the page goes on
    /// drawing meanwhile.
    startWorker: function () {
      if (typeof Worker === 'undefined') return;
      const begin = performance.now();
      const w = new Worker('sound_worker.js');
      // The code, compiled, and the game's files as the page has them: the worker fetches nothing.
      const files = window.slimeFiles || {};
      w.postMessage({ code: SlimeBoot.code || null, data: files.dataBytes || null, script: files.scriptText || null });
      w.onmessage = (e) => {
        const m = e.data;
        if (m.done) {
          window.slimeBoot.soundsMs = performance.now() - begin;
          w.terminate();
          return;
        }
        if (m.error) {
          console.warn('slime: ' + m.error);
          return;
        }
        SlimeAudio.made[m.name] = { samples: m.samples, frames: m.frames, channels: m.channels, rate: m.rate, buffer: null };
        if (!SlimeAudio.ctx) return;
        for (const key in SlimeAudio.wanted) {
          const want = SlimeAudio.wanted[key];
          if (want.clip !== m.name) continue;
          delete SlimeAudio.wanted[key];
          SlimeAudio.start(Number(key), want.clip, want.volume, true);
        }
      };
    },
    start: function (key, clip, volume, loop) {
      const buf = SlimeAudio.buffer(clip);
      if (!buf) {
        if (loop) SlimeAudio.wanted[key] = { clip: clip, volume: volume };
        return;
      }
      // Oldest one-shots give way, so a child tapping wildly cannot pile up noise.
      if (SlimeAudio.voices.length >= 48) {
        const i = SlimeAudio.voices.findIndex(v => SlimeAudio.oneShot(v.key));
        if (i < 0) return;
        SlimeAudio.end(SlimeAudio.voices[i]);
      }
      const src = SlimeAudio.ctx.createBufferSource();
      src.buffer = buf;
      src.loop = !!loop;
      const gain = SlimeAudio.ctx.createGain();
      gain.gain.value = volume;
      src.connect(gain);
      gain.connect(SlimeAudio.master);
      const v = { key: key, src: src, gain: gain };
      src.onended = () => {
        const i = SlimeAudio.voices.indexOf(v);
        if (i >= 0) SlimeAudio.voices.splice(i, 1);
        gain.disconnect();
      };
      SlimeAudio.voices.push(v);
      src.start();
    },
    end: function (v) {
      const i = SlimeAudio.voices.indexOf(v);
      if (i >= 0) SlimeAudio.voices.splice(i, 1);
      try { v.src.stop(); } catch (e) { /* never started */ }
      v.gain.disconnect();
    },
    stopKey: function (key) {
      for (const v of SlimeAudio.voices.filter(v => v.key === key)) SlimeAudio.end(v);
      delete SlimeAudio.wanted[key];
    },
    /// Browsers let a page make sound only after a touch: the first one starts it.
    unlock: function () {
      if (Slime.scripted()) return;
      if (SlimeAudio.ctx) {
        if (!SlimeAudio.paused && SlimeAudio.ctx.state === 'suspended') SlimeAudio.ctx.resume();
        return;
      }
      const Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      SlimeAudio.ctx = new Ctx();
      SlimeAudio.master = SlimeAudio.ctx.createGain();
      SlimeAudio.master.gain.value = 0.8;
      SlimeAudio.master.connect(SlimeAudio.ctx.destination);
      if (SlimeAudio.paused) SlimeAudio.ctx.suspend();
      const wanted = SlimeAudio.wanted;
      SlimeAudio.wanted = {};
      for (const key in wanted) SlimeAudio.start(Number(key), wanted[key].clip, wanted[key].volume, true);
    },
  },
  slime_audio_clip__deps: ['$SlimeAudio'],
  slime_audio_clip: function (id, ptr, frames, channels, rate) {
    SlimeAudio.clips[id] = { ptr: ptr, frames: frames, channels: channels, rate: rate, buffer: null };
  },
  slime_audio_play__deps: ['$SlimeAudio'],
  slime_audio_play: function (key, clip, volume, loop) {
    key = key >>> 0;
    if (!SlimeAudio.oneShot(key)) SlimeAudio.stopKey(key);
    if (!SlimeAudio.ctx) {
      if (loop) SlimeAudio.wanted[key] = { clip: clip, volume: volume };
      return;
    }
    SlimeAudio.start(key, clip, volume, loop);
  },
  slime_audio_play_named__deps: ['$SlimeAudio'],
  slime_audio_play_named: function (key, name, volume, loop) {
    key = key >>> 0;
    name = UTF8ToString(name);
    if (!SlimeAudio.oneShot(key)) SlimeAudio.stopKey(key);
    if (!SlimeAudio.ctx) {
      if (loop) SlimeAudio.wanted[key] = { clip: name, volume: volume };
      return;
    }
    SlimeAudio.start(key, name, volume, loop);
  },
  slime_audio_stop__deps: ['$SlimeAudio'],
  slime_audio_stop: function (key) { SlimeAudio.stopKey(key >>> 0); },
  slime_audio_stop_all__deps: ['$SlimeAudio'],
  slime_audio_stop_all: function (source) {
    source = source >>> 0;
    SlimeAudio.stopKey((source & 0x7fffffff) >>> 0);
    SlimeAudio.stopKey((source | 0x80000000) >>> 0);
  },
  slime_audio_volume__deps: ['$SlimeAudio'],
  slime_audio_volume: function (key, volume) {
    key = key >>> 0;
    for (const v of SlimeAudio.voices) if (v.key === key) v.gain.gain.value = volume;
    const w = SlimeAudio.wanted[key];
    if (w) w.volume = volume;
  },
  slime_audio_pause__deps: ['$SlimeAudio'],
  slime_audio_pause: function (paused) {
    SlimeAudio.paused = !!paused;
    if (!SlimeAudio.ctx) return;
    if (paused) SlimeAudio.ctx.suspend();
    else SlimeAudio.ctx.resume();
  },
  slime_audio_stop_everything__deps: ['$SlimeAudio'],
  slime_audio_stop_everything: function () {
    for (const v of SlimeAudio.voices.slice()) SlimeAudio.end(v);
    SlimeAudio.wanted = {};
  },

  // --- HTTP --------------------------------------------------------------------------------------
  $SlimeFetch: {
    requests: {},
    /// Width and height from a PNG's or JPEG's header, before anything is decoded; null for any
    /// other bytes (natively, too, only these two formats are taken).
    pictureSize: function (b) {
      const be16 = (i) => (b[i] << 8) | b[i + 1];
      const png = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
      if (b.length >= 24 && png.every((v, i) => b[i] === v) && String.fromCharCode(b[12], b[13], b[14], b[15]) === 'IHDR')
        return { w: ((be16(16) << 16) | be16(18)) >>> 0, h: ((be16(20) << 16) | be16(22)) >>> 0 };
      if (b.length < 4 || b[0] !== 0xff || b[1] !== 0xd8 || b[2] !== 0xff) return null;
      for (let i = 2; i + 3 < b.length;) {
        if (b[i] !== 0xff) return null;
        const m = b[i + 1];
        if (m === 0xff) { i++; continue; }  // fill byte
        if (m === 0x01 || (m >= 0xd0 && m <= 0xd8)) { i += 2; continue; }  // no length
        if (m === 0xd9 || m === 0xda) return null;  // the end, or pixels, before any frame header
        const len = be16(i + 2);
        if (m >= 0xc0 && m <= 0xcf && m !== 0xc4 && m !== 0xc8 && m !== 0xcc)
          return i + 8 < b.length ? { w: be16(i + 7), h: be16(i + 5) } : null;
        i += 2 + len;
      }
      return null;
    },
    /// The body of a picture request as RGBA pixels, scaled to fit `fit` (0: as it is), or the
    /// reason code it is not one: 7 no picture we take, 8 too large.
    decode: async function (body, maxSide, fit) {
      const size = SlimeFetch.pictureSize(body);
      if (!size || size.w === 0 || size.h === 0) return { reason: 7 };
      if (size.w > maxSide || size.h > maxSide) return { reason: 8 };
      let w = size.w, h = size.h;
      if (fit > 0 && (w > fit || h > fit)) {  // as the native client scales (platform/http/image.cpp)
        const k = fit / Math.max(w, h);
        w = Math.min(fit, Math.max(1, Math.round(size.w * k)));
        h = Math.min(fit, Math.max(1, Math.round(size.h * k)));
      }
      let bitmap;
      try {
        // The browser's own decoder, off the main thread; the colours as the file has them.
        bitmap = await createImageBitmap(new Blob([body]), {
          resizeWidth: w, resizeHeight: h, resizeQuality: 'high', colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      } catch (e) {
        return { reason: 7 };
      }
      const canvas = new OffscreenCanvas(w, h);
      const g = canvas.getContext('2d', { willReadFrequently: true });
      g.drawImage(bitmap, 0, 0);
      bitmap.close();
      const px = g.getImageData(0, 0, w, h).data;
      return { reason: 0, w, h, pixels: new Uint8Array(px.buffer, px.byteOffset, px.length) };
    },
  },
  slime_fetch_start__deps: ['$SlimeFetch', '$Slime'],
  slime_fetch_start: function (id, urlPtr, cap, timeoutMs, picture, maxSide, fitSide) {
    const url = UTF8ToString(urlPtr);
    const r = { done: false, status: 0, reason: 0, body: new Uint8Array(0), cancelled: false, timedOut: false,
                width: 0, height: 0, received: 0 };
    const abort = new AbortController();
    r.abort = abort;
    SlimeFetch.requests[id] = r;
    const timer = setTimeout(() => { r.timedOut = true; abort.abort(); }, timeoutMs);
    // Reason codes as fetch_transport.cpp reads them: 1 timeout, 2 too large, 3 cut short, 5 bad
    // address, 6 any other network failure, 7 and 8 a picture that is none or too large.
    (async () => {
      let got = false;
      try {
        let parsed;
        try { parsed = new URL(url); } catch (e) { r.reason = 5; return; }
        if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') { r.reason = 4; return; }
        const resp = await fetch(url, { signal: abort.signal, redirect: 'follow', credentials: 'omit', cache: 'no-store' });
        got = true;
        Slime.requestsFailing = false;
        r.status = resp.status;
        const declared = Number(resp.headers.get('content-length') || 0);
        if (declared > cap) { r.reason = 2; abort.abort(); return; }
        const chunks = [];
        let total = 0;
        if (resp.body) {
          const reader = resp.body.getReader();
          for (;;) {
            const part = await reader.read();
            if (part.done) break;
            total += part.value.length;
            if (total > cap) { r.reason = 2; abort.abort(); return; }
            chunks.push(part.value);
          }
        }
        const body = new Uint8Array(total);
        let at = 0;
        for (const c of chunks) { body.set(c, at); at += c.length; }
        r.received = total;
        if (picture && r.status < 400) {
          clearTimeout(timer);  // the transfer is over; decoding is not the network's time
          const p = await SlimeFetch.decode(body, maxSide, fitSide);
          if (r.cancelled) return;
          r.reason = p.reason;
          if (!p.reason) { r.body = p.pixels; r.width = p.w; r.height = p.h; }
        } else {
          r.body = body;
        }
      } catch (e) {
        if (!r.reason) r.reason = r.timedOut ? 1 : got ? 3 : 6;
        // No answer at all: the network is not there, whatever the browser says (until the next
        // request gets one, or the browser says it is back).
        if (r.reason === 6 && !r.cancelled) Slime.requestsFailing = true;
      } finally {
        clearTimeout(timer);
        r.done = true;
      }
    })();
  },
  slime_fetch_state__deps: ['$SlimeFetch'],
  slime_fetch_state: function (id, status, reason, length, width, height, received) {
    const r = SlimeFetch.requests[id];
    if (!r || !r.done) return 0;
    const pictureReason = r.reason === 7 || r.reason === 8;
    HEAP32[status >> 2] = r.status;
    HEAP32[reason >> 2] = r.reason;
    HEAP32[length >> 2] = r.reason ? 0 : r.body.length;
    HEAP32[width >> 2] = r.width;
    HEAP32[height >> 2] = r.height;
    HEAP32[received >> 2] = r.reason && !pictureReason ? 0 : r.received;
    return 1;
  },
  slime_fetch_take__deps: ['$SlimeFetch'],
  slime_fetch_take: function (id, out) {
    const r = SlimeFetch.requests[id];
    if (r && !r.reason) HEAPU8.set(r.body, out);
    delete SlimeFetch.requests[id];
  },
  slime_fetch_cancel__deps: ['$SlimeFetch'],
  slime_fetch_cancel: function (id) {
    const r = SlimeFetch.requests[id];
    if (!r) return;
    r.cancelled = true;
    r.abort.abort();
    delete SlimeFetch.requests[id];
  },
  slime_fetch_running__deps: ['$SlimeFetch'],
  slime_fetch_running: function () {
    let n = 0;
    for (const k in SlimeFetch.requests) if (!SlimeFetch.requests[k].done) n++;
    return n;
  },

  // --- storage and device ------------------------------------------------------------------------
  slime_url_host__deps: ['$Slime'],
  slime_url_host: function (url) {
    // The browser's own parser, the one fetch uses: it decodes, maps full-width and circled
    // digits and ideographic full stops, and writes an IPv4 host in its dotted form.
    try { return Slime.copyString(new URL(UTF8ToString(url)).hostname); } catch (e) { return 0; }
  },
  slime_storage_load__deps: ['$Slime'],
  slime_storage_load: function (key, length) {
    let v = null;
    try { v = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { v = null; }
    if (v === null) return 0;
    // Every byte goes to the game, a NUL too: the game decides what is damaged.
    HEAP32[length >> 2] = lengthBytesUTF8(v);
    return Slime.copyString(v);
  },
  slime_storage_save: function (key, text, length) {
    try {
      const value = new TextDecoder().decode(HEAPU8.subarray(text, text + length));
      window.localStorage.setItem(UTF8ToString(key), value);
      return 1;
    } catch (e) {
      return 0;
    }
  },
  slime_open_url__deps: ['$Slime'],
  slime_open_url: function (url) {
    // A play script in the page opens nothing; the trace says what it would have opened.
    if (Slime.scripted()) return;
    // Offline, a new tab could only show the browser's error page: nothing opens.
    if (!Slime.online()) {
      console.info('slime: offline, not opening ' + UTF8ToString(url));
      return;
    }
    // A link of its own, followed as a tap on a link is: the page in a new tab of this browser.
    const a = document.createElement('a');
    a.href = UTF8ToString(url);
    a.target = '_blank';
    a.rel = 'noopener noreferrer';
    document.body.appendChild(a);
    a.click();
    a.remove();
  },
  slime_online__deps: ['$Slime'],
  slime_online: function () { return Slime.online() ? 1 : 0; },
  slime_vibrate__deps: ['$Slime'],
  slime_vibrate: function (ms) {
    const active = !navigator.userActivation || navigator.userActivation.hasBeenActive;
    if (navigator.vibrate && active && !Slime.scripted()) navigator.vibrate(ms);
  },
  slime_keep_awake__deps: ['$Slime'],
  slime_keep_awake: function (on) {
    if (!navigator.wakeLock || Slime.scripted()) return;
    if (on && !Slime.wakeLock) {
      navigator.wakeLock.request('screen').then(l => { Slime.wakeLock = l; }).catch(() => {});
    } else if (!on && Slime.wakeLock) {
      Slime.wakeLock.release().catch(() => {});
      Slime.wakeLock = null;
    }
  },
  slime_quit__deps: ['$SlimeAudio'],
  slime_quit: function () {
    for (const v of SlimeAudio.voices.slice()) SlimeAudio.end(v);
    const bye = document.getElementById('bye');
    if (bye) bye.style.display = 'flex';
  },
  slime_query__deps: ['$Slime'],
  slime_query: function (name) {
    const v = new URLSearchParams(location.search).get(UTF8ToString(name));
    return v === null ? 0 : Slime.copyString(v);
  },

  // --- what the tests read -----------------------------------------------------------------------
  slime_trace_line__deps: ['$Slime', '$SlimeBoot'],
  slime_trace_line: function (line, isLog, isError) {
    const s = UTF8ToString(line);
    const t = window.slimeTrace || (window.slimeTrace = []);
    if (t.length < 200000) t.push(s);
    if (s.endsWith(' scene MainMenu')) SlimeBoot.takeOverUpdate('main menu');
    const words = s.slice(s.indexOf(' ', s.indexOf(' ') + 1) + 1);
    // The game logs several lines a frame while a child stirs; the console costs a slow phone
    // more than the frame itself, so they reach it only when the address asks (log=1).
    if (isLog) {
      if (Slime.consoleLogs === undefined) Slime.consoleLogs = new URLSearchParams(location.search).get('log') === '1';
      if (Slime.consoleLogs) console.log(words);
    } else if (isError) {
      console.warn('error: ' + words);
    }
  },
  slime_play_done: function (error) {
    window.slimeError = error ? UTF8ToString(error) : null;
    window.slimeDone = true;
  },
  // --- the page's start: the game's files, the pictures, then the game and its events ------------
  $SlimeBoot__deps: ['$Slime', '$SlimeAudio', '$SlimeSharp', '$SlimePictures', '$SlimeScaled', '$SlimeLayer', '$FS'],
  $SlimeBoot__postset: 'SlimeBoot.init();',
  $SlimeBoot: {
    init: function () {
      if (typeof document === 'undefined') return;
      Module.noInitialRun = true;
      window.slimeTrace = [];
      window.slimeDone = false;
      window.slimeError = null;
      Slime.canvas = document.getElementById('game');
      Slime.ctx = Slime.canvas.getContext('2d', { alpha: false });
      SlimeBoot.fit();
      // The game's files and its code are most of the download: their bytes fill the bar to nine
      // tenths, the pictures' decoding the rest.
      Module.setStatus = (text) => {
        const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
        if (m && Number(m[2]) > 0) SlimeBoot.bytes('data', Number(m[1]), SlimeBoot.size('data') || Number(m[2]));
      };
      Module.instantiateWasm = SlimeBoot.loadCode;
      const files = window.slimeFiles;
      if (files) {
        const heard = (name, got) => {
          const what = name === 'slime.wasm' ? 'code' : name === 'slime.data' ? 'data' : '';
          if (what) SlimeBoot.bytes(what, got, SlimeBoot.size(what));
        };
        files.onBytes = heard;
        for (const name in files.got) heard(name, files.got[name]);
      }
      Module.onAbort = (what) => SlimeBoot.fail('The game could not start: ' + what);
      window.slimeBoot = {};
      SlimeBoot.takeOverUpdate('start');
      // While the files come: the pictures the page carries (the splash) drawn, and warmed.
      const inline = SlimeBoot.inlinePictures().then(() => {
        window.slimeBoot.picturesMs = performance.now();
        SlimeBoot.warm();
        window.slimeBoot.warmMs = performance.now();
      });
      Module.onRuntimeInitialized = () => {
        window.slimeBoot.filesMs = performance.now();
        // The first scene's own PNGs decode beside the game's start; a frame showing one before
        // it is decoded waits for it (slime_sprites_ready).
        SlimeBoot.filePictures();
        inline.then(() => {
          SlimeBoot.progress(1);
          SlimeBoot.listen();
          Module.callMain([]);
          SlimeBoot.followPause();  // a page opened upright, or in the background, starts paused
        });
      };
      window.slime = {
        /// Where a play-script target is on the page, in CSS pixels, or null.
        target(name) {
          const s = Slime.copyString(name), out = _malloc(8);
          const found = Module['_slime_target'](s, out);
          const at = found ? { x: HEAPF32[out >> 2], y: HEAPF32[(out >> 2) + 1] } : null;
          _free(s);
          _free(out);
          return at;
        },
        /// The overlay buttons on screen (ads, consent form, rate popup): centres, and the width and
        /// height of the area a press reaches each in, in CSS pixels.
        overlayButtons() {
          const text = UTF8ToString(Module['_slime_overlay_buttons']());
          return text.split('\n').filter(l => l).map(l => {
            const part = l.split('\t');
            return { label: part[0], x: Number(part[1]), y: Number(part[2]), w: Number(part[3]), h: Number(part[4]) };
          });
        },
        /// The text lines of the overlay panels on screen (the grown-up gate's question, ...).
        overlayLines() { return UTF8ToString(Module['_slime_overlay_lines']()).split('\n').filter(l => l); },
        /// The touches held down as given to the game (finger 0 is the mouse), in logical pixels.
        touches: function () {
          return UTF8ToString(Module['_slime_touches']()).split('\n').filter(l => l).map(l => {
            const part = l.split('\t');
            return { finger: Number(part[0]), x: Number(part[1]), y: Number(part[2]) };
          });
        },
        /// The sound output: whether it runs, and how many voices sound.
        audio: function () {
          return { state: SlimeAudio.ctx ? SlimeAudio.ctx.state : 'none', voices: SlimeAudio.voices.length };
        },
        /// Whether the page's requests refuse `url` as a local address (tests/platform/local_urls.txt).
        urlIsLocal(url) {
          const s = Slime.copyString(url);
          const local = Module['_slime_url_is_local'](s) === 1;
          _free(s);
          return local;
        },
        /// The time between frames on screen (animation frame to animation frame, the browser's
        /// work included), since the first frame or the last reset: frames, p50, p99, max in ms.
        frameIntervals(reset) { return SlimeBoot.intervalStats(reset); },
        /// Bytes held for the game's pictures: decoded pictures (1x and 2x ImageBitmaps), canvas
        /// backing stores (the game's canvas, tinted copies, pictures made from pixels) and the
        /// WebAssembly memory.
        memory() { return SlimeBoot.memory(); },
        /// Milliseconds of game and drawing per animation frame.
        frameStats() { return JSON.parse(UTF8ToString(Module['_slime_frame_stats']())); },
        /// With &pressAreas=1: what a press could reach in the play script so far, in CSS pixels.
        pressAreas() { return JSON.parse(UTF8ToString(Module['_slime_press_areas']())); },
        /// The overlay lines drawn in the next frame, each with its width and the room it had
        /// (canvas pixels).
        drawnTexts() {
          Slime.textLog = [];
          return new Promise(ok => requestAnimationFrame(() => requestAnimationFrame(() => {
            const got = Slime.textLog;
            Slime.textLog = null;
            ok(got);
          })));
        },
        /// The sharper sprites: whether they are in, their bytes, and decoded bytes against the budget.
        sharpSprites() { return SlimeSharp.status(); },
        /// Each sprite the next frame draws, with the width of the picture it is drawn from.
        drawnPictures() { return SlimeSharp.drawnPictures(); },
        /// Frames drawn, and those among them with a banner on screen while a popup was up.
        coverStats() { return JSON.parse(UTF8ToString(Module['_slime_cover_stats']())); },
        /// The game's screen and safe area, in pixels.
        screen() { return JSON.parse(UTF8ToString(Module['_slime_screen']())); },
      };
    },
    intervals: [],
    lastFrameAt: 0,
    /// Records the time between animation frames from the first frame on (a play script's length
    /// of them at most: 200 000, an hour at 60 Hz).
    countFrames: function () {
      const tick = now => {
        if (SlimeBoot.lastFrameAt && SlimeBoot.intervals.length < 200000) SlimeBoot.intervals.push(now - SlimeBoot.lastFrameAt);
        SlimeBoot.lastFrameAt = now;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    },
    intervalStats: function (reset) {
      const v = SlimeBoot.intervals.slice().sort((a, b) => a - b), n = v.length;
      const at = q => n ? v[Math.min(n - 1, Math.floor(q * n))] : 0;
      const out = { frames: n, p50: at(0.5), p99: at(0.99), max: n ? v[n - 1] : 0, drawn: SlimeChanged.drawn, kept: SlimeChanged.kept };
      if (reset) {
        SlimeBoot.intervals = [];
        SlimeChanged.drawn = SlimeChanged.kept = 0;
      }
      return out;
    },
    memory: function () { return SlimePictures.memory(); },
    shown: 0,  // the bar never goes back
    progress: function (f) {
      f = Math.min(1, Math.max(SlimeBoot.shown, f));
      SlimeBoot.shown = f;
      // In whole percents: a slow phone's page has better to do than restyle it for every chunk.
      const percent = Math.floor(f * 100);
      if (percent === SlimeBoot.shownPercent) return;
      SlimeBoot.shownPercent = percent;
      const bar = document.getElementById('bar');
      if (bar) bar.style.width = percent + '%';
    },
    shownPercent: -1,
    received: { data: [0, 0], code: [0, 0] },  // bytes in and expected of the two big files
    /// A file's bytes as built (web/page.cmake writes them into the page): a server that
    /// compresses it sends fewer, and the bar counts what the page receives unpacked.
    size: function (what) {
      const t = document.getElementById('track');
      return t ? Number(t.dataset[what + 'Bytes']) || 0 : 0;
    },
    showBar: function (on) {
      const t = document.getElementById('track');
      if (t) t.classList.toggle('hidden', !on);
    },
    bytes: function (file, got, total) {
      SlimeBoot.received[file] = [got, total];
      let sum = 0, all = 0;
      for (const k in SlimeBoot.received) {
        const [g, t] = SlimeBoot.received[k];
        if (t <= 0) return;  // until both sizes are known, a fraction would jump back
        sum += Math.min(g, t);
        all += t;
      }
      SlimeBoot.progress(0.9 * sum / all);
    },
    /// Compiles the game's code as it arrives (web/first_files.js asked for it and counts its bytes).
    loadCode: function (info, receive) {
      const asked = window.slimeFiles ? window.slimeFiles.code : fetch('slime.wasm', { credentials: 'same-origin' });
      asked.then(resp => {
        if (!resp.ok) throw new Error('slime.wasm: HTTP ' + resp.status);
        const type = resp.headers.get('content-type') || '';
        if (typeof WebAssembly.instantiateStreaming === 'function' && type.split(';')[0].trim() === 'application/wasm')
          return WebAssembly.instantiateStreaming(resp, info);
        return resp.arrayBuffer().then(b => WebAssembly.instantiate(b, info));
      }).then(r => {
        SlimeBoot.code = r.module;  // the sound worker's instance starts from it
        receive(r.instance, r.module);
      }, e => SlimeBoot.fail('The game could not start: ' + e.message));
      return {};
    },
    /// The sprites the first scene does not show, fetched while it plays: first those of the main
    /// menu and the loading screen (sprites-menu.pack), then every other scene's (sprites.pack;
    /// web/pack_sprites.sh). Their pictures are decoded as the scenes ask for them
    /// (web/sprite_pictures.js). A frame that shows one before its pack is in waits
    /// (slime_sprites_ready) with the bar over it, filling with that pack's bytes. Each is tried
    /// again, later and later, until it comes: without them no other scene can be drawn. Once
    /// all are in, the offline copy is made.
    rest: { state: 'off', got: 0, tries: 0, next: 0 },
    packs: [{ file: 'sprites-menu.pack', size: 'menuPack' }, { file: 'sprites.pack', size: 'pack' }],
    restProgress: function () {
      const r = SlimeBoot.rest, pack = SlimeBoot.packs[Math.min(r.next, SlimeBoot.packs.length - 1)];
      const total = SlimeBoot.size(pack.size);
      if (!Slime.waiting) return;
      const f = total > 0 ? Math.min(1, r.got / total) : 0;
      const bar = document.getElementById('bar');
      if (bar) bar.style.width = (Math.min(1, f) * 100).toFixed(1) + '%';
    },
    fetchRest: function () {
      const r = SlimeBoot.rest;
      if (r.begin === undefined) r.begin = performance.now();
      const pack = SlimeBoot.packs[r.next];
      r.state = 'fetching';
      r.got = 0;
      fetch(pack.file, { credentials: 'same-origin' }).then(resp => {
        if (!resp.ok) throw new Error(pack.file + ': HTTP ' + resp.status);
        if (!resp.body) return resp.arrayBuffer();
        const counted = resp.body.pipeThrough(new TransformStream({
          transform(chunk, out) {
            r.got += chunk.length;
            SlimeBoot.restProgress();
            out.enqueue(chunk);
          },
        }));
        return new Response(counted).arrayBuffer();
      }).then(buf => {
        const blobs = SlimeSharp.parse(new Uint8Array(buf));
        window.slimeBoot[pack.size + 'Ms'] = performance.now();  // menuPackMs, packMs: for the figures
        r.next++;
        r.tries = 0;
        const last = r.next === SlimeBoot.packs.length;
        if (last) {
          r.state = 'ready';
          Slime.allPictures = true;
        }
        blobs.forEach((blob, name) => SlimePictures.addSource(name, () => createImageBitmap(blob)));
        if (!last) return SlimeBoot.fetchRest();
        window.slimeBoot.restMs = performance.now();
        window.slimeBoot.restTookMs = performance.now() - r.begin;
        SlimeBoot.offlineCopy();
      }).catch(e => {
        r.state = 'failed';
        const wait = Math.min(30000, 2000 * Math.pow(2, r.tries++));
        console.warn('slime: the sprites could not be loaded (' + e.message + '); trying again in ' + wait / 1000 + ' s');
        setTimeout(SlimeBoot.fetchRest, wait);
      });
    },
    /// The offline copy is made once every file of the game is in, so it never takes the
    /// connection from what the child waits for; play scripts are tests and leave it alone.
    offlineCopy: function () {
      if (!('serviceWorker' in navigator) || Slime.scripted() || Slime.offlineCopy) return;
      // Slime.offlineCopy: true once the worker is registered (web/sharp_sprites.js waits for it),
      // never for its update, which may take a minute in a browser that has just started.
      Slime.offlineCopy = navigator.serviceWorker.register('sw.js').then(r => {
        if (!r) throw new Error('the browser keeps no service worker here');
        // Asked each visit whether the build changed, in the background. Offline the question
        // fails, and the copy the page plays from is still there: nothing to warn about.
        r.update().catch(() => {});
        return true;
      }).catch(e => {
        console.warn('slime: no offline copy: ' + e.message);
        return false;
      });
    },
    /// A newer build's copy that has downloaded and waits (web/sw.js.in) takes over when the game
    /// starts or comes back to its main menu, never in the middle of play: the page starts again
    /// from the new copy, and the trace says so.
    takeOverUpdate: function (when) {
      if (!('serviceWorker' in navigator) || Slime.scripted() || Slime.updating) return;
      navigator.serviceWorker.getRegistration().then(r => {
        if (!r || !r.waiting || !navigator.serviceWorker.controller || Slime.updating) return;
        Slime.updating = true;
        const words = 'a new version takes over at the ' + when;
        (window.slimeTrace || (window.slimeTrace = [])).push((performance.now() / 1000).toFixed(3) + ' page ' + words);
        console.log('slime: ' + words);
        navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
        r.waiting.postMessage('take-over');
      }, () => {});
    },
    /// Draws every picture and the overlays' font once on the game's canvas while the splash
    /// still covers it: a scene's first frame then finds them on the canvas's side (uploaded,
    /// the font looked up) instead of waiting for each on first use.
    warm: function () {
      const ctx = Slime.ctx, c = Slime.canvas;
      for (const name in Slime.images) ctx.drawImage(Slime.images[name], 0, 0, 4, 4);
      ctx.font = Slime.font(24);
      ctx.measureText('Ag');
      ctx.fillText('Ag', 0, 20);
      ctx.fillStyle = '#18121e';
      ctx.fillRect(0, 0, c.width, c.height);
      SlimeChanged.whole = true;
    },
    fail: function (text) {
      const label = document.getElementById('boot-label');
      if (label) label.textContent = text;
    },
    /// The canvas's backing store follows the screen's density up to `maxRatio` device pixels per
    /// CSS pixel and within `maxCanvasPixels`, never below one pixel per CSS pixel. The budget is
    /// of the pixels a frame fills and the page hands to the browser each frame it draws (a modest
    /// phone's canvas is drawn in software): 1.7 million keep a phone's sprites at twice the
    /// pixels (844x390 at 3 gets 1918x886, 1.23 canvas pixels per pixel of the 1280x720 picture).
    /// `&pixelRatio=N` and `&canvasPixels=N` in the address set other caps, for measuring.
    maxRatio: 3,
    maxCanvasPixels: 1.7e6,
    pixelRatio: function () {
      const asked = Number(new URLSearchParams(location.search).get('pixelRatio'));
      return Math.min(Math.max(window.devicePixelRatio || 1, 1), asked > 0 ? asked : SlimeBoot.maxRatio);
    },
    canvasPixels: function () {
      const asked = Number(new URLSearchParams(location.search).get('canvasPixels'));
      return asked > 0 ? asked : SlimeBoot.maxCanvasPixels;
    },
    canvasRatio: 0,
    fit: function () {
      const c = Slime.canvas, cw = Math.max(1, c.clientWidth), ch = Math.max(1, c.clientHeight);
      const ratio = Math.min(SlimeBoot.pixelRatio(), Math.max(1, Math.sqrt(SlimeBoot.canvasPixels() / (cw * ch))));
      SlimeBoot.canvasRatio = ratio;
      const w = Math.max(1, Math.round(cw * ratio)), h = Math.max(1, Math.round(ch * ratio));
      if (c.width !== w || c.height !== h) {
        c.width = w;
        c.height = h;
        SlimeChanged.whole = true;  // a new backing store starts blank
      }
    },
    /// The PNGs of slime.data (the first scene's), decoded at once (off the page's thread: the
    /// browser decodes them in the background); later scenes decode them again should they go.
    filePictures: function () {
      const dir = '/game/assets/sprites';
      const names = FS.readdir(dir).filter(n => n.endsWith('.png')).map(n => n.slice(0, -4));
      return Promise.all(names.map(n => {
        SlimePictures.addSource(n, () => createImageBitmap(new Blob([FS.readFile(dir + '/' + n + '.png')], { type: 'image/png' })));
        return SlimePictures.decode(n);
      }));
    },
    /// The pictures the page carries inline, drawn before the game's files are in.
    inlinePictures: function () {
      return Promise.all(Array.from(document.querySelectorAll('svg[data-sprite]')).map(svg => {
        SlimePictures.addSource(svg.dataset.sprite, () => SlimeBoot.rasterise(svg));
        return SlimePictures.decode(svg.dataset.sprite);
      }));
    },
    /// A picture the page carries inline (the splash, web/page.cmake), drawn at its own size: it
    /// travels once, with the page, instead of again as a PNG.
    rasterise: function (svg) {
      const art = svg.cloneNode(true);
      art.removeAttribute('preserveAspectRatio');
      const w = Number(art.getAttribute('width')), h = Number(art.getAttribute('height'));
      const url = URL.createObjectURL(new Blob([new XMLSerializer().serializeToString(art)], { type: 'image/svg+xml' }));
      const img = new Image();
      img.src = url;
      return img.decode().then(() => {
        URL.revokeObjectURL(url);
        const c = document.createElement('canvas');
        c.width = w;
        c.height = h;
        c.getContext('2d').drawImage(img, 0, 0, w, h);
        return createImageBitmap(c);
      });
    },
    listen: function () {
      const c = Slime.canvas, scripted = Slime.scripted();
      window.addEventListener('resize', SlimeBoot.fit);
      // The browser says the network is back: let the next request find out.
      window.addEventListener('online', () => { Slime.requestsFailing = false; });
      const ignored = new Set();  // pointers that went down while the game waited for pictures
      const send = (e, phase) => {
        if (phase === 0 && Slime.waiting) ignored.add(e.pointerId);
        if (ignored.has(e.pointerId)) {
          if (phase >= 2) ignored.delete(e.pointerId);
          return;
        }
        const r = c.getBoundingClientRect();
        const kx = c.width / Math.max(1, r.width), ky = c.height / Math.max(1, r.height);
        Module['_slime_on_pointer'](e.pointerId, e.pointerType === 'mouse' ? 1 : 0,
                                    (e.clientX - r.left) * kx, (e.clientY - r.top) * ky, phase);
      };
      c.addEventListener('pointerdown', e => {
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        try { c.setPointerCapture(e.pointerId); } catch (err) { /* already gone */ }
        send(e, 0);
        e.preventDefault();
      });
      c.addEventListener('pointermove', e => send(e, 1));
      c.addEventListener('pointerup', e => { send(e, 2); SlimeAudio.unlock(); });
      c.addEventListener('pointercancel', e => send(e, 3));
      c.addEventListener('contextmenu', e => e.preventDefault());
      window.addEventListener('keydown', e => {
        SlimeAudio.unlock();
        if ((e.key === 'Escape' || e.key === 'BrowserBack') && !e.repeat) {
          Module['_slime_on_back'](1);
          e.preventDefault();
        }
      });
      window.addEventListener('keyup', e => {
        if (e.key === 'Escape' || e.key === 'BrowserBack') Module['_slime_on_back'](0);
      });
      // The game pauses while the page is hidden, and while a person holds the phone upright
      // (the page then shows the turn picture); a play script decides its own pauses.
      const upright = window.matchMedia('(orientation: portrait)');
      const away = () => document.hidden || (!scripted && upright.matches);
      let wasAway = false;
      const follow = () => {
        if (away() === wasAway) return;
        wasAway = away();
        Module['_slime_on_visibility'](wasAway ? 1 : 0);
      };
      document.addEventListener('visibilitychange', follow);
      upright.addEventListener('change', follow);
      SlimeBoot.followPause = follow;
      // A phone's first touch asks for the whole screen, held landscape, where the browser allows.
      if (!scripted) {
        const wide = e => {
          if (e.pointerType !== 'touch') return;
          c.removeEventListener('pointerup', wide);
          const root = document.documentElement;
          if (!root.requestFullscreen || document.fullscreenElement) return;
          root.requestFullscreen({ navigationUI: 'hide' })
            .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null)
            .catch(() => { /* not allowed here: the game plays in the page as it is */ });
        };
        c.addEventListener('pointerup', wide);
      }
      if (!scripted) {
        // The browser's back gesture is the game's back key: an entry of our own catches it.
        history.pushState({ slime: 1 }, '');
        window.addEventListener('popstate', () => {
          Module['_slime_on_back'](2);
          history.pushState({ slime: 1 }, '');
        });
      }
      const again = document.getElementById('bye');
      if (again) again.addEventListener('click', () => location.reload());
    },
  },
  slime_first_frame__deps: ['$SlimeBoot', '$SlimeAudio'],
  slime_first_frame: function () {
    window.slimeFirstFrameMs = performance.now();
    SlimeBoot.countFrames();
    const boot = document.getElementById('boot');
    if (boot) boot.style.display = 'none';
    SlimeBoot.showBar(Slime.waiting);
    // Nothing but the first scene's files comes before its first frame: then the other sprites.
    if (SlimeBoot.rest.state === 'off') SlimeBoot.fetchRest();
    // Sound needs a touch first, so its synthesis waits for the game to be up; a play script in
    // the page makes none (its clips' lengths come from the recipes).
    if (!Slime.scripted()) SlimeAudio.startWorker();
  },
};

autoAddDeps(SlimeGlue, '$Slime');
mergeInto(LibraryManager.library, SlimeGlue);
