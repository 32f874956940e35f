// The page's static texts against the game's facts: index.html shows the
// buttons' and the stop dialog's words before its script runs (the first
// paint), and the script then writes the facts' over them; the two must be
// the same, or the words would change under the player's eyes.
// Run: node --test tests/page/
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const FACTS = require(process.env.KELTO_FACTS_JS ||
  path.join(__dirname, '../../build/kelto_facts.js'));
const PAGE = fs.readFileSync(path.join(__dirname, '../../tamsel_54/web/index.html'), 'utf8');

test('every text index.html marks as a fact says what the facts say', () => {
  const marked = [...PAGE.matchAll(/<(\w+)\b[^>]*\bdata-fact="([^"]+)"[^>]*>([^<]*)<\/\1>/g)]
    .map(([, , name, text]) => ({ name, text }));
  for (const { name, text } of marked) {
    assert.equal(typeof FACTS.buttons[name], 'string', name + ' is not among the facts');
    assert.equal(text, FACTS.buttons[name], 'index.html\'s ' + name);
  }
  // Each fact the page shows as written is marked (the continue offer is
  // said with its level, by the script).
  const shown = new Set(marked.map((m) => m.name));
  for (const name of Object.keys(FACTS.buttons)) {
    if (name !== 'continueFrom') assert.ok(shown.has(name), name + ' is not marked in index.html');
  }
});
