// A phone, upright and sideways (touch, a mobile viewport): a level played by
// taps each way up, a turn in the middle of a level that keeps the run,
// every text at 20 CSS pixels or more, no accessibility violations, and the
// menu's records reachable below the fold by its cue.
// Usage: node phone.test.js <build/web folder> [shots folder]
'use strict';

const {
  recordPayloads, withChromium, runTest, poll, expectNoViolations, testFolders,
  waitOutStudyGuard, splitTexts, handHeld, guideAtTop, expectPlainGuide,
} = require('./harness');
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');

const { webDir, shotDir } = testFolders();
const LOG_FILE = 'tamsel_54_time_based_prospective_sessions.csv';
const UPRIGHT = { width: 390, height: 844 };
const SIDEWAYS = { width: 844, height: 390 };


const lastPayload = (page) => page.evaluate(() => {
  const last = window.__payloads[window.__payloads.length - 1];
  return last ? JSON.parse(last.text) : null;
});
const payloadCount = (page) => page.evaluate(() => window.__payloads.length);
// A question shows the level and the question number on the bar's left; a
// study screen only the level.
const isQuestion = (p) => p && p.hudVisible && p.leftLines.length === 2 && !p.modalVisible;
const isStudy = (p) => p && p.hudVisible && p.leftLines.length === 1;

// The canvas's logical width for the shape the page shows, and its bitmap.
const canvasShape = (page) => page.evaluate(() => ({
  css: parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--canvas-width')),
  bitmap: document.getElementById('canvas').width,
}));

// The first payload after `since` that satisfies `test`.
async function nextPayload(page, since, what, test) {
  return poll(what, () => page.evaluate(([from, source]) => {
    const check = eval(source);  // the test's own predicate, from this file
    for (let i = from; i < window.__payloads.length; i++) {
      const p = JSON.parse(window.__payloads[i].text);
      if (check(p)) return { index: i, payload: p };
    }
    return null;
  }, [since, test.toString()]));
}

// A finger tap at a point of the canvas's logical picture.
async function tapCanvas(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  const { css } = await canvasShape(page);
  const k = box.width / css;
  await page.touchscreen.tap(box.x + x * k, box.y + y * k);
}

async function tapOption(page, payload, index) {
  const b = payload.contentBlocks[index + 1];
  await tapCanvas(page, b.x + b.w / 2, b.y + b.h / 2);
}

// The smallest text the page shows, in CSS pixels as seen (the game's
// stage is scaled, so a text's size is its font size times that scale).
function smallestText(page) {
  return page.evaluate(() => {
    let smallest = { size: Infinity, text: '' };
    for (const el of document.body.querySelectorAll('*')) {
      const own = [...el.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim() !== '');
      if (!own) continue;
      const style = getComputedStyle(el);
      const rect = el.getBoundingClientRect();
      if (rect.width === 0 || style.visibility === 'hidden' || el.offsetWidth === 0) continue;
      const size = parseFloat(style.fontSize) * rect.width / el.offsetWidth;
      if (size < smallest.size) smallest = { size, text: el.textContent.trim().slice(0, 40) };
    }
    return smallest;
  });
}

// The game's text blocks whose wrapped lines do not fit their box.
function clippedBlocks(page) {
  return page.evaluate(() => [...document.querySelectorAll('.block')].filter((el) => {
    const range = document.createRange();
    range.selectNodeContents(el);
    const scale = el.getBoundingClientRect().height / el.offsetHeight;
    return range.getBoundingClientRect().height / scale > el.clientHeight + 2;
  }).map((el) => el.textContent));
}

async function expectReadable(page, where) {
  const smallest = await smallestText(page);
  assert.ok(smallest.size >= 19.9,
    `"${smallest.text}" at ${smallest.size.toFixed(1)} CSS px on ${where}`);
  assert.deepEqual(await clippedBlocks(page), [], 'texts cut off on ' + where);
}

async function turn(page, size, name) {
  await page.setViewportSize(size);
  const want = size.height > size.width ? 780 : 1440;
  await poll(name + ': the canvas turned', async () => {
    const shape = await canvasShape(page);
    return shape.css === want && shape.bitmap === want;
  });
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(shotDir, name + '.png') });
}

// Taps through the study screens to the first question; gives its payload.
async function studyByTaps(page, where) {
  for (;;) {
    const since = await payloadCount(page);
    await waitOutStudyGuard(page);
    await tapCanvas(page, 390, 400);
    const next = await nextPayload(page, since, 'the next screen', (p) => p.hudVisible);
    if (isQuestion(next.payload)) return next.payload;
    assert.ok(isStudy(next.payload), where + ': ' + JSON.stringify(next.payload.leftLines));
  }
}

// Answers `count` questions by taps (all when count is Infinity), checking
// each looks right upright or sideways; gives the payload that follows.
async function answerByTaps(page, count, upright, where) {
  let current = await lastPayload(page);
  for (let answered = 0; answered < count; answered++) {
    assert.ok(isQuestion(current), where + ': a question');
    const options = current.contentBlocks.slice(1);
    if (upright) {
      assert.ok(options.every((b) => b.x === options[0].x && b.w === options[0].w),
        where + ': one column upright');
    } else {
      assert.deepEqual(options.map((b) => b.x), [160, 732, 160, 732], where + ': two columns');
    }
    const since = await payloadCount(page);
    await tapOption(page, current, answered % 4);
    const shown = await nextPayload(page, since, 'the toast', (p) => p.toastText !== '');
    if (answered === 0) await expectReadable(page, where + ' with its toast');
    // Each toast as it was laid out (recorded by the page as it came).
    await poll(where + ': the toast laid out', () => page.evaluate((t) =>
      window.__toastSplits.some((seen) => seen.text.includes(t)), shown.payload.toastText));
    assert.deepEqual(await page.evaluate((t) => window.__toastSplits
      .filter((seen) => seen.text.includes(t) && seen.split.length > 0), shown.payload.toastText),
    [], where + ': a toast breaks inside a word or a quote');
    const after = await nextPayload(page, since, 'the next question or the end',
      (p) => p.modalVisible || (p.hudVisible && p.leftLines.length === 2 && p.toastText === ''));
    current = after.payload;
    if (current.modalVisible) return current;
  }
  return current;
}

// The menu's records are in view, or below the fold with the cue, which
// brings them into view. Gives whether the menu ran below the fold.
async function menuCue(page, where) {
  const reportInView = () => page.locator('#report-button').evaluate((b) => {
    const r = b.getBoundingClientRect();
    return r.top >= 0 && r.bottom <= window.innerHeight;
  });
  const overflows = await page.locator('#menu .card').evaluate((c) =>
    c.scrollHeight > c.clientHeight + 1);
  if (!overflows) {
    assert.equal(await page.locator('#more-cue').isVisible(), false, where + ': no cue');
    assert.ok(await reportInView(), where + ': the records in view');
    return false;
  }
  await poll(where + ': the cue', () => page.locator('#more-cue').isVisible());
  await page.locator('#more-cue').tap();
  await poll(where + ': the records in view', reportInView);
  await page.locator('#menu .card').evaluate((c) => { c.scrollTop = c.scrollHeight; });
  await poll(where + ': the cue gone at the end', async () =>
    !(await page.locator('#more-cue').isVisible()));
  return true;
}

// Records, for every toast the page shows, the words and quotes it breaks
// over two lines, as it is laid out (a toast goes by itself).
async function watchToasts(page) {
  const src = splitTexts.inPage.toString();
  await page.evaluate((source) => {
    const splitIn = eval('(' + source + ')');  // the harness's own function
    window.__toastSplits = [];
    const toast = document.getElementById('toast');
    new MutationObserver(() => {
      if (toast.textContent !== '') {
        window.__toastSplits.push({ text: toast.textContent, split: splitIn([toast]) });
      }
    }).observe(toast, { childList: true, subtree: true, characterData: true });
  }, src);
}

// The guide on a device held in the hand, as it opens: at its top, in plain
// words, breaking only between words; "닫기" hands the page back.
async function guideOnTouch(page, where, shotName) {
  await page.locator('#guide-button').tap();
  await poll(where + ': the guide at its top', async () => (await guideAtTop(page)) === '');
  await expectPlainGuide(page, where);
  assert.deepEqual(await splitTexts(page, '#guide-panel', { quotes: false }), [],
    where + ': the guide splits words');
  await expectNoViolations(page, where + ': the guide');
  if (shotName) await shot(page, shotName);
  await page.locator('#guide-close').tap();
  await poll(where + ': the guide closed', async () => !(await page.locator('#guide-panel').isVisible()));
}

// The settings on a device held in the hand: at their top, every pace a
// large target that splits no word, a tap choosing one.
async function settingsOnTouch(page, where, shotName) {
  await page.locator('#settings-button').tap();
  await poll(where + ': the settings', () => page.locator('#settings-panel').isVisible());
  const top = await page.evaluate(() => {
    const title = document.getElementById('settings-title').getBoundingClientRect();
    const close = document.getElementById('settings-close').getBoundingClientRect();
    const paces = Array.from(document.querySelectorAll('button.pace'), (b) => {
      const r = b.getBoundingClientRect();
      return Math.min(r.width, r.height);
    });
    return { title: title.top, close: close.bottom, height: innerHeight, smallest: Math.min(...paces) };
  });
  assert.ok(top.title >= 0, where + ': the settings title is above the screen');
  assert.ok(top.smallest >= 48, where + ': a pace is a small target (' + top.smallest + ' px)');
  assert.deepEqual(await splitTexts(page, '#settings-panel', { quotes: false }), [],
    where + ': the settings split words');
  await expectNoViolations(page, where + ': the settings');
  await page.locator('button[data-pace="1.5"]').tap();
  assert.equal(await page.getAttribute('button[data-pace="1.5"]', 'aria-pressed'), 'true');
  await page.screenshot({ path: path.join(shotDir, shotName + '.png') });
  await page.locator('button[data-pace="1"]').tap();
  await page.locator('#settings-close').tap();
  await poll(where + ': the settings closed', async () => !(await page.locator('#settings-panel').isVisible()));
}

// A tablet (touch, 1280 x 800): its words and its guide.
async function tablet() {
  const launch = { hasTouch: true, isMobile: true, viewport: { width: 1280, height: 800 } };
  await withChromium(webDir, { launch }, async (context, url) => {
    const page = context.pages()[0] || await context.newPage();
    await page.addInitScript(recordPayloads);
    await page.goto(url);
    await poll('the tablet menu', async () => ((await lastPayload(page)) || {}).menuVisible, 20000);
    assert.ok(await handHeld(page), 'a tablet shows touch wording');
    assert.doesNotMatch(await page.locator('#menu').textContent(), /스페이스|I 키/);
    await guideOnTouch(page, 'the tablet', '26_tablet_guide');
    await settingsOnTouch(page, 'the tablet', '28_tablet_settings');
  });
}

async function main() {
  fs.mkdirSync(shotDir, { recursive: true });
  const launch = { hasTouch: true, isMobile: true, viewport: UPRIGHT, deviceScaleFactor: 2 };
  await withChromium(webDir, { launch }, async (context, url) => {
    const errors = [];
    const page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    await page.addInitScript(recordPayloads);
    await page.goto(url);
    await poll('the menu', async () => ((await lastPayload(page)) || {}).menuVisible, 20000);

    // Upright: the menu, nothing asking to turn the phone; its records below
    // the fold, with a cue.
    await turn(page, UPRIGHT, 'the upright menu');
    await expectReadable(page, 'the upright menu');
    await expectNoViolations(page, 'the upright menu');
    await shot(page, '17_phone_upright_menu');
    await menuCue(page, 'upright');
    await watchToasts(page);

    // No key on a phone: the page's touch wording, and its guide at its top.
    assert.ok(await handHeld(page), 'a phone shows touch wording');
    assert.doesNotMatch(await page.locator('#menu').textContent(), /스페이스|I 키/);
    assert.doesNotMatch(await page.getAttribute('#canvas', 'aria-label'), /키/);
    await page.locator('#menu .card').evaluate((c) => { c.scrollTop = 0; });
    await guideOnTouch(page, 'the upright phone', '25_phone_guide_upright');
    await settingsOnTouch(page, 'the upright phone', '27_phone_settings_upright');

    // Level 1 upright, by taps.
    let since = await payloadCount(page);
    await page.locator('#start-button').tap();
    await nextPayload(page, since, 'the study screen', isStudy);
    await expectReadable(page, 'the upright study screen');
    await expectNoViolations(page, 'the upright study screen');
    await shot(page, '18_phone_upright_study');
    assert.equal(await page.locator('.block', { hasText: '다 보셨으면' }).textContent(),
      '다 보셨으면 화면을 누르세요.', 'the study hint in touch wording');
    await studyByTaps(page, 'level 1');
    await expectReadable(page, 'an upright question');
    await expectNoViolations(page, 'an upright question');
    await shot(page, '19_phone_upright_question');
    const done1 = await answerByTaps(page, Infinity, true, 'level 1 upright');
    assert.match(done1.modalLines[0], /^이번 단계 점수 \d+ \/ 6$/);
    await poll('the dialog', () => page.locator('#modal').isVisible());
    await expectReadable(page, 'the upright dialog');
    await expectNoViolations(page, 'the upright dialog');
    assert.equal(await page.locator('#modal-body').textContent(),
      '다음 단계 버튼을 누르면 계속 진행할 수 있습니다.', 'the dialog in touch wording');
    assert.deepEqual(await splitTexts(page, '#modal'), [], 'the dialog splits words');

    // Level 2 from its study screen sideways, turned upright in the middle.
    since = await payloadCount(page);
    await page.getByRole('button', { name: '다음 단계' }).tap();
    await nextPayload(page, since, 'level 2', isStudy);
    await turn(page, SIDEWAYS, 'the sideways study screen');
    await poll('the study screen laid out sideways', async () =>
      (await lastPayload(page)).contentBlocks.some((b) => b.w === 1120));
    await expectReadable(page, 'the sideways study screen');
    await expectNoViolations(page, 'the sideways study screen');
    await shot(page, '20_phone_sideways_study');
    await studyByTaps(page, 'level 2');
    await expectReadable(page, 'a sideways question');
    await expectNoViolations(page, 'a sideways question');
    await shot(page, '21_phone_sideways_question');
    const midway = await answerByTaps(page, 3, false, 'level 2 sideways');
    assert.deepEqual(midway.leftLines, ['단계 2', '문항 4 / 6']);

    since = await payloadCount(page);
    await turn(page, UPRIGHT, 'mid-level');
    const turned = await nextPayload(page, since, 'the question upright',
      (p) => p.hudVisible && p.contentBlocks.length > 1 && p.contentBlocks[1].w === 732);
    assert.deepEqual(turned.payload.leftLines, midway.leftLines, 'the same question');
    assert.deepEqual(turned.payload.rightLines, midway.rightLines, 'the same score');
    assert.equal(await page.evaluate((f) => window.keltoRecordStorage.readLog(f), LOG_FILE),
      null, 'the run goes on: no session row yet');
    const done2 = await answerByTaps(page, Infinity, true, 'level 2 upright');
    assert.match(done2.modalLines[0], /^이번 단계 점수 \d+ \/ 6$/);

    // Sideways on the menu: its records below the fold too, with the cue.
    since = await payloadCount(page);
    await page.getByRole('button', { name: '메인으로' }).tap();
    await nextPayload(page, since, 'the menu', (p) => p.menuVisible);
    const log = await poll('the run\'s row', () =>
      page.evaluate((f) => window.keltoRecordStorage.readLog(f), LOG_FILE));
    const rows = log.split('\r\n').filter(Boolean);
    assert.equal(rows.length, 2, 'one run, one row');
    assert.match(rows[1], /^tamsel_54_time_based_prospective,stopped,/);
    assert.equal(rows[1].split(',')[6], '2', 'both levels in the one run');
    await turn(page, SIDEWAYS, 'the sideways menu');
    await page.locator('#menu .card').evaluate((c) => { c.scrollTop = 0; });
    await expectReadable(page, 'the sideways menu');
    await expectNoViolations(page, 'the sideways menu');
    await shot(page, '22_phone_sideways_menu');
    assert.equal(await menuCue(page, 'sideways'), true, 'sideways the menu runs below the fold');

    // A keyboard on the phone: the first key press brings the keys' words back.
    await page.keyboard.press('Shift');
    await poll('the keys\' wording', async () => !(await handHeld(page)));
    assert.match(await page.locator('#menu').textContent(), /스페이스 키로도 시작할 수 있습니다\. I 키/);
    assert.match(await page.getAttribute('#canvas', 'aria-label'), /스페이스 키/);
    await expectNoViolations(page, 'the phone menu after a key');

    assert.deepEqual(errors, []);
    console.log('phone upright and sideways passed');
  });
  await tablet();
  console.log('tablet passed');
}

runTest(main);
