// The player's own errands as the page checks and keeps them, under node,
// against the table the game's check runs too. Run: node --test tests/page/
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import {
  checkErrand, keptErrands, errandLines, errandsFromLines
} from '../../tamsel_54/web/kelto_errands.js';
import { FACTS } from './facts.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const table = JSON.parse(fs.readFileSync(path.join(here, '../fixtures/own_errands.json'), 'utf8'));
const rules = FACTS.errands;

describe('own errands', () => {
  test('each is taken or refused as the game takes or refuses it', () => {
    for (const c of table.cases) {
      const check = checkErrand(rules, c.entered, table.lists[c.own]);
      assert.equal(check.refusal, c.refusal, c.what);
      if (c.refusal) assert.ok(rules.refusals[c.refusal], c.what + ': the words for it');
      else assert.equal(check.errand, c.kept, c.what);
    }
  });

  test('the lines go both ways; a list read back keeps what could be added', () => {
    const own = ['혈압약 먹기', '손주에게 전화하기'];
    assert.equal(errandLines(own), 'own_errand=혈압약 먹기\nown_errand=손주에게 전화하기\n');
    assert.deepEqual(errandsFromLines(rules, 'plan_weeks=4\n' + errandLines(own)), own);
    // Lines of the plan alone say nothing of the errands.
    assert.equal(errandsFromLines(rules, 'plan_weeks=4\nfirst_level=1\n'), null);
    const twelve = table.lists.twelve;
    assert.deepEqual(keptErrands(rules, [twelve[0], '약 먹기', 7, ...twelve.slice(1), '하나 더']),
      twelve);
    assert.deepEqual(keptErrands(rules, 'not a list'), []);
  });
});
