// The browser build with a long history, in headless Chromium: for 0, 20,000
// and 200,000 stored answer rows (about 170 a full game, and one session row
// a game), the time from navigation to the game's first payload (the menu),
// to a usable menu (the payload there and the continue offer known, so no
// button moves after it), the longest main-thread task from the first
// payload until three seconds after the menu was usable, from the click on
// "기록 보기" to the drawn report, and from the click on the answers'
// download to the finished file.
//   node browser_store.js <build/web folder>                rows in IndexedDB
//   node browser_store.js <build/web folder> --old-format   rows in localStorage,
//       a key each, as builds before IndexedDB kept them: with such a build,
//       its figures; with this one, the first start after the update (the rows
//       move into IndexedDB then)
// Rows are seeded with page.evaluate on a page of the same origin.
'use strict';

const { startServer, launchChromium, recordPayloads } = require('../tests/browser/harness');
const fs = require('fs');
const os = require('os');
const path = require('path');

const webDir = path.resolve(process.argv[2]);
const oldFormat = process.argv.includes('--old-format');
const COUNTS = (process.env.TAMSEL_BENCH_ROWS || '0,20000,200000').split(',').map(Number);
const ROWS_PER_GAME = 170;
// A step slower than this (TAMSEL_BENCH_GIVE_UP_S, default 120 s) is not
// waited for: the next, larger count is skipped.
const GIVE_UP_MS = Number(process.env.TAMSEL_BENCH_GIVE_UP_S || 120) * 1000;

// Fills the store in the page: `answers` answer rows and a session row per
// game, in the format of the build measured.
function seedInPage([answers, perGame, inLocalStorage]) {
  const sessionsLog = 'tamsel_54_time_based_prospective_sessions.csv';
  const trialsLog = 'tamsel_54_time_based_prospective_trials.csv';
  const pad = (v, w) => String(v).padStart(w, '0');
  const stamp = (s) => new Date(Date.UTC(2025, 0, 1) + s * 1000).toISOString().slice(0, 19);
  const records = { [sessionsLog]: [], [trialsLog]: [] };
  const headers = {
    [sessionsLog]: 'game,status,started_at,ended_at,duration_seconds,language,levels_cleared,' +
      'correct_actions,wrong_actions,hints_used,restarts,score\r\n',
    [trialsLog]: 'session_started_at,answered_at,level,question,questions_in_level,promise,' +
      'errand,expected,chosen,correct,outcome,response_ms,input\r\n',
  };
  let seq = 0;
  const key = (log, ms) => `tamsel_54:rows:${log}:${pad(ms, 15)}:${pad(seq++, 6)}:benchtab`;
  const games = Math.ceil(answers / perGame);
  for (let g = 0; g < games; g++) {
    const start = g * 86400;
    const count = Math.min(perGame, answers - g * perGame);
    for (let i = 0; i < count; i++) {
      const promised = i % 6 === 2;
      records[trialsLog].push([key(trialsLog, 1700000000000 + start * 1000 + i),
        `${stamp(start)},${stamp(start + 5 * i)},${1 + Math.floor(i / 9)},${1 + (i % 9)},9,` +
        `${promised ? 1 : 0},${promised ? '약 먹기' : ''},${promised ? '알림' : '사과'},` +
        `${promised ? '알림' : '사과'},1,${promised ? 'promise_kept' : 'answer_right'},` +
        `${1200 + (i % 700)},mouse\r\n`]);
    }
    records[sessionsLog].push([key(sessionsLog, 1700000000000 + start * 1000 + 999999),
      `tamsel_54_time_based_prospective,${count === perGame ? 'completed' : 'stopped'},` +
      `${stamp(start)},${stamp(start + 900)},900,ko,0,${count},0,0,0,${count}\r\n`]);
  }
  if (inLocalStorage) {
    localStorage.clear();
    try {
      for (const log of Object.keys(records)) {
        localStorage.setItem('tamsel_54:header:' + log, headers[log]);
        for (const [k, v] of records[log]) localStorage.setItem(k, v);
      }
    } catch (e) {
      return 'localStorage full after ' + localStorage.length + ' keys';
    }
    return null;
  }
  return new Promise((resolve, reject) => {
    const request = indexedDB.open('tamsel_54', 1);
    request.onupgradeneeded = () => {
      for (const log of Object.keys(records)) request.result.createObjectStore(log);
    };
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const tx = db.transaction(Object.keys(records), 'readwrite');
      for (const log of Object.keys(records)) {
        const store = tx.objectStore(log);
        store.put(headers[log], 'tamsel_54:header:' + log);
        for (const [k, v] of records[log]) store.put(v, k);
      }
      tx.oncomplete = () => { db.close(); resolve(null); };
      tx.onerror = () => reject(tx.error);
    };
  });
}

// An init script: the main thread's long tasks, when the page stopped
// holding its menu's buttons, and when the continue offer showed.
function watchMenu() {
  const w = { tasks: [], everPending: false, pendingUntil: null, offeredAt: null };
  window.__menuWatch = w;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) w.tasks.push({ start: e.startTime, duration: e.duration });
  }).observe({ type: 'longtask', buffered: true });
  document.addEventListener('DOMContentLoaded', () => {
    const menu = document.getElementById('menu');
    const cont = document.getElementById('continue-button');
    const look = () => {
      if (menu.classList.contains('offer-pending')) w.everPending = true;
      else if (w.everPending && w.pendingUntil === null) w.pendingUntil = performance.now();
      if (!cont.hidden && w.offeredAt === null) w.offeredAt = performance.now();
    };
    look();
    new MutationObserver(look).observe(menu, { attributes: true, subtree: true,
      attributeFilter: ['class', 'hidden'] });
  });
}

async function measure(context, url, answers) {
  const page = await context.newPage();
  await page.goto(url + 'bench-seed.html');
  const refused = await page.evaluate(seedInPage, [answers, ROWS_PER_GAME, oldFormat]);
  if (refused) return { note: refused };
  await page.addInitScript(recordPayloads);
  await page.addInitScript(watchMenu);
  await page.goto(url);
  await page.waitForFunction(() => window.__payloads.length > 0, null,
    { timeout: GIVE_UP_MS, polling: 50 });
  const menu = await page.evaluate(() => window.__payloads[0].at);
  const usableAt = () => page.evaluate(() => {
    const w = window.__menuWatch;
    if (w.pendingUntil === null && w.everPending) return null;
    return Math.max(window.__payloads[0].at, w.pendingUntil || 0, w.offeredAt || 0);
  });
  // A build that offers the continue offer late: wait for it as long as a
  // player would see buttons move (the offer comes, or 8 s pass).
  const expectOffer = answers > 0;
  await page.waitForFunction((offer) => {
    const w = window.__menuWatch;
    if (w.everPending && w.pendingUntil === null) return false;
    return !offer || w.offeredAt !== null || performance.now() > 8000 + window.__payloads[0].at;
  }, expectOffer, { timeout: GIVE_UP_MS, polling: 50 });
  const usable = await usableAt();
  await page.waitForTimeout(3000);
  const longest = await page.evaluate((from) => window.__menuWatch.tasks
    .filter((t) => t.start + t.duration > from)
    .reduce((m, t) => Math.max(m, t.duration), 0), menu);

  let t = Date.now();
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: GIVE_UP_MS }),
    page.click('#trials-download-button')]);
  await download.path();
  const file = Date.now() - t;

  t = Date.now();
  await page.click('#report-button');
  // A report page that fails is said so in its column; the rest stands.
  let report = NaN;
  let sessions = null;
  try {
    await page.waitForFunction(() => window.__keltoReport !== undefined, null,
      { timeout: Math.min(GIVE_UP_MS, 30000), polling: 'raf' });
    report = Date.now() - t;
    sessions = await page.evaluate(() => window.__keltoReport.model.sessions.length);
  } catch (e) {
    // Left NaN.
  }
  await page.close();
  return { menu, usable, longest, report, file, sessions };
}

async function main() {
  const { server, url } = await startServer(webDir);
  const rows = [];
  try {
    for (const answers of COUNTS) {
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-store-bench-'));
      const context = await launchChromium(profile, { acceptDownloads: true });
      // An old build reads its log before its page has loaded.
      context.setDefaultTimeout(GIVE_UP_MS);
      await context.route(url + 'bench-seed.html', (r) => r.fulfill({ contentType: 'text/html',
        body: '<!doctype html><title>seed</title>' }));
      let result;
      try {
        result = await measure(context, url, answers);
      } catch (e) {
        result = { note: 'gave up: a step took over ' + GIVE_UP_MS / 1000 + ' s' };
      } finally {
        await context.close();
        fs.rmSync(profile, { recursive: true, force: true });
      }
      rows.push([answers, result]);
      if (result.note) break;
    }
  } finally {
    server.kill();
  }
  const s = (ms) => (Number.isNaN(ms) ? 'failed' : (ms / 1000).toFixed(2) + ' s').padStart(10);
  console.log('Stored logs in headless Chromium (' + (oldFormat ? 'seeded in localStorage, a key a row'
    : 'seeded in IndexedDB') + '): time to the menu, to the drawn report, to the finished download');
  console.log('  (usable: the menu there and its continue offer known; longest: the longest ' +
    'main-thread task after the menu)');
  console.log('  answer rows  games      menu    usable   longest    report  download');
  const ms = (v) => (v.toFixed(0) + ' ms').padStart(10);
  for (const [answers, r] of rows) {
    const games = String(Math.ceil(answers / ROWS_PER_GAME)).padStart(5);
    if (r.note) console.log(`  ${String(answers).padStart(11)}  ${games}  ${r.note}`);
    else {
      console.log(`  ${String(answers).padStart(11)}  ${games}  ${s(r.menu)}${s(r.usable)}` +
        `${ms(r.longest)}${s(r.report)}${s(r.file)}`);
    }
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
