// How the page loads the game on a first visit: the menu's frame is
// presented before the game's files are asked for (a page in the background
// loads it all the same); the game starts also where workers are
// missing, where the host sends the wasm with a generic type, and both; a
// typeface file that cannot be had ends in the page's plain failure message,
// not in a page that says it is loading for ever.
// Usage: node loading.test.js <build/web folder>
'use strict';

const { withChromium, recordPayloads, poll, runTest, testFolders } = require('./harness');
const assert = require('assert/strict');

const { webDir } = testFolders();
const FAILED = '게임을 불러오지 못했습니다. 페이지를 새로 고쳐 주세요.';

// Opens the page in a fresh browser with `prepare(context)` done first; gives
// what `check(page, seen)` gives. `seen` counts the requests by file name.
async function visit(prepare, check) {
  return withChromium(webDir, {}, async (context, url) => {
    const seen = {};
    context.on('request', (request) => {
      const name = new URL(request.url()).pathname.split('/').pop();
      seen[name] = (seen[name] || 0) + 1;
    });
    await context.addInitScript(recordPayloads);
    await prepare(context);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(url);
    return check(page, seen);
  });
}

const firstPayload = (page) => poll('the first state payload',
  () => page.evaluate(() => window.__payloads.length > 0), 30000);

const noWorkers = (context) => context.addInitScript(() => { window.Worker = undefined; });
const genericWasmType = (context) => context.route('**/tamsel_54.wasm', async (route) => {
  const response = await route.fetch();
  await route.fulfill({ response, headers: { ...response.headers(),
    'content-type': 'application/octet-stream' } });
});

async function main() {
  // The order of a first visit: the menu's frame presented, then the game.
  // The page marks both itself; the game's files are asked for after the
  // mark, as the request's own record says. Nothing here compares the time
  // of two events that load could swap.
  await visit(async () => {}, async (page, seen) => {
    await firstPayload(page);
    const order = await page.evaluate(() => {
      const mark = (name) => performance.getEntriesByName(name, 'mark')[0];
      const presented = mark('kelto-menu-presented');
      const requested = mark('kelto-game-requested');
      // The wasm is fetched in a worker, whose requests the page's timeline
      // does not list; the script is the page's own.
      const script = performance.getEntriesByType('resource')
        .find((e) => e.name.endsWith('/tamsel_54.js'));
      return { presented: presented && presented.startTime, after: requested && requested.detail.after,
        requested: requested && requested.startTime, script: script && script.startTime };
    });
    assert.equal(order.after, 'menu-presented', 'the game waited for the menu\'s frame');
    assert.ok(order.presented <= order.requested, 'the game was asked for before the menu was presented');
    assert.ok(order.script >= order.requested, 'the game\'s script was fetched before the page asked for it');
    assert.equal(seen['TamselGothic-Bold.ttf'], 1, 'the typeface is downloaded once');
  });

  // A page opened in the background, which gets no animation frames, loads
  // the game all the same.
  await visit(async (context) => {
    await context.addInitScript(() => {
      Object.defineProperty(document, 'visibilityState', { get: () => 'hidden' });
      window.requestAnimationFrame = () => 0;
    });
  }, async (page) => {
    const after = await poll('the game asked for', () => page.evaluate(() => {
      const requested = performance.getEntriesByName('kelto-game-requested', 'mark')[0];
      const script = performance.getEntriesByType('resource')
        .some((e) => e.name.endsWith('/tamsel_54.js'));
      return requested && script && requested.detail.after;
    }), 30000);
    assert.equal(after, 'hidden');
  });

  const fallbacks = [
    ['no workers', noWorkers],
    ['the wasm sent as application/octet-stream', genericWasmType],
    ['both', async (context) => { await noWorkers(context); await genericWasmType(context); }],
  ];
  for (const [name, prepare] of fallbacks) {
    await visit(prepare, async (page) => {
      await firstPayload(page);
      const status = await page.evaluate(() => document.getElementById('menu-status').textContent);
      assert.equal(status, '', name + ': the menu still says it is loading');
    });
  }

  await visit((context) => context.route('**/TamselGothic-Bold.ttf',
    (route) => route.fulfill({ status: 404, body: '' })), async (page) => {
    await poll('the failure message', () => page.evaluate((text) =>
      document.getElementById('menu-status').textContent === text, FAILED));
    assert.equal(await page.evaluate(() => window.__payloads.length), 0);
  });
  console.log('loading: menu first, a hidden page, typeface once, three fallbacks, a missing typeface passed');
}

runTest(main);
