// Opens progress reports in Debian's Chromium and checks what a caregiver
// reads, that the charts drew, accessibility, and the printed layout.
//
// Usage: node report_page.test.js <report.html> [shots folder] [ten-session report.html]
//                                  [rough-history report.html]
//   <report.html>  made by `tamsel_54 --report --logs tests/fixtures/report/three_sessions
//                  --report-out <report.html> --no-open`
//   shots folder   report.png, report_narrow.png, report_print.png, report.pdf,
//                  report_ten_sessions.png (the picture for docs/screenshots/)
//   ten-session report.html, rough-history report.html  the same from
//                  tests/fixtures/report/ten_sessions and rough_history; without them
//                  the test fills the template itself the way the desktop build does.
// The empty history and the browser page's reading of stored logs are always
// filled here from the template.
'use strict';

const { startServer, launchChromium } = require('./harness');
const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');

const ROOT = path.join(__dirname, '../..');
const REPORT_DIR = path.join(ROOT, 'tamsel_54/report');
const FIXTURES = path.join(ROOT, 'tests/fixtures/report');
// The game's facts that report.js reads, as the native build writes them.
const FACTS_JS = path.join(ROOT, 'build/kelto_facts.js');
// The logs' columns, from the same facts.
const FACT_COLUMNS = (() => {
  const sandbox = {};
  new Function('window', fs.readFileSync(FACTS_JS, 'utf8'))(sandbox);
  return { sessions: sandbox.KELTO_FACTS.logs.sessions.columns, trials: sandbox.KELTO_FACTS.logs.trials.columns };
})();
const SESSIONS_FILE = 'tamsel_54_time_based_prospective_sessions.csv';
const TRIALS_FILE = 'tamsel_54_time_based_prospective_trials.csv';
const REHEARSALS_FILE = 'tamsel_54_time_based_prospective_rehearsals.csv';

const reportPath = process.argv[2] && path.resolve(process.argv[2]);
const shotDir = path.resolve(process.argv[3] || path.join(ROOT, 'build/report-test-shots'));
const tenPath = process.argv[4] && path.resolve(process.argv[4]);
const roughPath = process.argv[5] && path.resolve(process.argv[5]);

const AXE = path.join(path.dirname(require.resolve('axe-core')), 'axe.min.js');
const TABLET = { width: 800, height: 1280 };
// A4 less the page's side margins (12 mm each) at 96 px to the inch.
const A4_CONTENT_WIDTH = Math.floor(((210 - 24) / 25.4) * 96);
// Its height less the top and bottom margins (14 mm and 16 mm, report.css).
const A4_PRINTABLE_HEIGHT = Math.floor(((297 - 30) / 25.4) * 96);
const pageCount = (pdf) => (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) || []).length;

// ---- Making reports from the template ---------------------------------------

const readReportFile = (f) => fs.readFileSync(path.join(REPORT_DIR, f), 'utf8');

function readLogs(dir) {
  const read = (f) => (fs.existsSync(path.join(dir, f)) ? fs.readFileSync(path.join(dir, f), 'utf8') : null);
  return { sessions: read(SESSIONS_FILE) || '', trials: read(TRIALS_FILE) };
}

// What the desktop build writes: everything inline, the logs as JSON.
function desktopReport(logs, file) {
  const json = JSON.stringify({ sessions: logs.sessions, trials: logs.trials,
    generated_at: '2026-12-16T10:00:00' })
    .replace(/</g, '\\u003c').replace(/>/g, '\\u003e').replace(/&/g, '\\u0026');
  const html = readReportFile('report.html.in')
    .replace('<!--@STYLES@-->', () => '<style>' + readReportFile('vendor/uplot/uPlot.min.css') +
      '</style><style>' + readReportFile('report.css') + '</style>')
    .replace('<!--@DATA@-->', () => '<script type="application/json" id="report-data">' + json + '</script>')
    .replace('<!--@SCRIPTS@-->', () => '<script>' + readReportFile('vendor/uplot/uPlot.iife.min.js') +
      '</script><script>' + fs.readFileSync(FACTS_JS, 'utf8') + '</script><script>' +
      readReportFile('report.js') + '</script>');
  fs.writeFileSync(file, html);
  return file;
}

// What the browser build serves, with a stand-in for the page's stored logs.
function browserReport(logs, dir) {
  fs.mkdirSync(dir, { recursive: true });
  for (const f of ['report.js', 'report.css', 'vendor/uplot/uPlot.iife.min.js', 'vendor/uplot/uPlot.min.css']) {
    fs.copyFileSync(path.join(REPORT_DIR, f), path.join(dir, path.basename(f)));
  }
  fs.copyFileSync(FACTS_JS, path.join(dir, 'kelto_facts.js'));
  fs.writeFileSync(path.join(dir, 'kelto_records.js'), 'window.keltoReadStoredLog = function (name) {\n' +
    '  var stored = ' + JSON.stringify({ [SESSIONS_FILE]: logs.sessions, [TRIALS_FILE]: logs.trials,
      [REHEARSALS_FILE]: logs.rehearsals }) + ';\n' +
    '  return stored[name] === undefined ? null : stored[name];\n};\n');
  const html = readReportFile('report.html.in')
    .replace('<!--@STYLES@-->', '<link rel="stylesheet" href="uPlot.min.css"><link rel="stylesheet" href="report.css">')
    .replace('<!--@DATA@-->', '')
    .replace('<!--@SCRIPTS@-->', '<script src="uPlot.iife.min.js"></script><script src="kelto_facts.js"></script>' +
      '<script src="kelto_records.js"></script>' +
      '<script src="report.js"></script>');
  const file = path.join(dir, 'report.html');
  fs.writeFileSync(file, html);
  return file;
}

// report.js under node, for what it makes of a text.
function reportScript() {
  require(FACTS_JS);
  return require(path.join(REPORT_DIR, 'report.js'));
}

// ---- Reading the page ---------------------------------------------------------

async function open(page, file) {
  await page.goto(/^https?:/.test(file) ? file : pathToFileURL(file).href);
  await page.waitForFunction(() => window.__keltoReport !== undefined, null, { timeout: 15000 });
}

// The sessions table as the eye reads it: one object per session, keyed by
// column heading.
function sessionCells(page) {
  return page.evaluate(() => {
    const table = document.querySelector('.sessions-table');
    const heads = [...table.querySelectorAll('thead th')].map((th) => th.textContent.trim());
    return [...table.querySelectorAll('tbody tr')].map((tr) => {
      const row = {};
      [...tr.children].forEach((c, i) => {
        const seen = c.querySelector('[aria-hidden="true"]');
        row[heads[i]] = (seen ? seen.textContent : c.textContent).replace(/\s+/g, ' ').trim();
      });
      return row;
    });
  });
}

// For each chart: its accessible name, and how many of its pixels are in
// its series' colour (axes and grid are other colours).
function chartInk(page) {
  return page.evaluate(() => [...document.querySelectorAll('.chart')].map((box) => {
    const canvas = box.querySelector('canvas');
    if (!canvas) return { name: box.getAttribute('aria-label'), canvas: false, series: 0 };
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const counts = {};
    for (let i = 0; i < data.length; i += 4) {
      if (data[i + 3] < 200) continue;
      const key = data[i] + ',' + data[i + 1] + ',' + data[i + 2];
      counts[key] = (counts[key] || 0) + 1;
    }
    const colours = { '31,78,154': 'promise', '23,97,58': 'quiz', '106,61,154': 'level' };
    const series = Object.keys(counts).filter((k) => colours[k]).reduce((a, k) => a + counts[k], 0);
    return { name: box.getAttribute('aria-label'), canvas: true, series,
      width: canvas.width, height: canvas.height };
  }));
}

async function expectNoViolations(page, where) {
  if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) {
    await page.addScriptTag({ path: AXE });
  }
  const result = await page.evaluate(() => window.axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'] },
  }));
  const found = result.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target).join(' '));
  assert.deepEqual(found, [], 'accessibility violations on ' + where);
}

const bodyText = (page) => page.evaluate(() => document.body.innerText);

async function expectChartsDrew(page, where) {
  const charts = await chartInk(page);
  assert.equal(charts.length, 3, where + ': three charts');
  for (const c of charts) {
    assert.ok(c.name && c.name.length > 10, where + ': a chart without a name');
    assert.ok(c.canvas, where + ': no canvas in ' + c.name);
    assert.ok(c.series > 200, where + ': nothing drawn in the series colour of ' + c.name + ' (' + c.series + ')');
  }
  // Each chart has a line saying what it shows and a table of its numbers.
  const around = await page.evaluate(() => [...document.querySelectorAll('.chart')].map((box) => {
    const section = box.closest('section');
    return [!!section.querySelector('figcaption.explain'), section.querySelectorAll('table tbody tr').length];
  }));
  for (const [caption, rows] of around) {
    assert.ok(caption, where + ': a chart without its explanation');
    assert.ok(rows > 0, where + ': a chart without its table');
  }
}

// ---- The reports --------------------------------------------------------------

async function threeSessions(page, file) {
  await page.setViewportSize({ width: 1440, height: 900 });
  await open(page, file);
  const rows = await sessionCells(page);
  assert.equal(rows.length, 3);
  assert.deepEqual(rows[0], {
    '회차': '1회',
    '날짜': '2026년 12월 1일 (화) 오전 10:03',
    '걸린 시간': '2분 54초',
    '가장 높은 단계': '4단계',
    '마친 단계': '4개 (4단계까지 하심)',
    '지킨 약속': '약속 4번 중 3번',
    '잘못 누른 알림': '1번',
    '맞힌 문제': '문제 20개 중 17개',
    '응답 시간': '2.8초',
  });
  assert.equal(rows[1]['잘못 누른 알림'], '없음');
  assert.equal(rows[2]['마친 단계'], '20개 (모두 마침)');
  const text = await bodyText(page);
  assert.match(text, /읽을 수 없는 줄 2개는 빼고 보여 드립니다/);
  assert.match(text, /만든 때: \d{4}년 \d{1,2}월 \d{1,2}일/);
  assert.doesNotMatch(text, /게임으로 돌아가기/, 'the desktop report has no game to go back to');
  // The numbers under the promise chart are the session's.
  const promiseTable = await page.locator('#promise-chart-title ~ table tbody tr').first().innerText();
  assert.match(promiseTable, /약속 4번 중 3번\s+75%/);
  await expectChartsDrew(page, 'the three-session report');
  await expectNoViolations(page, 'the three-session report at 1440x900');
  await page.screenshot({ path: path.join(shotDir, 'report.png'), fullPage: true });

  // A tablet held upright: one card per session, nothing wider than the screen.
  await page.setViewportSize(TABLET);
  await page.waitForTimeout(100);
  const narrow = await page.evaluate(() => ({
    overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
    rowDisplay: getComputedStyle(document.querySelector('.sessions-table tbody tr')).display,
    canvasRight: Math.max(...[...document.querySelectorAll('.chart canvas')]
      .map((c) => c.getBoundingClientRect().right)),
  }));
  assert.equal(narrow.overflow, 0, 'wider than a tablet');
  assert.equal(narrow.rowDisplay, 'grid', 'sessions as cards on a tablet');
  assert.ok(narrow.canvasRight <= TABLET.width, 'a chart wider than the tablet: ' + narrow.canvasRight);
  assert.deepEqual((await sessionCells(page))[0]['지킨 약속'], '약속 4번 중 3번');
  await expectChartsDrew(page, 'the three-session report on a tablet');
  await expectNoViolations(page, 'the three-session report at 800 wide');
  await page.screenshot({ path: path.join(shotDir, 'report_narrow.png'), fullPage: true });

  // Paper: at the width of an A4 page's text, no buttons, charts within the page.
  await page.setViewportSize({ width: A4_CONTENT_WIDTH, height: 1100 });
  await page.emulateMedia({ media: 'print' });
  const printed = await page.evaluate(() => ({
    overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
    buttons: [...document.querySelectorAll('button, a.button')].filter((b) => b.offsetParent !== null).length,
    charts: [...document.querySelectorAll('.chart canvas')].map((c) => {
      const r = c.getBoundingClientRect();
      return [Math.round(r.left), Math.round(r.right), Math.round(r.height)];
    }),
    fontSize: parseFloat(getComputedStyle(document.body).fontSize),
  }));
  assert.equal(printed.overflow, 0, 'the printed page is wider than A4');
  assert.equal(printed.buttons, 0, 'buttons on paper');
  assert.equal(printed.charts.length, 3);
  for (const [left, right, height] of printed.charts) {
    assert.ok(left >= 0 && right <= A4_CONTENT_WIDTH && height > 100, 'a chart off the page: ' + [left, right, height]);
  }
  assert.ok(printed.fontSize >= 14, 'print text too small: ' + printed.fontSize);
  await page.screenshot({ path: path.join(shotDir, 'report_print.png'), fullPage: true });
  const pdf = await page.pdf({ path: path.join(shotDir, 'report.pdf'), preferCSSPageSize: true });
  const pages = (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) || []).length;
  const mediaBox = /\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/.exec(pdf.toString('latin1'));
  assert.ok(mediaBox, 'no page size in the PDF');
  // A4 is 595 x 842 points.
  assert.deepEqual([Math.round(+mediaBox[1]), Math.round(+mediaBox[2])], [595, 842]);
  await page.emulateMedia({ media: 'screen' });
  console.log('three-session report: figures, charts, axe at 1440 and 800, print (' + pages + ' A4 pages) passed');
}

async function tenSessions(page, file) {
  await page.setViewportSize({ width: 1440, height: 900 });
  await open(page, file);
  const rows = await sessionCells(page);
  assert.equal(rows.length, 10);
  // Played before the per-answer log: its session figures, dashes for the rest.
  assert.deepEqual([rows[0]['날짜'], rows[0]['걸린 시간'], rows[0]['가장 높은 단계'], rows[0]['지킨 약속'],
    rows[0]['잘못 누른 알림'], rows[0]['맞힌 문제'], rows[0]['응답 시간']],
  ['2026년 11월 27일 (금) 오후 3:10', '13분 47초', '5단계', '—', '—', '—', '—']);
  const dash = await page.locator('.sessions-table tbody tr').first().locator('td.none').first().innerText();
  assert.match(dash, /—/);
  // Screen readers hear words, not a dash.
  assert.equal(await page.locator('.sessions-table tbody tr').first().locator('td.none .sr-only').first()
    .textContent(), '기록 없음');
  assert.match(await bodyText(page), /“—” \(1회\): 문제마다 기록하기 전에 하신 게임이라 셀 수 없습니다\./);
  assert.doesNotMatch(await bodyText(page), /읽을 수 없는 줄/);
  await expectChartsDrew(page, 'the ten-session report');
  await expectNoViolations(page, 'the ten-session report');
  await page.screenshot({ path: path.join(shotDir, 'report_ten_sessions.png'), fullPage: true });
  console.log('ten-session report passed');
}

// A history as real machines leave it: a damaged answer row (level
// 999999999999999), a damaged session row, a game closed before its first
// answer, and two games started in the same second.
async function roughHistory(page, file) {
  await page.addInitScript(() => {
    const texts = (window.__chartTexts = []);
    const fillText = CanvasRenderingContext2D.prototype.fillText;
    CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
      texts.push(String(text));
      return fillText.call(this, text, ...rest);
    };
  });
  await page.setViewportSize({ width: 1440, height: 900 });
  await open(page, file);
  const text = await bodyText(page);
  assert.match(text, /읽을 수 없는 줄 2개는 빼고 보여 드립니다/);
  assert.match(text, /모두 4회 하셨습니다/);
  assert.match(text, /열어 보기만 한 날: 1일 \(문제를 풀기 전에 닫으신 게임 1번은 회차로 세지 않았습니다\)/);
  assert.match(text, /같은 초에 시작한 게임이 있습니다 \(2회, 3회\)/);
  assert.match(text, /“—” \(2회, 3회\): 같은 초에 시작한 게임이 둘 이상이라/);
  assert.doesNotMatch(text, /중간에/);
  const rows = await sessionCells(page);
  assert.deepEqual(rows.map((r) => [r['회차'], r['마친 단계'], r['지킨 약속']]), [
    ['1회', '5개 (6단계까지 하심)', '약속 5번 중 4번'],
    ['열어 보기만 함', '없음', '—'],
    ['2회', '2개 (2단계까지 하심)', '—'],
    ['3회', '1개 (1단계까지 하심)', '—'],
    ['4회', '3개 (3단계까지 하심)', '약속 3번 중 3번'],
  ]);
  // Each point carries how many promises or questions it stands for.
  const drawn = await page.evaluate(() => window.__chartTexts);
  for (const label of ['약속 5번', '약속 3번', '문제 27개', '80%']) {
    assert.ok(drawn.includes(label), 'no "' + label + '" on the charts: ' + drawn.join(' | '));
  }
  await expectChartsDrew(page, 'the rough history');
  await expectNoViolations(page, 'the rough history');
  await page.screenshot({ path: path.join(shotDir, 'report_rough_history.png'), fullPage: true });

  // Both logs, saved for a spreadsheet: a byte order mark, then the log in
  // words (the copy report.js makes, which the desktop's matches byte for
  // byte: tests/report/report_summary.test.js).
  const logs = readLogs(path.join(FIXTURES, 'rough_history'));
  for (const [label, which, name] of [['엑셀용 회차별 기록 내려받기', 'sessions', '솔가람_회차별_기록.csv'],
    ['엑셀용 문제별 기록 내려받기', 'trials', '솔가람_문제별_기록.csv']]) {
    const [download] = await Promise.all([page.waitForEvent('download'),
      page.getByRole('link', { name: label }).click()]);
    const bytes = fs.readFileSync(await download.path());
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], label + ': no byte order mark');
    assert.ok(bytes.equals(Buffer.from(reportScript().spreadsheetCopy(logs[which], which), 'utf8')), label);
    assert.match(bytes.toString('utf8'), which === 'sessions' ? /^\uFEFF게임,상태,시작한 때/ : /^\uFEFF회차를 시작한 때/);
    assert.equal(download.suggestedFilename(), name);
  }
  console.log('rough history: damaged rows, a game only opened, two games in one second, downloads passed');
}

// 36 sessions over seven weeks whose promises per session jump between all
// kept and none (2 to 11 a session), as a real history's do.
function longLogs() {
  const sessions = [FACT_COLUMNS.sessions.join(',')];
  const trials = [FACT_COLUMNS.trials.join(',')];
  const start = Date.UTC(2026, 9, 26, 10, 0, 0);  // a Monday
  const stamp = (ms) => new Date(ms).toISOString().slice(0, 19);
  for (let g = 0; g < 36; g++) {
    const at = stamp(start + Math.floor(g * 7 / 5) * 86400000 + g * 60000);
    const promises = 2 + (g * 5) % 10;
    // The last fortnight's sessions keep more of their promises.
    const keep = [7, 24, 26].includes(g) || g % 3 === 0 || g >= 29;
    sessions.push(['tamsel_54_time_based_prospective', 'stopped', at, at, '600', 'ko', '2', '20', '2', '0', '0',
      '20'].join(','));
    for (let q = 1; q <= promises + 6; q++) {
      const promised = q <= promises;
      const right = promised ? keep || q === 1 : q % 3 !== 0;
      // Now and then "알림" where nothing was promised.
      const alarm = !promised && !right && g % 4 === 1;
      const outcome = promised ? (right ? 'promise_kept' : 'promise_missed')
        : (right ? 'answer_right' : alarm ? 'false_alarm' : 'answer_wrong');
      trials.push([at, at, String(1 + Math.floor(g / 3)), String(q), '20', promised ? '1' : '0',
        promised ? '약 먹기' : '', promised ? '알림' : '사과',
        right ? (promised ? '알림' : '사과') : alarm ? '알림' : '배',
        right ? '1' : '0', outcome, '1500', 'touch', '0', '', '', '', '', '',
        promised ? 'number' : ''].join(','));
    }
  }
  return { sessions: sessions.join('\r\n') + '\r\n', trials: trials.join('\r\n') + '\r\n' };
}

// The charts of a 36-session history: the value labels drawn never overlap
// and stay within the chart, on a wide screen and a tablet.
async function longHistory(page, file) {
  for (const size of [{ width: 1440, height: 900 }, TABLET]) {
    await page.setViewportSize(size);
    await open(page, file);
    const charts = await page.evaluate(() => window.__keltoReport.charts.map((u) => ({
      boxes: (u.labelBoxes || []).filter(Boolean), width: u.ctx.canvas.width, height: u.ctx.canvas.height,
      points: u.data[0].length })));
    assert.equal(charts.length, 3);
    for (const c of charts) {
      assert.ok(c.boxes.length >= Math.min(c.points, 8), 'too few labels: ' + c.boxes.length + ' of ' + c.points);
      for (const b of c.boxes) assert.ok(b.left >= 0 && b.right <= c.width && b.top >= 0 && b.bottom <= c.height);
      c.boxes.forEach((a, i) => c.boxes.slice(i + 1).forEach((b) => {
        assert.ok(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top,
          size.width + ' wide: labels overlap ' + JSON.stringify([a, b]));
      }));
    }
    await expectChartsDrew(page, 'the 36-session report at ' + size.width);
  }
  await page.setViewportSize({ width: 1440, height: 900 });
  await open(page, file);
  assert.equal(await page.locator('#trend-sentence').innerText(), '지난 2주보다 약속을 더 잘 지키셨습니다.');
  await page.screenshot({ path: path.join(shotDir, 'report_summary.png'), fullPage: false });

  // Paper. The summary, with the page's head above it, fits the printable
  // height of the first A4 page and a page break follows it; no table is
  // wider than the page, and no cell wraps to four lines.
  await page.setViewportSize({ width: A4_CONTENT_WIDTH, height: 1100 });
  await page.emulateMedia({ media: 'print' });
  const printed = await page.evaluate(() => {
    const summary = document.querySelector('#summary');
    return {
      summaryBottom: summary.getBoundingClientRect().bottom + window.scrollY,
      breakAfter: getComputedStyle(summary).breakAfter,
      tables: [...document.querySelectorAll('table')].filter((t) => t.offsetParent !== null).map((t) => ({
        name: t.className, right: t.getBoundingClientRect().right, scroll: t.scrollWidth - t.clientWidth })),
      tallestCell: Math.max(...[...document.querySelectorAll('td, tbody th')].map((c) =>
        c.getBoundingClientRect().height / parseFloat(getComputedStyle(c).lineHeight))),
    };
  });
  assert.ok(printed.summaryBottom <= A4_PRINTABLE_HEIGHT,
    'the summary runs past the first page: ' + printed.summaryBottom + ' > ' + A4_PRINTABLE_HEIGHT);
  assert.equal(printed.breakAfter, 'page');
  assert.ok(printed.tables.length >= 5);
  for (const t of printed.tables) {
    assert.ok(t.right <= A4_CONTENT_WIDTH && t.scroll <= 0, t.name + ' wider than the page: ' + JSON.stringify(t));
  }
  assert.ok(printed.tallestCell < 4, 'a printed cell of ' + printed.tallestCell.toFixed(1) + ' lines');
  const allPages = pageCount(await page.pdf({ format: 'A4', preferCSSPageSize: true }));
  // "한 장 요약만 인쇄하기" prints the summary alone: one page.
  await page.evaluate(() => document.body.classList.add('print-summary'));
  const summaryPages = pageCount(await page.pdf({ path: path.join(shotDir, 'report_summary.pdf'), format: 'A4',
    preferCSSPageSize: true }));
  assert.equal(summaryPages, 1, 'the summary alone on ' + summaryPages + ' pages');
  await page.screenshot({ path: path.join(shotDir, 'report_printed_summary.png'), fullPage: true });
  await page.evaluate(() => document.body.classList.remove('print-summary'));
  await page.emulateMedia({ media: 'screen' });

  // A phone: the sessions as cards, nothing wider than the screen.
  await page.setViewportSize({ width: 390, height: 844 });
  const phone = await page.evaluate(() => ({
    overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
    rowDisplay: getComputedStyle(document.querySelector('.sessions-table tbody tr')).display,
  }));
  assert.deepEqual(phone, { overflow: 0, rowDisplay: 'grid' }, 'the 36-session report on a phone');
  await expectNoViolations(page, 'the 36-session report on a phone');
  console.log('36-session report: chart labels apart, summary on one A4 page (all: ' + allPages +
    ' pages), tables within the page and the phone passed');
}

async function emptyHistory(page, file) {
  await open(page, file);
  const text = await bodyText(page);
  assert.match(text, /아직 기록이 없습니다\. 게임을 한 번 해 보시면 여기에 결과가 나타납니다\./);
  assert.equal(await page.locator('canvas').count(), 0);
  assert.equal(await page.locator('table').count(), 0);
  assert.deepEqual(await page.evaluate(() => window.__keltoReport.model.sessions), []);
  await expectNoViolations(page, 'the empty report');
  await page.setViewportSize(TABLET);
  await expectNoViolations(page, 'the empty report at 800 wide');
  await page.setViewportSize({ width: 1440, height: 900 });
  await page.screenshot({ path: path.join(shotDir, 'report_empty.png'), fullPage: true });
  console.log('empty report passed');
}

async function fromStoredLogs(page, file) {
  await open(page, file);
  const back = page.getByRole('link', { name: '게임으로 돌아가기' });
  assert.equal(await back.count(), 1);
  assert.equal(await back.getAttribute('href'), './');
  assert.equal((await sessionCells(page))[0]['지킨 약속'], '약속 4번 중 3번');
  // The stored rehearsals log's line in the summary.
  assert.match(await page.locator('#summary').textContent(),
    /최근 훈련 1회의 약속 연습에서 2번 중 1번을 처음에 바로 맞히셨습니다\. 정답은 틀리셨을 때만 표시해 드렸습니다\./);
  await expectChartsDrew(page, 'the browser page');
  await expectNoViolations(page, 'the browser page');
  console.log('report from stored logs passed');
}

async function main() {
  assert.ok(reportPath && fs.existsSync(reportPath), 'usage: node report_page.test.js <report.html> [shots] [ten-session report.html]');
  fs.mkdirSync(shotDir, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-report-'));
  const profile = path.join(work, 'profile');
  const context = await launchChromium(profile);
  const errors = [];
  try {
    const page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => {
      // The static server has no favicon.ico to give; that is no fault of the page.
      if (m.type() === 'error' && !/favicon\.ico$/.test(m.location().url)) {
        errors.push(m.text() + ' ' + m.location().url);
      }
    });

    await threeSessions(page, reportPath);
    await tenSessions(page, tenPath || desktopReport(readLogs(path.join(FIXTURES, 'ten_sessions')),
      path.join(work, 'ten.html')));
    await longHistory(page, desktopReport(longLogs(), path.join(work, 'long.html')));
    await emptyHistory(page, desktopReport({ sessions: '', trials: null }, path.join(work, 'empty.html')));
    await roughHistory(page, roughPath || desktopReport(readLogs(path.join(FIXTURES, 'rough_history')),
      path.join(work, 'rough.html')));
    // Served as the browser build is, over http (axe reads the style
    // sheets, which a file:// page may not fetch).
    const stored = readLogs(path.join(FIXTURES, 'three_sessions'));
    // A session of the plan's two rehearsed promises: one wrong, then right.
    const rehearsal = (q, chosen, attempt) => `2026-12-05T09:41:30,2026-12-05T09:41:4${attempt},3,` +
      `2026-12-01,4,${q},약 먹기,${chosen},${chosen === '약 먹기' ? 1 : 0},${attempt - 1},${attempt}\r\n`;
    stored.rehearsals = 'session_started_at,chosen_at,level,plan_begun,plan_session,promise_question,' +
      'errand,chosen,correct,marked,attempt\r\n' + rehearsal(2, '물 마시기', 1) + rehearsal(2, '약 먹기', 2) +
      rehearsal(5, '약 먹기', 1);
    browserReport(stored, path.join(work, 'web'));
    const served = await startServer(path.join(work, 'web'));
    try {
      await fromStoredLogs(page, served.url + 'report.html');
    } finally {
      served.server.kill();
    }
    assert.deepEqual(errors, [], 'errors in the page');
    console.log('report page tests passed');
  } finally {
    await context.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
