// The report's reading of the two logs and its words, under node.
// Run: node --test tests/report/
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

// The game's facts, which report.js reads, as the native build writes them
// (KELTO_FACTS_JS names another build's copy).
require(process.env.KELTO_FACTS_JS || path.join(__dirname, '../../build/kelto_facts.js'));
const report = require('../../tamsel_54/report/report.js');
const { fakeDocument } = require('./fake_document');

const REPORT_DIR = path.join(__dirname, '../../tamsel_54/report');
const FIXTURES = path.join(__dirname, '../fixtures/report');
const SESSIONS_FILE = 'tamsel_54_time_based_prospective_sessions.csv';
const TRIALS_FILE = 'tamsel_54_time_based_prospective_trials.csv';
const SESSION_HEADER = report.SESSION_COLUMNS.join(',');
const TRIAL_HEADER = report.TRIAL_COLUMNS.join(',');

const csv = (lines) => lines.map((l) => l + '\r\n').join('');
const fixture = (name) => [SESSIONS_FILE, TRIALS_FILE].map((f) => {
  const p = path.join(FIXTURES, name, f);
  return fs.existsSync(p) ? fs.readFileSync(p, 'utf8') : null;
});

// A session row as the game writes it.
function sessionRow(startedAt, { status = 'stopped', duration = 300, cleared = 2 } = {}) {
  return ['tamsel_54_time_based_prospective', status, startedAt, startedAt, duration, 'ko', cleared,
    10, 2, 0, 0, 10].join(',');
}

// A trial row of the plain game; `outcome` decides promise, expected,
// chosen and correct.
function trialRow(session, outcome, { level = 1, question = 3, ms = '2000', errand = '약 먹기', aloud = 0 } = {}) {
  const promised = outcome.startsWith('promise');
  const right = outcome === 'promise_kept' || outcome === 'answer_right';
  const chosen = { promise_kept: '알림', promise_missed: '여름', false_alarm: '알림',
    answer_right: '여름', answer_wrong: '가을' }[outcome];
  return [session, session, level, question, 6, promised ? 1 : 0, promised ? errand : '',
    promised ? '알림' : '여름', chosen, right ? 1 : 0, outcome, ms, 'touch', aloud, '', '', '', '', '', ''].join(',');
}

const S1 = '2026-12-01T10:03:12';
const S2 = '2026-12-03T14:20:05';

describe('parseCsv', () => {
  const cases = [
    ['CRLF line ends', 'a,b\r\nc,d\r\n', [['a', 'b'], ['c', 'd']]],
    ['LF line ends, no final one', 'a,b\nc,d', [['a', 'b'], ['c', 'd']]],
    ['a byte order mark at the start', '\uFEFFgame,status\r\nx,y\r\n', [['game', 'status'], ['x', 'y']]],
    ['a quoted comma', '"물, 약 먹기",2\r\n', [['물, 약 먹기', '2']]],
    ['doubled quotes', '"그는 ""알림""을 눌렀다",1\r\n', [['그는 "알림"을 눌렀다', '1']]],
    ['a row is one line: a quoted line break damages both of its lines',
      '"첫 줄\r\n둘째 줄",2\r\n3,4\r\n', [null, null, ['3', '4']]],
    ['a lone CR ends a line too', 'a,b\rc,d\r', [['a', 'b'], ['c', 'd']]],
    ['empty fields, quoted and not', ',"",\r\n', [['', '', '']]],
    ['blank lines are not records', 'a\r\n\r\n\nb\r\n', [['a'], ['b']]],
    ['text after a closing quote', '"ab"c,d\r\ne,f\r\n', [null, ['e', 'f']]],
    ['a bare quote inside a field', 'ab"c,d\r\ne,f\r\n', [null, ['e', 'f']]],
    ['a quote that never closes loses only its own line', 'a,"oops\r\nb,c\r\nd,e\r\n',
      [null, ['b', 'c'], ['d', 'e']]],
    ['nothing', '', []],
  ];
  for (const [name, text, expected] of cases) {
    test(name, () => assert.deepEqual(report.parseCsv(text), expected));
  }
});

describe('the three-session history', () => {
  const [sessions, trials] = fixture('three_sessions');
  const model = report.buildModel(sessions, trials, '2026-12-16T10:00:00');

  test('gives each session its figures, oldest first', () => {
    const pick = (s) => [s.startedAt, s.durationSeconds, s.highestLevel, s.levelsCleared, s.status,
      s.promised, s.kept, s.falseAlarms, s.quizAnswered, s.quizRight, s.medianResponseMs];
    assert.deepEqual(model.sessions.map(pick), [
      ['2026-12-01T10:03:12', 174, 4, 4, 'stopped', 4, 3, 1, 20, 17, 2776.5],
      ['2026-12-03T14:20:05', 289, 7, 6, 'stopped', 6, 5, 0, 33, 29, 2371],
      ['2026-12-05T09:41:30', 958, 20, 20, 'completed', 37, 29, 7, 133, 122, 2109],
    ]);
  });

  test('reads as the caregiver sees it', () => {
    const first = model.sessions[0];
    assert.equal(report.formatPromises(first.kept, first.promised), '약속 4번 중 3번');
    assert.equal(report.formatQuiz(first.quizRight, first.quizAnswered), '문제 20개 중 17개');
    assert.equal(report.formatResponse(first.medianResponseMs), '2.8초');
    assert.equal(report.formatDuration(first.durationSeconds), '2분 54초');
  });

  test('skips and counts the cut-short row and the row with a column more', () => {
    assert.deepEqual(model.skipped, { sessions: 0, trials: 2, total: 2 });
  });

  test('adds up promises by level over all sessions', () => {
    assert.equal(model.byLevel.length, 20);
    assert.deepEqual(model.byLevel.slice(0, 3).map((l) => [l.level, l.promised, l.kept]),
      [[1, 3, 3], [2, 3, 2], [3, 3, 1]]);
    const sum = (k) => model.byLevel.reduce((a, l) => a + l[k], 0);
    assert.deepEqual([sum('promised'), sum('kept')], [model.totals.promised, model.totals.kept]);
  });
});

describe('the ten-session history', () => {
  const [sessions, trials] = fixture('ten_sessions');
  const model = report.buildModel(sessions, trials, null);

  test('keeps the session from before the per-answer log, with dashes for what it lacks', () => {
    const old = model.sessions[0];
    assert.equal(model.sessions.length, 10);
    assert.equal(old.hasTrials, false);
    assert.equal(old.highestLevel, 5, 'levels cleared stand in for the highest level');
    assert.equal(report.formatDuration(old.durationSeconds), '13분 47초');
    for (const value of [report.formatPromises(old.kept, old.promised),
      report.formatQuiz(old.quizRight, old.quizAnswered), report.formatCount(old.falseAlarms, '번'),
      report.formatResponse(old.medianResponseMs)]) {
      assert.equal(value, '—');
    }
    assert.equal(model.skipped.total, 0);
  });

  test('shows the improvement the screenshot is about', () => {
    const played = model.sessions.filter((s) => s.hasTrials);
    const first = played[0];
    const last = played[played.length - 1];
    assert.ok(last.promisePercent > first.promisePercent + 20);
    assert.ok(last.medianResponseMs < first.medianResponseMs);
    assert.ok(model.sessions.some((s) => s.status === 'stopped' && s.levelsCleared <= 2),
      'one session stopped early');
  });
});

describe('rows that are skipped and counted', () => {
  const good = trialRow(S1, 'promise_kept');
  const cases = [
    ['a field short', good.split(',').slice(0, 12).join(',')],
    ['a column more (a later version)', good + ',extra'],
    ['a level that is not a number', trialRow(S1, 'answer_right', { level: 'x' })],
    ['a level of zero', trialRow(S1, 'answer_right', { level: 0 })],
    ['a level past the last', trialRow(S1, 'answer_right', { level: 21 })],
    ['a level of 999999999999999', trialRow(S1, 'answer_right', { level: '999999999999999' })],
    ['a response time with a fraction', trialRow(S1, 'answer_right', { ms: '1.5' })],
    ['a negative response time', trialRow(S1, 'answer_right', { ms: '-20' })],
    ['a response time of more than a day', trialRow(S1, 'answer_right', { ms: '86400001' })],
    ['a response time of 999999999999999', trialRow(S1, 'answer_right', { ms: '999999999999999' })],
    ['a question of zero', trialRow(S1, 'answer_right', { question: 0 })],
    ['a level of no questions', trialRow(S1, 'answer_right').replace(',3,6,', ',3,0,')],
    ['a level of absurd length', trialRow(S1, 'answer_right').replace(',3,6,', ',3,51,')],
    ['an answer time that is not a time', trialRow(S1, 'answer_right').replace(',' + S1 + ',', ',2026-12-01T25:00:00,')],
    ['an errand on an unpromised question', trialRow(S1, 'answer_right').replace(',0,,', ',0,약 먹기,')],
    ['a right answer that chose something else', trialRow(S1, 'answer_right').replace(',여름,여름,', ',여름,가을,')],
    ['no input device', trialRow(S1, 'answer_right').replace(',touch,', ',,')],
    ['an outcome this version does not know', good.replace('promise_kept', 'promise_late')],
    ['an outcome on an unpromised question that only a promise can have',
      trialRow(S1, 'answer_right').replace('answer_right', 'promise_kept')],
    ['correct 1 with a missed promise', trialRow(S1, 'promise_missed').replace(',0,promise_missed', ',1,promise_missed')],
    ['a question past the end of its level', trialRow(S1, 'answer_right', { question: 7 })],
    ['a session stamp that is not a time', good.replace(S1 + ',', '어제,')],
    ['broken quoting', trialRow(S1, 'promise_kept', { errand: '"약 "먹기' })],
  ];
  for (const [name, bad] of cases) {
    test('trial row: ' + name, () => {
      const model = report.buildModel(csv([SESSION_HEADER, sessionRow(S1)]),
        csv([TRIAL_HEADER, good, bad, trialRow(S1, 'answer_right')]), null);
      assert.equal(model.skipped.trials, 1);
      assert.equal(model.sessions.length, 1);
      assert.deepEqual([model.sessions[0].promised, model.sessions[0].quizAnswered], [1, 1]);
    });
  }

  const sessionCases = [
    ['a duration that is not a number', sessionRow(S2, { duration: '5분' })],
    ['a start that is not a time', sessionRow('2026-13-01T10:00:00')],
    ['a column more', sessionRow(S2) + ',1'],
    ['another game\'s row', sessionRow(S2).replace('tamsel_54_time_based_prospective', 'tamsel_12_word_pairs')],
    ['an end that is not a time', sessionRow(S2).replace(S2 + ',' + S2, S2 + ',어제')],
    ['a status this version does not write', sessionRow(S2, { status: 'paused' })],
    // A session of the plan may play a level again and again, but a level
    // is at least one answer.
    ['more levels finished than a session has answers', sessionRow(S2, { cleared: 1001 })],
    ['a duration of years', sessionRow(S2, { duration: 999999999 })],
    ['a duration far below zero', sessionRow(S2, { duration: -90000 })],
    ['an absurd count of right answers', sessionRow(S2).replace(',ko,2,10,', ',ko,2,999999999999999,')],
    ['a field short', sessionRow(S2).split(',').slice(1).join(',')],
  ];
  for (const [name, bad] of sessionCases) {
    test('session row: ' + name, () => {
      const model = report.buildModel(csv([SESSION_HEADER, sessionRow(S1), bad]), null, null);
      assert.deepEqual(model.skipped, { sessions: 1, trials: 0, total: 1 });
      assert.deepEqual(model.sessions.map((s) => s.startedAt), [S1]);
    });
  }

  test('any field of any row spoilt: the page is still made and every row is used or counted', () => {
    const junk = ['', '-1', '0', '21', '999999999999999', '1e3', '0x10', ' 5', 'NaN', '__proto__',
      'constructor', '2026-02-30T10:00:00', '9999-12-31T23:59:59', '"', '""', '알림'];
    let seed = 7;
    const next = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
    const spoil = (row) => {
      const fields = row.split(',');
      fields[next(fields.length)] = junk[next(junk.length)];
      return fields.join(',');
    };
    for (let round = 0; round < 200; round++) {
      const sessions = [sessionRow(S1), sessionRow(S2), sessionRow(S2)].map((r) => (next(2) ? spoil(r) : r));
      const trials = ['promise_kept', 'promise_missed', 'false_alarm', 'answer_right', 'answer_wrong']
        .map((o, i) => trialRow(i % 2 ? S1 : S2, o)).map((r) => (next(2) ? spoil(r) : r));
      const model = report.buildModel(csv([SESSION_HEADER, ...sessions]), csv([TRIAL_HEADER, ...trials]), null);
      const used = model.sessions.filter((s) => s.hasSessionRow).length;
      const answers = model.totals.promised + model.totals.quizAnswered;
      assert.equal(used + model.skipped.sessions, 3, sessions.join('\n'));
      assert.equal(answers + model.skipped.trials, 5, trials.join('\n'));
      assert.ok(model.sessions.length <= 5 && model.byLevel.length === 20);
      report.render(model, fakeDocument(), { printButton: true });
    }
  });

  test('an unknown response time, a quoted errand and another input still count', () => {
    const rows = [trialRow(S1, 'promise_kept', { errand: '"물, 약 먹기"', ms: '' }),
      trialRow(S1, 'answer_right', { ms: '1200' }).replace(/touch$/, 'mouse')];
    const model = report.buildModel(null, csv([TRIAL_HEADER].concat(rows)), null);
    assert.equal(model.skipped.total, 0);
    assert.equal(model.sessions[0].promised, 1);
    assert.equal(model.sessions[0].medianResponseMs, 1200, 'the unknown time is left out');
  });
});

describe('headers', () => {
  test('columns are found by name, so a later version adding one still reads', () => {
    const header = TRIAL_HEADER.replace('outcome,', 'outcome,hesitation_ms,');
    const row = trialRow(S1, 'promise_kept').replace('promise_kept,', 'promise_kept,350,');
    const model = report.buildModel(null, csv([header, row]), null);
    assert.equal(model.skipped.total, 0);
    assert.equal(model.sessions[0].kept, 1);
  });

  test('a file whose header was lost reads by the columns this version writes', () => {
    const model = report.buildModel(csv([sessionRow(S1), sessionRow(S2)]), null, null);
    assert.equal(model.sessions.length, 2);
    assert.equal(model.skipped.total, 0);
  });

  test('a header repeated inside the file is neither a row nor damage', () => {
    const model = report.buildModel(
      csv([SESSION_HEADER, sessionRow(S1), SESSION_HEADER, sessionRow(S2)]), null, null);
    assert.equal(model.sessions.length, 2);
    assert.equal(model.skipped.total, 0);
  });
});

describe('joining sessions and answers', () => {
  test('answers without a session row make a session of their own, of unknown length', () => {
    const model = report.buildModel(csv([SESSION_HEADER, sessionRow(S2)]),
      csv([TRIAL_HEADER, trialRow(S1, 'promise_missed', { level: 3 }), trialRow(S2, 'answer_right')]), null);
    assert.deepEqual(model.sessions.map((s) => [s.startedAt, s.hasSessionRow, s.durationSeconds,
      s.levelsCleared, s.highestLevel, s.promised, s.kept]), [
      [S1, false, null, null, 3, 1, 0],
      [S2, true, 300, 2, 1, 0, 0],
    ]);
    assert.equal(report.formatPromises(0, 0), '약속한 문제 없음');
  });

  test('sessions are ordered by their start, whatever the file order', () => {
    const later = '2026-12-10T08:00:00';
    const model = report.buildModel(csv([SESSION_HEADER, sessionRow(later), sessionRow(S2), sessionRow(S1)]),
      null, null);
    assert.deepEqual(model.sessions.map((s) => [s.number, s.startedAt]), [[1, S1], [2, S2], [3, later]]);
  });

  describe('two session rows with one start (two games started in the same second)', () => {
    const both = [sessionRow(S1, { duration: 100, cleared: 1 }),
      sessionRow(S1, { status: 'completed', duration: 200, cleared: 3 })];
    const answers = [TRIAL_HEADER, trialRow(S1, 'promise_kept'), trialRow(S1, 'answer_wrong')];

    test('stay two sessions; their answers join neither, but still count overall', () => {
      const model = report.buildModel(csv([SESSION_HEADER, ...both, sessionRow(S2)]), csv(answers), null);
      assert.deepEqual(model.sessions.map((s) => [s.number, s.durationSeconds, s.levelsCleared, s.status,
        s.sameSecond, s.missingAnswers, s.promised]), [
        [1, 100, 1, 'stopped', true, 'sameSecond', null],
        [2, 200, 3, 'completed', true, 'sameSecond', null],
        [3, 300, 2, 'stopped', false, 'trialsLost', null],
      ]);
      assert.deepEqual([model.totals.sessions, model.totals.sameSecond, model.totals.promised,
        model.totals.quizAnswered, model.byLevel[0].kept], [3, 2, 1, 1, 1]);
    });

    test('when only one of them answered anything, the answers are its own', () => {
      const opened = sessionRow(S1, { duration: 20, cleared: 0 }).replace(',ko,0,10,2,0,0,10', ',ko,0,0,0,0,0,0');
      const model = report.buildModel(csv([SESSION_HEADER, opened, both[1]]), csv(answers), null);
      assert.deepEqual(model.sessions.map((s) => [s.number, s.openedOnly, s.sameSecond, s.promised]),
        [[null, true, false, null], [1, false, false, 1]]);
    });
  });

  test('a session row without answers: highest level from levels finished, or none', () => {
    const model = report.buildModel(csv([SESSION_HEADER, sessionRow(S1, { cleared: 0 }),
      sessionRow(S2, { cleared: 6 })]), null, null);
    assert.deepEqual(model.sessions.map((s) => s.highestLevel), [null, 6]);
    assert.deepEqual(model.sessions.map((s) => s.promised), [null, null]);
  });

  test('a false alarm is a quiz question answered wrongly, and not a promise', () => {
    const model = report.buildModel(null, csv([TRIAL_HEADER, trialRow(S1, 'promise_kept'),
      trialRow(S1, 'answer_right'), trialRow(S1, 'answer_wrong'), trialRow(S1, 'false_alarm')]), null);
    const s = model.sessions[0];
    assert.deepEqual([s.promised, s.kept, s.falseAlarms, s.quizAnswered, s.quizRight],
      [1, 1, 1, 3, 1]);
    assert.equal(report.formatQuiz(s.quizRight, s.quizAnswered), '문제 3개 중 1개');
  });

  test('levels without promises have no percent', () => {
    const model = report.buildModel(null, csv([TRIAL_HEADER, trialRow(S1, 'promise_kept', { level: 2 }),
      trialRow(S1, 'promise_missed', { level: 20 })]), null);
    assert.equal(model.byLevel.length, 20);
    assert.deepEqual(model.byLevel.map((l) => l.percent).filter((p) => p !== null), [100, 0]);
    assert.equal(model.byLevel[0].percent, null);
  });
});

describe('what happened in each session', () => {
  // A session row of a game closed before its first answer.
  const openedRow = (startedAt) => sessionRow(startedAt, { duration: 20, cleared: 0 })
    .replace(',ko,0,10,2,0,0,10', ',ko,0,0,0,0,0,0');

  test('games closed before the first answer are counted apart, by day, and leave gaps', () => {
    const model = report.buildModel(csv([SESSION_HEADER, sessionRow(S1), openedRow('2026-12-02T09:00:00'),
      openedRow('2026-12-02T18:30:00'), openedRow('2026-12-03T08:00:00'), sessionRow(S2)]),
    csv([TRIAL_HEADER, trialRow(S1, 'promise_kept'), trialRow(S2, 'promise_missed')]), null);
    assert.deepEqual(model.sessions.map((s) => [s.position, s.number, s.openedOnly, s.promisePercent]), [
      [1, 1, false, 100], [2, null, true, null], [3, null, true, null], [4, null, true, null], [5, 2, false, 0],
    ]);
    assert.deepEqual([model.totals.sessions, model.totals.openedOnly, model.totals.openedOnlyDays], [2, 3, 2]);
    assert.equal(model.totals.durationSeconds, 600, 'only the games played count toward time together');
  });

  test('each "—" knows its reason', () => {
    const later = '2026-12-10T08:00:00';
    const damaged = trialRow(later, 'answer_right', { level: 0 });
    const cases = [
      ['no per-answer log at all', [sessionRow(S1)], null, { missingAnswers: 'noTrialLog' }],
      ['played before the per-answer log began', [sessionRow(S1), sessionRow(S2)],
        [trialRow(S2, 'answer_right')], { missingAnswers: 'beforeTrialLog' }],
      ['its answers are not in a log that began earlier', [sessionRow(S1), sessionRow(S2)],
        [trialRow(S1, 'answer_right')], { startedAt: S2, missingAnswers: 'trialsLost' }],
      ['its answer rows are damaged', [sessionRow(S1), sessionRow(later)],
        [trialRow(S1, 'answer_right'), damaged], { startedAt: later, missingAnswers: 'trialsUnreadable' }],
      ['answers without a session row', [], [trialRow(S1, 'answer_right')], { missingRow: 'noRow' }],
      ['answers whose session row is damaged', [sessionRow(S1, { cleared: 'x' })],
        [trialRow(S1, 'answer_right')], { missingRow: 'rowUnreadable' }],
      ['the clock was put back during the game', [sessionRow(S1, { duration: -3500 })],
        [trialRow(S1, 'answer_right')], { missingRow: 'clockChanged', durationSeconds: null }],
    ];
    for (const [name, sessions, trials, expected] of cases) {
      const model = report.buildModel(csv([SESSION_HEADER, ...sessions]),
        trials && csv([TRIAL_HEADER, ...trials]), null);
      const s = model.sessions.find((x) => x.startedAt === (expected.startedAt || S1));
      const { startedAt, ...fields } = expected;
      for (const [field, value] of Object.entries(fields)) assert.equal(s[field], value, name + ': ' + field);
    }
  });

  test('a stop is said as how far the game went, never as a failure', () => {
    const cases = [
      [{ status: 'stopped', levelsCleared: 5, highestLevel: 6 }, '5개 (6단계까지\u00a0하심)'],
      [{ status: 'stopped', levelsCleared: 4, highestLevel: 4 }, '4개 (4단계까지\u00a0하심)'],
      [{ status: 'stopped', levelsCleared: 0, highestLevel: null }, '0개'],
      [{ status: 'completed', levelsCleared: 20, highestLevel: 20 }, '20개 (모두\u00a0마침)'],
      [{ status: null, levelsCleared: null, highestLevel: 3 }, '—'],
      [{ status: 'stopped', levelsCleared: 0, highestLevel: null, openedOnly: true }, '없음'],
    ];
    for (const [s, expected] of cases) assert.equal(report.formatFinished(s), expected, JSON.stringify(s));
  });

  test('sessions are named in short runs', () => {
    const named = (numbers) => report.listSessions(numbers.map((number) => ({ number, startedAt: S2 })));
    assert.equal(named([1, 2, 3, 5, 7, 8, 9, 10, null]), '1~3회, 5회, 7~10회, 열어 보기만 함 12/3');
    assert.equal(named([4, 5]), '4회, 5회');
  });
});

describe('the page', () => {
  const render = (model, options) => {
    const doc = fakeDocument();
    report.render(model, doc, options);
    return doc;
  };

  test('a browser store that could not be read is said so, and never as an empty history', () => {
    const empty = report.buildModel(null, null, null);
    const unreadable = render(empty, { storeUnreadable: true }).body.textContent;
    assert.match(unreadable, /^저장된 기록을 읽지 못했습니다\. /m);
    assert.doesNotMatch(unreadable, /아직 기록이 없습니다/);
    assert.match(render(empty, {}).body.textContent, /아직 기록이 없습니다/);
  });

  test('a running plan says how far and when next, with its calendar to download', () => {
    const model = report.buildModel(null, null, null);
    model.plan = { place: '훈련 12회 중 4회를 마치셨습니다.', due: '다음 훈련: 12월 23일 수요일 오전 10시',
      calendar: 'BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n', calendarFile: '솔가람_훈련_일정.ics' };
    const doc = render(model, {});
    const text = doc.body.textContent;
    assert.match(text, /훈련 12회 중 4회를 마치셨습니다\./);
    assert.match(text, /다음 훈련: 12월 23일 수요일 오전 10시/);
    const link = doc.getElementById('plan-calendar');
    assert.ok(link, 'the calendar link');
    assert.equal(link.getAttribute('download'), '솔가람_훈련_일정.ics');
    // No plan: no plan section.
    assert.equal(render(report.buildModel(null, null, null), {}).getElementById('plan'), null);
  });

  test('the footnotes under the sessions give each reason, naming its sessions', () => {
    const [sessions, trials] = fixture('ten_sessions');
    const text = render(report.buildModel(sessions, trials, null), {}).body.textContent;
    assert.match(text, /^“—” \(1회\): 문제마다 기록하기 전에 하신 게임이라 셀 수 없습니다\.$/m);
    assert.doesNotMatch(text, /중간에/);
  });

  test('offers both logs for a spreadsheet in words, each with one byte order mark', () => {
    const [sessions, trials] = fixture('three_sessions');
    const links = render(report.buildModel(sessions, trials, null), {}).body
      .findAll((n) => n.tagName === 'a' && n.getAttribute('download'));
    assert.deepEqual(links.map((a) => a.getAttribute('download')),
      ['솔가람_회차별_기록.csv', '솔가람_문제별_기록.csv']);
    const bodies = links.map((a) =>
      decodeURIComponent(a.getAttribute('href').replace(/^data:text\/csv;charset=utf-8,/, '')));
    assert.equal(bodies[0], report.spreadsheetCopy(sessions, 'sessions'));
    assert.equal(bodies[1], report.spreadsheetCopy(trials, 'trials'));
    // Korean names and words, no code of the log's left.
    const [head, first] = report.parseCsv(bodies[0]);
    assert.deepEqual(head.slice(0, 4), ['게임', '상태', '시작한 때', '끝난 때']);
    assert.deepEqual(first.slice(0, 3), ['솔가람', '중간에 멈춤', '2026-12-01 10:03:12']);
    // Every row of the header's width (the fixture's damaged row of
    // another width stays as written).
    const [trialHead, ...trialRows] = report.parseCsv(bodies[1]);
    const rows = trialRows.filter((r) => r && r.length === trialHead.length);
    assert.ok(rows.length > 20);
    assert.doesNotMatch(rows.flat().concat(trialHead).join(','),
      /promise_kept|promise_missed|answer_right|false_alarm|started_at|touch|\d{4}-\d\d-\d\dT/);
    assert.match(bodies[1], /,약속을 지킴,/);
    assert.equal(report.spreadsheetCopy('\uFEFFa,b\r\n', 'sessions'), '\uFEFFa,b\r\n', 'never two marks');
  });
});

describe('an empty history', () => {
  const cases = [
    ['no files', null, null],
    ['empty files', '', ''],
    ['headers only', csv([SESSION_HEADER]), csv([TRIAL_HEADER])],
    ['a byte order mark and a header, no trials file', '\uFEFF' + csv([SESSION_HEADER]), null],
  ];
  for (const [name, sessions, trials] of cases) {
    test(name, () => {
      const model = report.buildModel(sessions, trials, null);
      assert.deepEqual(model.sessions, []);
      assert.equal(model.skipped.total, 0);
      assert.ok(model.byLevel.every((l) => l.percent === null));
    });
  }
});

describe('words', () => {
  test('median', () => {
    for (const [values, expected] of [[[], null], [[5], 5], [[3, 1, 2], 2], [[4, 1, 3, 2], 2.5]]) {
      assert.equal(report.median(values), expected, JSON.stringify(values));
    }
  });

  test('dates', () => {
    for (const [stamp, expected] of [
      ['2026-12-01T10:03:12', '2026년 12월 1일 (화) 오전 10:03'],
      ['2026-12-16T00:05:00', '2026년 12월 16일 (수) 오전 12:05'],
      ['2026-12-16T12:00:00', '2026년 12월 16일 (수) 오후 12:00'],
      ['2027-01-03T23:59:59', '2027년 1월 3일 (일) 오후 11:59'],
      ['2028-02-29T09:30:00', '2028년 2월 29일 (화) 오전 9:30'],
      ['2026-02-29T09:30:00', '—'],
      ['2026-12-01 10:03:12', '—'],
    ]) {
      assert.equal(report.formatStamp(stamp), expected, stamp);
    }
  });

  test('durations', () => {
    for (const [seconds, expected] of [[750, '12분 30초'], [45, '45초'], [0, '0초'], [600, '10분'],
      [3900, '1시간 5분'], [3600, '1시간'], [null, '—']]) {
      assert.equal(report.formatDuration(seconds), expected, String(seconds));
    }
  });

  test('response times', () => {
    for (const [ms, expected] of [[1800, '1.8초'], [1849, '1.8초'], [1850, '1.9초'], [420, '0.4초'],
      [59949, '59.9초'], [59950, '1분'], [65000, '1분 5초'], [null, '—']]) {
      assert.equal(report.formatResponse(ms), expected, String(ms));
    }
  });

  test('a browser report is stamped with the local time', () => {
    assert.equal(report.stampOf(new Date(2026, 11, 1, 9, 5, 7)), '2026-12-01T09:05:07');
  });
});

describe('the files the desktop report inlines', () => {
  const read = (f) => fs.readFileSync(path.join(REPORT_DIR, f), 'utf8');

  test('the template has the three places, each on a line of its own, in order', () => {
    const lines = read('report.html.in').split('\n').map((l) => l.trim());
    const at = (p) => lines.indexOf(p);
    const marks = ['<!--@STYLES@-->', '<!--@DATA@-->', '<!--@SCRIPTS@-->'];
    for (const m of marks) assert.equal(lines.filter((l) => l.includes(m)).length, 1, m);
    assert.ok(at('<!--@STYLES@-->') < at('</head>'));
    assert.ok(at('<body>') < at('<!--@DATA@-->'));
    assert.ok(at('<!--@DATA@-->') < at('<!--@SCRIPTS@-->'));
    assert.ok(at('<!--@SCRIPTS@-->') < at('</body>'));
  });

  test('nothing inlined closes its own script or style element early', () => {
    for (const f of ['report.js', 'report.css', 'vendor/uplot/uPlot.iife.min.js', 'vendor/uplot/uPlot.min.css']) {
      assert.doesNotMatch(read(f), /<\/(script|style)/i, f);
      assert.doesNotMatch(read(f), /<!--/, f);
    }
  });
});
