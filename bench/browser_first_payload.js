// Time from navigation to the game's first state payload in headless
// Chromium, the page served as a real host serves it (tools/dev/serve_web.py):
// cold (a new profile each time: nothing cached, no service worker) and warm
// (a reload with the service worker and the HTTP cache in place), medians of
// RUNS, with where the time goes. The references, in the same browser: a
// blank page's first script, cold and reloaded (what the browser itself
// costs before any page can run), and a bare fetch and compile of the same
// wasm file. The reference the game is held to: a page that runs a program
// linking SDL2 alone, built with the same Emscripten and SDL2 prefix
// (bench/sdl_reference), to its first presented frame, cold and reloaded.
// Usage: node browser_first_payload.js <build/web folder> [RUNS] [SDL page folder]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchChromium, recordPayloads, serveAsHost } = require('../tests/browser/harness');

const webDir = path.resolve(process.argv[2]);
const runs = Number(process.argv[3] || 5);
const sdlDir = process.argv[4] ? path.resolve(process.argv[4]) : null;


// The milestones of one page load, in ms after navigation.
async function milestones(page) {
  await page.waitForFunction(() => window.__payloads && window.__payloads.length > 0,
    null, { timeout: 60000 });
  return page.evaluate(() => {
    const mark = (name) => {
      const m = performance.getEntriesByName(name, 'mark')[0];
      return m ? m.startTime : NaN;
    };
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    return {
      page: mark('kelto-page-script'),
      menu: paint ? paint.startTime : NaN,
      wasm: mark('kelto-wasm-compiled'),
      runtime: mark('kelto-runtime-ready'),
      game: mark('kelto-game-ready'),
      payload: window.__payloads[0].at,
    };
  });
}

// A bare fetch and compile of the wasm file, in ms.
async function bareWasm(page, url) {
  return page.evaluate(async (wasmUrl) => {
    const start = performance.now();
    await WebAssembly.compileStreaming(fetch(wasmUrl, { cache: 'no-store' }));
    return performance.now() - start;
  }, url + 'tamsel_54.wasm');
}

function median(values) {
  const sorted = values.filter((v) => !Number.isNaN(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
}

// A page with one line of text and a script that marks its start.
function blankPageFolder() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-blank-'));
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><html lang="ko"><meta charset="utf-8">' +
    '<title>-</title><p>빈 페이지</p><script>performance.mark("blank")</script>');
  return dir;
}

// The blank page's first script, cold and reloaded, in ms after navigation.
async function blankPage(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-first-'));
  const context = await launchChromium(profile);
  try {
    const page = context.pages()[0] || await context.newPage();
    const at = () => page.evaluate(() => performance.getEntriesByName('blank')[0].startTime);
    await page.goto(url);
    const cold = await at();
    await page.reload();
    return { cold, warm: await at() };
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The SDL2 page's first presented frame, cold (a new profile) and reloaded
// (the HTTP cache in place), in ms after navigation.
async function sdlPage(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-first-'));
  const context = await launchChromium(profile);
  try {
    const page = context.pages()[0] || await context.newPage();
    const at = async () => {
      await page.waitForFunction(() => window.__sdlFirstFrame !== undefined, null,
        { timeout: 60000 });
      return page.evaluate(() => window.__sdlFirstFrame);
    };
    await page.goto(url);
    const cold = await at();
    await page.waitForTimeout(1000);
    await page.reload();
    return { cold, warm: await at() };
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function load(context, url, reload) {
  const page = context.pages()[0] || await context.newPage();
  if (reload) await page.reload();
  else await page.goto(url);
  return { page, times: await milestones(page) };
}

async function main() {
  const { server, url } = await serveAsHost(webDir);
  const blankDir = blankPageFolder();
  const blankHost = await serveAsHost(blankDir);
  const cold = [];
  const warm = [];
  const sdlHost = sdlDir ? await serveAsHost(sdlDir) : null;
  const blank = [];
  const sdl = [];
  let bare = [];
  try {
    for (let i = 0; i < runs; i++) blank.push(await blankPage(blankHost.url));
    for (let i = 0; sdlHost && i < runs; i++) sdl.push(await sdlPage(sdlHost.url));
    for (let i = 0; i < runs; i++) {
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-first-'));
      const context = await launchChromium(profile);
      try {
        await context.addInitScript(recordPayloads);
        const first = await load(context, url, false);
        cold.push(first.times);
        // The service worker takes over and fills its cache; then reloads.
        await first.page.evaluate(() => navigator.serviceWorker.ready);
        await first.page.waitForTimeout(1000);
        warm.push((await load(context, url, true)).times);
        bare.push(await bareWasm(first.page, url));
      } finally {
        await context.close();
        fs.rmSync(profile, { recursive: true, force: true });
      }
    }
  } finally {
    server.kill();
    blankHost.server.kill();
    if (sdlHost) sdlHost.server.kill();
    fs.rmSync(blankDir, { recursive: true, force: true });
  }
  const row = (label, list) => {
    const m = (key) => median(list.map((t) => t[key]));
    const fmt = (v) => (Number.isNaN(v) ? '-' : v.toFixed(0)).padStart(10);
    console.log(label.padEnd(6) + fmt(m('page')) + fmt(m('menu')) + fmt(m('wasm')) +
      fmt(m('runtime')) + fmt(m('game')) + fmt(m('payload')));
  };
  console.log(`First state payload after navigation, ms, medians of ${runs} (each column is ` +
    'the time since navigation at which that step was done)');
  console.log('load  ' + ['page js', 'menu', 'wasm', 'runtime', 'game+font', 'payload']
    .map((s) => s.padStart(10)).join(''));
  row('cold', cold);
  row('warm', warm);
  bare = median(bare);
  const blankCold = median(blank.map((b) => b.cold));
  const blankWarm = median(blank.map((b) => b.warm));
  console.log(`References: a blank page's first script ${blankCold.toFixed(0)} ms cold, ` +
    `${blankWarm.toFixed(0)} ms reloaded; a bare fetch and compile of tamsel_54.wasm: ` +
    `${bare.toFixed(0)} ms`);
  if (sdl.length) {
    const sdlCold = median(sdl.map((t) => t.cold));
    const sdlWarm = median(sdl.map((t) => t.warm));
    const gameCold = median(cold.map((t) => t.payload));
    const gameWarm = median(warm.map((t) => t.payload));
    console.log(`The reference, a page with SDL2 alone presenting one 1440 x 900 frame: ` +
      `${sdlCold.toFixed(0)} ms cold, ${sdlWarm.toFixed(0)} ms reloaded`);
    console.log(`The game's first payload / the reference: cold ${(gameCold / sdlCold).toFixed(2)} x ` +
      `(goal 1.6 x or less), warm ${(gameWarm / sdlWarm).toFixed(2)} x (goal 1.3 x or less)`);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
