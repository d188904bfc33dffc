// Which sprite pictures the page holds decoded (docs/web.md, "Pictures follow the scenes"). The
// game's renderer (platform/web/web_renderer.cpp) tells the page, whenever it changes, what the
// engine's one residency rule keeps (platform/core/sprite_residency.h: the sprites the loaded scenes'
// active objects name, then the prepared scene's), and before each frame which sprites that frame
// draws. The page decodes what is kept, in that order, from the pictures' files (slime.data,
// sprites.pack, the splash in the page), and once the loaded scenes change it closes every picture
// neither kept nor drawn by the frame. A frame that draws a picture not decoded yet waits for it,
// as the desktop's does: never a hole. Linked with --js-library beside slime_glue.js.

var SlimeSpritePictures = {
  $SlimePictures__deps: ['$Slime', '$SlimeChanged', '$SlimeScaled', '$SlimeLayer'],
  $SlimePictures: {
    /// Pictures decoded at once: the browser decodes off the page's thread, and a few at a time
    /// let the first ones in (what shows now) come before the last are asked for.
    maxDecoding: 4,
    sources: null,   // a Map: name -> a function that decodes the picture (a Promise of an ImageBitmap)
    keep: null,      // a Set: the names the rule keeps
    drawn: null,     // a Set: the names the last frame drew
    queue: [],       // names to decode, first first
    decoding: null,  // a Set of names
    failed: null,    // a Set of names that could not be decoded: drawn as nothing, as on desktop
    ids: null,       // a Map: name -> the sprite ids of that picture
    awaited: null,   // a Set: the names a waiting frame draws that are not in yet
    dropPending: false,
    decodes: 0,      // pictures decoded so far, and closed (for the tests and figures)
    closes: 0,
    holes: 0,        // draws of a sprite whose picture was not in: never, as the frames wait for them
    init: function () {
      const P = SlimePictures;
      if (P.sources) return;
      P.sources = new Map();
      P.keep = new Set();
      P.drawn = new Set();
      P.decoding = new Set();
      P.failed = new Set();
      P.ids = new Map();
      P.awaited = new Set();
    },
    /// Where picture `name` comes from; asked for at once when a frame or the rule wants it.
    addSource: function (name, decode) {
      const P = SlimePictures;
      P.init();
      P.sources.set(name, decode);
      if (P.keep.has(name) || P.awaited.has(name)) P.want(name, P.awaited.has(name));
    },
    has: function (name) {
      const P = SlimePictures;
      return !!Slime.images[name] || P.decoding.has(name) || P.failed.has(name);
    },
    /// Decodes `name` soon: first of all when a frame waits for it.
    want: function (name, urgent) {
      const P = SlimePictures;
      P.init();
      if (P.has(name) || !P.sources.has(name)) return;
      const at = P.queue.indexOf(name);
      if (at >= 0) {
        if (!urgent) return;
        P.queue.splice(at, 1);
      }
      if (urgent) P.queue.unshift(name);
      else P.queue.push(name);
      P.pump();
    },
    pump: function () {
      const P = SlimePictures;
      while (P.decoding.size < P.maxDecoding && P.queue.length) {
        const name = P.queue.shift();
        if (P.has(name)) continue;
        P.decode(name);
      }
    },
    /// Decodes `name` now; resolves once it is in (or has failed).
    decode: function (name) {
      const P = SlimePictures;
      P.init();
      if (Slime.images[name] || P.failed.has(name) || !P.sources.has(name)) return Promise.resolve();
      P.decoding.add(name);
      return P.sources.get(name)().then(img => {
        P.decoding.delete(name);
        P.decodes++;
        P.attach(name, img);
        P.pump();
      }, () => {
        P.decoding.delete(name);
        P.failed.add(name);
        console.warn('slime: the picture ' + name + ' could not be decoded');
        P.pump();
      });
    },
    /// A picture that came in: the sprites that show it draw from it from the next frame on.
    attach: function (name, img) {
      const P = SlimePictures;
      Slime.images[name] = img;
      for (const id of P.ids.get(name) || []) P.show(Slime.sprites[id], img);
      // Drawn once, small, off the canvas: its pixels are then ready for the frame that draws it.
      if (!P.scratch && typeof document !== 'undefined') P.scratch = document.createElement('canvas').getContext('2d');
      if (P.scratch) P.scratch.drawImage(img, 0, 0, 4, 4);
      SlimeSharp.roomFor1x();
    },
    /// A draw found sprite `s` without its picture (one that could not be decoded draws nothing).
    hole: function (s) {
      if (s && s.name && !SlimePictures.failed.has(s.name)) SlimePictures.holes++;
    },
    /// Points sprite entry `s` at picture `img` (null: not decoded now).
    show: function (s, img) {
      if (!s) return;
      s.img = img;
      s.tints.clear();
      s.w = img ? img.width : 0;
      s.h = img ? img.height : 0;
      // Picture pixels per sprite pixel: the page may rasterise at another size than the sprite's.
      s.kx = img ? img.width / s.sw : 1;
      s.ky = img ? img.height / s.sh : 1;
      SlimeChanged.pictureChanged(s.name);
    },
    /// A sprite handed over by the game (slime_sprite): an entry whose picture follows the rule.
    entry: function (id, name, w, h) {
      const P = SlimePictures;
      P.init();
      const s = { img: null, w: 0, h: 0, kx: 1, ky: 1, tints: new Map(), name: name, sw: Math.max(1, w), sh: Math.max(1, h) };
      if (!P.ids.has(name)) P.ids.set(name, []);
      P.ids.get(name).push(id);
      if (Slime.images[name]) P.show(s, Slime.images[name]);
      return s;
    },
    /// Gives picture `name` back to the browser, with its tinted copies and its sharper picture.
    release: function (name) {
      const P = SlimePictures, img = Slime.images[name];
      if (!img) return;
      delete Slime.images[name];
      for (const id of P.ids.get(name) || []) P.show(Slime.sprites[id], null);
      SlimeSharp.forget(name);
      if (img.close) img.close();
      P.closes++;
    },
    /// The rule's sprites changed (slime_sprites_keep).
    follow: function (names, sceneSwitch) {
      const P = SlimePictures;
      P.init();
      P.keep = new Set(names);
      if (sceneSwitch) P.dropPending = true;
      // What the rule no longer keeps waits no more in the queue.
      P.queue = P.queue.filter(n => P.keep.has(n) || P.awaited.has(n));
      for (const n of names) P.want(n, false);
    },
    /// Before a frame is drawn: whether the pictures of the sprites `ids` are in. Those missing are
    /// decoded first; a picture whose file has not come yet (sprites.pack) waits for it.
    ready: function (ids) {
      const P = SlimePictures;
      P.init();
      let ready = true;
      P.drawn.clear();
      P.awaited.clear();
      for (const id of ids) {
        const s = Slime.sprites[id];
        if (!s || !s.name) continue;  // pictures made from pixels are always in
        P.drawn.add(s.name);
        if (s.img || P.failed.has(s.name)) continue;
        if (!P.sources.has(s.name) && Slime.allPictures) continue;  // no such picture: drawn as nothing
        ready = false;
        P.awaited.add(s.name);
        P.want(s.name, true);
      }
      if (ready && P.dropPending) P.dropUnused();
      return ready;
    },
    /// Whether what the waiting frame lacks is only being decoded (its files are all in).
    onlyDecoding: function () {
      const P = SlimePictures;
      P.init();
      for (const name of P.awaited) if (!P.sources.has(name)) return false;
      return true;
    },
    /// After the loaded scenes changed, once a frame is ready: every picture that neither the
    /// rule keeps nor that frame draws is given back.
    dropUnused: function () {
      const P = SlimePictures;
      P.dropPending = false;
      for (const name of Object.keys(Slime.images)) if (!P.keep.has(name) && !P.drawn.has(name)) P.release(name);
    },
    /// Bytes held for the game's pictures: decoded pictures (1x and 2x ImageBitmaps), canvas
    /// backing stores (the game's canvas, the still layer, scaled copies, tinted copies, pictures
    /// made from pixels) and the WebAssembly memory.
    memory: function () {
      let low = 0, sharp = 0;
      for (const k in Slime.images) low += Slime.images[k].width * Slime.images[k].height * 4;
      const canvases = new Set([Slime.canvas]);
      const tintsOf = s => { if (s && s.tints) for (const t of s.tints.values()) canvases.add(t); };
      for (const id in Slime.sprites) {
        const s = Slime.sprites[id];
        if (!s) continue;
        if (s.img instanceof HTMLCanvasElement) canvases.add(s.img);
        tintsOf(s);
      }
      if (SlimeSharp.pictures) {
        for (const p of SlimeSharp.pictures.values()) {
          if (p.img) sharp += p.img.width * p.img.height * 4;
          tintsOf(p);
        }
      }
      for (const c of SlimeScaled.canvases().concat(SlimeLayer.canvases())) canvases.add(c);
      let canvasBytes = 0;
      for (const c of canvases) canvasBytes += c.width * c.height * 4;
      const wasm = HEAP8.buffer.byteLength, decoded = low + sharp;
      return { decoded: decoded, decoded1x: low, decoded2x: sharp, canvases: canvasBytes, pictures: decoded + canvasBytes,
               wasm: wasm, total: decoded + canvasBytes + wasm, canvas: [Slime.canvas.width, Slime.canvas.height],
               held: Object.keys(Slime.images).length, decodes: SlimePictures.decodes, closes: SlimePictures.closes,
               holes: SlimePictures.holes };
    },
  },

  slime_sprite__deps: ['$Slime', '$SlimePictures', '$SlimeChanged'],
  slime_sprite: function (id, name, rgba, w, h) {
    const known = Slime.sprites[id] !== undefined;
    if (rgba) {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const data = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + w * h * 4)), w, h);
      c.getContext('2d').putImageData(data, 0, 0);
      Slime.sprites[id] = Slime.spriteOf(c, '', w, h);
    } else {
      Slime.sprites[id] = SlimePictures.entry(id, UTF8ToString(name), w, h);
    }
    // A new id was never drawn; an id given again (the renderer started anew) may stand on the
    // canvas with another picture.
    if (known) SlimeChanged.whole = true;
  },
  slime_sprites_ready__deps: ['$SlimePictures'],
  slime_sprites_ready: function (ids, count) {
    return SlimePictures.ready(HEAP32.subarray(ids >> 2, (ids >> 2) + count)) ? 1 : 0;
  },
  slime_sprites_keep__deps: ['$Slime', '$SlimePictures'],
  slime_sprites_keep: function (ids, count, sceneSwitch) {
    const names = [];
    for (const id of HEAP32.subarray(ids >> 2, (ids >> 2) + count)) {
      const s = Slime.sprites[id];
      if (s && s.name) names.push(s.name);
    }
    SlimePictures.follow(names, sceneSwitch !== 0);
  },
};

mergeInto(LibraryManager.library, SlimeSpritePictures);
