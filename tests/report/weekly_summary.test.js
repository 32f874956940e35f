// The report's weeks, its two-week comparison, the bands it names shares
// by, the one-page summary, and the placing of the charts' value labels.
// Run: node --test tests/report/
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

require(process.env.KELTO_FACTS_JS || path.join(__dirname, '../../build/kelto_facts.js'));
const report = require('../../tamsel_54/report/report.js');
const { fakeDocument } = require('./fake_document');

const csv = (lines) => lines.map((l) => l + '\r\n').join('');

function sessionRow(startedAt) {
  return ['tamsel_54_time_based_prospective', 'stopped', startedAt, startedAt, 300, 'ko', 2,
    10, 2, 0, 0, 10].join(',');
}

function trialRow(session, outcome, question) {
  const promised = outcome.startsWith('promise');
  const right = outcome === 'promise_kept' || outcome === 'answer_right';
  const chosen = { promise_kept: '알림', promise_missed: '여름', false_alarm: '알림',
    answer_right: '여름', answer_wrong: '가을' }[outcome];
  return [session, session, 1, question, 40, promised ? 1 : 0, promised ? '약 먹기' : '',
    promised ? '알림' : '여름', chosen, right ? 1 : 0, outcome, 2000, 'touch', 0, '', '', '', '', '', ''].join(',');
}

// Sessions by start stamp, each with its promises kept and missed (and
// two unpromised questions, one a false alarm).
function history(games) {
  const sessions = [report.SESSION_COLUMNS.join(',')];
  const trials = [report.TRIAL_COLUMNS.join(',')];
  for (const [at, kept, missed] of games) {
    sessions.push(sessionRow(at));
    let q = 1;
    for (let i = 0; i < kept; i++) trials.push(trialRow(at, 'promise_kept', q++));
    for (let i = 0; i < missed; i++) trials.push(trialRow(at, 'promise_missed', q++));
    trials.push(trialRow(at, 'answer_right', q++), trialRow(at, 'false_alarm', q++));
  }
  return [csv(sessions), csv(trials)];
}

const modelOf = (games, madeAt = '2026-12-20T12:00:00') =>
  report.buildModel(...history(games), madeAt);

describe('weeks', () => {
  test('run Monday to Sunday by the session start, the empty ones between kept', () => {
    // 2026-12-06 is a Sunday, 12-07 a Monday; nothing in the week of 12-14.
    const model = modelOf([['2026-12-06T23:59:59', 2, 1], ['2026-12-07T00:00:00', 1, 0],
      ['2026-12-13T20:00:00', 1, 1], ['2026-12-21T09:00:00', 3, 0]]);
    const day = (start) => new Date(start * 86400000).toISOString().slice(0, 10);
    assert.deepEqual(model.weeks.map((w) => [day(w.start), w.sessions, w.promised, w.kept, w.falseAlarms,
      w.quizAnswered, w.promisePercent]), [
      ['2026-11-30', 1, 3, 2, 1, 2, 67],
      ['2026-12-07', 2, 3, 2, 2, 4, 67],
      ['2026-12-14', 0, 0, 0, 0, 0, null],
      ['2026-12-21', 1, 3, 3, 1, 2, 100],
    ]);
    assert.equal(model.weeks[1].falseAlarmPercent, 50);
    // A year's turn: 2027-01-01 is a Friday of the week of 2026-12-28.
    assert.equal(report.weekOf('2027-01-01T10:00:00'), report.weekOf('2026-12-28T00:00:00'));
  });

  // The last session's week and the one before, against the two before.
  test('the two-week comparison', () => {
    const cases = [
      // [earlier kept/missed, recent kept/missed, verdict]
      ['better by ten points', [6, 4], [7, 3], 'better'],
      ['worse by ten points', [8, 2], [7, 3], 'worse'],
      ['nine points is about the same', [10, 1], [9, 2], 'same'],
      ['nine promises in a span is too few', [9, 0], [2, 8], 'tooLittle'],
    ];
    for (const [name, earlier, recent, verdict] of cases) {
      const model = modelOf([['2026-11-24T10:00:00', ...earlier], ['2026-12-15T10:00:00', ...recent]]);
      assert.equal(model.trend.verdict, verdict, name);
    }
    const model = modelOf([['2026-11-24T10:00:00', 6, 4], ['2026-12-15T10:00:00', 9, 1]]);
    // The spans by their days, across a month's end.
    const spans = modelOf([['2026-11-17T10:00:00', 6, 4], ['2026-12-08T10:00:00', 9, 1]]);
    const spansDoc = fakeDocument();
    report.render(spans, spansDoc, {});
    assert.match(spansDoc.body.textContent, /최근 2주 11월 30일~12월 13일 약속 10번 중 9번 \(90%\), 그 앞 2주 11월 16일~29일 약속 10번 중 6번 \(60%\)/);
    assert.deepEqual([model.trend.earlier.promised, model.trend.earlier.percent,
      model.trend.recent.promised, model.trend.recent.percent], [10, 60, 10, 90]);
    const doc = fakeDocument();
    report.render(model, doc, {});
    assert.equal(doc.getElementById('trend-sentence').textContent, '지난 2주보다 약속을 더 잘 지키셨습니다.');
  });

  test('shares are banded by name: 80 and above, 50 up to 80, below 50', () => {
    assert.deepEqual([100, 80, 79, 50, 49, 0].map((p) => report.band(p).word),
      ['좋음', '좋음', '보통', '보통', '더 연습이 필요함', '더 연습이 필요함']);
    assert.equal(report.band(null), null);
  });
});

describe('the one-page summary', () => {
  const model = modelOf([['2026-12-14T10:00:00', 5, 1], ['2026-12-16T10:00:00', 2, 3],
    ['2026-12-08T10:00:00', 1, 0]]);
  model.plan = { place: '훈련 12회 중 3회를 마치셨습니다.', due: '다음 훈련: 12월 21일 (월)', calendar: null,
    daysAWeek: 3 };
  const doc = fakeDocument();
  report.render(model, doc, {});
  const main = doc.getElementById('report');
  const ids = main.children.map((n) => n.getAttribute('id') || n.getAttribute('class'));

  test('comes right after the title, before what the rest says', () => {
    assert.ok(ids.indexOf('summary') > ids.indexOf('report-head'), ids.join(' '));
    assert.ok(ids.indexOf('summary') < ids.indexOf('about'), ids.join(' '));
  });

  test('says when, the plan against the week, each weekly share with its band and count', () => {
    const text = doc.getElementById('summary').textContent.replace(/\s+/g, ' ');
    assert.match(text, /2026년 12월 8일 ~ 2026년 12월 16일 \(모두 3회/);
    assert.match(text, /이번 주 3회 중 2회 하셨습니다/);
    // The week of 12-14: 7 of 11 promises, 2 false alarms of 4 unpromised.
    assert.match(text, /12월 14일~20일 2회 64% 보통 \(11번 중 7번\) 50% 보통 \(4문제 중 2문제\) 50% 보통/);
    assert.match(text, /모두 3회 67% 보통 \(12번 중 8번\)/);
    assert.match(text, /1~5단계 67% 보통 \(12번 중 8번\)/);
    assert.match(text, /아직 기록이 적어 지난 2주와 견주어 말씀드리기 어렵습니다/);
  });
});

// The level of each session, and why a session of the plan began at its.
test('the levels over the sessions', () => {
  const S1 = '2026-12-01T10:00:00';
  const S2 = '2026-12-03T10:00:00';
  const plan = (session, level, question, reason) => [session, session, level, question, 6, 0, '', '여름', '여름',
    1, 'answer_right', 2000, 'touch', 0, '2026-11-30', session === S1 ? 1 : 2, reason, 5, '', ''].join(',');
  const sessions = csv([report.SESSION_COLUMNS.join(','), sessionRow(S1), sessionRow(S2)]);
  const trials = csv([report.TRIAL_COLUMNS.join(','), plan(S1, 3, 1, 'caregiver'), plan(S1, 4, 1, 'up'),
    plan(S2, 4, 1, 'same')]);
  const model = report.buildModel(sessions, trials, null);
  assert.deepEqual(model.sessions.map((s) => [s.firstLevel, s.highestLevel, s.planSession, s.levelReason]),
    [[3, 4, 1, 'caregiver'], [4, 4, 2, 'same']]);
  const doc = fakeDocument();
  report.render(model, doc, {});
  const text = doc.body.textContent.replace(/\s+/g, ' ');
  assert.match(text, /1회 3~4단계 \(훈련 1회째: 첫 훈련 \(보호자가 정한 단계\)\)/);
  assert.match(text, /2회 4단계 \(훈련 2회째: 같은 단계/);
});

// Labels of a 36-session history whose shares jump between 0% and 100%:
// the ones placed never overlap, stay in the plot, and the newest are kept.
test('chart labels never collide', () => {
  const area = { left: 60, top: 10, right: 1060, bottom: 260 };
  const slot = (area.right - area.left) / 36;
  const items = Array.from({ length: 36 }, (_, i) => ({
    x: area.left + slot * (i + 0.5),
    y: [7, 24, 26].includes(i) ? area.top + 50 : (i % 2 ? area.bottom : area.top + 50 + (i % 5) * 10),
    width: 64, height: 38,
  }));
  items[3] = null;
  const boxes = report.placeLabels(items, area, 8);
  const placed = boxes.filter(Boolean);
  assert.equal(boxes[3], null);
  assert.ok(boxes[35], 'the newest session lost its label');
  assert.ok(placed.length >= 12, 'too few labels: ' + placed.length);
  for (const b of placed) {
    assert.ok(b.left >= area.left && b.right <= area.right && b.top >= area.top && b.bottom <= area.bottom);
  }
  // A point's mark is no place for a label; nor, in a bar chart, below.
  const one = [{ x: 300, y: 100, width: 40, height: 30 }];
  const mark = [{ left: 290, right: 310, top: 60, bottom: 90 }];
  assert.deepEqual(report.placeLabels(one, area, 8, mark), [{ left: 280, right: 320, top: 108, bottom: 138 }]);
  assert.deepEqual(report.placeLabels(one, area, 8, mark, true), [null]);
  // At the edge a label moves in instead of being cut.
  assert.deepEqual(report.placeLabels([{ x: 1055, y: 100, width: 40, height: 30 }], area, 8)[0],
    { left: 1020, right: 1060, top: 62, bottom: 92 });
  for (let i = 0; i < placed.length; i++) {
    for (let j = i + 1; j < placed.length; j++) {
      const [a, b] = [placed[i], placed[j]];
      assert.ok(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top,
        'labels overlap: ' + JSON.stringify([a, b]));
    }
  }
});
