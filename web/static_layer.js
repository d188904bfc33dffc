// The still part of a scene on a canvas of its own: the commands at the bottom of the list that
// have not changed for a few frames (the backdrop, the furniture, whatever stands still under
// what moves) are drawn once into the layer, and a frame draws them with one copy of it instead
// of one by one. The layer is made between frames, a band of rows at a time, and given up as soon
// as one of its commands changes. Linked with --js-library.

var SlimeStaticLayer = {
  $SlimeLayer__deps: ['$Slime', '$SlimeChanged'],
  $SlimeLayer: {
    canvas: null,
    held: null,       // a copy of the commands it holds (Float32Array), or null when there is none
    count: 0,         // how many commands that is
    texts: null,      // the text lines those commands name
    ready: false,     // every band is drawn
    madeRows: 0,
    stableFor: 0,     // drawn frames in a row whose first change came at or after `candidate`
    candidate: 0,
    minCommands: 4,   // less than the background and one picture is not worth a layer
    framesStill: 3,   // the commands must have stood still this many drawn frames
    bandRows: 96,

    /// How many of this frame's first commands the layer holds and can draw (0: draw them all).
    usable: function (commands, count) {
      const L = SlimeLayer;
      if (!L.held || !L.ready || !L.matches(commands, count)) return 0;
      return L.count;
    },

    /// Whether the layer still shows the first commands of `commands`, as drawn on this canvas.
    matches: function (commands, count) {
      const L = SlimeLayer, c = Slime.canvas;
      if (count < L.count || L.canvas.width !== c.width || L.canvas.height !== c.height) return false;
      const held = L.held;
      for (let i = 0; i < L.count * 16; i++) if (held[i] !== commands[i]) return false;
      return true;
    },

    /// After a frame is drawn: gives up a layer whose commands changed, and plans one for the
    /// commands that stood still for a few frames.
    consider: function (commands, count, texts) {
      const L = SlimeLayer, first = SlimeChanged.firstChange;
      if (L.held && !L.matches(commands, count)) L.drop();
      if (L.held) return;
      if (first >= L.minCommands) {
        L.candidate = L.stableFor ? Math.min(L.candidate, first) : first;
        L.stableFor++;
      } else {
        L.stableFor = 0;
      }
      if (L.stableFor < L.framesStill) return;
      // The layer holds no text: lines come last, over everything, and change more often.
      let n = 0;
      while (n < L.candidate && commands[n * 16] !== 8) n++;
      if (n < L.minCommands) return;
      L.make(commands, n, texts);
    },

    make: function (commands, n, texts) {
      const L = SlimeLayer, c = Slime.canvas;
      if (!L.canvas) L.canvas = document.createElement('canvas');
      if (L.canvas.width !== c.width || L.canvas.height !== c.height) {
        L.canvas.width = c.width;
        L.canvas.height = c.height;
      }
      L.held = new Float32Array(commands.subarray(0, n * 16));
      L.count = n;
      L.texts = texts;
      L.ready = false;
      L.madeRows = 0;
      const held = L.held;
      const band = () => {
        if (L.held !== held) return;  // given up meanwhile
        const g = L.canvas.getContext('2d', { alpha: false }), y0 = L.madeRows;
        const y1 = Math.min(L.canvas.height, y0 + L.bandRows);
        g.setTransform(1, 0, 0, 1, 0, 0);
        g.globalAlpha = 1;
        g.save();
        g.beginPath();
        g.rect(0, y0, L.canvas.width, y1 - y0);
        g.clip();
        const depth = Slime.drawCommands(g, held, 0, L.count, L.texts, 0);
        for (let k = 0; k < depth; k++) g.restore();  // clips the held commands leave open
        g.restore();
        // Drawn once, small: a canvas's drawing is only recorded until something draws from it.
        if (!Slime.scratch) Slime.scratch = document.createElement('canvas').getContext('2d');
        Slime.scratch.drawImage(L.canvas, 0, y0, L.canvas.width, y1 - y0, 0, 0, 2, 2);
        L.madeRows = y1;
        if (y1 < L.canvas.height) setTimeout(band, 0);
        else L.ready = true;
      };
      setTimeout(band, 0);
    },

    /// A picture that changed (came in, or its sharper copy is ready) is drawn anew by the next
    /// frame: a layer that holds it is given up.
    pictureChanged: function (name) {
      const L = SlimeLayer;
      if (!L.held) return;
      for (let o = 0; o < L.count * 16; o += 16) {
        const op = L.held[o];
        if ((op === 2 || op === 4) && Slime.sprites[L.held[o + 1]] && Slime.sprites[L.held[o + 1]].name === name) {
          L.drop();
          return;
        }
      }
    },

    drop: function () {
      const L = SlimeLayer;
      L.held = null;
      L.count = 0;
      L.ready = false;
      L.stableFor = 0;
      L.candidate = 0;
    },

    /// The layer's canvas, for the page's count of its pictures' memory.
    canvases: function () { return SlimeLayer.canvas ? [SlimeLayer.canvas] : []; },
  },
};

mergeInto(LibraryManager.library, SlimeStaticLayer);
