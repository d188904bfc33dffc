// The page's side of a recorded session (index.html?record=1, app/web_main.cpp): a small button
// in a corner that saves the recording as a play script. It is for the grown-ups who test, so it
// is a picture (a sheet with an arrow down into a tray, beside a red dot that says "recording"),
// not words, and it shows only while a session is recorded. window.slime.recording() gives the
// same text to a test.
const SlimeSessionDownload = {
  slime_recording_offer: function () {
    const text = () => UTF8ToString(Module['_slime_recording']());
    if (window.slime) window.slime.recording = text;
    if (document.getElementById('record-download')) return;
    const b = document.createElement('button');
    b.id = 'record-download';
    b.type = 'button';
    b.title = 'Save the recorded session (a play script)';
    b.setAttribute('aria-label', b.title);
    b.style.cssText = 'position:fixed;left:8px;top:8px;z-index:3;width:44px;height:44px;padding:4px;border:0;' +
                      'border-radius:10px;background:rgba(24,18,30,0.7);cursor:pointer;touch-action:manipulation';
    b.innerHTML = '<svg viewBox="0 0 40 40" width="36" height="36" xmlns="http://www.w3.org/2000/svg" aria-hidden="true">' +
                  '<circle cx="8" cy="8" r="5" fill="#ff4d6d"/>' +
                  '<path d="M22 6 V24 M14 17 L22 25 L30 17" fill="none" stroke="#fbe9f6" stroke-width="4" ' +
                  'stroke-linecap="round" stroke-linejoin="round"/>' +
                  '<path d="M8 27 V33 H36 V27" fill="none" stroke="#9ad7ff" stroke-width="4" stroke-linecap="round" ' +
                  'stroke-linejoin="round"/></svg>';
    b.addEventListener('click', () => {
      const url = URL.createObjectURL(new Blob([text()], { type: 'text/plain' }));
      const a = document.createElement('a');
      a.href = url;
      a.download = 'slime-session.play';
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 1000);
    });
    document.body.appendChild(b);
  },
};

mergeInto(LibraryManager.library, SlimeSessionDownload);
