// Time from navigation to the game's first state payload in headless
// Chromium, the page served as a real host serves it (tools/dev/serve_web.py):
// cold (a new profile each time: nothing cached, no service worker) and warm
// (a reload with the service worker and the HTTP cache in place), medians of
// RUNS, with where the time goes. A bare fetch and compile of the same wasm
// file, in the same browser, is the reference.
// Usage: node browser_first_payload.js <build/web folder> [RUNS]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchChromium, recordPayloads, serveAsHost } = require('../tests/browser/harness');

const webDir = path.resolve(process.argv[2]);
const runs = Number(process.argv[3] || 5);


// The milestones of one page load, in ms after navigation.
async function milestones(page) {
  await page.waitForFunction(() => window.__payloads && window.__payloads.length > 0,
    null, { timeout: 60000 });
  return page.evaluate(() => {
    const mark = (name) => {
      const m = performance.getEntriesByName(name, 'mark')[0];
      return m ? m.startTime : NaN;
    };
    const resource = (suffix) => {
      const r = performance.getEntriesByType('resource').find((e) => e.name.endsWith(suffix));
      return r ? r.responseEnd : NaN;
    };
    return {
      page: mark('kelto-page-script'),
      wasm: resource('tamsel_54.wasm'),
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

async function load(context, url, reload) {
  const page = context.pages()[0] || await context.newPage();
  if (reload) await page.reload();
  else await page.goto(url);
  return { page, times: await milestones(page) };
}

async function main() {
  const { server, url } = await serveAsHost(webDir);
  const cold = [];
  const warm = [];
  let bare = [];
  try {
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
  }
  const row = (label, list) => {
    const m = (key) => median(list.map((t) => t[key]));
    const fmt = (v) => (Number.isNaN(v) ? '-' : v.toFixed(0)).padStart(10);
    console.log(label.padEnd(6) + fmt(m('page')) + fmt(m('wasm')) + fmt(m('runtime')) +
      fmt(m('game')) + fmt(m('payload')));
  };
  console.log(`First state payload after navigation, ms, medians of ${runs} (each column is ` +
    'the time since navigation at which that step was done)');
  console.log('load  ' + ['page js', 'wasm in', 'runtime', 'game+font', 'payload']
    .map((s) => s.padStart(10)).join(''));
  row('cold', cold);
  row('warm', warm);
  bare = median(bare);
  console.log(`Reference: a bare fetch and compile of tamsel_54.wasm: ${bare.toFixed(0)} ms`);
  console.log('Goals: cold 400 ms or less, warm 150 ms or less');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
