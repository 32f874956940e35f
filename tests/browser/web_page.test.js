// Plays the browser build in Debian's Chromium and checks what the page
// receives and shows. Usage: node web_page.test.js <build/web folder> [shots folder]
'use strict';

const {
  recordPayloads, withChromium, runTest, poll, expectNoViolations, testFolders,
  waitOutStudyGuard, handHeld, guideAtTop, expectPlainGuide,
} = require('./harness');
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');

const { webDir, shotDir } = testFolders();
const LOG_FILE = 'tamsel_54_time_based_prospective_sessions.csv';
const LEGACY_KEY = 'tamsel_54:session_log:' + LOG_FILE;
const LOG_HEADER = 'game,status,started_at,ended_at,duration_seconds,language,levels_cleared,' +
  'correct_actions,wrong_actions,hints_used,restarts,score';

const MENU_PAYLOAD = '{"menuVisible": true, "hudVisible": false, "modalVisible": false, ' +
  '"blockPointer": true, "leftLines": [], "rightLines": [], "centerLine": "", ' +
  '"contentBlocks": [], "toastText": "", "modalKicker": "", "modalTitle": "", ' +
  '"modalBody": "", "modalLines": [], "primaryAction": "", "primaryLabel": "", ' +
  '"secondaryAction": "", "secondaryLabel": ""}';
const OPTION_RECTS = [[160, 436, 548, 126], [732, 436, 548, 126], [160, 586, 548, 126],
  [732, 586, 548, 126]];

// ---- Helpers ----------------------------------------------------------------



class Session {
  constructor(page) {
    this.page = page;
    this.seen = 0;
  }
  async payloads() {
    return this.page.evaluate(() => window.__payloads.map((p) => p.text));
  }
  // The first payload after those already seen that satisfies `test`.
  async next(what, test, timeoutMs) {
    const found = await poll(what, async () => {
      const all = await this.payloads();
      for (let i = this.seen; i < all.length; i++) {
        const parsed = JSON.parse(all[i]);
        if (test(parsed)) return { index: i, text: all[i], payload: parsed };
      }
      return null;
    }, timeoutMs);
    this.seen = found.index + 1;
    return found;
  }
  async shot(name) {
    await this.page.screenshot({ path: path.join(shotDir, name + '.png') });
  }
  async storedLog() {
    return storedLog(this.page);
  }
}

// The stored session log as the page reads it; null when none is stored.
function storedLog(page) {
  return page.evaluate((file) => window.keltoRecordStorage.readLog(file), LOG_FILE);
}

const rect = (b) => [b.x, b.y, b.w, b.h];
const isQuestion = (p) => p.hudVisible && p.contentBlocks.length === 5 &&
  p.contentBlocks[0].h === 224;

async function clickOption(s, index) {
  const [x, y, w, h] = OPTION_RECTS[index];
  const box = await s.page.locator('#canvas').boundingBox();
  const scale = box.width / 1440;
  await s.page.mouse.click(box.x + (x + w / 2) * scale, box.y + (y + h / 2) * scale);
}

// Answers questions until the level ends; gives the modal payload.
async function playLevel(s) {
  for (;;) {
    const q = await s.next('a question or the end of the level',
      (p) => (isQuestion(p) && !p.toastText) || p.modalVisible);
    if (q.payload.modalVisible) return q;
    await clickOption(s, 0);
    await s.next('the feedback toast', (p) => p.toastText !== '');
  }
}

// A 144 Hz display, made up: animation frames every 6.9 ms. The feedback
// period is still 60 game frames, about a second.
async function pacedOnAFastDisplay(context, url) {
  const page = await context.newPage();
  await page.addInitScript(recordPayloads);
  await page.addInitScript(() => {
    window.requestAnimationFrame = (callback) =>
      setTimeout(() => callback(performance.now()), 1000 / 144);
  });
  const s = new Session(page);
  await page.goto(url);
  await s.next('the menu payload', (p) => p.menuVisible, 20000);
  await page.click('#start-button');
  await s.next('the study screen', (p) => p.hudVisible);
  await waitOutStudyGuard(page);
  await page.keyboard.press('Space');
  await s.next('the first question', isQuestion);
  await clickOption(s, 0);
  const feedback = await s.next('the feedback toast', (p) => p.toastText !== '');
  const after = await s.next('the end of the feedback period', () => true);
  const period = await page.evaluate(([a, b]) => window.__payloads[b].at -
    window.__payloads[a].at, [feedback.index, after.index]);
  const frames = readingFrames(feedback.payload.toastText);
  console.log('feedback period at 144 Hz (' + frames + ' frames): ' + period.toFixed(0) + ' ms');
  // No faster than 60 game frames a second, whatever the display's rate.
  // (How much slower is the machine's business: a busy one is slower.)
  assert.ok(period > frames * 15, 'paced at 60 on a 144 Hz display: ' + period);
  await page.close();
}

// ---- The stored log -----------------------------------------------------------

// Opens the page in a new tab; `init` runs before the page's own script.
async function openTab(context, url, init) {
  const page = await context.newPage();
  await page.addInitScript(recordPayloads);
  if (init) await page.addInitScript(init);
  await page.goto(url);
  await poll('the game to start', () => page.evaluate(() => window.__payloads.length > 0), 20000);
  return page;
}

// Starts a run from the menu and ends it as the page does when it closes:
// one "stopped" row.
async function endOneSession(page) {
  await page.evaluate(() => document.getElementById('start-button').click());
  await poll('a study screen', () => page.evaluate(() => {
    const last = window.__payloads[window.__payloads.length - 1];
    return last && JSON.parse(last.text).hudVisible;
  }));
  await page.evaluate(() => window.Module._tamsel_page_closing());
  await poll('the menu', () => page.evaluate(() => {
    const last = window.__payloads[window.__payloads.length - 1];
    return last && JSON.parse(last.text).menuVisible;
  }));
}

const dataRows = (text) => (text || '').split('\r\n').filter((l) => l && !l.startsWith('game,'));

// Empties the store: the database (open tabs let go of it) and localStorage.
function wipeStore(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    Object.keys(localStorage).forEach((k) => localStorage.removeItem(k));
    const r = indexedDB.deleteDatabase('tamsel_54');
    r.onsuccess = resolve;
    r.onerror = reject;
  }));
}

const journalKeys = (page) => page.evaluate(() =>
  Object.keys(localStorage).filter((k) => k.startsWith('tamsel_54:')));

// The database refuses every record while localStorage's "test:refuse" is
// "1"; with "2", the journal in localStorage refuses them too.
function refusingStore() {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    if (localStorage.getItem('test:refuse')) throw new DOMException('full', 'QuotaExceededError');
    return put.apply(this, args);
  };
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    if (String(key).startsWith('tamsel_54:') && localStorage.getItem('test:refuse') === '2') {
      throw new DOMException('full', 'QuotaExceededError');
    }
    return setItem.call(this, key, value);
  };
}
const setRefusal = (page, mode) => page.evaluate((m) => {
  if (m) localStorage.setItem('test:refuse', m); else localStorage.removeItem('test:refuse');
}, mode);

async function downloadedRows(page, selector) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  const file = fs.readFileSync(await download.path(), 'utf8');
  assert.equal(file.charAt(0), '\ufeff');
  return dataRows(file.slice(1));
}

// Whether the report shows the session that started at `startedAt`.
async function reportShows(report, startedAt) {
  await poll('the report', () => report.evaluate(() => window.__keltoReport !== undefined));
  return report.evaluate((at) => window.__keltoReport.model.sessions.some((s) =>
    s.startedAt === at), startedAt);
}
const startOf = (row) => row.split(',')[2];

async function storeTests(context, url) {
  // Two tabs ending their sessions at the same moment, a hundred times: every
  // row is kept.
  const a = await openTab(context, url);
  const b = await openTab(context, url);
  const before = dataRows(await storedLog(a)).length;
  for (let round = 0; round < 100; round++) {
    await Promise.all([
      a.evaluate(() => document.getElementById('start-button').click()),
      b.evaluate(() => document.getElementById('start-button').click()),
    ]);
    await Promise.all([a, b].map((p) => poll('a study screen', () => p.evaluate(() => {
      const last = window.__payloads[window.__payloads.length - 1];
      return last && JSON.parse(last.text).hudVisible;
    }))));
    await Promise.all([a, b].map((p) => p.evaluate(() => window.Module._tamsel_page_closing())));
    await Promise.all([a, b].map((p) => poll('the menu', () => p.evaluate(() => {
      const last = window.__payloads[window.__payloads.length - 1];
      return last && JSON.parse(last.text).menuVisible;
    }))));
  }
  const after = dataRows(await storedLog(a));
  assert.equal(after.length, before + 200, 'rows lost between two tabs');
  assert.equal((await storedLog(a)).split('\r\n').filter((l) => l.startsWith('game,')).length, 1);
  await b.close();

  // A log kept whole by the oldest version, with a NUL inside a row: moved
  // into the database at the next start, nothing after the NUL lost when the
  // next session ends.
  await wipeStore(a);
  await a.evaluate((key) => {
    localStorage.setItem(key, 'game,status,started_at,ended_at,duration_seconds,language,' +
      'levels_cleared,correct_actions,wrong_actions,hints_used,restarts,score\r\n' +
      'tamsel_54_time_based_prospective,stopped,2026-01-01T10:00:00,2026-01-01T10:05:00,300,ko,' +
      '0,4,1\u0000,0,0,4\r\n' +
      'tamsel_54_time_based_prospective,completed,2026-01-02T10:00:00,2026-01-02T11:00:00,3600,' +
      'ko,20,170,0,0,0,170\r\n');
  }, LEGACY_KEY);
  await a.close();
  const c = await openTab(context, url);
  await endOneSession(c);
  const withNul = await storedLog(c);
  assert.ok(withNul.includes('2026-01-02T10:00:00'), 'the row after the NUL was lost');
  assert.equal(dataRows(withNul).length, 3);
  await poll('the journal to empty', async () => (await journalKeys(c)).length === 0);
  await c.close();

  // Reading fails, writing works: the history stays, and the new row joins it.
  const failingRead = await openTab(context, url, () => {
    IDBObjectStore.prototype.getAll = function () { throw new DOMException('no', 'UnknownError'); };
  });
  await endOneSession(failingRead);
  await failingRead.close();
  const d = await openTab(context, url);
  const afterFailedRead = await storedLog(d);
  assert.ok(afterFailedRead.startsWith(withNul), 'a failed read replaced the history');
  assert.equal(dataRows(afterFailedRead).length, 4);

  await d.close();

  // The row written as the page goes survives though the database never
  // confirms it: it is in the journal, and the next start moves it.
  const closing = await openTab(context, url, () => {
    // Before the page's own pagehide listener, which writes the row.
    window.addEventListener('pagehide', () => {
      IDBObjectStore.prototype.put = function () { throw new DOMException('gone', 'AbortError'); };
    });
  });
  await closing.evaluate(() => document.getElementById('start-button').click());
  await poll('a study screen', async () => (await lastPayload(closing)).hudVisible);
  await closing.close();
  const e = await openTab(context, url);
  const afterClose = await storedLog(e);
  assert.equal(dataRows(afterClose).length, 5, 'the row written at pagehide was lost');
  assert.match(dataRows(afterClose)[4], /,stopped,/);
  await poll('the journal to empty', async () => (await journalKeys(e)).length === 0);
  await e.close();
  console.log('stored log: two tabs x 100 rounds, whole-log key with NUL, failed read, ' +
    'pagehide row passed');
  await refusedStorage(context, url);
  await unreadableStore(context, url);
}

// Storage refuses rows: the caregiver is told on the page and the download
// holds them; they survive a reload and a visit to the report, and are stored
// once, as soon as storage takes them again.
async function refusedStorage(context, url) {
  const full = await openTab(context, url, refusingStore);
  await setRefusal(full, '1');
  await endOneSession(full);
  await poll('the warning', () => full.locator('#records-warning').isVisible());
  assert.match(await full.locator('#records-warning').textContent(), /저장하지 못했습니다/);
  const held = await downloadedRows(full, '#warning-download');
  assert.equal(held.length, 6, 'the download lacks the held row');
  await full.screenshot({ path: path.join(shotDir, '11_storage_full.png') });

  await full.reload();
  await poll('the warning after a reload', () => full.locator('#records-warning').isVisible());
  assert.equal((await downloadedRows(full, '#download-button')).length, 6);
  await full.click('#report-button');
  await full.waitForURL(/report\.html$/);
  assert.ok(await reportShows(full, startOf(held[5])), 'the report lacks the held row');
  await full.goBack();
  await poll('the warning after the report', () => full.locator('#records-warning').isVisible());

  // Held in this page's memory only (the journal refuses too): the report
  // opens beside the game, and shows the row the game page holds.
  await setRefusal(full, '2');
  await endOneSession(full);
  const inMemory = dataRows(await full.evaluate((f) =>
    window.keltoRecordStorage.held().logs[f], LOG_FILE));
  assert.equal(inMemory.length, 2);
  const [report] = await Promise.all([context.waitForEvent('page'), full.click('#report-button')]);
  assert.ok(await reportShows(report, startOf(inMemory[1])),
    'the report lacks the row held in memory');
  await report.close();
  assert.equal(full.url().endsWith('report.html'), false, 'the game page was left');

  // Storage takes rows again: everything held goes in, once.
  await setRefusal(full, null);
  await endOneSession(full);
  await poll('the warning to go', async () => !(await full.locator('#records-warning').isVisible()));
  await poll('the journal to empty', async () => (await journalKeys(full)).length === 0);
  // Every row once: two sessions ended within a second may read alike, so
  // the count says it.
  assert.equal(dataRows(await storedLog(full)).length, 8);
  await full.close();
  console.log('stored log: refused storage (journal, memory only, taken again) passed');
}

// A store that cannot be opened: the downloads and the report say so, never
// that there are no records yet.
async function unreadableStore(context, url) {
  const locked = await openTab(context, url, () => {
    IDBFactory.prototype.open = function () { throw new DOMException('denied', 'SecurityError'); };
  });
  for (const button of ['#download-button', '#trials-download-button']) {
    await locked.click(button);
    const status = await poll('the status', async () =>
      (await locked.locator('#menu-status').textContent()) || null);
    assert.match(status, /읽지 못했습니다/, button);
    await locked.evaluate(() => { document.getElementById('menu-status').textContent = ''; });
  }
  await locked.click('#report-button');
  await locked.waitForURL(/report\.html$/);
  await poll('the report', () => locked.evaluate(() => window.__keltoReport !== undefined));
  assert.equal(await locked.evaluate(() => window.__keltoReport.storeUnreadable), true);
  const body = await locked.locator('body').innerText();
  assert.match(body, /저장된 기록을 읽지 못했습니다/);
  assert.doesNotMatch(body, /아직 기록이 없습니다/);
  await locked.close();
  console.log('stored log: unreadable store passed');
}

// ---- Keyboard, screen readers, small screens, offline ---------------------------

const active = (page) => page.evaluate(() => document.activeElement &&
  (document.activeElement.id || document.activeElement.tagName));
// Escape in play asks first, in the page's stop dialog; Escape there stops.
async function stopByEscape(page) {
  await page.keyboard.press('Escape');
  await poll('the stop dialog', () => page.locator('#stop-dialog').isVisible());
  await page.keyboard.press('Escape');
}

const lastPayload = (page) => page.evaluate(() => {
  const last = window.__payloads[window.__payloads.length - 1];
  return last ? JSON.parse(last.text) : null;
});

// The menu's settings: a dialog of large buttons, the pace kept in the
// browser's store across a reload and taken by the game. "Until I press"
// keeps the toast until a press, however long that takes.
async function settingsPanel(context, url) {
  const page = await openTab(context, url);
  await page.setViewportSize({ width: 1440, height: 900 });
  await page.click('#settings-button');
  await poll('the settings', () => page.locator('#settings-panel').isVisible());
  // The focus is on the pace in force.
  assert.equal(await page.evaluate(() => document.activeElement.dataset.pace), '1');
  assert.equal(await page.locator('#settings-title').textContent(), '설정');
  assert.deepEqual(await page.locator('button.pace').allTextContents(),
    ['보통 (1배)', '조금 천천히 (1.5배)', '천천히 (2배)', '누를 때까지']);
  await expectNoViolations(page, 'the settings');
  await page.getByRole('button', { name: '천천히 (2배)' }).click();
  assert.equal(await page.getAttribute('button[data-pace="2"]', 'aria-pressed'), 'true');
  assert.equal(await page.getAttribute('button[data-pace="1"]', 'aria-pressed'), 'false');
  assert.equal(await page.locator('#pace-now').textContent(), '지금: 천천히 (2배)');
  await page.screenshot({ path: path.join(shotDir, 'web-settings.png') });
  // The I key does not open the guide over it; Escape closes it.
  await page.keyboard.press('i');
  assert.equal(await page.locator('#guide-panel').isVisible(), false);
  await page.keyboard.press('Escape');
  await poll('the settings closed', async () => !(await page.locator('#settings-panel').isVisible()));
  assert.equal(await active(page), 'settings-button');
  assert.equal((await lastPayload(page)).menuVisible, true, 'the settings changed the game');

  await page.reload();
  await poll('the game to start again', () => page.evaluate(() => window.__payloads.length > 0), 20000);
  assert.equal(await page.evaluate(() => window.__keltoGameUi.feedbackPace()), '2');

  // Until a press: the toast is still there long after any paced length.
  await page.click('#settings-button');
  await page.getByRole('button', { name: '누를 때까지' }).click();
  await page.getByRole('button', { name: '닫기' }).click();
  await page.click('#start-button');
  await poll('the study screen', async () => (await lastPayload(page)).hudVisible);
  await page.locator('#canvas').focus();
  await waitOutStudyGuard(page);
  await page.evaluate(() => new Promise((r) => setTimeout(r, 600)));  // a guard twice as long
  await page.keyboard.press('Space');
  await poll('a question', async () => isQuestion(await lastPayload(page)));
  await page.keyboard.press('Space');
  await poll('a toast', async () => (await lastPayload(page)).toastText !== '');
  await page.evaluate(() => new Promise((r) => setTimeout(r, 6000)));
  assert.notEqual((await lastPayload(page)).toastText, '', 'the toast went by itself');
  await page.keyboard.press('Space');
  await poll('the next question', async () => (await lastPayload(page)).toastText === '');
  // The tests after this one play at the plain pace.
  await page.evaluate(() => localStorage.removeItem(window.KELTO_FACTS.game + '_settings'));
  await page.close();
}

// A speech synthesis with one Korean voice (or none) that records what it
// is asked to say and finishes only when the test says so.
function fakeSpeech(voices) {
  window.__spoken = [];
  window.__saying = [];
  window.SpeechSynthesisUtterance = function (text) { this.text = text; };
  Object.defineProperty(window, 'speechSynthesis', {
    configurable: true,
    value: {
      getVoices: () => voices,
      speak: (u) => { window.__spoken.push(u.text); window.__saying.push(u); },
      cancel: () => { window.__saying = []; },
      addEventListener: () => {},
    },
  });
  window.__endSpeech = () => {
    const saying = window.__saying;
    window.__saying = [];
    saying.forEach((u) => u.onend && u.onend());
  };
}

// "소리로 읽어 주기": with no Korean voice the setting says so and stays
// off; with one it reads the promises, each question with its options and
// each answer's message, which stays on screen until it has been said.
async function readingAloud(context, url) {
  const mute = await openTab(context, url, `(${fakeSpeech})([])`);
  await mute.click('#settings-button');
  await poll('the settings', () => mute.locator('#settings-panel').isVisible());
  assert.equal(await mute.locator('#read-aloud').isDisabled(), true);
  assert.equal(await mute.locator('#read-aloud-now').textContent(),
    '이 기기에는 한국어 음성이 없어 소리로 읽어 드릴 수 없습니다.');
  assert.equal(await mute.evaluate(() => window.__keltoGameUi.readsAloud()), false);
  await expectNoViolations(mute, 'the settings without a Korean voice');
  await mute.close();

  const korean = [{ lang: 'ko-KR', name: '한국어', localService: true, voiceURI: 'ko', default: true }];
  const page = await openTab(context, url, `(${fakeSpeech})(${JSON.stringify(korean)})`);
  await page.setViewportSize({ width: 1440, height: 900 });
  await page.click('#settings-button');
  await poll('the settings', () => page.locator('#settings-panel').isVisible());
  await page.getByRole('button', { name: '소리로 읽어 주기' }).click();
  assert.equal(await page.getAttribute('#read-aloud', 'aria-pressed'), 'true');
  assert.match(await page.locator('#read-aloud-now').textContent(), /^지금: 켜져 있습니다/);
  await expectNoViolations(page, 'the settings reading aloud');
  await page.screenshot({ path: path.join(shotDir, 'web-settings-voice.png') });
  await page.getByRole('button', { name: '닫기' }).click();
  assert.equal(await page.evaluate(() => window.__keltoGameUi.readsAloud()), true);

  const spokenNow = () => page.evaluate(() => window.__spoken.splice(0));
  // What is said is what the blocks show (the touch wording on a device in
  // the hand).
  const shownTexts = () => page.locator('#blocks .block').allTextContents();
  await spokenNow();
  await page.click('#start-button');
  await poll('the study screen', async () => (await lastPayload(page)).hudVisible);
  const study = await lastPayload(page);
  assert.ok(study.contentBlocks.some((b) => b.text.includes('번째')), 'a study screen');
  assert.deepEqual(await poll('the promises read', async () => {
    const said = await page.evaluate(() => window.__spoken.slice());
    return said.length > 0 ? said : null;
  }), await shownTexts());
  await spokenNow();
  await page.locator('#canvas').focus();
  await waitOutStudyGuard(page);
  await page.keyboard.press('Space');
  await poll('a question', async () => isQuestion(await lastPayload(page)));
  const question = await lastPayload(page);
  assert.deepEqual(await spokenNow(), await shownTexts(), 'the question and its four options');
  assert.equal(question.contentBlocks.length, 5);

  await page.keyboard.press('Space');
  await poll('a toast', async () => (await lastPayload(page)).toastText !== '');
  const toast = (await lastPayload(page)).toastText;
  assert.deepEqual(await spokenNow(), [toast]);
  assert.equal(await page.evaluate(() => window.__keltoGameUi.messageSpeaking()), true);
  // Long past the toast's own length it is still there, while it is said.
  const wait = Math.round(readingFrames(toast) * 1000 / 60) + 1500;
  await page.evaluate((ms) => new Promise((r) => setTimeout(r, ms)), wait);
  assert.equal((await lastPayload(page)).toastText, toast, 'the toast went while being said');
  await page.evaluate(() => window.__endSpeech());
  await poll('the toast to go once said', async () => (await lastPayload(page)).toastText === '');
  assert.deepEqual(await poll('the next question read', async () => {
    const said = await page.evaluate(() => window.__spoken.slice());
    return said.length > 0 ? said : null;
  }), await shownTexts());
  // Back on the menu nothing more is said; the answer's row says it was
  // read aloud.
  await stopByEscape(page);
  await poll('the menu', async () => (await lastPayload(page)).menuVisible);
  const answers = await poll('the stored answer', () => page.evaluate(async () => {
    const text = await window.keltoRecordStorage.readLog(window.KELTO_FACTS.logs.trials.file);
    return text && text.trim().split(/\r?\n/).length > 1 ? text : null;
  }));
  const lines = answers.trim().split(/\r?\n/);
  assert.match(lines[0],
    /,read_aloud,plan_begun,plan_session,level_reason,bank_item,counter_checks,promise_kind$/);
  // The plain game's row (its first question, never promised): read aloud,
  // and no plan, bank item, looks or promise after it.
  assert.match(lines[lines.length - 1], /,1,,,,,,$/, 'the answer is not marked as read aloud');
  await page.evaluate(() => localStorage.removeItem(window.KELTO_FACTS.game + '_settings'));
  await page.close();
}

async function pageForEveryone(context, url) {
  const page = await openTab(context, url);
  await page.setViewportSize({ width: 1440, height: 900 });
  await expectNoViolations(page, 'the menu');

  // Tab leaves the canvas for the page's controls, each with a visible
  // outline, and Shift+Tab goes back.
  assert.equal(await active(page), 'canvas');
  // (The continue button is there too when the store holds a finished level.)
  const reached = [];
  for (let i = 0; i < 8 && !reached.includes('download-button'); i++) {
    await page.keyboard.press('Tab');
    const id = await active(page);
    reached.push(id);
    const outline = await page.evaluate(() => {
      const style = getComputedStyle(document.activeElement);
      return { width: parseFloat(style.outlineWidth), style: style.outlineStyle };
    });
    assert.ok(outline.width >= 2 && outline.style !== 'none', 'no visible focus on ' + id);
  }
  assert.ok(reached.includes('start-button') && reached.includes('download-button') &&
    reached.includes('guide-button'), 'Tab did not reach the menu: ' + reached);
  assert.equal((await lastPayload(page)).menuVisible, true, 'Tab changed the game');

  // The download, then Space: the game starts, as the menu says.
  await page.focus('#download-button');
  await page.keyboard.press('Enter');
  await poll('the canvas to have the focus', async () => (await active(page)) === 'canvas');
  await page.keyboard.press('Space');
  await poll('the study screen', async () => (await lastPayload(page)).hudVisible);
  await expectNoViolations(page, 'a study screen');
  await waitOutStudyGuard(page);
  await page.keyboard.press('Space');
  await poll('a question', async () => isQuestion(await lastPayload(page)));
  await expectNoViolations(page, 'a question');
  const s = new Session(page);
  s.seen = (await s.payloads()).length;

  // Right and wrong toasts: a colour and a mark each.
  await clickOption(s, 0);
  await poll('a toast', async () => (await lastPayload(page)).toastText !== '');
  const toastKind = await page.evaluate(() => {
    const span = document.querySelector('#toast > span');
    return { kind: span.className, mark: span.querySelector('.mark').textContent };
  });
  assert.ok(['right', 'wrong'].includes(toastKind.kind));
  assert.equal(toastKind.mark, toastKind.kind === 'right' ? '✓' : '!');
  await expectNoViolations(page, 'a toast');

  // The level-complete dialog takes the focus, keeps Tab inside, and gives
  // the focus back to the canvas when it closes.
  await playLevel(s);
  await poll('the dialog', () => page.locator('#modal').isVisible());
  assert.equal(await page.getAttribute('#modal', 'aria-modal'), 'true');
  await poll('the dialog to take the focus', async () => (await active(page)) === 'modal-primary');
  await expectNoViolations(page, 'the level-complete dialog');
  for (let i = 0; i < 5; i++) {
    await page.keyboard.press('Tab');
    assert.ok(['modal-primary', 'modal-secondary'].includes(await active(page)),
      'Tab left the dialog');
  }
  await page.keyboard.press('Shift+Tab');
  assert.ok(['modal-primary', 'modal-secondary'].includes(await active(page)));
  await page.focus('#modal-secondary');
  await page.keyboard.press('Enter');  // 메인으로
  await poll('the menu', async () => (await lastPayload(page)).menuVisible);
  await poll('the canvas to have the focus', async () => (await active(page)) === 'canvas');

  // The page's own guide: at its top, the focus on its text, in plain
  // words, a link to the research page, nothing changed in the game. Tab
  // and Shift+Tab from its text stay inside it.
  const before = (await s.payloads()).length;
  await page.click('#guide-button');
  await poll('the guide at its top', async () => (await guideAtTop(page)) === '');
  await expectPlainGuide(page, 'the desktop');
  assert.equal(await handHeld(page), false, 'a mouse: the keys\' wording');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await active(page), 'guide-close');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('href')), 'research.html');
  await expectNoViolations(page, 'the guide panel');
  await s.shot('12_guide_panel');
  await page.keyboard.press('Escape');
  await poll('the guide panel to close', async () => !(await page.locator('#guide-panel').isVisible()));
  assert.equal(await active(page), 'canvas');
  assert.equal((await s.payloads()).length, before, 'the guide panel changed the game');
  const research = await context.newPage();
  await research.goto(url + 'research.html');
  assert.match(await research.locator('h1').textContent(), /참고 연구/);
  await expectNoViolations(research, 'the research page');
  await research.close();

  // The I key on the menu opens the same guide, whether the game or a menu
  // button has the focus; the game stays on its menu.
  for (const from of ['#canvas', '#guide-button']) {
    await page.focus(from);
    const asked = (await s.payloads()).length;
    await page.keyboard.press('i');
    await poll('the guide by I from ' + from, async () => (await guideAtTop(page)) === '');
    assert.equal(await page.locator('#modal').isVisible(), false, 'no empty guide dialog');
    await page.keyboard.press('Escape');
    await poll('the guide closed', async () => !(await page.locator('#guide-panel').isVisible()));
    assert.equal((await s.payloads()).length, asked, 'the I key reached the game');
  }

  // Small screens: the page's texts stay at 20 CSS pixels or more.
  for (const [w, h, name] of [[800, 500, '13_800x500'], [844, 390, '14_phone_sideways']]) {
    await page.setViewportSize({ width: w, height: h });
    await page.locator('#canvas').focus();
    await page.keyboard.press('Space');
    await poll('a study screen', async () => (await lastPayload(page)).hudVisible);
    await waitOutStudyGuard(page);
    await page.keyboard.press('Space');
    await poll('a question', async () => isQuestion(await lastPayload(page)));
    await clickOption(s, 1);
    await poll('a toast', async () => (await lastPayload(page)).toastText !== '');
    const smallest = await page.evaluate(() => {
      const sizes = [...document.querySelectorAll('#hud-left, #hud-right, #hud-center, #toast > span')]
        .map((el) => el.getBoundingClientRect().height > 0 ?
          parseFloat(getComputedStyle(el).fontSize) *
          document.getElementById('canvas').getBoundingClientRect().width / 1440 : 99);
      return Math.min(...sizes);
    });
    assert.ok(smallest >= 19.9, `a page text at ${smallest.toFixed(1)} px at ${w} x ${h}`);
    await page.screenshot({ path: path.join(shotDir, name + '.png') });
    await stopByEscape(page);
    await poll('the menu', async () => (await lastPayload(page)).menuVisible);
  }

  // A phone held upright: the game's upright canvas, nothing asking to turn
  // it (phone.test.js plays it); sideways again, the canvas of before.
  await page.setViewportSize({ width: 390, height: 844 });
  await poll('the upright canvas', () => page.evaluate(() =>
    document.getElementById('canvas').width === 780));
  await page.screenshot({ path: path.join(shotDir, '15_phone_upright.png') });
  await page.setViewportSize({ width: 1440, height: 900 });
  await poll('the sideways canvas', () => page.evaluate(() =>
    document.getElementById('canvas').width === 1440));
  await page.screenshot({ path: path.join(shotDir, '16_menu_1440x900.png') });

  // Offline: after one visit the service worker has every file; with the
  // network gone, a reload still starts the game and a question is played.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await poll('the page to be under the worker',
    () => page.evaluate(() => navigator.serviceWorker.controller !== null));
  await context.setOffline(true);
  try {
    await page.reload();
    await poll('the menu offline', async () => (await lastPayload(page) || {}).menuVisible, 20000);
    await page.click('#start-button');
    await poll('a study screen offline', async () => (await lastPayload(page)).hudVisible);
    await page.locator('#canvas').focus();
    await waitOutStudyGuard(page);
    await page.keyboard.press('Space');
    await poll('a question offline', async () => isQuestion(await lastPayload(page)));
    await clickOption(s, 2);
    await poll('the answer offline', async () => (await lastPayload(page)).toastText !== '');
  } finally {
    await context.setOffline(false);
  }
  await page.close();
  console.log('keyboard, accessibility, small screens and offline passed');
}

// ---- The test ---------------------------------------------------------------

const TRIALS_FILE = 'tamsel_54_time_based_prospective_trials.csv';

// The menu's second download and its "기록 보기", after the runs above: two
// sessions with answers (one of them stopped by the reload) and a third just
// ended by Escape.
async function recordsPage(page) {
  const [download] = await Promise.all([page.waitForEvent('download'),
    page.click('#trials-download-button')]);
  assert.equal(download.suggestedFilename(), TRIALS_FILE);
  const lines = fs.readFileSync(await download.path(), 'utf8').replace(/^\ufeff/, '')
    .split('\r\n').filter(Boolean);
  assert.equal(lines[0], 'session_started_at,answered_at,level,question,questions_in_level,' +
    'promise,errand,expected,chosen,correct,outcome,response_ms,input,read_aloud,' +
    'plan_begun,plan_session,level_reason,bank_item,counter_checks,promise_kind');
  const rows = lines.slice(1).map((l) => l.split(','));
  // Nothing is read aloud yet; the plain game belongs to no plan and asks
  // its own questions, none of the bank's.
  rows.forEach((r) => assert.equal(r[13], '0', r.join(',')));
  // Nor does it hide the question number; its promises are tied to it.
  rows.forEach((r) => assert.deepEqual(r.slice(14),
    ['', '', '', '', '', r[5] === '1' ? 'number' : ''], r.join(',')));
  const inputs = new Set(rows.map((r) => r[12]));
  assert.ok(inputs.has('mouse') && inputs.has('touch'), 'inputs: ' + [...inputs]);
  rows.forEach((r) => assert.match(r[11], /^\d+$/, 'a response time for every shown question'));
  const first = rows.filter((r) => r[0] === rows[0][0]);
  const promised = first.filter((r) => r[5] === '1');
  const kept = promised.filter((r) => r[10] === 'promise_kept');
  assert.equal(first.length, 12, 'levels 1 and 2 answered in the first session');

  await page.click('#report-button');
  await page.waitForURL(/report\.html$/);
  await poll('the report', () => page.evaluate(() => window.__keltoReport !== undefined));
  const text = await page.locator('body').innerText();
  assert.ok(text.includes('약속 ' + promised.length + '번 중 ' + kept.length + '번'),
    'the first session\'s promises in the report');
  assert.equal(await page.locator('canvas').count() >= 3, true, 'the charts are drawn');
  await expectNoViolations(page, 'the records page');
  await page.screenshot({ path: path.join(shotDir, '11_records.png'), fullPage: true });
  await page.getByRole('link', { name: '게임으로 돌아가기' }).click();
  await page.waitForURL((u) => !u.pathname.endsWith('report.html'));
}

// The answers log of an earlier version goes on in "_2" beside it: the game
// reads the history from both, in order. Levels 1 and 2 in the older file,
// then level 3 whole and level 4 stopped at its third question in the newer:
// the plain game continues in level 4 (the older file alone would say 3).
async function historyAcrossGenerations(context, url) {
  const seed = await openTab(context, url);
  await wipeStore(seed);
  await seed.evaluate(() => {
    const trials = window.KELTO_FACTS.logs.trials;
    const store = window.keltoRecordStorage;
    const older = trials.columns.slice(0, trials.columns.indexOf('read_aloud'));
    const row = (level, q, of) => `2024-03-05T10:00:00,2024-03-05T10:0${level}:${10 + q},` +
      `${level},${q},${of},0,,3,3,1,answer_right,900,key`;
    store.storeHeader(trials.file, older.join(',') + '\r\n');
    for (const level of [1, 2]) {
      for (let q = 1; q <= 6; q++) store.appendRow(trials.file, row(level, q, 6) + '\r\n');
    }
    store.storeHeader(trials.file, trials.columns.join(',') + '\r\n');
    // This version's columns after the older ones: read_aloud, then the
    // plan's, empty in the plain game.
    const newer = ',0' + ','.repeat(trials.columns.length - older.length - 1) + '\r\n';
    for (let q = 1; q <= 7; q++) store.appendRow(trials.file, row(3, q, 7) + newer);
    for (let q = 1; q <= 3; q++) store.appendRow(trials.file, row(4, q, 7) + newer);
    return store.flush();
  });
  await seed.close();
  const page = await openTab(context, url);
  const offer = page.locator('#continue-button');
  await poll('the offer to continue', () => offer.isVisible());
  assert.equal(await offer.textContent(), '4단계부터 이어하기');
  await page.close();
}

// The menu's game buttons that show, in their order, by id.
const shownMenuButtons = (page) => page.evaluate(() =>
  Array.from(document.querySelectorAll('#menu .menu-card > button'))
    .filter((b) => !b.hidden && getComputedStyle(b).visibility === 'visible')
    .map((b) => b.id));

// The training plan: the menu before a plan ("훈련 시작하기" last, never
// first), the caregiver's plan set in the settings and kept across a
// reload, the plan begun by the page's "today", and the menu while it runs
// (today's session first and put forward, Space starts it, the due line
// under the buttons); ending it in the settings brings the plain menu back.
async function trainingPlan(context, url) {
  const seed = await openTab(context, url);
  await wipeStore(seed);
  await seed.evaluate(() => localStorage.removeItem(window.KELTO_FACTS.game + '_settings'));
  await seed.close();
  const page = await openTab(context, url);
  await page.setViewportSize({ width: 1440, height: 900 });
  const menuKnown = () => poll('the menu\'s offers', () => page.evaluate(() =>
    !document.getElementById('menu').classList.contains('offer-pending')));
  await menuKnown();
  let shown = await shownMenuButtons(page);
  assert.equal(shown[0], 'start-button');
  assert.equal(shown.indexOf('today-button'), -1);
  assert.equal(shown.indexOf('begin-button'), shown.indexOf('report-button') + 1,
    'the plan is begun from the game\'s last button: ' + shown);
  assert.equal(await page.locator('#begin-button').textContent(), '훈련 시작하기');
  assert.equal(await page.locator('#plan-due').isVisible(), false);
  await expectNoViolations(page, 'the menu before a plan');
  await page.screenshot({ path: path.join(shotDir, 'web_menu_no_plan.png') });

  // The caregiver's plan: every day (so that today is one), 09:30, two
  // weeks, 20 minutes, from level 3. The last day on stays on.
  await page.click('#settings-button');
  await poll('the settings', () => page.locator('#settings-panel').isVisible());
  assert.equal(await page.locator('#plan-end').isVisible(), false, 'no plan to end');
  for (const day of ['월요일', '수요일']) await page.getByRole('button', { name: day, exact: true }).click();
  await page.getByRole('button', { name: '금요일', exact: true }).click();
  assert.equal(await page.getAttribute('button[data-day="fri"]', 'aria-pressed'), 'true',
    'the last day stays on');
  assert.equal(await page.locator('#plan-days-note').textContent(), '요일을 하나 이상 골라 주세요.');
  for (const day of ['월요일', '화요일', '수요일', '목요일', '토요일', '일요일']) {
    await page.getByRole('button', { name: day, exact: true }).click();
  }
  await page.getByLabel('훈련 시각').selectOption('09:30');
  await page.getByLabel('훈련 기간').selectOption('2');
  await page.getByLabel('한 번에 하는 시간').selectOption('20');
  // By keyboard, as a caregiver without a mouse would.
  await page.getByLabel('처음 시작하는 단계').focus();
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await expectNoViolations(page, 'the settings with the plan');
  await page.keyboard.press('Escape');
  const lines = 'plan_begun=\nplan_days=mon,tue,wed,thu,fri,sat,sun\nplan_time=09:30\n' +
    'plan_weeks=2\nplan_minutes=20\nfirst_level=3\n';
  assert.equal(await page.evaluate(() => window.__keltoGameUi.planSettings()), lines);

  // A reload keeps the plan, and the game reads it.
  await page.reload();
  await poll('the game to start again', () => page.evaluate(() => window.__payloads.length > 0), 20000);
  assert.equal(await page.evaluate(() => window.__keltoGameUi.planSettings()), lines);
  await page.click('#settings-button');
  assert.equal(await page.getByLabel('훈련 시각').inputValue(), '09:30');
  assert.equal(await page.getByLabel('처음 시작하는 단계').inputValue(), '3');
  assert.equal(await page.locator('.plan-days button[aria-pressed="true"]').count(), 7);
  await page.getByRole('button', { name: '닫기' }).click();

  // "훈련 시작하기": the plan begins today and its first session starts
  // at the plan's first level; the page's store has the day it began.
  await menuKnown();
  await page.click('#begin-button');
  await poll('the session\'s study screen', async () => (await lastPayload(page)).hudVisible);
  assert.deepEqual((await lastPayload(page)).leftLines, ['단계 3']);
  const begun = await page.evaluate(() => JSON.parse(
    localStorage.getItem(window.KELTO_FACTS.game + '_settings')).plan_begun);
  assert.match(begun, /^\d{4}-\d\d-\d\d$/);
  await stopByEscape(page);
  await poll('the menu', async () => (await lastPayload(page)).menuVisible);

  // While it runs: today's session first and put forward, the plain start
  // beside it, no "훈련 시작하기", and when the next is due under them.
  await poll('today\'s session on the menu', () => page.locator('#today-button').isVisible());
  shown = await shownMenuButtons(page);
  assert.equal(shown[0], 'today-button');
  assert.equal(shown.indexOf('begin-button'), -1);
  assert.equal(await page.locator('#today-button').textContent(), '오늘의 훈련 (14회 중 1회째)');
  assert.equal(await page.getAttribute('#today-button', 'class'), 'primary');
  assert.equal(await page.getAttribute('#start-button', 'class'), 'secondary');
  assert.match(await page.locator('#plan-due').textContent(), /^다음 훈련: 오늘 오전 9시 30분$|^다음 훈련: /);
  assert.equal(await page.locator('#plan-due').isVisible(), true);
  assert.equal(await active(page), 'canvas', 'the game keeps the keys');
  // The plan's days as a calendar file for the player's own calendar, and
  // the plan kept for the report page.
  const [calendar] = await Promise.all([page.waitForEvent('download'),
    page.click('#calendar-button')]);
  assert.equal(calendar.suggestedFilename(), '솔가람_훈련_일정.ics');
  const ics = fs.readFileSync(await calendar.path(), 'utf8');
  assert.match(ics, /^BEGIN:VCALENDAR\r\n/);
  assert.match(ics, /\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR,SA,SU;COUNT=14\r\n/);
  const kept = await page.evaluate(() => window.keltoReadPlan());
  assert.equal(kept.place, '훈련 14회 중 0회를 마치셨습니다.');
  await page.locator('#canvas').focus();
  await expectNoViolations(page, 'the menu with a plan');
  await page.screenshot({ path: path.join(shotDir, 'web_menu_plan.png') });

  // After a reload the plan's menu is shown as it will stay: today's
  // session first from its first frame on screen.
  await page.reload();
  await poll('the game to start again', () => page.evaluate(() => window.__payloads.length > 0), 20000);
  await menuKnown();
  assert.equal((await shownMenuButtons(page))[0], 'today-button');

  // Space on the menu presses its first button: today's session.
  await page.locator('#canvas').focus();
  await page.keyboard.press('Space');
  await poll('today\'s session', async () => (await lastPayload(page)).hudVisible);
  assert.deepEqual((await lastPayload(page)).leftLines, ['단계 3']);
  await stopByEscape(page);
  await poll('the menu', async () => (await lastPayload(page)).menuVisible);

  // The settings while it runs say since when, and end it.
  await page.click('#settings-button');
  assert.equal(await page.locator('#plan-end').isVisible(), true);
  assert.match(await page.locator('#plan-state').textContent(), /에 시작한 훈련 계획이 진행 중입니다\.$/);
  await page.evaluate(() => document.getElementById('plan-heading').scrollIntoView({ block: 'start' }));
  await page.screenshot({ path: path.join(shotDir, 'web_settings_plan.png') });
  await page.click('#plan-end');
  assert.equal(await page.locator('#plan-end').isVisible(), false);
  await page.getByRole('button', { name: '닫기' }).click();
  await poll('the plain menu again', () => page.locator('#begin-button').isVisible());
  assert.equal(await page.locator('#today-button').isVisible(), false);
  assert.equal(await page.getAttribute('#start-button', 'class'), 'primary');
  await page.evaluate(() => localStorage.removeItem(window.KELTO_FACTS.game + '_settings'));
  await page.close();
}

// A press on the canvas at a content block (the game's own coordinates).
async function clickBlock(page, block) {
  const box = await page.locator('#canvas').boundingBox();
  const scale = box.width / 1440;
  await page.mouse.click(box.x + (block.x + block.w / 2) * scale, box.y + (block.y + block.h / 2) * scale);
}

// The plan's stages: a store whose answers show level 20 kept whole twice
// makes the plan's first session stage 21. Its rehearsal is played by
// presses on the marked errand; on its questions the bar hides the number
// ("문항 ? / 12") and offers "몇 번째?", which the C key, the button and the
// page's peek action answer for a while; the answer's row counts the looks.
async function planStages(context, url) {
  const seed = await openTab(context, url);
  await wipeStore(seed);
  await seed.evaluate(() => {
    const trials = window.KELTO_FACTS.logs.trials;
    const store = window.keltoRecordStorage;
    store.storeHeader(trials.file, trials.columns.join(',') + '\r\n');
    const rest = ','.repeat(trials.columns.length - 14);
    for (const minute of [1, 2]) {
      for (let q = 1; q <= 12; q++) {
        const at = `2024-03-04T10:0${minute}:${10 + q}`;
        const row = q === 12 ? `${q},12,1,약 먹기,알림,알림,1,promise_kept` : `${q},12,0,,3,3,1,answer_right`;
        store.appendRow(trials.file, `2024-03-04T10:00:00,${at},20,${row},900,key,0${rest}\r\n`);
      }
    }
    return store.flush();
  });
  await seed.close();
  const page = await openTab(context, url);
  const s = new Session(page);
  await poll('the menu\'s offers', () => page.evaluate(() =>
    !document.getElementById('menu').classList.contains('offer-pending')));
  await page.click('#begin-button');
  const study = await s.next('stage 21\'s study screen', (p) => p.hudVisible);
  assert.deepEqual(study.payload.leftLines, ['단계 21']);
  assert.equal(await page.locator('#peek-button').isVisible(), false, 'no look before the questions');
  await waitOutStudyGuard(page);
  await page.keyboard.press('Space');
  // Three promises, each rehearsed by a press on the marked errand (the
  // plan's first session marks it); a press in the guard does nothing, so
  // it is pressed again until the rehearsal says it was right.
  for (let promise = 0; promise < 3; promise++) {
    const asked = await s.next('a marked rehearsal', (p) => p.hudVisible && p.toastText === '' &&
      p.contentBlocks.some((b) => b.text.startsWith('정답: ')));
    const marked = asked.payload.contentBlocks.find((b) => b.text.startsWith('정답: '));
    await poll('the rehearsal to take the press', async () => {
      await clickBlock(page, marked);
      const since = (await s.payloads()).slice(asked.index + 1).map((t) => JSON.parse(t));
      return since.some((p) => p.toastText === '맞습니다.');
    }, 10000);
    await s.next('"맞습니다."', (p) => p.toastText === '맞습니다.');
  }
  const question = await s.next('stage 21\'s first question', isQuestion, 20000);
  assert.deepEqual(question.payload.leftLines, ['단계 21', '문항 ? / 12']);
  await poll('"몇 번째?" in the bar', () => page.locator('#peek-button').isVisible());
  assert.equal(await page.locator('#peek-button').textContent(), '몇 번째?');
  await expectNoViolations(page, 'a question with its number hidden');
  await page.screenshot({ path: path.join(shotDir, 'web_counter_hidden.png') });

  const shows = (line) => s.next('the bar saying ' + line, (p) => p.leftLines[1] === line);
  await page.locator('#canvas').focus();
  await page.keyboard.press('c');
  await shows('문항 1 / 12');
  await page.screenshot({ path: path.join(shotDir, 'web_counter_shown.png') });
  await shows('문항 ? / 12');
  // A tap on the page's own button, as on a tablet.
  await page.tap('#peek-button');
  await shows('문항 1 / 12');
  assert.equal(await active(page), 'canvas', 'the game keeps the keys');
  await shows('문항 ? / 12');
  // Held upright as a phone: the button stays in the bar, whole, clear of
  // the lines and of "그만하기".
  await page.setViewportSize({ width: 390, height: 844 });
  await poll('the upright layout', () => page.evaluate(() => document.body.classList.contains('upright')));
  const box = (selector) => page.locator(selector).boundingBox();
  const [peek, left, stop, hud] = await Promise.all(['#peek-button', '#hud-left', '#stop-button', '#hud']
    .map(box));
  const apart = (a, b) => a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
    b.y + b.height <= a.y;
  assert.ok(peek.x >= hud.x && peek.x + peek.width <= hud.x + hud.width && peek.x >= 0 &&
    peek.x + peek.width <= 390, 'the button within the bar: ' + JSON.stringify([peek, hud]));
  assert.ok(apart(peek, left) && apart(peek, stop), 'the button clear of the lines and the stop');
  assert.ok(peek.height >= 44, 'a button a finger can press: ' + peek.height);
  await page.screenshot({ path: path.join(shotDir, 'web_counter_upright.png') });
  await page.setViewportSize({ width: 1440, height: 900 });
  await poll('the sideways layout', () => page.evaluate(() => !document.body.classList.contains('upright')));
  await clickOption(s, 0);
  await s.next('the feedback toast', (p) => p.toastText !== '');
  await stopByEscape(page);
  await poll('the menu', async () => (await lastPayload(page)).menuVisible);
  const rows = await page.evaluate((file) => window.keltoRecordStorage.readLog(file),
    (await page.evaluate(() => window.KELTO_FACTS.logs.trials.file)));
  const lines = String(rows).split('\r\n').filter(Boolean).map((l) => l.split(','));
  const header = lines[0];
  const last = lines[lines.length - 1];
  assert.equal(last[header.indexOf('level')], '21');
  assert.equal(last[header.indexOf('counter_checks')], '2');
  await page.evaluate(() => localStorage.removeItem(window.KELTO_FACTS.game + '_settings'));
  await page.close();
}

// The rehearsals log kept across a reload: session 4 of a plan marks the
// right errand only after a slip; one played wrongly and stopped, the page
// reloaded, the session played again marks it from the start, since the
// page hands the stored rehearsals back to the game.
async function rehearsalMarkedAfterAReload(context, url) {
  const seed = await openTab(context, url);
  await wipeStore(seed);
  await seed.evaluate(() => {
    const facts = window.KELTO_FACTS;
    const day = (ago) => {
      const d = new Date(Date.now() - ago * 86400000);
      return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' +
        String(d.getDate()).padStart(2, '0');
    };
    const begun = day(7);
    localStorage.setItem(facts.game + '_settings', JSON.stringify({
      plan_begun: begun, plan_days: 'mon,tue,wed,thu,fri,sat,sun' }));
    // Sessions 1 to 3 of the plan, each finishing level 1.
    const store = window.keltoRecordStorage;
    store.storeHeader(facts.logs.trials.file, facts.logs.trials.columns.join(',') + '\r\n');
    for (let n = 1; n <= 3; n++) {
      const at = day(7 - n) + 'T10:00:0';
      store.appendRow(facts.logs.trials.file, `${at}0,${at}5,1,6,6,0,,3,3,1,answer_right,900,` +
        `key,0,${begun},${n},first,,,\r\n`);
    }
    return store.flush();
  });
  await seed.close();

  const page = await openTab(context, url);
  await page.setViewportSize({ width: 1440, height: 900 });
  const s = new Session(page);
  const texts = (p) => p.contentBlocks.map((b) => String(b.text));
  const isRehearsal = (p) => texts(p).some((t) => /번째 문제에서 (하실 일은|는 ')/.test(t));
  const marked = (p) => texts(p).some((t) => t.startsWith('정답: '));
  // Today's session from the menu, through its study screen: the rehearsal
  // and the errand it asks for, as the study screen said it.
  const startRehearsal = async () => {
    await poll('today\'s session on the menu', () => page.locator('#today-button').isVisible());
    assert.match(await page.locator('#today-button').textContent(), /회 중 4회째\)$/);
    await page.click('#today-button');
    const study = await s.next('the study screen', (p) => p.hudVisible && !isRehearsal(p));
    await waitOutStudyGuard(page);
    await page.locator('#canvas').focus();
    await page.keyboard.press('Space');
    const first = await s.next('the rehearsal', isRehearsal);
    const question = texts(first.payload).join('\n').match(/(\d+)번째 문제에서 하실 일은/)[1];
    const said = texts(study.payload).join('\n').match(
      new RegExp(question + '번째 문제가 나오면[^\\n]*\\n?([^\\n]+?)[을를] 떠올리세요'));
    return { payload: first.payload, errand: said[1] };
  };

  const before = await startRehearsal();
  assert.equal(marked(before.payload), false, 'session 4 starts unmarked');
  // The blocks under the question are the four errands.
  const wrong = before.payload.contentBlocks.find((b) =>
    !/번째 문제/.test(b.text) && b.text !== before.errand);
  const box = await page.locator('#canvas').boundingBox();
  const scale = box.width / 1440;
  // Presses in the rehearsal's first moments do nothing: pressed until taken.
  await poll('the pairing after a wrong choice', async () => {
    const p = await lastPayload(page);
    if (texts(p).some((t) => t.includes('하시기로 했습니다'))) return p;
    await page.mouse.click(box.x + (wrong.x + wrong.w / 2) * scale,
      box.y + (wrong.y + wrong.h / 2) * scale);
    await page.waitForTimeout(200);
    return null;
  });
  const REHEARSALS = 'tamsel_54_time_based_prospective_rehearsals.csv';
  const stored = await poll('the rehearsal row in the store', async () => {
    const text = await page.evaluate((f) => window.keltoRecordStorage.readLog(f), REHEARSALS);
    return text && text.includes(',' + wrong.text + ',0,0,1\r\n') ? text : null;
  });
  assert.ok(stored.startsWith(
    (await page.evaluate(() => window.KELTO_FACTS.logs.rehearsals.columns.join(','))) + '\r\n'));
  await stopByEscape(page);
  await s.next('the menu', (p) => p.menuVisible);
  assert.equal(await page.locator('#rehearsals-download-button').isVisible(), true);

  await page.reload();
  s.seen = 0;
  await poll('the game to start again', () => page.evaluate(() => window.__payloads.length > 0), 20000);
  const after = await startRehearsal();
  assert.equal(marked(after.payload), true, 'marked from the start after a wrong rehearsal');
  assert.ok(texts(after.payload).includes('정답: ' + after.errand));
  await stopByEscape(page);
  await s.next('the menu', (p) => p.menuVisible);
  const [download] = await Promise.all([page.waitForEvent('download'),
    page.click('#rehearsals-download-button')]);
  assert.equal(download.suggestedFilename(), REHEARSALS);
  assert.ok(fs.readFileSync(await download.path(), 'utf8').includes(',' + wrong.text + ',0,0,1\r\n'));
  await page.evaluate(() => localStorage.removeItem(window.KELTO_FACTS.game + '_settings'));
  await page.close();
  console.log('the rehearsals log across a reload passed');
}

// The player's own errands in the settings: added by keys and by the mouse,
// a refusal said beside the field, removed by either, kept across a reload
// and handed to the game, whose session of the plan then promises them.
async function ownErrands(context, url) {
  const seed = await openTab(context, url);
  await wipeStore(seed);
  await seed.close();
  const page = await openTab(context, url);
  await page.setViewportSize({ width: 1440, height: 900 });
  const words = await page.evaluate(() => window.KELTO_FACTS.errands);
  const listed = () => page.locator('#errand-list li span').allTextContents();
  await page.click('#settings-button');
  await poll('the settings', () => page.locator('#settings-panel').isVisible());
  assert.equal(await page.locator('#errands-heading').textContent(), '내 할 일');
  assert.equal(await page.locator('#errands-none').isVisible(), true);
  const field = page.getByLabel('새로 넣을 할 일');

  // By keys: written, Enter; the focus stays in the field for the next.
  await field.focus();
  await page.keyboard.type('  혈압약 먹기 ');
  await page.keyboard.press('Enter');
  assert.deepEqual(await listed(), ['혈압약 먹기']);
  assert.equal(await field.inputValue(), '');
  assert.equal(await active(page), 'errand-input');
  assert.equal(await page.locator('#errands-message').textContent(), words.words.added + '혈압약 먹기');
  // Tab goes on from the field to its button, as from any control of the
  // dialog.
  await page.keyboard.press('Tab');
  assert.equal(await active(page), 'errand-add');
  // By the mouse.
  await field.fill('손주에게 전화하기');
  await page.getByRole('button', { name: '넣기', exact: true }).click();
  await field.fill('화분에 물 주기');
  await page.keyboard.press('Enter');
  assert.deepEqual(await listed(), ['혈압약 먹기', '손주에게 전화하기', '화분에 물 주기']);
  // Refused, with why, and nothing kept: one of the game's eight, one too
  // long, the reminder's word.
  for (const [entered, why] of [['약 먹기', 'duplicate'], ['가나다라마바사아자', 'tooLong'],
    ['알림 듣기', 'reminder']]) {
    await field.fill(entered);
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#errands-message').textContent(), words.refusals[why], entered);
    assert.equal(await page.getAttribute('#errands-message', 'class'), 'keys refused');
    assert.equal(await field.inputValue(), entered, 'the text stays to be mended');
  }
  assert.equal((await listed()).length, 3);
  await expectNoViolations(page, 'the settings with own errands');
  await page.evaluate(() => document.getElementById('errands-heading').scrollIntoView({ block: 'start' }));
  await page.screenshot({ path: path.join(shotDir, 'web_settings_errands.png') });

  // Removed by the mouse, and by keys on the next one's button.
  await page.getByRole('button', { name: '화분에 물 주기 지우기' }).click();
  assert.deepEqual(await listed(), ['혈압약 먹기', '손주에게 전화하기']);
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
    '손주에게 전화하기 지우기');
  await page.keyboard.press('Space');
  assert.deepEqual(await listed(), ['혈압약 먹기']);
  await field.fill('손주에게 전화하기');
  await page.keyboard.press('Enter');
  const lines = await page.evaluate(() => window.__keltoGameUi.planSettings());
  assert.ok(lines.endsWith('first_level=1\nown_errand=혈압약 먹기\nown_errand=손주에게 전화하기\n'),
    lines);
  await page.keyboard.press('Escape');
  await poll('the settings closed', async () => !(await page.locator('#settings-panel').isVisible()));

  // A reload keeps them, and the game reads them: its plan's first session
  // (one promise a level) promises one of them.
  await page.reload();
  await poll('the game to start again', () => page.evaluate(() => window.__payloads.length > 0), 20000);
  assert.equal(await page.evaluate(() => window.__keltoGameUi.planSettings()), lines);
  await page.click('#settings-button');
  assert.deepEqual(await listed(), ['혈압약 먹기', '손주에게 전화하기']);
  await page.getByRole('button', { name: '닫기' }).click();
  await poll('the menu\'s offers', () => page.evaluate(() =>
    !document.getElementById('menu').classList.contains('offer-pending')));
  await page.click('#begin-button');
  await poll('the session\'s study screen', async () => (await lastPayload(page)).hudVisible);
  const study = (await lastPayload(page)).contentBlocks.map((b) => b.text).join(' ');
  assert.match(study, /혈압약 먹기|손주에게 전화하기/, study);
  await stopByEscape(page);
  await poll('the menu', async () => (await lastPayload(page)).menuVisible);
  // The plan the game began comes back with the errands it was given.
  const stored = await page.evaluate(() => JSON.parse(
    localStorage.getItem(window.KELTO_FACTS.game + '_settings')));
  assert.match(stored.plan_begun, /^\d{4}-\d\d-\d\d$/);
  assert.deepEqual(stored.own_errands, ['혈압약 먹기', '손주에게 전화하기']);
  await page.evaluate(() => localStorage.removeItem(window.KELTO_FACTS.game + '_settings'));
  await page.close();
}

// Continuing after the highest level finished in the stored logs, and the
// stop button with the page's own dialog.
async function continueAndStop(context, url) {
  // A store whose answers show level 2 finished (its sixth question of six).
  const seed = await openTab(context, url);
  await wipeStore(seed);
  await seed.evaluate(() => {
    const trials = window.KELTO_FACTS.logs.trials;
    const store = window.keltoRecordStorage;
    store.storeHeader(trials.file, trials.columns.join(',') + '\r\n');
    store.appendRow(trials.file,
      '2024-03-05T10:00:00,2024-03-05T10:01:00,2,6,6,0,,3,3,1,answer_right,900,key,0,,,,,,\r\n');
    return store.flush();
  });
  await seed.close();
  const page = await openTab(context, url);
  const s = new Session(page);
  await s.next('the menu', (p) => p.menuVisible);
  const offer = page.locator('#continue-button');
  await poll('the offer to continue', () => offer.isVisible());
  assert.equal(await offer.textContent(), '3단계부터 이어하기');
  await s.shot('11_menu_continue');

  // Continue: level 3's study screen; the payload keeps its 17 members.
  await offer.click();
  const study = await s.next('level 3', (p) => p.hudVisible);
  assert.deepEqual(study.payload.leftLines, ['단계 3']);
  assert.equal(Object.keys(study.payload).length, 17);
  assert.equal(await page.locator('#stop-button').isVisible(), true);

  // A press on "그만하기" asks, and changes nothing in the game.
  await page.click('#stop-button');
  await poll('the stop dialog', () => page.locator('#stop-dialog').isVisible());
  assert.equal(await page.locator('#stop-title').textContent(), '그만하시겠어요?');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'stop-no');
  await s.shot('12_stop_dialog');
  await page.click('#stop-no');
  assert.equal(await page.locator('#stop-dialog').isVisible(), false);
  await poll('the canvas to have the focus', () =>
    page.evaluate(() => document.activeElement === document.getElementById('canvas')));
  assert.equal((await s.payloads()).length, s.seen, 'the study screen stays');

  // During the feedback period the open dialog holds the toast: the period
  // (about a second) waits while the page asks.
  await waitOutStudyGuard(page);
  await page.keyboard.press('Space');
  await s.next('a question', isQuestion);
  await clickOption(s, 0);
  const toast = await s.next('the feedback toast', (p) => p.toastText !== '');
  await page.click('#stop-button');
  await page.waitForTimeout(2000);
  assert.equal((await s.payloads()).length, toast.index + 1, 'the toast waited');
  await page.click('#stop-no');
  const after = await s.next('the end of the feedback period', () => true);
  assert.equal(after.payload.toastText, '');

  // "네, 그만할게요": the run ends as "stopped", and its answers were
  // written as level 3's.
  const before = dataRows(await s.storedLog()).length;
  await page.click('#stop-button');
  await page.click('#stop-yes');
  await s.next('the menu', (p) => p.menuVisible);
  const rows = dataRows(await poll('the stopped row', async () => {
    const log = await s.storedLog();
    return dataRows(log).length > before ? log : null;
  }));
  assert.match(rows[rows.length - 1], /^tamsel_54_time_based_prospective,stopped,/);
  const answers = await page.evaluate((file) => window.keltoRecordStorage.readLog(file),
    'tamsel_54_time_based_prospective_trials.csv');
  const lastAnswer = answers.split('\r\n').filter(Boolean).pop().split(',');
  assert.equal(lastAnswer[2], '3');
  assert.equal(await page.locator('#stop-dialog').isVisible(), false);

  // Escape in play opens the same dialog, where the focus is on going on;
  // Escape there stops.
  await offer.click();
  await s.next('level 3 again', (p) => p.hudVisible);
  await page.locator('#canvas').focus();
  await page.keyboard.press('Escape');
  await poll('the stop dialog by Escape', () => page.locator('#stop-dialog').isVisible());
  assert.equal(await active(page), 'stop-no');
  assert.equal((await lastPayload(page)).menuVisible, false, 'Escape stopped without asking');
  await page.keyboard.press('Escape');
  await s.next('the menu after Escape', (p) => p.menuVisible);
  await page.close();
}

// ---- What the feedback says and shows -----------------------------------------

const INK = '#30343e';
const ALERT_INK = [92, 60, 170];
const ALERT_FILL = [238, 232, 252];
const ACCENT = [250, 191, 96];
const BACKGROUND = [248, 250, 253];
const hex = (rgb) => '#' + rgb.map((c) => c.toString(16).padStart(2, '0')).join('');
// The toast's five messages; the errand's and the answer's words in quotes.
const MESSAGES = [/^잘하셨습니다\.$/, /^약속하신 '[^']+', 잘 기억하셨습니다\.$/,
  /^이번이 약속하신 '[^']+' 차례였습니다\.$/, /^이번은 약속하신 차례가 아니었습니다\.$/,
  /^정답은 '[^']+'입니다\.$/];
// Each message at its longest: the longest errands and answer.
const LONGEST = ["약속하신 '우편함 확인하기', 잘 기억하셨습니다.",
  "약속하신 '딸에게 전화하기', 잘 기억하셨습니다.",
  "이번이 약속하신 '우편함 확인하기' 차례였습니다.",
  "이번이 약속하신 '딸에게 전화하기' 차례였습니다.",
  '이번은 약속하신 차례가 아니었습니다.', "정답은 '스물네 시간'입니다."];

// The frames a toast stays: 20 a syllable, and at least the page's 60.
function readingFrames(text) {
  return Math.max(60, 20 * [...text].filter((c) => /[가-힣0-9A-Za-z]/.test(c)).length);
}

// The canvas as the player sees it (overlays included), at canvas points.
async function canvasPixels(page, points) {
  const png = await page.locator('#canvas').screenshot();
  return page.evaluate(async ([data, at]) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    return at.map(([x, y]) => Array.from(ctx.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, [png.toString('base64'), points]);
}

function assertColour(seen, want, what) {
  assert.ok(seen.every((c, i) => Math.abs(c - want[i]) <= 3),
    what + ': ' + hex(seen) + ' is not ' + hex(want));
}

// One line each: every message, at its longest, in the smallest desktop
// window and at the canvas's own size.
async function toastsFitOnOneLine(page) {
  for (const size of [{ width: 1100, height: 740 }, { width: 1440, height: 900 }]) {
    await page.setViewportSize(size);
    for (const text of LONGEST) {
      const shown = await page.evaluate(([menu, t]) => {
        window.__keltoGameUi.setState(JSON.stringify(Object.assign(JSON.parse(menu),
          { toastText: t })));
        const span = document.querySelector('#toast > span');
        const lineHeight = parseFloat(getComputedStyle(span).fontSize) * 1.2;
        const result = { lines: Math.round((span.clientHeight - 20) / lineHeight),
          overflow: span.scrollWidth > span.clientWidth,
          inside: span.offsetWidth <= document.getElementById('toast').offsetWidth };
        window.__keltoGameUi.setState(menu);
        return result;
      }, [MENU_PAYLOAD, text]);
      assert.deepEqual(shown, { lines: 1, overflow: false, inside: true },
        text + ' at ' + size.width + ' x ' + size.height);
    }
  }
  await page.setViewportSize({ width: 1440, height: 900 });
}

// Level 1 played by clicks: every toast is one of the five messages; the
// first toast is cut short by a press after the usual period, which answers
// nothing; on the others a click has moved the ring to its option, "알림" has
// its colour, fill and bell, and the toast stays for its reading time; the
// level's end counts the promises.
async function feedbackTests(context, url) {
  const page = await context.newPage();
  await page.setViewportSize({ width: 1440, height: 900 });
  await page.addInitScript(recordPayloads);
  const s = new Session(page);
  await page.goto(url);
  await s.next('the menu payload', (p) => p.menuVisible, 20000);
  await toastsFitOnOneLine(page);
  await page.click('#start-button');
  await s.next('the study screen', (p) => p.hudVisible);
  await waitOutStudyGuard(page);
  await page.keyboard.press('Space');
  for (let n = 1; ; n++) {
    const q = await s.next('a question or the end of the level',
      (p) => (isQuestion(p) && !p.toastText) || p.modalVisible);
    if (q.payload.modalVisible) {
      assert.equal(q.payload.modalLines.length, 2);
      assert.match(q.payload.modalLines[1], /^약속 1번 중 [01]번 지키셨어요$/);
      await poll('the modal', () => page.locator('#modal').isVisible());
      assert.deepEqual(await page.locator('#modal-lines li').allTextContents(),
        q.payload.modalLines);
      await s.shot('12_level_complete_promises');
      // Back to the menu, the run's row stored before the page goes.
      await page.getByRole('button', { name: '메인으로' }).click();
      await s.next('the menu', (p) => p.menuVisible);
      await page.evaluate(() => window.keltoRecordStorage.flush());
      break;
    }
    const options = q.payload.contentBlocks.slice(1);
    const alarm = options.findIndex((b) => b.text === '알림');
    assert.ok(alarm >= 0, 'every question offers 알림');
    options.forEach((b, i) => assert.equal(b.color, i === alarm ? hex(ALERT_INK) : INK));
    const pick = 1 + (n % 3);
    await clickOption(s, pick);
    const fb = await s.next('the toast', (p) => p.toastText !== '');
    const text = fb.payload.toastText;
    assert.ok(MESSAGES.some((m) => m.test(text)), 'an unknown toast: ' + text);
    const full = readingFrames(text) * 1000 / 60;
    if (n === 1) {
      // After the usual 60 frames a click moves on and answers nothing.
      await page.waitForFunction((i) => performance.now() - window.__payloads[i].at > 1100,
        fb.index);
      await clickOption(s, 0);
      const next = await s.next('the next question', () => true);
      assert.equal(next.payload.toastText, '');
      assert.ok(next.payload.leftLines[1].startsWith('문항 2'));
      const cut = await page.evaluate(([a, b]) => window.__payloads[b].at -
        window.__payloads[a].at, [fb.index, next.index]);
      console.log('toast cut short by a click: ' + cut.toFixed(0) + ' ms of ' + full.toFixed(0));
      // The toast cannot end by itself before its frames have run, at most
      // 60 a second: an end before that is the click's. A busy machine may
      // bring the click after the toast's own end; then only the question
      // that followed tells, below.
      if (cut < full - 100) assert.ok(next.payload.leftLines[1].startsWith('문항 2'));
      else console.log('  (the click came after the toast had run its frames)');
      await page.waitForTimeout(400);
      const later = (await s.payloads()).slice(next.index + 1).map((t) => JSON.parse(t));
      assert.ok(later.every((p) => p.toastText === ''), 'the click answered question 2');
      s.seen = next.index;
      continue;
    }

    const [ax, ay, aw, ah] = OPTION_RECTS[alarm];
    const side = Math.floor(ah * 9 / 20);
    const bell = [ax + 30 + Math.floor(side / 2), ay + Math.floor((ah - side) / 2) +
      Math.floor(side * 2 / 5)];
    const [px, py, pw] = OPTION_RECTS[pick];
    const [zx, zy, zw] = OPTION_RECTS[0];
    const [ring, oldRing, dome, fill] = await canvasPixels(page, [[px + pw / 2, py - 5],
      [zx + zw / 2, zy - 5], bell, [ax + aw - 30, ay + ah / 2]]);
    assertColour(ring, ACCENT, 'the ring on the option clicked');
    assertColour(oldRing, BACKGROUND, 'no ring on option 0');
    assertColour(dome, ALERT_INK, 'the bell');
    assertColour(fill, ALERT_FILL, 'the fill of 알림');
    if (n === 2) await s.shot('13_toast_and_ring');
    const next = await s.next('the end of the toast', () => true);
    const period = await page.evaluate(([a, b]) => window.__payloads[b].at -
      window.__payloads[a].at, [fb.index, next.index]);
    assert.ok(period > full * 0.9, text + ' stayed ' + period + ' ms of ' + full);
    s.seen = next.index;
  }
  await page.close();
}

async function main() {
  fs.mkdirSync(shotDir, { recursive: true });
  const launch = { hasTouch: true, acceptDownloads: true };
  await withChromium(webDir, { launch }, async (context, url) => {
    const errors = [];
    const page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    await page.addInitScript(recordPayloads);
    const s = new Session(page);

    // Loading: sizes and the time to the first payload.
    const sizes = {};
    page.on('response', async (r) => {
      const name = new URL(r.url()).pathname.slice(1) || 'index.html';
      try { sizes[name] = (await r.body()).length; } catch (e) { /* redirects */ }
    });
    await page.goto(url);
    const menu = await s.next('the menu payload', () => true, 20000);
    assert.equal(menu.text, MENU_PAYLOAD);
    const firstAt = await page.evaluate(() => window.__payloads[0].at);
    console.log('first payload ' + firstAt.toFixed(0) + ' ms after navigation');
    for (const [name, size] of Object.entries(sizes)) console.log('  loaded ' + name + ': ' + size + ' bytes');
    assert.equal(await page.locator('#menu').isVisible(), true);
    assert.equal(await page.locator('#hud').isVisible(), false);
    assert.equal(await page.locator('#continue-button').isVisible(), false, 'nothing to continue');
    await s.shot('01_menu');

    // The page's start button: level 1's study screen.
    await page.click('#start-button');
    const study = await s.next('the study screen', (p) => p.hudVisible);
    const sb = study.payload.contentBlocks;
    assert.deepEqual(study.payload.leftLines, ['단계 1']);
    assert.deepEqual(rect(sb[0]), [184, 156, 1072, 78]);
    assert.deepEqual(rect(sb[1]), [190, 244, 1060, 82]);
    assert.deepEqual(rect(sb[sb.length - 1]), [160, 806, 1120, 61]);
    assert.equal(sb[sb.length - 1].fontSize, 34);
    assert.equal(sb[sb.length - 1].fontWeight, 700);
    assert.equal(await page.locator('.block').count(), sb.length);
    await poll('the canvas to have the focus', () =>
      page.evaluate(() => document.activeElement === document.getElementById('canvas')));
    await s.shot('02_study');

    // A second press at once (a double click, two quick Spaces) does not
    // pass the promises unseen; once the guard is over, Space does.
    // The guard counts 30 game frames, at most 60 a second: a Space the page
    // took within 400 ms of the study screen came while it ran. On a busy
    // machine the press may come later, and nothing is said of it.
    await page.evaluate(() => {
      window.__spaceAt = null;
      addEventListener('keydown', () => { window.__spaceAt = performance.now(); }, { once: true });
    });
    await page.keyboard.press('Space');
    await page.waitForTimeout(150);
    const spaceAfter = await page.evaluate((i) => window.__spaceAt - window.__payloads[i].at,
      study.index);
    if (spaceAfter < 400) {
      assert.equal((await s.payloads()).length, s.seen, 'a Space at once leaves the study screen');
    } else {
      console.log('  (the first Space came ' + spaceAfter.toFixed(0) + ' ms into the study screen)');
    }
    await waitOutStudyGuard(page);
    await page.keyboard.press('Space');
    const q1 = await s.next('the first question', isQuestion);
    const qb = q1.payload.contentBlocks;
    assert.deepEqual(rect(qb[0]), [188, 158, 1064, 224]);
    OPTION_RECTS.forEach((r, i) => assert.deepEqual(rect(qb[i + 1]), r));
    assert.deepEqual(qb.map((b) => b.lineHeight), [1.25, 1.15, 1.15, 1.15, 1.15]);
    const shown = await page.locator('.block').evaluateAll((els) => els.map((e) => {
      const r = e.getBoundingClientRect();
      return [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height),
        e.textContent];
    }));
    assert.deepEqual(shown, qb.map((b) => [b.x, b.y, b.w, b.h, b.text]));
    await s.shot('03_question');

    // A click on an option: the toast, once at the start of the feedback
    // period and gone with the next payload at its end.
    assert.equal(await page.locator('#toast[role="status"]').count(), 1);
    await clickOption(s, 1);
    const feedback = await s.next('the feedback toast', (p) => p.toastText !== '');
    await poll('the toast in the status region', async () =>
      (await page.locator('#toast').textContent()).endsWith(feedback.payload.toastText));
    await s.shot('04_feedback');
    const after = await s.next('the end of the feedback period', () => true);
    const period = await page.evaluate(([a, b]) => window.__payloads[b].at -
      window.__payloads[a].at, [feedback.index, after.index]);
    const frames = readingFrames(feedback.payload.toastText);
    console.log('feedback period (' + frames + ' frames): ' + period.toFixed(0) + ' ms');
    assert.ok(period > frames * 15, 'the feedback period is paced at 60 frames a second');
    assert.equal(after.index, feedback.index + 1, 'one payload for the whole feedback period');
    assert.equal(after.payload.toastText, '');
    assert.equal(after.payload.leftLines[1].startsWith('문항 2'), true);
    assert.equal(await page.locator('#toast').textContent(), '');
    s.seen = after.index;

    // The rest of level 1: the level-complete modal.
    const done = await playLevel(s);
    assert.equal(done.payload.primaryAction, 'next');
    assert.equal(done.payload.secondaryAction, 'menu');
    assert.match(done.payload.modalLines[0], /^이번 단계 점수 \d+ \/ 6$/);
    await poll('the modal', () => page.locator('#modal').isVisible());
    assert.equal(await page.locator('#modal-title').textContent(), '단계를 마쳤습니다');
    await s.shot('05_level_complete');

    // "다음 단계": level 2's study screen.
    await page.getByRole('button', { name: '다음 단계' }).click();
    const study2 = await s.next('level 2', (p) => p.hudVisible);
    assert.deepEqual(study2.payload.leftLines, ['단계 2']);
    assert.equal(study2.payload.contentBlocks.length >= 4, true);
    await poll('the canvas to have the focus again', () =>
      page.evaluate(() => document.activeElement === document.getElementById('canvas')));
    await s.shot('06_level2_study');

    // Through level 2 to its modal, then "메인으로": the menu and one row.
    await waitOutStudyGuard(page);
    await page.keyboard.press('Space');
    await playLevel(s);
    assert.equal(await s.storedLog(), null, 'no row while the run goes on');
    await page.getByRole('button', { name: '메인으로' }).click();
    const back = await s.next('the menu', (p) => p.menuVisible);
    assert.equal(back.text, MENU_PAYLOAD);
    // Two levels finished: the menu offers the third.
    assert.equal(await page.locator('#continue-button').textContent(), '3단계부터 이어하기');
    const log1 = await poll('the stored log', () => s.storedLog());
    const rows1 = log1.split('\r\n').filter(Boolean);
    assert.equal(rows1[0], LOG_HEADER);
    assert.equal(rows1.length, 2);
    assert.match(rows1[1], /^tamsel_54_time_based_prospective,stopped,/);

    // The I key: the page's guide, and back by "닫기"; nothing written.
    await page.locator('#canvas').focus();
    await page.keyboard.press('i');
    await poll('the guide', async () => (await guideAtTop(page)) === '');
    await s.shot('07_guide');
    await page.getByRole('button', { name: '닫기' }).click();
    await poll('the guide closed', async () => !(await page.locator('#guide-panel').isVisible()));
    assert.equal(await s.storedLog(), log1, 'leaving the guide writes nothing');

    // A small window: the canvas is scaled; finger taps land where they are.
    await page.setViewportSize({ width: 800, height: 500 });
    await page.tap('#start-button');
    await s.next('the study screen', (p) => p.hudVisible);
    await page.locator('#canvas').focus();
    await waitOutStudyGuard(page);
    await page.keyboard.press('Space');
    await s.next('the first question', isQuestion);
    await s.shot('08_small_window');
    const box = await page.locator('#canvas').boundingBox();
    const k = box.width / 1440;
    const tap = (x, y) => page.touchscreen.tap(box.x + x * k, box.y + y * k);
    // The gaps between the options are 24 canvas pixels, 13 here.
    await tap(720, 499);
    await tap(434, 574);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() =>
      requestAnimationFrame(() => requestAnimationFrame(r)))));
    assert.equal((await s.payloads()).length, s.seen, 'a tap between options does nothing');
    const [x, y, w, h] = OPTION_RECTS[3];
    await tap(x + w / 2, y + h / 2);
    const tapped = await s.next('feedback after the tap', (p) => p.toastText !== '');
    await s.shot('09_small_window_tap');
    assert.equal(tapped.payload.rightLines.length, 1);

    // Reload with the run open: it is ended as "stopped" and kept.
    await page.setViewportSize({ width: 1440, height: 900 });
    await page.reload();
    s.seen = 0;
    await s.next('the menu after the reload', (p) => p.menuVisible, 20000);
    const log2 = await s.storedLog();
    const rows2 = log2.split('\r\n').filter(Boolean);
    assert.equal(rows2.length, 3);
    assert.equal(log2.startsWith(log1), true);
    assert.match(rows2[2], /^tamsel_54_time_based_prospective,stopped,/);

    // The menu's download holds the whole log.
    const [download] = await Promise.all([page.waitForEvent('download'),
      page.click('#download-button')]);
    assert.equal(download.suggestedFilename(), 'tamsel_54_time_based_prospective_sessions.csv');
    const file = fs.readFileSync(await download.path(), 'utf8');
    assert.equal(file, '\ufeff' + log2);
    await s.shot('10_menu_after_reload');

    // The research notes the guide mentions are shipped and linked.
    const research = await page.locator('#research-link').getAttribute('href');
    const notes = await page.evaluate(async (href) => {
      const r = await fetch(href);
      return { ok: r.ok, text: await r.text() };
    }, research);
    assert.equal(notes.ok, true);
    assert.match(notes.text, /Einstein/);

    // Escape during the feedback toast, then Space at once: the new game's
    // study screen shows no toast from the run before.
    await page.locator('#canvas').focus();
    await page.keyboard.press('Space');
    await s.next('a new study screen', (p) => p.hudVisible);
    await waitOutStudyGuard(page);
    await page.keyboard.press('Space');
    await s.next('a question', isQuestion);
    await clickOption(s, 0);
    await s.next('the feedback toast', (p) => p.toastText !== '');
    await stopByEscape(page);
    await s.next('the menu', (p) => p.menuVisible);
    await page.locator('#canvas').focus();
    await page.keyboard.press('Space');
    const fresh = await s.next('the next study screen', (p) => p.hudVisible);
    assert.equal(fresh.payload.toastText, '');
    await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
    assert.equal(await page.locator('#toast').textContent(), '');

    // "기록 보기" on the menu: the report of what was played here, from the
    // page's storage, its promise figures agreeing with the per-answer log.
    await stopByEscape(page);
    await s.next('the menu', (p) => p.menuVisible);
    await recordsPage(page);

    assert.deepEqual(errors, []);
    await pacedOnAFastDisplay(context, url);
    await feedbackTests(context, url);
    await storeTests(context, url);
    await pageForEveryone(context, url);
    await settingsPanel(context, url);
    await readingAloud(context, url);
    await continueAndStop(context, url);
    await historyAcrossGenerations(context, url);
    await trainingPlan(context, url);
    await planStages(context, url);
    await rehearsalMarkedAfterAReload(context, url);
    await ownErrands(context, url);
    console.log('browser tests passed');
  });
}

runTest(main);
