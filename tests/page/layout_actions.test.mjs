// The page's layout arithmetic, its action queue and its keys, under node.
// Run: node --test tests/page/
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { canvasFor, stagePlacement, eventPoint } from '../../tamsel_54/web/kelto_layout.js';
import { createActionQueue, isGuideKey, tabStep } from '../../tamsel_54/web/kelto_actions.js';
import { FACTS } from './facts.mjs';

const CANVASES = { sideways: { width: FACTS.canvas.width, height: FACTS.canvas.height },
  upright: FACTS.canvas.portrait };

describe('layout', () => {
  test('only a viewport taller than wide gets the upright canvas', () => {
    for (const [w, h, which] of [[1440, 900, 'sideways'], [900, 900, 'sideways'],
      [390, 844, 'upright'], [844, 390, 'sideways'], [0, 0, 'sideways']]) {
      assert.equal(canvasFor(w, h, CANVASES), CANVASES[which], w + ' x ' + h);
    }
  });

  test('the canvas is shown whole, as large as it fits, centred', () => {
    const cases = [
      // viewport, canvas, scale, left, top
      [[1440, 900], CANVASES.sideways, 1, 0, 0],
      [[1024, 688], CANVASES.sideways, Math.min(1024 / 1440, 688 / 900)],
      // A phone upright: half size, the room left above and below.
      [[390, 844], { width: 780, height: 1400 }, 0.5, 0, 72],
      [[2880, 900], CANVASES.sideways, 1, 720, 0],
    ];
    for (const [[vw, vh], size, scale, left, top] of cases) {
      const at = stagePlacement(vw, vh, size);
      assert.equal(at.scale, scale, vw + ' x ' + vh);
      assert.equal(at.left, left === undefined ? (vw - size.width * scale) / 2 : left);
      assert.equal(at.top, top === undefined ? (vh - size.height * scale) / 2 : top);
      assert.ok(at.left >= 0 && at.top >= 0 && size.width * at.scale <= vw + 1e-9);
    }
  });

  test('a viewport with no size yet keeps the scale at 1', () => {
    assert.equal(stagePlacement(0, 0, CANVASES.sideways).scale, 1);
    assert.equal(stagePlacement(NaN, 900, CANVASES.sideways).scale, 1);
  });

  test('a pointer or touch event names its point, or none', () => {
    const cases = [
      [{ clientX: 10, clientY: 20 }, { clientX: 10, clientY: 20 }],
      [{ touches: [{ clientX: 1, clientY: 2 }], changedTouches: [] }, { clientX: 1, clientY: 2 }],
      // A touch that ended names the finger lifted.
      [{ touches: [], changedTouches: [{ clientX: 3, clientY: 4 }] }, { clientX: 3, clientY: 4 }],
      [{ touches: [], changedTouches: [] }, null],
      [{ type: 'pointerdown' }, null],
      [{ clientX: '5', clientY: 6 }, null],
    ];
    for (const [event, point] of cases) assert.deepEqual(eventPoint(event), point);
  });
});

describe('actions', () => {
  test('each action is handed over once, in order, and each wakes the game', () => {
    let wakes = 0;
    const queue = createActionQueue(() => { wakes++; });
    queue.send('start');
    queue.send('');
    queue.send(undefined);
    queue.send('menu');
    assert.equal(wakes, 2, 'no action, no wake');
    assert.deepEqual([queue.consume(), queue.consume(), queue.consume()], ['start', 'menu', '']);
  });

  test('with the facts\' actions, one the game does not take is refused', () => {
    const queue = createActionQueue(() => {}, FACTS.actions);
    for (const action of ['start', 'continue', 'today', 'next', 'menu', 'stop']) queue.send(action);
    assert.throws(() => queue.send('begin'), /no page action "begin"/);
    assert.equal(queue.consume(), 'start');
  });
});

describe('keys', () => {
  test('I opens the guide whatever the layout types, never with a modifier', () => {
    const cases = [
      [{ code: 'KeyI', key: 'ㅑ' }, true],
      [{ code: 'KeyI', key: 'I', shiftKey: true }, true],
      [{ key: 'i' }, true],
      [{ code: 'KeyI', key: 'i', ctrlKey: true }, false],
      [{ code: 'KeyI', key: 'i', altKey: true }, false],
      [{ code: 'KeyI', key: 'i', metaKey: true }, false],
      [{ code: 'KeyJ', key: 'j' }, false],
      [{ code: 'Space', key: ' ' }, false],
    ];
    for (const [event, guide] of cases) assert.equal(isGuideKey(event), guide, JSON.stringify(event));
  });

  test('Tab stays inside a dialog', () => {
    // count, focus at, shift, control to focus (-1: the browser's own step)
    const cases = [
      [3, 2, false, 0], [3, 0, true, 2], [3, -1, false, 0], [3, -1, true, 2],
      [3, 0, false, -1], [3, 1, true, -1], [1, 0, false, 0], [1, 0, true, 0], [0, -1, false, -1],
    ];
    for (const [count, at, shift, next] of cases) {
      assert.equal(tabStep(count, at, shift), next, [count, at, shift].join(' '));
    }
  });
});
