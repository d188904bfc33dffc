// Large pictures drawn at the same size frame after frame (a scene's backdrop and the strips
// that carry it to the canvas's edges) are drawn from a copy made once at that size: a modest
// phone's software canvas scales 3 million pixels of backdrop in 32 ms, and copies them in 4.
// Linked with --js-library.

var SlimeScaledCopies = {
  $SlimeScaled__deps: ['$Slime'],
  $SlimeScaled: {
    minPixels: 150000,      // smaller draws are cheap enough as they are
    budget: 12 * 1024 * 1024,  // bytes of copies held (a phone's backdrop at its size is 6.8 MB)
    idleFrames: 120,        // a copy not drawn for this many frames drawn is given back
    askedFrames: 3,         // drawn at one size in this many frames before a copy is made
    bandRows: 160,          // rows made per task, so no task of the page's takes long
    frame: 0,
    // (This object is written into slime.js as text: the Map is made on first use.)
    copies: null,           // key -> {pic, sx, sy, sw, sh, w, h, canvas, madeRows, asked, seen}
    queue: [],
    working: false,

    onFrame: function () { SlimeScaled.frame++; },

    /// The copy to draw `pic`'s source rect from onto w x h canvas pixels at (x, y): a canvas
    /// to draw at whole pixels (x, y rounded down), the same pixels as drawing it scaled there;
    /// or null to draw it scaled as it is: not large, not drawn so before, or not made yet.
    copyFor: function (pic, sx, sy, sw, sh, x, y, w, h) {
      const S = SlimeScaled;
      if (w * h < S.minPixels || (Math.abs(w - sw) < 0.5 && Math.abs(h - sh) < 0.5)) return null;
      const fx = x - Math.floor(x), fy = y - Math.floor(y);
      if (!S.copies) S.copies = new Map();
      if (!pic.scaledKey) pic.scaledKey = 'p' + (S.nextKey = (S.nextKey || 0) + 1);
      const key = [pic.scaledKey, sx, sy, sw, sh, w, h, fx, fy].join(' ');
      let c = S.copies.get(key);
      if (!c) {
        c = { key: key, pic: pic, sx: sx, sy: sy, sw: sw, sh: sh, x: fx, y: fy, w: w, h: h,
              width: Math.ceil(fx + w), height: Math.ceil(fy + h), canvas: null, madeRows: 0, asked: 0, seen: 0 };
        S.copies.set(key, c);
      }
      if (c.seen !== S.frame) {
        c.seen = S.frame;
        c.asked++;
      }
      if (c.canvas && c.madeRows >= c.height) return c.canvas;
      if (!(pic.width > 0)) return null;
      if (!c.canvas && c.asked >= S.askedFrames && S.room(c.width * c.height * 4)) {
        c.canvas = document.createElement('canvas');
        c.canvas.width = c.width;
        c.canvas.height = c.height;
        S.queue.push(c);
        if (!S.working) {
          S.working = true;
          setTimeout(S.work, 0);
        }
      }
      return null;
    },

    /// Makes the copies a band of rows at a time, between frames; each band drawn once, small,
    /// off the canvas (a canvas's drawing is only recorded until something draws from it).
    work: function () {
      const S = SlimeScaled, c = S.queue[0];
      if (!c) {
        S.working = false;
        return;
      }
      // A picture given back (closed) meanwhile has no pixels left to copy.
      if (S.copies.get(c.key) === c && c.canvas && c.pic.width > 0) {
        const g = c.canvas.getContext('2d');
        const y0 = c.madeRows, y1 = Math.min(c.height, y0 + S.bandRows);
        g.save();
        g.beginPath();
        g.rect(0, y0, c.width, y1 - y0);
        g.clip();
        g.drawImage(c.pic, c.sx, c.sy, c.sw, c.sh, c.x, c.y, c.w, c.h);
        g.restore();
        if (!S.scratch) S.scratch = document.createElement('canvas').getContext('2d');
        S.scratch.drawImage(c.canvas, 0, y0, c.width, y1 - y0, 0, 0, 2, 2);
        c.madeRows = y1;
        if (y1 < c.height) {
          setTimeout(S.work, 0);
          return;
        }
      }
      S.queue.shift();
      setTimeout(S.work, 0);
    },

    bytes: function () {
      let n = 0;
      if (SlimeScaled.copies) for (const c of SlimeScaled.copies.values()) if (c.canvas) n += c.width * c.height * 4;
      return n;
    },

    /// Whether `bytes` more fit the budget, after giving back the copies idle the longest; also
    /// forgets sizes asked for once long ago.
    room: function (bytes) {
      const S = SlimeScaled;
      for (const key of [...S.copies.keys()]) {
        if (S.copies.get(key).seen < S.frame - S.idleFrames) S.copies.delete(key);
      }
      return S.bytes() + bytes <= S.budget;
    },

    /// The copies' canvases, for the page's count of its pictures' memory.
    canvases: function () {
      const out = [];
      if (SlimeScaled.copies) for (const c of SlimeScaled.copies.values()) if (c.canvas) out.push(c.canvas);
      return out;
    },
  },
};

mergeInto(LibraryManager.library, SlimeScaledCopies);
