// The report's line on the rehearsals: how many promises of the plan's
// latest sessions were rehearsed right at the first try, and whether the
// right errand was marked from the start; read from the rehearsals log, by
// the page from its store and by the desktop's report from the files.
// Run: node --test tests/report/
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

require(process.env.KELTO_FACTS_JS || path.join(__dirname, '../../build/kelto_facts.js'));
const report = require('../../tamsel_54/report/report.js');
const { fakeDocument } = require('./fake_document');

const GAME = process.env.TAMSEL_GAME || path.join(__dirname, '../../build/bin/tamsel_54');
const FACTS = globalThis.KELTO_FACTS;
const HEADER = FACTS.logs.rehearsals.columns.join(',') + '\r\n';

// One choice: the session's start (its day in December 2026), the promised
// question, the errand chosen, whether the right one was marked, the try.
const choice = (day, question, chosen, marked, attempt) =>
  [`2026-12-${day}T10:00:00`, `2026-12-${day}T10:00:3${attempt}`, '2', '2026-11-30', day,
    question, '약 먹기', chosen, chosen === '약 먹기' ? '1' : '0', marked ? '1' : '0',
    attempt].join(',') + '\r\n';

// Sessions 01-04: 01 marked from the start (a plan's first sessions), two
// promises right; 02 unmarked, one promise right after a slip (marked on its
// second try), one right at once; 03 marked from the start after 02's slip,
// right; 04 unmarked, right.
const LOG = HEADER +
  choice('01', 3, '약 먹기', true, 1) + choice('01', 5, '약 먹기', true, 1) +
  choice('02', 3, '물 마시기', false, 1) + choice('02', 3, '약 먹기', true, 2) +
  choice('02', 6, '약 먹기', false, 1) +
  choice('03', 4, '약 먹기', true, 1) +
  choice('04', 2, '약 먹기', false, 1);

describe('the rehearsals in the report', () => {
  test('the latest sessions\' first tries and their marking, in plain words', () => {
    const cases = [
      // The last three sessions (02-04): four promises, three right first.
      [LOG, { sessions: 3, promises: 4, firstTry: 3, markedSessions: 1 },
        ['최근 훈련 3회의 약속 연습에서 4번 중 3번을 처음에 바로 맞히셨습니다.',
          '3회 중 1회는 정답을 처음부터 표시해 드렸고, 나머지는 틀리셨을 때만 표시해 드렸습니다.']],
      // The same log found in two folders counts once; session 01 alone.
      [[HEADER + choice('01', 3, '약 먹기', true, 1), HEADER + choice('01', 3, '약 먹기', true, 1)],
        { sessions: 1, promises: 1, firstTry: 1, markedSessions: 1 },
        ['최근 훈련 1회의 약속 연습에서 1번 중 1번을 처음에 바로 맞히셨습니다.',
          '정답은 처음부터 표시해 드렸습니다.']],
      // Columns found by the header's names, in any order; damaged rows
      // (a bad stamp, a try that is not 1-3, a broken quote) passed over.
      ['attempt,correct,marked,session_started_at\r\n1,0,0,2026-12-09T10:00:00\r\n' +
        '1,1,0,2026-12-09T99:00:00\r\n7,1,0,2026-12-09T10:00:00\r\n"1,1,0,x\r\n',
        { sessions: 1, promises: 1, firstTry: 0, markedSessions: 0 },
        ['최근 훈련 1회의 약속 연습에서 1번 중 0번을 처음에 바로 맞히셨습니다.',
          '정답은 틀리셨을 때만 표시해 드렸습니다.']],
      [HEADER, null, []],
      [null, null, []],
    ];
    for (const [texts, figures, lines] of cases) {
      assert.deepEqual(report.rehearsalFigures(texts), figures, JSON.stringify(texts));
      assert.deepEqual(report.rehearsalLines(figures), lines);
    }
  });

  test('the summary page says it under the plan', () => {
    const model = report.buildModel(
      fs.readFileSync(path.join(__dirname, '../fixtures/report/three_sessions',
        FACTS.logs.sessions.file), 'utf8'), null, '2026-12-10T10:00:00');
    model.rehearsals = report.rehearsalFigures(LOG);
    const doc = fakeDocument();
    report.render(model, doc, {});
    assert.match(doc.body.textContent, /약속 연습\n최근 훈련 3회의 약속 연습에서 4번 중 3번을/);
    model.rehearsals = null;
    const without = fakeDocument();
    report.render(model, without, {});
    assert.doesNotMatch(without.body.textContent, /약속 연습/);
  });

  test('the desktop report hands the page the log\'s files', { skip: !fs.existsSync(GAME) &&
    `no program at ${GAME}` }, () => {
    const logs = fs.mkdtempSync(path.join(os.tmpdir(), 'report-rehearsals-'));
    const out = fs.mkdtempSync(path.join(os.tmpdir(), 'report-rehearsals-out-'));
    fs.writeFileSync(path.join(logs, FACTS.logs.rehearsals.file), LOG);
    // A later generation, as one beside an earlier version's file.
    fs.writeFileSync(path.join(logs, FACTS.logs.rehearsals.file.replace('.csv', '_2.csv')),
      HEADER + choice('05', 3, '<약>', false, 1));
    execFileSync(GAME, ['--report', '--no-open', '--logs', logs, '--report-out',
      path.join(out, 'report.html')], { stdio: ['ignore', 'pipe', 'pipe'] });
    const page = fs.readFileSync(path.join(out, 'report.html'), 'utf8');
    const json = /<script type="application\/json" id="report-data">([\s\S]*?)<\/script>/.exec(page)[1];
    const summary = JSON.parse(json);
    assert.deepEqual(summary.rehearsals, [LOG, HEADER + choice('05', 3, '<약>', false, 1)]);
    assert.deepEqual(report.rehearsalFigures(summary.rehearsals),
      { sessions: 3, promises: 3, firstTry: 2, markedSessions: 1 });
    fs.rmSync(logs, { recursive: true, force: true });
    fs.rmSync(out, { recursive: true, force: true });
  });
});
