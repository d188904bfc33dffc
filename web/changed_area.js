// Which pixels of a frame can differ from what the canvas shows: the page draws only those
// (docs/web.md, "Frames and memory on a modest phone"). Linked with --js-library.

var SlimeChangedArea = {
  $SlimeChanged__deps: ['$Slime'],
  $SlimeChanged: {
    last: null,       // the commands last drawn (a Float32Array with room to spare) ...
    lastLength: 0,    // ... and how many floats of it are theirs
    lastTexts: null,  // their text lines, one string
    lastTextList: [],
    whole: true,      // the canvas must be drawn whole (a new backing store, a test's log)
    // (This object is written into slime.js as text: the Set is made on first use.)
    pictures: null,  // a Set of sprite names whose picture changed since the last frame drawn
    drawn: 0,
    kept: 0,   // frames not drawn again: the canvas showed them already
    firstChange: 0,  // the first command of the frame drawn last that differs from the one before

    /// The picture a sprite of this name is drawn from changed (came in, or its sharper copy is
    /// ready): every command drawing it counts as changed in the next frame.
    pictureChanged: function (name) {
      SlimeChanged.fresh().pictures.add(name);
      if (typeof SlimeLayer !== 'undefined') SlimeLayer.pictureChanged(name);
    },
    fresh: function () {
      const C = SlimeChanged;
      if (!C.pictures) {
        C.pictures = new Set();
      }
      return C;
    },

    /// What of this frame differs from the canvas's last frame: 'none' (the same commands and
    /// texts over the same pictures and backing store: nothing is drawn), a few boxes
    /// [[x0, y0, x1, y1], ...] of canvas pixels around the commands that changed, as they were and
    /// as they are (changes far apart in boxes of their own), or 'all'.
    /// Commands added or taken away in the middle (a particle born, an object shown) change what
    /// lies between the first and the last command that differ, not the whole list. The new
    /// commands become the last drawn. `drawAll` asks for all of it.
    area: function (commands, texts, canvasW, canvasH, drawAll) {
      const C = SlimeChanged.fresh(), last = C.last;
      const textList = texts === C.lastTexts ? C.lastTextList : texts ? texts.split('\x1f') : [];
      let area = 'all';
      C.firstChange = 0;
      if (!drawAll && !C.whole && last !== null) {
        const most = Math.min(commands.length, C.lastLength);
        let o = 0;
        while (o < most && C.same(last, o, commands, o, textList)) o += 16;
        C.firstChange = o / 16;
        area = C.changedBox(commands, textList, canvasW, canvasH);
      }
      C.pictures.clear();
      if (area === 'none') {
        C.kept++;
        return area;
      }
      C.drawn++;
      C.remember(commands);
      C.lastTexts = texts;
      C.lastTextList = textList;
      C.whole = false;
      return area;
    },

    changedBox: function (commands, textList, canvasW, canvasH) {
      const C = SlimeChanged, last = C.last, n = commands.length, m = C.lastLength;
      const boxes = [];
      const box = [0, 0, 0, 0];
      const empty = () => { box[0] = box[1] = Infinity; box[2] = box[3] = -Infinity; };
      const keep = () => { if (box[0] !== Infinity) C.gather(boxes, box.slice()); };
      // Whole commands alike at the start and at the end; what lies between, in either frame,
      // changed (when the counts are the same, each command is compared with its fellow).
      if (n !== m) {
        const most = Math.min(n, m);
        let head = 0, tail = 0;
        while (head < most && C.same(last, head, commands, head, textList)) head += 16;
        while (tail < most - head && C.same(last, m - tail - 16, commands, n - tail - 16, textList)) tail += 16;
        for (let o = head; o < m - tail; o += 16) {
          empty();
          if (!C.bounds(last, o, box)) return 'all';
          keep();
        }
        for (let o = head; o < n - tail; o += 16) {
          empty();
          if (!C.bounds(commands, o, box)) return 'all';
          keep();
        }
      } else {
        for (let o = 0; o < n; o += 16) {
          if (C.same(last, o, commands, o, textList)) continue;
          empty();
          if (!(C.bounds(last, o, box) && C.bounds(commands, o, box))) return 'all';
          keep();
        }
      }
      // Whole pixels, a little wider for antialiased edges; most of the canvas is drawn whole.
      const out = [];
      let pixels = 0;
      for (const k of boxes) {
        const x0 = Math.max(0, Math.floor(k[0]) - 2), y0 = Math.max(0, Math.floor(k[1]) - 2);
        const x1 = Math.min(canvasW, Math.ceil(k[2]) + 2), y1 = Math.min(canvasH, Math.ceil(k[3]) + 2);
        if (x1 <= x0 || y1 <= y0) continue;
        out.push([x0, y0, x1, y1]);
        pixels += (x1 - x0) * (y1 - y0);
      }
      if (!out.length) return 'none';
      return pixels > 0.5 * canvasW * canvasH ? 'all' : out;
    },

    maxBoxes: 4,
    area2: function (k) { return (k[2] - k[0]) * (k[3] - k[1]); },
    /// Adds `k` to the boxes to draw: into one it overlaps, else beside them; past maxBoxes, the
    /// two whose union adds the fewest pixels become one.
    gather: function (boxes, k) {
      const C = SlimeChanged;
      for (;;) {
        let merged = -1;
        for (let i = 0; i < boxes.length; i++) {
          const b = boxes[i];
          if (k[0] <= b[2] && b[0] <= k[2] && k[1] <= b[3] && b[1] <= k[3]) { merged = i; break; }
        }
        if (merged < 0) break;
        const b = boxes.splice(merged, 1)[0];
        k = [Math.min(k[0], b[0]), Math.min(k[1], b[1]), Math.max(k[2], b[2]), Math.max(k[3], b[3])];
      }
      boxes.push(k);
      while (boxes.length > C.maxBoxes) {
        let best = null, bi = 0, bj = 1;
        for (let i = 0; i < boxes.length; i++) {
          for (let j = i + 1; j < boxes.length; j++) {
            const a = boxes[i], b = boxes[j];
            const u = [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])];
            const cost = C.area2(u) - C.area2(a) - C.area2(b);
            if (best === null || cost < best) { best = cost; bi = i; bj = j; }
          }
        }
        const b = boxes.splice(bj, 1)[0], a = boxes.splice(bi, 1)[0];
        C.gather(boxes, [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])]);
      }
    },

    /// Whether command `o` of the last frame draws what command `p` of this one does: the same
    /// numbers, the same picture (not changed meanwhile) and, for a line, the same text.
    same: function (last, o, now, p, textList) {
      for (let k = 0; k < 16; k++) if (last[o + k] !== now[p + k]) return false;
      const op = now[p];
      if (op === 2 || op === 4) {
        const s = Slime.sprites[now[p + 1]];
        return !s || !SlimeChanged.pictures.has(s.name);
      }
      if (op === 8) return SlimeChanged.lastTextList[last[o + 1]] === textList[now[p + 1]];
      return true;
    },

    remember: function (commands) {
      const C = SlimeChanged;
      if (!C.last || C.last.length < commands.length) C.last = new Float32Array(Math.max(1024, commands.length * 2));
      C.last.set(commands);
      C.lastLength = commands.length;
    },

    grow: function (box, x0, y0, x1, y1) {
      if (x0 < box[0]) box[0] = x0;
      if (x1 < box[0]) box[0] = x1;
      if (y0 < box[1]) box[1] = y0;
      if (y1 < box[1]) box[1] = y1;
      if (x0 > box[2]) box[2] = x0;
      if (x1 > box[2]) box[2] = x1;
      if (y0 > box[3]) box[3] = y0;
      if (y1 > box[3]) box[3] = y1;
    },

    /// Grows `box` by the canvas pixels command `o` of `f` can touch; false when that is not known
    /// (a clip, a line of text without its room), which draws the frame whole.
    bounds: function (f, o, box) {
      const grow = SlimeChanged.grow;
      const op = f[o], a = f[o + 2], b = f[o + 3], c = f[o + 4], d = f[o + 5], e = f[o + 6], g = f[o + 7];
      switch (op) {
        case 1: case 4: case 7: grow(box, a, b, a + c, b + d); return true;
        case 2: case 3: {
          let w = 1, h = 1;
          if (op === 2) {
            const s = Slime.sprites[f[o + 1]];
            if (!s) return true;
            w = f[o + 10] * s.sw;
            h = f[o + 11] * s.sh;
          }
          // A parallelogram: its four corners.
          grow(box, e, g, e + a * w + c * h, g + b * w + d * h);
          grow(box, e + a * w, g + b * w, e + c * h, g + d * h);
          return true;
        }
        case 5: { const r = Math.max(d, e, 0.1); grow(box, a - r, b - r, a + r, b + r); return true; }
        case 6: grow(box, a - d, b - d, a + d, b + d); return true;
        case 11: case 12: { const r = Math.max(c, 0.1); grow(box, a - r, b - r, a + r, b + r); return true; }
        case 8:
          if (!(e > 0)) return false;
          grow(box, d === 0 ? a - e / 2 : a, b - c, d === 0 ? a + e / 2 : a + e, b + c);
          return true;
        case 9: grow(box, a, b, a + c, b + d); return true;  // a clip: what it lets through
        case 10: case 13: return true;  // draw nothing themselves
        default: return false;
      }
    },
  },
};

mergeInto(LibraryManager.library, SlimeChangedArea);
