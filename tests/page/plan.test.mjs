// The training plan's values as the page keeps them, and the lines it and
// the game hand each other, under node. Run: node --test tests/page/
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  planValueAllowed, planLines, takeLines, timeWords, minutesOf
} from '../../tamsel_54/web/kelto_plan.js';
import { parseProgramme } from '../../tamsel_54/web/kelto_store.js';
import { FACTS } from './facts.mjs';

const limits = FACTS.plan.limits;
const defaults = () => Object.assign({ plan_begun: '' }, FACTS.plan.defaults);

describe('the plan', () => {
  test('a value is kept only when a caregiver may set it', () => {
    const cases = [
      ['plan_begun', '', true], ['plan_begun', '2024-02-29', true],
      ['plan_begun', '2023-02-29', false], ['plan_begun', '2024-3-5', false],
      ['plan_days', 'sat,sun', true], ['plan_days', '', false], ['plan_days', 'mon,fri,xyz', false],
      ['plan_time', '06:00', true], ['plan_time', '21:30', true], ['plan_time', '05:30', false],
      ['plan_time', '22:00', false], ['plan_time', '10:15', false], ['plan_time', '10:60', false],
      ['plan_weeks', 1, true], ['plan_weeks', 12, true], ['plan_weeks', 13, false],
      ['plan_weeks', '4', false], ['plan_minutes', 5, true], ['plan_minutes', 60, true],
      ['plan_minutes', 7, false], ['plan_minutes', 65, false], ['first_level', 20, true],
      ['first_level', 0, false], ['first_level', 2.5, false], ['feedbackPace', '1', false],
    ];
    for (const [name, value, allowed] of cases) {
      assert.equal(planValueAllowed(limits, name, value), allowed, name + '=' + value);
    }
  });

  test('the lines go both ways, and a line not allowed changes nothing', () => {
    const settings = defaults();
    // The defaults are the game's: its lines for a plan not begun.
    assert.equal(planLines(settings), 'plan_begun=\nplan_days=mon,wed,fri\nplan_time=10:00\n' +
      'plan_weeks=4\nplan_minutes=15\nfirst_level=1\n');
    assert.equal(takeLines(limits, settings, 'plan_begun=2026-12-20\r\nplan_weeks=12\n' +
      'plan_minutes=3\nfirst_level=7x\nsomething=else\nno equals sign\n'), true);
    assert.equal(settings.plan_begun, '2026-12-20');
    assert.equal(settings.plan_weeks, 12);
    assert.equal(settings.plan_minutes, 15);
    assert.equal(settings.first_level, 1);
    const copy = defaults();
    assert.equal(takeLines(limits, copy, planLines(settings)), true);
    assert.deepEqual(copy, settings);
    assert.equal(takeLines(limits, copy, planLines(settings)), false, 'nothing new');
  });

  test('the time is said as the game says it', () => {
    const cases = [['06:00', '오전 6시'], ['09:30', '오전 9시 30분'], ['12:00', '오후 12시'],
      ['21:30', '오후 9시 30분']];
    for (const [key, words] of cases) assert.equal(timeWords(minutesOf(key)), words);
  });

  test('the menu\'s offer is taken only whole', () => {
    assert.deepEqual(parseProgramme('{"today": "오늘의 훈련 (12회 중 5회째)", "begin": "", ' +
      '"dueLine": "다음 훈련: 오늘 오전 10시"}'),
    { today: '오늘의 훈련 (12회 중 5회째)', begin: '', dueLine: '다음 훈련: 오늘 오전 10시', report: null });
    // The plan as the report shows it comes whole, or not at all.
    const report = { place: '훈련 12회 중 4회를 마치셨습니다.', due: '다음 훈련: 오늘 오전 10시',
      calendar: 'BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n', calendarFile: '솔가람_훈련_일정.ics' };
    const withReport = (given) => parseProgramme(JSON.stringify({ today: '', begin: '', dueLine: '',
      report: given })).report;
    assert.deepEqual(withReport(report), report);
    assert.equal(withReport({ place: '훈련', calendar: 1, calendarFile: 'x.ics' }), null);
    for (const text of ['null', '[]', '{"today": "", "begin": ""}',
      '{"today": 1, "begin": "", "dueLine": ""}']) {
      assert.equal(parseProgramme(text), null, text);
    }
  });
});
