// Sharper sprites on dense screens (docs/web.md). slime.data and sprites.pack hold every sprite
// at 100 pixels a world unit, the pixels of the 1280x720 picture they are drawn for. Where the canvas has more
// than `threshold` device pixels per pixel of that picture (a phone at 3 device pixels per CSS
// pixel), the page fetches sprites-2x.pack after the first frame, in the background, and from then
// on draws each sprite that is enlarged beyond `threshold` from its picture at twice the pixels,
// once that is decoded. The game's sizes do not change: the draw commands still speak of 1x sprite
// pixels. Linked with --js-library beside slime_glue.js.

var SlimeSharpSprites = {
  $SlimeSharp__deps: ['$Slime', '$SlimePictures', '$SlimeChanged'],
  $SlimeSharp: {
    /// Device pixels per sprite pixel above which a sprite is drawn from its 2x picture: a picture
    /// enlarged by a tenth looks as sharp, beyond that its softness shows.
    threshold: 1.1,
    /// The page's pictures in all (SlimePictures.memory: decoded pictures and canvases): the 1x
    /// pictures the scenes keep, the canvases, then the 2x pictures in use with their tinted copies
    /// in what is left. A 2x picture not drawn for `idleFrames` is given back to make room; when
    /// the 1x pictures of a scene to come need it, any not drawn in the last frame.
    budget: 128 * 1024 * 1024,
    /// Kept free for them: a scene's 1x pictures come in while the 2x ones of the last still show,
    /// and the 1x pictures' tinted copies are made as frames ask for them. A 1x picture that comes
    /// in gives back 2x ones down to `margin` under the budget.
    headroom: 24 * 1024 * 1024,
    margin: 8 * 1024 * 1024,
    idleFrames: 90,
    /// Tinted copies kept per 2x picture (as for the 1x pictures).
    maxTints: 24,
    /// Pictures of more than this many 1x pixels (the scenes' backdrops, 1.8 million pixels, 29 MB
    /// each at twice the pixels) stay at 1x: soft gradients, where sharpness shows least, and a
    /// frame drawn from them at 2x took a modest phone 45 ms instead of 3 (docs/web.md).
    maxPixels: 1e6,
    file: 'sprites-2x.pack',
    state: 'off',   // off, waiting (for the offline copy's worker), fetching, ready, failed
    density: 0,     // the canvas's density (canvasDensity) this frame
    frame: 0,
    packBytes: 0,
    blobs: null,    // name -> the 2x picture's PNG
    pictures: null, // a Map: name -> {img, w, h, kx, ky, tints, bytes, seen}; img null while decoding
    fullAt: -1,     // the frame in which no room could be made (no more tries in it)
    log: null,      // for the tests: what the next frame draws from

    /// The canvas's device pixels per pixel of the 1280x720 picture the sprites are drawn for.
    canvasDensity: function () {
      const c = Slime.canvas;
      return c ? Math.min(c.width / 1280, c.height / 720) : 1;
    },

    /// Called before each frame is drawn.
    onFrame: function () {
      const S = SlimeSharp, density = S.canvasDensity();
      S.density = density;
      S.frame++;
      // Never before the 1x pictures' files are all in (the first frame, then sprites.pack):
      // those are what the child waits for.
      if (S.state === 'off' && density > S.threshold && Slime.allPictures) S.fetchPack();
    },

    /// Fetched through the offline copy's worker where there is one, so the next visit has it
    /// without the network.
    fetchPack: function () {
      const S = SlimeSharp;
      S.state = 'waiting';
      S.pictures = new Map();
      S.queued = new Set();
      let started = false;
      const go = () => {
        if (started) return;
        started = true;
        S.state = 'fetching';
        const begin = performance.now();
        fetch(S.file).then(r => {
          if (!r.ok) throw new Error('HTTP ' + r.status);
          return r.arrayBuffer();
        }).then(buf => {
          S.blobs = S.parse(new Uint8Array(buf));
          S.packBytes = buf.byteLength;
          S.state = 'ready';
          if (window.slimeBoot) window.slimeBoot.sharpMs = performance.now() - begin;
        }).catch(e => {
          S.state = 'failed';
          console.warn('slime: the sharper sprites could not be loaded (' + e.message + '); the game goes on with the others');
        });
      };
      const sw = navigator.serviceWorker;
      if (!sw || !Slime.offlineCopy || sw.controller) return go();
      Slime.offlineCopy.then(registered => {
        if (!registered || sw.controller) return go();
        sw.addEventListener('controllerchange', go);
        setTimeout(go, 15000);  // the worker never took the page over: straight from the network
      });
    },

    /// The pack's pictures by name ("slime-sprites 1", "NAME BYTES" lines, an empty line, bytes).
    parse: function (bytes) {
      let end = -1;
      for (let i = 1; i < bytes.length; i++) {
        if (bytes[i] === 10 && bytes[i - 1] === 10) { end = i; break; }
      }
      if (end < 0) throw new Error('not a sprite pack');
      const lines = new TextDecoder().decode(bytes.subarray(0, end)).split('\n');
      if (lines[0] !== 'slime-sprites 1') throw new Error('not a sprite pack');
      const blobs = new Map();
      let at = end + 1;
      for (const line of lines.slice(1)) {
        if (!line) continue;
        const sp = line.lastIndexOf(' '), n = Number(line.slice(sp + 1));
        if (sp <= 0 || !(n > 0) || at + n > bytes.length) throw new Error('the pack is cut short');
        blobs.set(line.slice(0, sp), new Blob([bytes.subarray(at, at + n)], { type: 'image/png' }));
        at += n;
      }
      return blobs;
    },

    /// What to draw sprite `s` from at `d` device pixels per sprite pixel, tinted by (r, g, b):
    /// its 2x picture once that is decoded, warmed and has the tinted copy, else `s` (and what is
    /// missing is asked for). A frame never makes a 2x picture's first draw or its tinted copies:
    /// those are made between frames (`later`), a few milliseconds at a time, and until then the
    /// sprite is drawn from its 1x picture.
    pick: function (s, d, r, g, b) {
      const S = SlimeSharp;
      let chosen = s;
      if (S.state === 'ready' && s.name && d > S.threshold) {
        const p = S.pictures.get(s.name);
        if (!p) S.decode(s);
        else {
          p.seen = S.frame;
          if (p.img && p.warm) {
            const key = Slime.tintKey(r, g, b);
            if (!key || p.tints.has(key)) chosen = p;
            else S.later(p, key);
          }
        }
      }
      if (S.log) S.log.push({ name: s.name, width: chosen.w, base: s.w, density: d });
      return chosen;
    },

    /// Work for between frames: the 2x pictures' first draws and tinted copies.
    jobs: [],
    queued: null,   // a Set of the jobs waiting (made in fetchPack: this object is written into slime.js as text)
    running: false,
    /// Milliseconds of that work at a time, before the page's thread is given back.
    sliceMs: 4,
    /// Queues `p`'s tinted copy `key`, or with no key its first draw.
    later: function (p, key) {
      const S = SlimeSharp, id = p.name + '|' + (key || '');
      if (S.queued.has(id)) return;
      S.queued.add(id);
      S.jobs.push({ p: p, key: key, id: id });
      if (!S.running) {
        S.running = true;
        setTimeout(S.work, 0);
      }
    },
    work: function () {
      const S = SlimeSharp, begin = performance.now();
      while (S.jobs.length && performance.now() - begin < S.sliceMs) {
        const job = S.jobs.shift(), p = job.p;
        S.queued.delete(job.id);
        if (!p.img || S.pictures.get(p.name) !== p) continue;  // given back meanwhile
        // Each drawn once, small: its pixels are then ready for the canvas. A tinted copy is a
        // canvas whose drawing is only recorded until it is first drawn from; that first draw
        // made it (a 2x picture's worth of compositing, 30 ms on a modest phone) in the frame.
        if (!S.scratch) S.scratch = document.createElement('canvas').getContext('2d');
        if (!job.key) {
          S.scratch.drawImage(p.img, 0, 0, 4, 4);
          p.warm = true;
        } else if (!p.tints.has(job.key)) {
          S.scratch.drawImage(Slime.makeTint(p, job.key), 0, 0, 4, 4);
        }
        // The next frame draws this sprite from what is ready now, where it shows.
        SlimeChanged.pictureChanged(p.name);
      }
      if (S.jobs.length) setTimeout(S.work, 0);
      else S.running = false;
    },

    decode: function (s) {
      const S = SlimeSharp, name = s.name, blob = S.blobs.get(name);
      if (!blob || s.img.width * s.img.height > S.maxPixels) {
        S.pictures.set(name, { img: null, bytes: 0, seen: S.frame, none: true });
        return;
      }
      const guess = s.img.width * s.img.height * 16;
      if (!S.room(guess)) return;
      const p = { name: name, img: null, w: 0, h: 0, kx: 1, ky: 1, tints: new Map(), maxTints: S.maxTints, bytes: guess, seen: S.frame,
                 warm: false };
      S.pictures.set(name, p);
      createImageBitmap(blob).then(img => {
        if (S.pictures.get(name) !== p) { img.close(); return; }
        // kx, ky: picture pixels per sprite pixel, as slime_sprite gives them for the 1x picture.
        Object.assign(p, { img: img, w: img.width, h: img.height, kx: img.width / s.sw, ky: img.height / s.sh,
                           bytes: img.width * img.height * 4 });
        // Its first draw and the tinted copies its 1x picture has now, ahead of the frames.
        S.later(p, '');
        for (const key of s.tints.keys()) S.later(p, key);
      }, () => {
        p.none = true;
        p.bytes = 0;
        console.warn('slime: the sharper picture ' + name + ' could not be decoded');
      });
    },

    /// Whether `bytes` more fit the budget, after giving back the 2x pictures idle the longest.
    room: function (bytes) {
      const S = SlimeSharp;
      if (S.fullAt === S.frame) return false;
      const fits = S.giveBack(S.budget - S.headroom - bytes, S.frame - S.idleFrames);
      if (!fits) S.fullAt = S.frame;
      return fits;
    },
    /// A 1x picture came in: when the page's pictures are near the budget, the 2x pictures not
    /// drawn in the last frame go first (their sprites are drawn from the 1x ones meanwhile).
    roomFor1x: function () {
      const S = SlimeSharp;
      if (S.pictures && S.pictures.size) S.giveBack(S.budget - S.margin, S.frame);
    },
    /// Gives back the 2x pictures last drawn before frame `seenBefore`, the longest idle first,
    /// until the page's pictures are within `limit` bytes; whether they are.
    giveBack: function (limit, seenBefore) {
      const S = SlimeSharp;
      let used = SlimePictures.memory().pictures;
      if (used <= limit) return true;
      const idle = [...S.pictures.entries()].filter(([, p]) => p.img && p.seen < seenBefore).sort((a, b) => a[1].seen - b[1].seen);
      for (const entry of idle) {  // (a destructured loop variable is lost in the build's minifier)
        const name = entry[0], p = entry[1];
        if (used <= limit) break;
        used -= p.bytes * (1 + p.tints.size);
        S.forget(name);
      }
      return used <= limit;
    },
    /// Gives picture `name`'s 2x picture and its tinted copies back (its 1x picture went).
    forget: function (name) {
      const S = SlimeSharp, p = S.pictures ? S.pictures.get(name) : null;
      if (!p) return;
      S.pictures.delete(name);
      if (p.tints) p.tints.clear();
      if (p.img) p.img.close();
    },

    /// For the tests and the figures.
    status: function () {
      const S = SlimeSharp;
      let drawnFrom2x = 0;
      if (S.pictures) for (const p of S.pictures.values()) if (p.img) drawnFrom2x++;
      const m = SlimePictures.memory();
      return { state: S.state, density: S.density, threshold: S.threshold, packBytes: S.packBytes, pictures: drawnFrom2x,
               usedBytes: m.pictures, lowBytes: m.decoded1x, budget: S.budget };
    },
    /// Each sprite the next frame draws: its name, the width of the picture drawn from and of its
    /// 1x picture, and the density it is drawn at.
    drawnPictures: function () {
      SlimeSharp.log = [];
      return new Promise(ok => requestAnimationFrame(() => requestAnimationFrame(() => {
        const got = SlimeSharp.log;
        SlimeSharp.log = null;
        ok(got);
      })));
    },
  },
};

mergeInto(LibraryManager.library, SlimeSharpSprites);
