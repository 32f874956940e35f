// The browser's record store (kelto_records.js) in Debian's Chromium, alone:
// what earlier versions kept in localStorage moves into IndexedDB once, in
// order, with no row lost or doubled, however the move is cut short or
// shared between tabs, and a tab of the oldest version writing on after the
// move never overwrites a moved row; a database of an earlier version
// upgraded for the logs it lacks, its records kept; records that are not
// text and a database that is missing, throws or never opens.
// Usage: node records_store.test.js <build/web folder>
'use strict';

const { withChromium, runTest, poll } = require('./harness');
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

// ---- A tab of the oldest version, left open ---------------------------------

// The oldest version's page kept the session log in the game's memory file
// and, after each frame, stored its new bytes under one key, as its
// SessionLogMirror::persist_new_rows did: the key's text, or the file's
// header when the key was empty, with the new bytes after it. Run in a page
// of the origin; `tab` is that tab's state ({ file, persisted }).
function oldTabWrites([tab, rows, key]) {
  const firstLine = (text) => {
    const end = text.indexOf('\n');
    return end < 0 ? text : text.slice(0, end + 1);
  };
  for (const row of rows) {
    tab.file += row;
    if (tab.file.length <= tab.persisted) continue;
    let added = tab.file.slice(tab.persisted);
    const header = firstLine(tab.file);
    const stored = localStorage.getItem(key) || '';
    if (stored === '') {
      if (!added.startsWith(header)) added = header + added;
    } else if (tab.persisted === 0 && added.startsWith(header)) {
      added = added.slice(header.length);
    }
    localStorage.setItem(key, stored + added);
    tab.persisted = tab.file.length;
  }
  return tab;
}

const WHOLE_KEY = 'tamsel_54:session_log:' + SESSIONS;
const session = (day) =>
  `tamsel_54_time_based_prospective,stopped,2026-03-${pad(day, 2)}T10:00:00,` +
  `2026-03-${pad(day, 2)}T10:01:00,60,ko,0,1,0,0,0,1\r\n`;

async function waitMoved(page) {
  await poll('the whole-log key to move', async () =>
    !(await page.evaluate((k) => localStorage.getItem(k) !== null, WHOLE_KEY)), 20000);
}

async function oldTabTests(context, url) {
  const bare = await context.newPage();
  await bare.goto(url + BARE);
  const old = [1, 2, 3].map(session);
  await seed(bare, { [WHOLE_KEY]: SESSIONS_HEADER + old.join('') });
  // The old tab opened before the move: its memory file is the stored text.
  let tab = { file: SESSIONS_HEADER + old.join(''), persisted: 0 };
  tab.persisted = tab.file.length;
  const expected = [...old];

  // The first move; then a row of this version's.
  let probe = await openProbe(context, url);
  await waitMoved(probe);
  await probe.evaluate(([log, row]) => window.keltoRecordStorage.appendRow(log, row),
    [SESSIONS, session(4)]);
  expected.push(session(4));
  await probe.evaluate(() => window.keltoRecordStorage.flush());
  await probe.close();

  // The old tab ends a session: the header and its row under the key again.
  // Two tabs move it at once.
  tab = await bare.evaluate(oldTabWrites, [tab, [session(5)], WHOLE_KEY]);
  expected.push(session(5));
  assert.equal(await bare.evaluate((k) => localStorage.getItem(k), WHOLE_KEY),
    SESSIONS_HEADER + session(5), 'the old tab wrote as it always did');
  const both = await Promise.all([openProbe(context, url), openProbe(context, url)]);
  await waitMoved(both[0]);
  await Promise.all(both.map((p) => p.close()));

  // Two more sessions, moved by a start that is cut short before it removes
  // the key; the old tab then adds a third to the same text.
  tab = await bare.evaluate(oldTabWrites, [tab, [session(6), session(7)], WHOLE_KEY]);
  probe = await openProbe(context, url, () => {
    Storage.prototype.removeItem = function () { throw new Error('page closed'); };
  });
  await probe.evaluate(() => window.keltoRecordStorage.flush());
  await probe.close();
  tab = await bare.evaluate(oldTabWrites, [tab, [session(8)], WHOLE_KEY]);
  expected.push(session(6), session(7), session(8));

  probe = await openProbe(context, url);
  await waitMoved(probe);
  const text = await probe.evaluate((l) => window.keltoRecordStorage.readLog(l), SESSIONS);
  assert.equal(text, SESSIONS_HEADER + expected.join(''),
    'every session once, in the order written');
  const { records } = await look(probe);
  const rows = records[SESSIONS].filter((k) => k.startsWith('tamsel_54:rows:'));
  // The first text's four lines, this version's row, five rows moved later.
  assert.equal(rows.length, 4 + 1 + 4);
  await probe.close();
  await bare.close();
  console.log('record store: an old tab writing after the move (twice, moved by two tabs, ' +
    'a move cut short) passed');
}

// ---- Odd records, no database -------------------------------------------------

// Records of every type in the answers' store: the text ones are the log, the
// others are damaged lines, which the report skips and counts.
async function oddRecords(context, url) {
  const bare = await context.newPage();
  await bare.goto(url + BARE);
  await seed(bare, {});
  const good = [1, 2].map((q) => `2026-03-01T10:00:00,2026-03-01T10:00:0${q},1,${q},6,0,,소설,` +
    `소설,1,answer_right,1200,mouse\r\n`);
  const odd = [7, null, { row: 'x' }, [1, 2]];
  await bare.evaluate(([log, header, good, odd, sessions, sessionRow]) => new Promise((resolve) => {
    const r = indexedDB.open('tamsel_54', 1);
    r.onupgradeneeded = () => {
      r.result.createObjectStore(log);
      r.result.createObjectStore(sessions);
    };
    r.onsuccess = () => {
      const tx = r.result.transaction([log, sessions], 'readwrite');
      const store = tx.objectStore(log);
      const key = (i) => `tamsel_54:rows:${log}:${String(1760000000000 + i).padStart(15, '0')}:` +
        `${String(i).padStart(6, '0')}:tab`;
      store.put(header, 'tamsel_54:header:' + log);
      [good[0], ...odd, good[1]].forEach((v, i) => store.put(v, key(i)));
      tx.objectStore(sessions).put(sessionRow, `tamsel_54:rows:${sessions}:001760000000000:000000:tab`);
      tx.oncomplete = () => { r.result.close(); resolve(); };
    };
  }), [TRIALS, TRIALS_HEADER, good, odd, SESSIONS, session(1)]);
  const report = await context.newPage();
  await report.goto(url + 'report.html');
  await poll('the report', () => report.evaluate(() => window.__keltoReport !== undefined));
  const seen = await report.evaluate(() => ({ unreadable: window.__keltoReport.storeUnreadable,
    skipped: window.__keltoReport.model.skipped.trials,
    sessions: window.__keltoReport.model.sessions.length }));
  assert.deepEqual(seen, { unreadable: false, skipped: odd.length, sessions: 1 });
  const text = await report.evaluate((l) => window.keltoReadStoredLog(l), TRIALS);
  assert.ok(text.startsWith(TRIALS_HEADER + good[0]) && text.endsWith(good[1]), text);
  await report.close();
  await bare.close();
  console.log('record store: records that are not text passed');
}

// The database missing, throwing, refusing or never answering: the rows stay
// in the journal, the menu says why, and the report shows them. Once the
// database has held rows, a database that does not open is a store that
// cannot be read, and the report says that instead of showing a part.
const NO_DATABASE = [
  ['missing', () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); }],
  ['throwing', () => {
    IDBFactory.prototype.open = function () { throw new DOMException('denied', 'SecurityError'); };
  }],
  ['refusing', () => {
    IDBFactory.prototype.open = function () {
      const request = { result: undefined, error: new DOMException('denied', 'UnknownError') };
      setTimeout(() => request.onerror && request.onerror(), 0);
      return request;
    };
  }],
  ['never answering', () => { IDBFactory.prototype.open = function () { return {}; }; }],
];

async function withoutDatabase(context, url) {
  const bare = await context.newPage();
  await bare.goto(url + BARE);
  for (const [name, init] of NO_DATABASE) {
    await seed(bare, {});
    await bare.evaluate(() => localStorage.removeItem('tamsel_54.database-used'));
    const game = await context.newPage();
    await game.addInitScript(init);
    await game.goto(url);
    await game.evaluate(([log, rows]) => rows.forEach((row) =>
      window.keltoRecordStorage.appendRow(log, row)), [SESSIONS, [session(1), session(2)]]);
    await poll(name + ': the warning', () => game.locator('#records-warning').isVisible(), 20000);
    const warning = await game.locator('#records-warning-text').textContent();
    assert.match(warning, /저장소를 열 수 없어서/, name);
    assert.doesNotMatch(warning, /가득/, name + ': the cause is not full storage');
    await game.click('#report-button');
    await game.waitForURL(/report\.html$/);
    await poll(name + ': the report', () => game.evaluate(() => window.__keltoReport !== undefined),
      20000);
    const report = await game.evaluate(() => ({ unreadable: window.__keltoReport.storeUnreadable,
      sessions: window.__keltoReport.model.sessions.length }));
    assert.deepEqual(report, { unreadable: false, sessions: 2 }, name);
    await game.close();
  }

  // The database held rows before; now it never opens: said so, not blank.
  await bare.evaluate(() => localStorage.setItem('tamsel_54.database-used', '1'));
  const report = await context.newPage();
  await report.addInitScript(NO_DATABASE[3][1]);
  await report.goto(url + 'report.html');
  await poll('the plain message', () => report.locator('#store-note').isVisible(), 20000);
  assert.match(await report.locator('#store-note').textContent(), /저장된 기록을 읽지 못했습니다/);
  await report.close();
  await bare.close();
  console.log('record store: a database ' + NO_DATABASE.map((c) => c[0]).join(', ') + ' passed');
}

// A write the database has not confirmed within five seconds: the menu says
// so; it goes once the database confirms.
async function unconfirmedWrite(context, url) {
  const game = await context.newPage();
  // While "test:hold" is set, a write's transaction waits until the test
  // lets it go (window.__release), then runs as it would have.
  await game.addInitScript(() => {
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (names, mode) {
      if (mode !== 'readwrite' || !localStorage.getItem('test:hold')) {
        return transaction.call(this, names, mode);
      }
      const db = this;
      const puts = [];
      const held = { objectStore: (name) => ({ put: (v, k) => { puts.push([name, v, k]); } }),
        abort() {} };
      window.__release = () => {
        const tx = transaction.call(db, names, mode);
        puts.forEach(([name, v, k]) => tx.objectStore(name).put(v, k));
        tx.oncomplete = () => held.oncomplete();
      };
      return held;
    };
  });
  await game.goto(url);
  await game.evaluate(() => localStorage.setItem('test:hold', '1'));
  await game.evaluate((log) => window.keltoRecordStorage.appendRow(log, 'x\r\n'), TRIALS);
  await poll('the notice', () => game.locator('#records-warning').isVisible(), 20000);
  assert.match(await game.locator('#records-warning-text').textContent(), /아직 저장되지 않았습니다/);
  await game.evaluate(() => {
    localStorage.removeItem('test:hold');
    window.__release();
  });
  await poll('the notice to go', async () => !(await game.locator('#records-warning').isVisible()));
  assert.match(await game.evaluate((l) => window.keltoRecordStorage.readLog(l), TRIALS), /x\r\n$/);
  await game.close();
  console.log('record store: a write not confirmed in time passed');
}

// ---- An older answers store --------------------------------------------------

// The store an earlier version left is never given this version's header:
// its rows stay as they were, this version's go to the generation beside
// it, and reading the log gives both under the newer header, the columns
// the older rows lack empty. With the database (the previous version's
// store, its answers under a header with read_aloud but without the
// training programme's four columns), whether it opened before the header
// came or after; without one, in the journal (the first version's, without
// read_aloud either).
const PREVIOUS_TRIALS_HEADER = TRIALS_HEADER.replace('\r\n', ',read_aloud\r\n');
const NEW_TRIALS_HEADER = PREVIOUS_TRIALS_HEADER.replace('\r\n',
  ',plan_begun,plan_session,level_reason,bank_item\r\n');
const TRIALS_2 = TRIALS.replace('.csv', '_2.csv');
const oldAnswer = (q) => `2026-04-01T10:00:00,2026-04-01T10:00:0${q},1,${q},6,0,,소설,소설,1,` +
  `answer_right,${1000 + q},mouse\r\n`;
const previousAnswer = (q) => oldAnswer(q).replace('\r\n', ',0\r\n');
// A session of the training plan, its question from the bank.
const newAnswer = (q, aloud) => oldAnswer(q).replace('\r\n', `,${aloud},2026-03-30,2,up,${40 + q}\r\n`);
// An older row as reading the log gives it: under the newest header, the
// columns it lacks empty.
const widened = (row) => row.replace('\r\n',
  ','.repeat(NEW_TRIALS_HEADER.split(',').length - row.split(',').length) + '\r\n');

async function storeRecords(page, log) {
  return page.evaluate((log) => new Promise((resolve) => {
    const r = indexedDB.open('tamsel_54');
    r.onsuccess = () => {
      const db = r.result;
      if (!db.objectStoreNames.contains(log)) { db.close(); resolve(null); return; }
      const all = db.transaction(log).objectStore(log).getAll();
      all.onsuccess = () => { db.close(); resolve(all.result); };
    };
  }), log);
}

async function olderAnswersStore(context, url) {
  const bare = await context.newPage();
  await bare.goto(url + BARE);
  const combined = (older, rows) => NEW_TRIALS_HEADER + older.map(widened).join('') + rows.join('');
  for (const when of ['before the database opened', 'after the database opened']) {
    await seed(bare, {});
    await bare.evaluate(([log, sessions, header, rows]) => new Promise((resolve) => {
      const r = indexedDB.open('tamsel_54', 1);
      r.onupgradeneeded = () => {
        r.result.createObjectStore(log);
        r.result.createObjectStore(sessions);
      };
      r.onsuccess = () => {
        const tx = r.result.transaction([log], 'readwrite');
        tx.objectStore(log).put(header, 'tamsel_54:header:' + log);
        rows.forEach((row, i) => tx.objectStore(log).put(row,
          `tamsel_54:rows:${log}:${String(1760000000000 + i).padStart(15, '0')}:00000${i}:old`));
        tx.oncomplete = () => { r.result.close(); resolve(); };
      };
    }), [TRIALS, SESSIONS, PREVIOUS_TRIALS_HEADER, [previousAnswer(1), previousAnswer(2)]]);
    const before = await storeRecords(bare, TRIALS);
    const game = await openProbe(context, url);
    if (when.startsWith('after')) {
      await game.evaluate((l) => window.keltoRecordStorage.readLog(l), TRIALS);
    }
    await game.evaluate(([log, header, rows]) => {
      window.keltoRecordStorage.storeHeader(log, header);
      rows.forEach((row) => window.keltoRecordStorage.appendRow(log, row));
      return window.keltoRecordStorage.flush();
    }, [TRIALS, NEW_TRIALS_HEADER, [newAnswer(3, 1), newAnswer(4, 0)]]);
    await game.evaluate((log) => window.keltoRecordStorage.appendRow(log, 'late\r\n') &&
      window.keltoRecordStorage.flush(), TRIALS);
    assert.deepEqual(await storeRecords(game, TRIALS), before, when);
    assert.deepEqual((await storeRecords(game, TRIALS_2)).sort(),
      [NEW_TRIALS_HEADER, newAnswer(3, 1), newAnswer(4, 0), 'late\r\n'].sort(), when);
    assert.equal(await game.evaluate((l) => window.keltoRecordStorage.readLog(l), TRIALS),
      combined([previousAnswer(1), previousAnswer(2)], [newAnswer(3, 1), newAnswer(4, 0), 'late\r\n']),
      when);
    await game.close();

    // The report reads every row of both, and the next start's rows go on
    // under the newer header.
    const report = await context.newPage();
    await report.goto(url + 'report.html');
    await poll('the report', () => report.evaluate(() => window.__keltoReport !== undefined));
    assert.deepEqual(await report.evaluate(() => ({
      skipped: window.__keltoReport.model.skipped.trials,
      aloud: window.__keltoReport.model.sessions.map((s) => s.medianAloudMs) })),
    { skipped: 1, aloud: [1003] }, when);
    await report.close();
    const next = await openProbe(context, url);
    await next.evaluate(([log, header, row]) => {
      window.keltoRecordStorage.storeHeader(log, header);
      window.keltoRecordStorage.appendRow(log, row);
      return window.keltoRecordStorage.flush();
    }, [TRIALS, NEW_TRIALS_HEADER, newAnswer(5, 0)]);
    assert.deepEqual(await storeRecords(next, TRIALS), before, when + ', next start');
    assert.equal((await storeRecords(next, TRIALS_2)).length, 5, when + ', next start');
    await next.close();
  }

  // Without a database: the journal keeps the older header, and this
  // version's header and rows go under the next generation's keys.
  await seed(bare, {
    ['tamsel_54:header:' + TRIALS]: TRIALS_HEADER,
    [rowKey(TRIALS, 1760000000000, 0, 'old')]: oldAnswer(1),
    [rowKey(TRIALS, 1760000000001, 1, 'old')]: oldAnswer(2),
  });
  const page = await openProbe(context, url,
    () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); });
  const journal = await page.evaluate(([log, header, row]) => {
    window.keltoRecordStorage.storeHeader(log, header);
    window.keltoRecordStorage.appendRow(log, row);
    return Object.keys(localStorage).filter((k) => k.startsWith('tamsel_54:')).sort()
      .map((k) => [k.replace(/:\d{15}:\d{6}:\w+$/, ''), localStorage.getItem(k)]);
  }, [TRIALS, NEW_TRIALS_HEADER, newAnswer(3, 1)]);
  assert.deepEqual(journal, [
    ['tamsel_54:header:' + TRIALS, TRIALS_HEADER],
    ['tamsel_54:header:' + TRIALS_2, NEW_TRIALS_HEADER],
    ['tamsel_54:rows:' + TRIALS, oldAnswer(1)],
    ['tamsel_54:rows:' + TRIALS, oldAnswer(2)],
    ['tamsel_54:rows:' + TRIALS_2, newAnswer(3, 1)],
  ]);
  assert.equal(await page.evaluate((l) => window.keltoRecordStorage.readLog(l), TRIALS),
    combined([oldAnswer(1), oldAnswer(2)], [newAnswer(3, 1)]));
  await page.close();
  await bare.close();
  console.log('record store: an older answers store, with and without the database, passed');
}

// ---- The rehearsals log ------------------------------------------------------

// A database the version before the rehearsals log made (version 1: the
// session log and the answers' four generations) is upgraded to hold it:
// every record it had stays as it was, the rehearsal rows go into a store
// of their own, and a later start reads all three logs.
const REHEARSALS = 'tamsel_54_time_based_prospective_rehearsals.csv';
const REHEARSALS_HEADER = 'session_started_at,chosen_at,level,plan_begun,plan_session,' +
  'promise_question,errand,chosen,correct,marked,attempt\r\n';
const rehearsal = (attempt, chosen) => `2026-04-06T10:00:00,2026-04-06T10:00:1${attempt},1,` +
  `2026-03-30,4,3,약 먹기,${chosen},${chosen === '약 먹기' ? 1 : 0},${attempt > 1 ? 1 : 0},` +
  `${attempt}\r\n`;

async function rehearsalsStore(context, url) {
  const bare = await context.newPage();
  await bare.goto(url + BARE);
  await seed(bare, {});
  const generations = [TRIALS, TRIALS_2, TRIALS.replace('.csv', '_3.csv'),
    TRIALS.replace('.csv', '_4.csv')];
  await bare.evaluate(([sessions, trials, rows]) => new Promise((resolve) => {
    const r = indexedDB.open('tamsel_54');
    r.onupgradeneeded = () => [sessions].concat(trials).forEach((log) =>
      r.result.createObjectStore(log));
    r.onsuccess = () => {
      const tx = r.result.transaction([sessions, trials[0]], 'readwrite');
      const key = (log, i) => `tamsel_54:rows:${log}:${String(1760000000000 + i).padStart(15, '0')}:00000${i}:old`;
      tx.objectStore(sessions).put(rows.sessionsHeader, 'tamsel_54:header:' + sessions);
      tx.objectStore(sessions).put(rows.session, key(sessions, 0));
      tx.objectStore(trials[0]).put(rows.trialsHeader, 'tamsel_54:header:' + trials[0]);
      rows.answers.forEach((row, i) => tx.objectStore(trials[0]).put(row, key(trials[0], i)));
      tx.oncomplete = () => { r.result.close(); resolve(); };
    };
  }), [SESSIONS, generations, {
    sessionsHeader: SESSIONS_HEADER, trialsHeader: NEW_TRIALS_HEADER,
    session: 'g,stopped,2026-04-06T10:00:00,2026-04-06T10:05:00,300,ko,0,1,0,0,0,1\r\n',
    answers: [newAnswer(1, 0), newAnswer(2, 0)] }]);
  const before = {};
  for (const log of [SESSIONS].concat(generations)) before[log] = await storeRecords(bare, log);
  assert.equal(await storeRecords(bare, REHEARSALS), null, 'the old database has no such store');

  const game = await openProbe(context, url);
  const readAll = (page) => page.evaluate((logs) => Promise.all(logs.map((l) =>
    window.keltoRecordStorage.readLog(l))), [SESSIONS, TRIALS, REHEARSALS]);
  const [sessionsText, trialsText] = await readAll(game);
  await game.evaluate(([log, header, rows]) => {
    window.keltoRecordStorage.storeHeader(log, header);
    rows.forEach((row) => window.keltoRecordStorage.appendRow(log, row));
    return window.keltoRecordStorage.flush();
  }, [REHEARSALS, REHEARSALS_HEADER, [rehearsal(1, '물 마시기'), rehearsal(2, '약 먹기')]]);
  for (const log of Object.keys(before)) {
    assert.deepEqual(await storeRecords(game, log), before[log], log + ' kept as it was');
  }
  assert.deepEqual((await storeRecords(game, REHEARSALS)).sort(),
    [REHEARSALS_HEADER, rehearsal(1, '물 마시기'), rehearsal(2, '약 먹기')].sort());
  assert.deepEqual(await game.evaluate(() => Object.keys(localStorage)
    .filter((k) => k.startsWith('tamsel_54:'))), [], 'the journal emptied');
  await game.close();

  const next = await openProbe(context, url);
  assert.deepEqual(await readAll(next), [sessionsText, trialsText,
    REHEARSALS_HEADER + rehearsal(1, '물 마시기') + rehearsal(2, '약 먹기')]);
  assert.equal(sessionsText.split('\r\n').length, 3, 'the header and the one session row');
  assert.equal(trialsText, NEW_TRIALS_HEADER + newAnswer(1, 0) + newAnswer(2, 0));
  await next.close();
  await bare.close();
  console.log('record store: the rehearsals log added to an older database passed');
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
    await oldTabTests(context, url);
    // Before any game page: a service worker of its would serve the probe
    // page past the test's route.
    await olderAnswersStore(context, url);
    await rehearsalsStore(context, url);
    await oddRecords(context, url);
    await withoutDatabase(context, url);
    await unconfirmedWrite(context, url);
    assert.deepEqual(errors.filter((e) => !/cut|page closed/.test(e)), []);
    console.log('record store tests passed');
  });
}

runTest(main);
