// The report script reads the logs by the same rules as the game: both run
// the one table of cases in tests/fixtures/log_reading.json (the game's side
// is tests/test_log_reading.cpp) and must keep and skip the same rows.
// Run: node --test tests/report/
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

require(process.env.KELTO_FACTS_JS || path.join(__dirname, '../../build/kelto_facts.js'));
const report = require('../../tamsel_54/report/report.js');

const table = JSON.parse(fs.readFileSync(path.join(__dirname, '../fixtures/log_reading.json'), 'utf8'));
const long = 'x'.repeat(table.long_line_bytes);
// An answers log given as an array is its generations, read in order.
const expand = (text) => (Array.isArray(text) ? text.map(expand)
  : typeof text === 'string' ? text.split('@LONG@').join(long) : null);

test('every case of the shared table reads as the game reads it', () => {
  for (const c of table.cases) {
    const sessions = expand(c.sessions);
    const answers = expand(c.answers);
    const s = report.readSessions(sessions);
    const t = report.readTrials(answers);
    assert.deepEqual(s.rows.map((r) => r.startedAt), c.kept.sessions, `${c.what} (sessions)`);
    assert.equal(s.skipped, c.skipped.sessions, `${c.what} (sessions skipped)`);
    assert.deepEqual(t.rows.map((r) => r.answeredAt), c.kept.answers, `${c.what} (answers)`);
    assert.equal(t.skipped, c.skipped.answers, `${c.what} (answers skipped)`);
    if (c.kept.aloud) {
      assert.deepEqual(t.rows.filter((r) => r.readAloud).map((r) => r.answeredAt), c.kept.aloud,
        `${c.what} (read aloud)`);
    }
    if (c.kept.programme) {
      assert.deepEqual(t.rows.map((r) => [r.answeredAt, r.planBegun, r.planSession, r.levelReason,
        r.bankItem]), c.kept.programme, `${c.what} (the programme's columns)`);
    }
    if (c.kept.stages) {
      assert.deepEqual(t.rows.map((r) => [r.answeredAt, r.level, r.counterChecks, r.promiseKind]),
        c.kept.stages, `${c.what} (the stages' columns)`);
    }
    assert.equal(report.highestLevelFinished(sessions, answers), c.highest, `${c.what} (highest)`);
  }
});
