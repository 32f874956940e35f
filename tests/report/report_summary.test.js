// The desktop report hands its page a summary of the logs instead of the
// logs: the page drawn from it must say exactly what the page drawn from the
// logs' texts says (the browser's path). The summary is the one the program
// writes (TAMSEL_GAME names it; by default the native build's), so both
// readers of the rows are held to one result.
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
const FIXTURES = path.join(__dirname, '../fixtures/report');
const SESSIONS_FILE = 'tamsel_54_time_based_prospective_sessions.csv';
const TRIALS_FILE = 'tamsel_54_time_based_prospective_trials.csv';
const haveGame = fs.existsSync(GAME);

// The program's report of a folder: its summary and the copies beside it.
function programReport(logs) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'report-summary-'));
  execFileSync(GAME, ['--report', '--no-open', '--logs', logs, '--report-out',
    path.join(out, 'report.html')], { stdio: ['ignore', 'pipe', 'pipe'] });
  const page = fs.readFileSync(path.join(out, 'report.html'), 'utf8');
  const json = /<script type="application\/json" id="report-data">([\s\S]*?)<\/script>/.exec(page)[1];
  return { summary: JSON.parse(json), out, page };
}

function read(dir, name) {
  const p = path.join(dir, name);
  return fs.existsSync(p) ? fs.readFileSync(p, 'utf8') : null;
}

// A long history written as the game writes it: `games` sessions a day
// apart, each answering `answers` questions of level 1..20 in turn.
function longHistory(dir, games, answers) {
  const sessions = [report.SESSION_COLUMNS.join(',')];
  const trials = [report.TRIAL_COLUMNS.join(',')];
  const start = Date.UTC(2024, 0, 1, 9, 0, 0);
  const stamp = (ms) => new Date(ms).toISOString().slice(0, 19);
  for (let g = 0; g < games; g++) {
    const at = stamp(start + g * 86400000);
    sessions.push(['tamsel_54', 'stopped', at, at, '300', 'ko', '2', String(answers), '0', '0', '0',
      String(answers)].join(','));
    for (let a = 0; a < answers; a++) {
      const promise = a % 4 === 0;
      const kept = promise && g % 3 !== 0;
      const right = !promise && a % 5 !== 1;
      const outcome = promise ? (kept ? 'promise_kept' : 'promise_missed')
        : (right ? 'answer_right' : 'answer_wrong');
      trials.push([at, at, String(1 + (a % 20)), '1', '10', promise ? '1' : '0',
        promise ? '약 먹기' : '', promise ? '알림' : '사과', kept || right ? (promise ? '알림' : '사과')
          : '배', kept || right ? '1' : '0', outcome, String(800 + 37 * ((a + g) % 50)),
        'key', '0', '', '', '', '', '', promise ? 'number' : ''].join(','));
    }
  }
  fs.writeFileSync(path.join(dir, SESSIONS_FILE), sessions.join('\n') + '\n');
  fs.writeFileSync(path.join(dir, TRIALS_FILE), trials.join('\n') + '\n');
}

const SAME = ['sessions', 'byLevel', 'stages', 'totals', 'skipped', 'weeks', 'trend'];

// A session of the plan's stages: two levels of stage 21 whose looks at the
// hidden number come just before its promises, then one of stage 22 with a
// promise tied to a topic (kept) and one of its two by number missed.
function stagesHistory(dir) {
  const at = '2026-12-14T10:00:00';
  const trials = [report.TRIAL_COLUMNS.join(',')];
  let second = 0;
  const row = (level, q, kind, kept, checks) => {
    second++;
    const answered = '2026-12-14T10:' + String(Math.floor(second / 60)).padStart(2, '0') + ':' +
      String(second % 60).padStart(2, '0');
    const promised = kind !== '';
    const outcome = promised ? (kept ? 'promise_kept' : 'promise_missed') : 'answer_right';
    trials.push([at, answered, level, q, 12, promised ? 1 : 0, promised ? '약 먹기' : '',
      promised ? '알림' : '사과', promised && !kept ? '배' : (promised ? '알림' : '사과'),
      promised && !kept ? 0 : 1, outcome, 1500, 'key', 0, '2026-12-01', 8, 'up', q, checks, kind]
      .join(','));
  };
  for (const level of [21, 21]) {
    for (let q = 1; q <= 12; q++) {
      const kind = [4, 8, 11].includes(q) ? 'number' : '';
      const near = [2, 3, 4, 6, 7, 8, 9, 10, 11].includes(q);
      row(level, q, kind, true, near ? 2 : 0);
    }
  }
  for (let q = 1; q <= 12; q++) {
    const kind = q === 3 ? 'topic' : [5, 9].includes(q) ? 'number' : '';
    row(22, q, kind, q !== 9, q === 4 || q === 5 ? 1 : 0);
  }
  fs.writeFileSync(path.join(dir, TRIALS_FILE), trials.join('\r\n') + '\r\n');
  fs.writeFileSync(path.join(dir, SESSIONS_FILE), [report.SESSION_COLUMNS.join(','),
    ['tamsel_54_time_based_prospective', 'completed', at, at, '900', 'ko', '3', '34', '2', '0', '0',
      '34'].join(',')].join('\r\n') + '\r\n');
}

describe('the plan\'s stages', { skip: !haveGame && `no program at ${GAME}` }, () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'report-stages-'));
  stagesHistory(dir);

  test('the program and the script count the looks and the kinds alike', () => {
    const { summary } = programReport(dir);
    const fromTexts = report.buildModel(read(dir, SESSIONS_FILE), read(dir, TRIALS_FILE),
      summary.generated_at);
    const fromSummary = report.buildModelFromSummary(summary);
    for (const part of SAME) assert.deepEqual(fromSummary[part], fromTexts[part], part);
    // Near a promise by number: questions 2-4, 6-11 of stage 21 (18, two
    // looks each) and 3-5, 7-9 of stage 22 (6, two looks); elsewhere the
    // other 12.
    assert.deepEqual(fromTexts.stages, { kinds: [[8, 7], [1, 1]], checks: [[38, 24], [0, 12]] });
    // The stages have their places among the levels.
    assert.deepEqual(fromTexts.byLevel.slice(20).map((l) => [l.level, l.promised, l.kept]),
      [[21, 6, 6], [22, 3, 2]]);
    const doc = fakeDocument();
    report.render(fromSummary, doc, {});
    const text = doc.body.textContent;
    assert.match(text, /약속한 문제가 가까워질수록 더 자주 확인하셨습니다/);
    assert.match(text, /번호로 정한 약속 8번 중 7번 \(88%\), 주제로 정한 약속 1번 중 1번 \(100%\)을 지키셨습니다/);
  });

  test('the sentence says what the looks show, or that there is too little yet', () => {
    const cases = [
      ['looks gather before a promise', [[30, 20], [4, 16]], /가까워질수록 더 자주 확인하셨습니다/],
      ['looks spread evenly', [[10, 20], [8, 16]], /가까워져도 더 자주 확인하지는 않으셨습니다/],
      ['no looks at all', [[0, 20], [0, 16]], /가까워져도 더 자주 확인하지는 않으셨습니다/],
      ['one level only', [[5, 8], [0, 4]], /아직 조금밖에/],
    ];
    for (const [what, checks, want] of cases) {
      const lines = report.stageLines({ kinds: [[0, 0], [0, 0]], checks });
      assert.match(lines[0], want, what);
    }
    assert.equal(report.stageLines({ kinds: [[5, 4], [0, 0]], checks: [[0, 0], [0, 0]] }), null,
      'nothing before the stages');
  });
});

describe('the desktop summary', { skip: !haveGame && `no program at ${GAME}` }, () => {
  const cases = fs.readdirSync(FIXTURES).map((name) => [name, path.join(FIXTURES, name)]);
  const long = fs.mkdtempSync(path.join(os.tmpdir(), 'report-long-'));
  longHistory(long, 150, 12);
  cases.push(['150 games', long]);

  for (const [name, dir] of cases) {
    test(`gives the model the logs give: ${name}`, () => {
      const { summary, out } = programReport(dir);
      const sessionsText = read(dir, SESSIONS_FILE);
      const trialsText = read(dir, TRIALS_FILE);
      const fromTexts = report.buildModel(sessionsText, trialsText, summary.generated_at);
      const fromSummary = report.buildModelFromSummary(summary);
      for (const part of SAME) assert.deepEqual(fromSummary[part], fromTexts[part], part);
      // The spreadsheet copies beside the page: the bytes the script's
      // copy of the same log has.
      for (const [which, file] of [['sessions', SESSIONS_FILE], ['trials', TRIALS_FILE]]) {
        const text = read(dir, file);
        if (text === null) continue;
        const copy = fs.readFileSync(path.join(out, summary.files[which]));
        assert.deepEqual([...copy.subarray(0, 3)], [0xef, 0xbb, 0xbf], which);
        assert.ok(copy.equals(Buffer.from(report.spreadsheetCopy(text, which), 'utf8')), which + ': ' + name);
      }
      fs.rmSync(out, { recursive: true, force: true });
    });
  }

  test('a long history shows its latest entries one by one and the rest by month', () => {
    const { summary, out } = programReport(long);
    const model = report.buildModelFromSummary(summary);
    const doc = fakeDocument();
    report.render(model, doc, {});
    const tableOf = (name) => doc.body.findAll((n) => n.tagName === 'table' &&
      (n.getAttribute('class') || '').split(' ').includes(name))[0];
    const bodyRows = (t) => t.findAll((n) => n.tagName === 'tbody')[0].children.length;
    const sessionsTable = tableOf('sessions-table');
    const monthsTable = tableOf('months-table');
    assert.equal(bodyRows(sessionsTable), report.RECENT_SESSIONS);
    // 90 earlier games, a day apart from 1 January 2024: January to March.
    assert.equal(bodyRows(monthsTable), 3);
    assert.match(doc.body.textContent, /모두 150회 하셨습니다/);
    assert.ok(summary.files.sessions && summary.files.trials);
    fs.rmSync(out, { recursive: true, force: true });
  });
});

// The spreadsheet copies of logs with every kind of line a copy meets: the
// program's bytes are the script's.
describe('the spreadsheet copies', { skip: !haveGame && `no program at ${GAME}` }, () => {
  const S = '2026-12-01T10:03:12';
  const row = (outcome, promise, chosen, correct, input, reason) => [S, S, '3', '2', '6', promise,
    promise === '1' ? '"물, 약 먹기"' : '', promise === '1' ? '알림' : '여름', chosen, correct, outcome, '1800', input,
    '1', reason ? '2026-11-30' : '', reason ? '4' : '', reason, reason ? '17' : ''].join(',');
  const session = ['tamsel_54_time_based_prospective', 'completed', S, S, '300', 'ko', '20', '9', '1', '0',
    '0', '9'].join(',');
  const cases = [
    ['rows with every code, a quoted comma, blank lines, a damaged line, a repeated header', {
      sessions: [report.SESSION_COLUMNS.join(','), '', session, report.SESSION_COLUMNS.join(','),
        'tamsel_54_time_based_prospective,"stopped'],
      trials: [report.TRIAL_COLUMNS.join(','), row('promise_kept', '1', '알림', '1', 'key', 'up'),
        row('false_alarm', '0', '알림', '0', 'mouse', 'same'), row('answer_right', '0', '여름', '1', 'touch', ''),
        'x'.repeat(70 * 1024), row('promise_missed', '1', '여름', '0', 'touch', 'caregiver'), 'a,b,c'],
    }],
    ['files that lost their headers', {
      sessions: [session],
      trials: [row('answer_wrong', '0', '가을', '0', 'key', 'down')],
    }],
  ];
  for (const [name, logs] of cases) {
    test(name, () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'report-copies-'));
      fs.writeFileSync(path.join(dir, SESSIONS_FILE), logs.sessions.join('\r\n') + '\r\n');
      fs.writeFileSync(path.join(dir, TRIALS_FILE), logs.trials.join('\n'));
      const { summary, out } = programReport(dir);
      // The model too, a session of the plan among them.
      const fromTexts = report.buildModel(read(dir, SESSIONS_FILE), read(dir, TRIALS_FILE), summary.generated_at);
      for (const part of SAME) assert.deepEqual(report.buildModelFromSummary(summary)[part], fromTexts[part], part);
      for (const [which, file] of [['sessions', SESSIONS_FILE], ['trials', TRIALS_FILE]]) {
        const copy = fs.readFileSync(path.join(out, summary.files[which]));
        const script = report.spreadsheetCopy(read(dir, file), which);
        assert.equal(copy.toString('utf8'), script, which);
        assert.ok(copy.equals(Buffer.from(script, 'utf8')), which);
      }
      fs.rmSync(out, { recursive: true, force: true });
      fs.rmSync(dir, { recursive: true, force: true });
    });
  }
});

// An answers log continued beside older files (the first version's, then
// the previous one's with read_aloud but without the training programme's
// columns): both readers read the three files in order, each under its own
// header, and keep the response times of the questions read aloud apart;
// the spreadsheet copy holds every file's rows under the newest header, the
// columns an older file lacks empty.
describe('an answers log in three generations', { skip: !haveGame && `no program at ${GAME}` }, () => {
  const S1 = '2026-11-02T10:00:00';
  const S2 = '2026-11-03T10:00:00';
  const aloudAt = report.TRIAL_COLUMNS.indexOf('read_aloud');
  const first = report.TRIAL_COLUMNS.slice(0, aloudAt);
  const previous = report.TRIAL_COLUMNS.slice(0, aloudAt + 1);
  const answer = (session, question, ms, ...later) => [session, session, '1', String(question), '6',
    '0', '', '여름', '여름', '1', 'answer_right', String(ms), 'touch'].concat(later).join(',');
  const newest = TRIALS_FILE.replace('.csv', '_3.csv');
  const files = {
    [TRIALS_FILE]: [first.join(','), answer(S1, 1, 1000), answer(S1, 2, 3000)],
    [TRIALS_FILE.replace('.csv', '_2.csv')]: [previous.join(','), answer(S1, 3, 2000, '0'),
      answer(S1, 4, 5000, '1')],
    [newest]: [report.TRIAL_COLUMNS.join(','),
      answer(S1, 5, 7000, '1', '2026-11-01', '1', 'first', '12', '', ''),
      answer(S2, 1, 4000, '1', '', '', '', '', '', '')],
    [SESSIONS_FILE]: [report.SESSION_COLUMNS.join(',')].concat([S1, S2].map((s) =>
      ['tamsel_54_time_based_prospective', 'stopped', s, s, '300', 'ko', '0', '4', '0', '0', '0', '4']
        .join(','))),
  };
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'report-generations-'));
  for (const [name, lines] of Object.entries(files)) {
    fs.writeFileSync(path.join(dir, name), lines.join('\r\n') + '\r\n');
  }
  const texts = [TRIALS_FILE, TRIALS_FILE.replace('.csv', '_2.csv'), newest].map((f) => read(dir, f));

  test('the program and the script give one model, the read-aloud times apart', () => {
    const { summary, out } = programReport(dir);
    const fromTexts = report.buildModel(read(dir, SESSIONS_FILE), texts, summary.generated_at);
    const fromSummary = report.buildModelFromSummary(summary);
    for (const part of SAME) assert.deepEqual(fromSummary[part], fromTexts[part], part);
    const [first, second] = fromSummary.sessions;
    assert.deepEqual([first.quizAnswered, first.medianResponseMs, first.medianAloudMs], [5, 2000, 6000]);
    assert.deepEqual([second.medianResponseMs, second.medianAloudMs], [null, 4000]);
    assert.equal(report.formatResponses(first), '2.0초 (소리로 읽어 드린 문제 6.0초)');
    assert.equal(report.formatResponses(second), '소리로 읽어 드린 문제 4.0초');
    const doc = fakeDocument();
    report.render(fromSummary, doc, {});
    assert.match(doc.body.textContent, /소리로 읽어 드린 문제는 읽어 드리는 동안 기다리시므로 따로 셉니다/);
    assert.doesNotMatch(doc.body.textContent, /나온 때가 기록되지 않았습니다/);

    // The copy: the three files' rows as one log under the newest header,
    // in words as the script puts that log.
    const copy = fs.readFileSync(path.join(out, summary.files.trials), 'utf8');
    const widened = (line) => line.split(',').concat(Array(report.TRIAL_COLUMNS.length).fill(''))
      .slice(0, report.TRIAL_COLUMNS.length).join(',');
    const joined = [report.TRIAL_COLUMNS.join(',')].concat(
      Object.values(files).slice(0, 3).flatMap((lines) => lines.slice(1).map(widened))).join('\r\n');
    assert.equal(copy, report.spreadsheetCopy(joined, 'trials'));
    assert.match(copy, /^\uFEFF회차를 시작한 때,답한 때,단계,/);
    // The script's rows: the programme's columns as the newest file wrote
    // them, empty in the older files' rows.
    const rows = report.readTrials(texts).rows;
    assert.deepEqual(rows.map((r) => [r.planBegun, r.planSession, r.levelReason, r.bankItem]),
      [['', null, '', null], ['', null, '', null], ['', null, '', null], ['', null, '', null],
        ['2026-11-01', 1, 'first', 12], ['', null, '', null]]);
    fs.rmSync(out, { recursive: true, force: true });
  });

  test('a report page may not be written over a generation of the log', () => {
    const second = TRIALS_FILE.replace('.csv', '_2.csv');
    assert.throws(() => execFileSync(GAME, ['--report', '--no-open', '--logs', dir, '--report-out',
      path.join(dir, second)], { stdio: ['ignore', 'pipe', 'pipe'] }), (e) => e.status === 2);
    assert.equal(read(dir, second), files[second].join('\r\n') + '\r\n');
  });
});
