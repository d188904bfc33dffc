// Synthesises the game's sounds off the page's thread (platform/web/web_sounds.h): a second
// instance of the game's module, its main never run, renders each recipe of the game's files and
// posts the samples to the page, the shortest first (the long music is wanted last, after the
// first touch).
'use strict';
var Module = {
  noInitialRun: true,
  print: function () {},
  printErr: function (text) { postMessage({ error: text }); },
  onRuntimeInitialized: function () {
    const dir = '/game/assets/sounds';
    const recipes = FS.readdir(dir).filter(n => n.endsWith('.sound')).map(n => {
      const text = new TextDecoder().decode(FS.readFile(dir + '/' + n));
      const m = /^\s*length\s+([0-9.]+)/m.exec(text);
      return { name: n.slice(0, -6), length: m ? Number(m[1]) : 1e9 };
    });
    recipes.sort((a, b) => a.length - b.length);
    const shape = _malloc(12);
    for (const r of recipes) {
      const path = dir + '/' + r.name + '.sound';
      const n = lengthBytesUTF8(path) + 1, at = _malloc(n);
      stringToUTF8(path, at, n);
      const ptr = Module['_slime_synthesise'](at, shape);
      _free(at);
      if (!ptr) continue;
      const frames = HEAP32[shape >> 2], channels = HEAP32[(shape >> 2) + 1], rate = HEAP32[(shape >> 2) + 2];
      const samples = HEAP16.slice(ptr >> 1, (ptr >> 1) + frames * channels);
      postMessage({ name: r.name, frames: frames, channels: channels, rate: rate, samples: samples }, [samples.buffer]);
    }
    _free(shape);
    postMessage({ done: true });
  },
};
// The page hands over its compiled code, the game's files and the module's loader, so nothing is
// fetched twice (from a host that compresses nothing the page fetched them compressed).
onmessage = function (e) {
  onmessage = null;
  const got = e.data || {};
  if (got.code) {
    Module.instantiateWasm = function (imports, receive) {
      WebAssembly.instantiate(got.code, imports).then(function (instance) { receive(instance, got.code); },
                                                      function (err) { postMessage({ error: 'sound code: ' + err.message }); });
      return {};
    };
  }
  if (got.data) Module.getPreloadedPackage = function () { return got.data; };
  importScripts(got.script ? URL.createObjectURL(new Blob([got.script], { type: 'text/javascript' })) : 'slime.js');
};
