// The browser's record store (kelto_records.js) in Debian's Chromium, alone:
// what earlier versions kept in localStorage moves into IndexedDB once, in
// order, with no row lost or doubled, however the move is cut short or
// shared between tabs. Usage: node records_store.test.js <build/web folder>
'use strict';

const { withChromium, runTest } = require('./harness');
const assert = require('assert/strict');
const path = require('path');

const webDir = path.resolve(process.argv[2] || path.join(__dirname, '../../build/web'));
const SESSIONS = 'tamsel_54_time_based_prospective_sessions.csv';
const TRIALS = 'tamsel_54_time_based_prospective_trials.csv';
const SESSIONS_HEADER = 'game,status,started_at,ended_at,duration_seconds,language,' +
  'levels_cleared,correct_actions,wrong_actions,hints_used,restarts,score\r\n';
const TRIALS_HEADER = 'session_started_at,answered_at,level,question,questions_in_level,' +
  'promise,errand,expected,chosen,correct,outcome,response_ms,input\r\n';

// A page on the origin without the store (to seed and to look), and one with it.
const BARE = 'bare.html';
const PROBE = 'probe.html';

const pad = (v, w) => String(v).padStart(w, '0');
const rowKey = (log, ms, seq, tab) => `tamsel_54:rows:${log}:${pad(ms, 15)}:${pad(seq, 6)}:${tab}`;

// localStorage as the version before this one left it: the oldest version's
// whole log (with a NUL in a row and a last line cut short), the header keys,
// and rows under keys of their own, written by two tabs.
function oldFormat(answerRows) {
  const items = {};
  const whole = SESSIONS_HEADER +
    'g,stopped,2026-01-01T10:00:00,2026-01-01T10:05:00,300,ko,0,4,1\u0000,0,0,4\r\n' +
    'g,completed,2026-01-02T10:00:00,2026-01-02T11:00:00,3600,ko,0,170,0,0,0,170\r\ng,cut';
  items['tamsel_54:session_log:' + SESSIONS] = whole;
  items['tamsel_54:header:' + SESSIONS] = SESSIONS_HEADER;
  items['tamsel_54:header:' + TRIALS] = TRIALS_HEADER;
  let expectedSessions = whole;
  for (let i = 0; i < 3; i++) {
    const row = `g,stopped,2026-02-0${i + 1}T10:00:00,2026-02-0${i + 1}T10:01:00,60,ko,0,1,0,0,0,1\r\n`;
    items[rowKey(SESSIONS, 1760000000000 + i, i, i % 2 ? 'taba' : 'tabb')] = row;
    expectedSessions += (expectedSessions.endsWith('\n') ? '' : '\r\n') + row;
  }
  let expectedTrials = TRIALS_HEADER;
  for (let i = 0; i < answerRows; i++) {
    const row = `2026-02-01T10:00:00,2026-02-01T10:00:${pad(i % 60, 2)},1,${i},6,0,,소설,소설,1,` +
      `answer_right,${1000 + i},mouse\r\n`;
    // Two tabs in the same millisecond: the count, then the tab, orders them.
    items[rowKey(TRIALS, 1760000000000 + Math.floor(i / 2), i, i % 2 ? 'taba' : 'tabb')] = row;
  }
  const keys = Object.keys(items).filter((k) => k.startsWith('tamsel_54:rows:' + TRIALS)).sort();
  expectedTrials += keys.map((k) => items[k]).join('');
  return { items, expected: { [SESSIONS]: expectedSessions, [TRIALS]: expectedTrials } };
}

async function seed(page, items) {
  await page.evaluate(async (given) => {
    localStorage.clear();
    await new Promise((resolve, reject) => {
      const r = indexedDB.deleteDatabase('tamsel_54');
      r.onsuccess = resolve;
      r.onerror = reject;
    });
    for (const [k, v] of Object.entries(given)) localStorage.setItem(k, v);
  }, items);
}

// What the store holds: keys left in localStorage, and each store's records.
async function look(page) {
  return page.evaluate(async (logs) => {
    // Looking must not make the database: one made here would lack the stores.
    const db = await new Promise((resolve) => {
      const r = indexedDB.open('tamsel_54');
      r.onupgradeneeded = () => r.transaction.abort();
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => resolve(null);
    });
    const records = {};
    for (const log of logs) {
      if (!db || !db.objectStoreNames.contains(log)) { records[log] = []; continue; }
      records[log] = await new Promise((resolve) => {
        const r = db.transaction(log).objectStore(log).getAllKeys();
        r.onsuccess = () => resolve(r.result);
      });
    }
    if (db) db.close();
    return { left: Object.keys(localStorage).filter((k) => k.startsWith('tamsel_54:')), records };
  }, [SESSIONS, TRIALS]);
}

async function openProbe(context, url, init) {
  const page = await context.newPage();
  if (init) await page.addInitScript(init);
  await page.goto(url + PROBE);
  return page;
}

// Waits until every old key has moved, then checks both logs and the records.
async function expectMoved(context, url, fixture, where) {
  const page = await openProbe(context, url);
  const end = Date.now() + 20000;
  while ((await look(page)).left.length > 0) {
    if (Date.now() > end) throw new Error('keys left in localStorage: ' + where);
    await page.waitForTimeout(50);
  }
  for (const log of [SESSIONS, TRIALS]) {
    const text = await page.evaluate((l) => window.keltoRecordStorage.readLog(l), log);
    assert.equal(text, fixture.expected[log], log + ' after ' + where);
  }
  const { records } = await look(page);
  // The whole log's four lines, the header, three rows; no record twice.
  assert.equal(records[SESSIONS].length, 8, where);
  assert.equal(new Set(records[TRIALS]).size, records[TRIALS].length, where);
  await page.close();
}

async function migrationTests(context, url) {
  const bare = await context.newPage();
  await bare.goto(url + BARE);
  const fixture = oldFormat(400);

  // Once, then again with nothing left to move: the same logs.
  await seed(bare, fixture.items);
  await expectMoved(context, url, fixture, 'one start');
  await expectMoved(context, url, fixture, 'a second start');

  // Cut short, then opened again: before the database took the records (a
  // put refused half-way aborts them all), after it took them but before
  // every old key was removed, and the tab closed while moving.
  const cuts = [
    ['refused half-way', () => {
      let puts = 0;
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (++puts > 200) throw new DOMException('cut', 'AbortError');
        return put.apply(this, args);
      };
    }],
    ['some keys removed', () => {
      let removed = 0;
      const remove = Storage.prototype.removeItem;
      Storage.prototype.removeItem = function (...args) {
        if (++removed > 150) throw new Error('page closed');
        return remove.apply(this, args);
      };
    }],
    ['closed at once', null],
  ];
  for (const [name, cut] of cuts) {
    await seed(bare, fixture.items);
    const page = await openProbe(context, url, cut);
    if (cut) await page.waitForTimeout(500);
    await page.close();
    const { left } = await look(bare);
    if (cut) assert.ok(left.length > 0, 'nothing was left to finish: ' + name);
    await expectMoved(context, url, fixture, name);
  }

  // A database made by someone else, without the logs' stores: upgraded,
  // not refused for good.
  await seed(bare, fixture.items);
  await bare.evaluate(() => new Promise((resolve) => {
    const r = indexedDB.open('tamsel_54', 1);
    r.onsuccess = () => { r.result.close(); resolve(); };
  }));
  await expectMoved(context, url, fixture, 'a database without its stores');

  // Two tabs moving the same keys at once.
  await seed(bare, fixture.items);
  const both = await Promise.all([openProbe(context, url), openProbe(context, url)]);
  await Promise.all(both.map((p) => p.waitForTimeout(300)));
  await Promise.all(both.map((p) => p.close()));
  await expectMoved(context, url, fixture, 'two tabs at once');
  await bare.close();
  console.log('record store: migration once, cut short (' + cuts.length + ' ways), a database ' +
    'without its stores, two tabs passed');
}

async function main() {
  await withChromium(webDir, {}, async (context, url) => {
    const errors = [];
    context.on('page', (p) => p.on('pageerror', (e) => errors.push(e.message)));
    await context.route(url + BARE, (r) => r.fulfill({ contentType: 'text/html',
      body: '<!doctype html><title>bare</title>' }));
    await context.route(url + PROBE, (r) => r.fulfill({ contentType: 'text/html',
      body: '<!doctype html><title>probe</title><script src="kelto_facts.js"></script>' +
        '<script src="kelto_records.js"></script>' }));
    await migrationTests(context, url);
    assert.deepEqual(errors.filter((e) => !/cut|page closed/.test(e)), []);
    console.log('record store tests passed');
  });
}

runTest(main);
