// The files the first frame waits for (the code, the game's files and the module's loader), asked
// for as the page starts; written into index.html by web/page.cmake. A host that compresses
// nothing would send them at full size (1.1 MB instead of 0.3): the build also makes each as
// NAME.gz, and when the code's answer says it came uncompressed, the page fetches those instead
// and unpacks them itself (DecompressionStream). window.slimeFiles.code, .data and .script are
// Promises of their Responses; .got counts the bytes of each as built, .onBytes hears of them.
(function () {
  var types = { 'slime.wasm': 'application/wasm', 'slime.data': 'application/octet-stream', 'slime.js': 'text/javascript' };
  var files = window.slimeFiles = { got: {}, onBytes: null, packed: false };
  // Under the offline copy (its worker answers with what it keeps) the files never travel.
  var unpack = typeof DecompressionStream === 'function' && typeof TransformStream === 'function' &&
    !(navigator.serviceWorker && navigator.serviceWorker.controller);
  // Counted from a copy of the stream, so that a busy page never holds the compiler up.
  var counted = function (name, r) {
    if (!r.ok || !r.body) return r;
    var out = new Response(r.body, { status: r.status, headers: { 'content-type': types[name] } });
    var reader = out.clone().body.getReader();
    files.got[name] = 0;
    var next = function () {
      return reader.read().then(function (c) {
        if (c.done) return;
        files.got[name] += c.value.length;
        if (files.onBytes) files.onBytes(name, files.got[name]);
        return next();
      });
    };
    next().catch(function () {});
    return out;
  };
  var get = function (name, signal) { return fetch(name, { credentials: 'same-origin', signal: signal }); };
  var packed = function (name) {
    return get(name + '.gz').then(function (r) {
      if (!r.ok || !r.body) throw new Error(name + '.gz: HTTP ' + r.status);
      // A host that names the file's encoding has the browser unpack it already.
      var body = r.headers.get('content-encoding') ? r.body : r.body.pipeThrough(new DecompressionStream('gzip'));
      return new Response(body, { status: 200, headers: { 'content-type': types[name] } });
    });
  };
  var stop = typeof AbortController === 'function' ? new AbortController() : null;
  var code = get('slime.wasm', unpack && stop ? stop.signal : undefined);
  // The code's answer says whether the host compresses: the rest follows its lead.
  var plainHost = code.then(function (r) { return unpack && !!stop && r.ok && !r.headers.get('content-encoding'); }, function () { return false; });
  var pick = function (name, asked) {
    return plainHost.then(function (plain) {
      if (!plain) return asked || get(name);
      files.packed = true;
      if (asked) stop.abort();
      return packed(name).catch(function () { return get(name); });
    }).then(function (r) { return counted(name, r); });
  };
  files.code = pick('slime.wasm', code);
  files.data = pick('slime.data');
  files.script = pick('slime.js');
})();
