// The page's address sets up nothing in live play, and the page's local-address rule reads hosts
// as the browser's URL does: a live page with ?feed=...&allowLocalFeed=1 asks nothing of the feed
// on 127.0.0.1 and says once that it ignored them; every address of tests/platform/local_urls.txt
// (its browser column) is refused or let through as the table says.
const fs = require('fs');
const path = require('path');
const { check, watch, traced } = require('./common');

function localUrlTable(root) {
  return fs.readFileSync(path.join(root, 'tests/platform/local_urls.txt'), 'utf8')
    .split('\n').filter(l => l.trim() && !l.startsWith('#')).map(l => l.trim().split(/\s+/));
}

async function addressTrustedForNothing(browser, o, errors) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  watch(page, errors);
  const feedFolder = new URL('.', o.feed).href;  // the feed and its icons
  const asked = [], said = [];
  page.on('request', r => { if (r.url().startsWith(feedFolder)) asked.push(r.url()); });
  page.on('console', m => said.push(m.text()));
  await page.goto(o.site + '?feed=' + encodeURIComponent(o.feed) + '&allowLocalFeed=1');
  await traced(page, 'scene MainMenu', 30);
  await page.waitForTimeout(3000);  // the menu's fetcher, given the feed, asks for it at once
  check(asked.length === 0, 'a live page with ?feed=' + o.feed + '&allowLocalFeed=1 asks nothing of it' +
        (asked.length ? ': ' + asked.join(' ') : ''));
  const lines = said.filter(t => t.includes("The page's address sets feed, allowLocalFeed: live play ignores it"));
  check(lines.length === 1, 'one console line says live play ignored them (' + lines.length + ')');

  const rows = localUrlTable(o.root);
  const wrong = await page.evaluate(rows => rows.filter(([, browser, url]) => window.slime.urlIsLocal(url) !== (browser === 'local'))
    .map(([, browser, url]) => url + ' should be ' + browser), rows);
  check(rows.length > 0 && wrong.length === 0, 'the ' + rows.length + ' addresses of tests/platform/local_urls.txt, read by the browser\'s URL, ' +
        'are local or not as the table says' + (wrong.length ? ':\n  ' + wrong.join('\n  ') : ''));
  await context.close();
}

module.exports = { addressTrustedForNothing };
