// What the page makes of the game's payloads and texts, and the drawing's
// arithmetic, under node. Run: node --test tests/page/
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  createStore, parsePayload, takeTexts, gameWords, toastKindOf, continueText, offeredLevel,
  storedLog
} from '../../tamsel_54/web/kelto_store.js';
import { quotedParts, blockStyle, guideSections } from '../../tamsel_54/web/kelto_view.js';
import { warningText, joinRows, downloadStatus, WARNINGS } from '../../tamsel_54/web/kelto_logs.js';
import { FACTS } from './facts.mjs';

describe('payloads', () => {
  test('only an object is a payload; a payload is parsed, never run', () => {
    assert.deepEqual(parsePayload('{"menuVisible": true}'), { menuVisible: true });
    for (const text of ['null', '3', '"menu"', 'true']) assert.equal(parsePayload(text), null, text);
    assert.throws(() => parsePayload('alert(1)'), SyntaxError);
  });

  test('the game\'s texts: each member taken only with its type', () => {
    const store = createStore();
    assert.equal(takeTexts(store.texts, '{"guide": "안내"}'), false, 'no touch wording: nothing to redraw');
    assert.equal(store.texts.guide, '안내');
    assert.equal(takeTexts(store.texts, JSON.stringify({ guide: 3,
      touch: { '스페이스': '화면을 누르세요', bad: 1 } })), true);
    assert.equal(store.texts.guide, '안내');
    assert.deepEqual(store.texts.touch, { '스페이스': '화면을 누르세요' });
    assert.equal(takeTexts(store.texts, 'null'), false);
  });

  test('a game text in the hand-held wording only where the game gave one', () => {
    const texts = { guide: '', touch: { '스페이스 키로 시작': '눌러서 시작' } };
    assert.equal(gameWords(texts, '스페이스 키로 시작', true), '눌러서 시작');
    assert.equal(gameWords(texts, '스페이스 키로 시작', false), '스페이스 키로 시작');
    // Not an inherited member either.
    assert.equal(gameWords(texts, 'constructor', true), 'constructor');
    assert.equal(gameWords(texts, 7, true), '7');
  });

  test('a toast is right only when the game says right', () => {
    assert.deepEqual(['right', 'wrong', 'Right', '', undefined].map(toastKindOf),
      ['right', 'wrong', 'wrong', 'wrong', 'wrong']);
  });

  test('a stored log is null until the store was read', () => {
    const store = createStore();
    assert.equal(storedLog(store, 'a.csv'), null);
    store.storedLogs['a.csv'] = '';
    assert.equal(storedLog(store, 'a.csv'), '');
    assert.equal(storedLog(store, 'hasOwnProperty'), null);
  });
});

describe('the continue offer', () => {
  test('said with its level from 2 on, in the game\'s words', () => {
    for (const [level, text] of [[1, ''], [0, ''], [-2, ''], [NaN, ''], ['x', ''],
      [2, '2' + FACTS.buttons.continueFrom], [4.7, '4' + FACTS.buttons.continueFrom],
      ['12', '12' + FACTS.buttons.continueFrom]]) {
      assert.equal(continueText(level, FACTS), text, String(level));
    }
  });

  test('the level after the highest finished, never past the last', () => {
    for (const [finished, offered] of [[-1, null], [-2, null], [0, 1], [5, 6],
      [FACTS.levels - 1, FACTS.levels], [FACTS.levels, FACTS.levels]]) {
      assert.equal(offeredLevel(finished, FACTS), offered, String(finished));
    }
  });
});

describe('drawing', () => {
  test('a quoted errand or answer stays whole', () => {
    assert.deepEqual(quotedParts("'우유 사기'를 잊지 않으셨어요"),
      [{ text: "'우유 사기'", whole: true }, { text: '를 잊지 않으셨어요', whole: false }]);
    assert.deepEqual(quotedParts("정답은 '사과'와 '배'"), [{ text: '정답은 ', whole: false },
      { text: "'사과'", whole: true }, { text: '와 ', whole: false }, { text: "'배'", whole: true }]);
    // An unclosed quote is plain text.
    assert.deepEqual(quotedParts("it's"), [{ text: "it's", whole: false }]);
    assert.deepEqual(quotedParts(''), []);
  });

  test('a block\'s style from its members, a bad member taking its default', () => {
    const style = blockStyle({ x: 10, y: 20, w: 300, h: 40, fontSize: 48, fontWeight: 800,
      color: '#1b2130', paddingX: 8, paddingY: 4, lineHeight: 1.1 });
    assert.deepEqual(style, { left: '10px', top: '20px', width: '300px', height: '40px',
      fontSize: 'max(48px, calc(20px / var(--ui-scale, 1)))', fontWeight: '800',
      padding: '4px 8px', lineHeight: '1.1', color: '#1b2130' });
    const bad = blockStyle({ x: 'left', y: Infinity, fontSize: null, color: 'red; top: 0' });
    assert.equal(bad.left, '0px');
    assert.equal(bad.top, '0px');
    assert.equal(bad.fontSize, 'max(34px, calc(20px / var(--ui-scale, 1)))');
    assert.equal(bad.fontWeight, '700');
    assert.equal(bad.lineHeight, '1.25');
    assert.equal('color' in bad, false);
  });

  test('the guide\'s sections, their lists and their lines', () => {
    const text = '하는 방법\n약속을 기억하세요.\n- 하나\n- 둘\n그다음\n- 셋\n\n\n\n그만하기\n\n  \n';
    assert.deepEqual(guideSections(text), [
      { heading: '하는 방법', parts: [{ paragraph: '약속을 기억하세요.' }, { list: ['하나', '둘'] },
        { paragraph: '그다음' }, { list: ['셋'] }] },
      { heading: '그만하기', parts: [] },
    ]);
    assert.deepEqual(guideSections(''), []);
  });
});

describe('the records warning and downloads', () => {
  test('the game\'s notice first, then the store\'s cause, then rows only the game holds', () => {
    const none = { any: false };
    const cases = [
      ['', none, false, ''],
      ['게임의 알림', { any: true, cause: 'full' }, true, '게임의 알림'],
      ['', { any: true, cause: 'full' }, false, WARNINGS.full],
      ['', { any: true, cause: 'no-database' }, true, WARNINGS['no-database']],
      ['', { any: true, cause: 'something new' }, false, WARNINGS.refused],
      ['', none, true, WARNINGS.refused],
    ];
    for (const [notice, held, gameHolds, text] of cases) {
      assert.equal(warningText(notice, held, gameHolds), text, JSON.stringify([notice, held, gameHolds]));
    }
  });

  test('rows only the game holds follow the stored text on a line of their own', () => {
    for (const [text, rows, joined] of [['h\r\n', '', 'h\r\n'], ['h\r\n', 'r\r\n', 'h\r\nr\r\n'],
      ['h\r\na', 'r\r\n', 'h\r\na\r\nr\r\n'], ['', 'r\r\n', 'r\r\n']]) {
      assert.equal(joinRows(text, rows), joined);
    }
  });

  test('an unreadable store is said so, never taken for an empty one', () => {
    const said = (text, unreadable, unsaved) => downloadStatus({ text, unreadable }, unsaved);
    assert.equal(said(null, false, ''), '아직 저장된 기록이 없습니다.');
    assert.match(said(null, true, ''), /읽지 못했습니다.*열 수 없습니다/);
    assert.match(said(null, true, 'r\r\n'), /저장하지 못한 기록만 내려받았습니다/);
    assert.equal(said('h\r\n', false, ''), '기록을 내려받았습니다.');
  });
});
