// The view: draws what a state payload describes into the page's own
// elements (the menu, the top bar, the text blocks over the canvas, the
// toast, the modal) and the guide's text into its panel. Every text goes in
// through textContent. The arithmetic and the splitting are exported apart,
// for the tests; the drawing needs a document.
import { gameWords } from './kelto_store.js';

// The parts of a game text, an errand or an answer quoted in it ('...')
// marked whole: such a quote is never split between two lines.
export function quotedParts(text) {
  var parts = [];
  String(text).split(/('[^'\n]*')/).forEach(function (part, index) {
    if (part !== '') parts.push({ text: part, whole: index % 2 === 1 });
  });
  return parts;
}

function num(value, fallback) {
  return typeof value === 'number' && isFinite(value) ? value : fallback;
}

// A content block's CSS from its payload members; a member that is missing
// or not a number takes its default, a colour that is not #rrggbb none.
export function blockStyle(b) {
  var style = {
    left: num(b.x, 0) + 'px',
    top: num(b.y, 0) + 'px',
    width: num(b.w, 0) + 'px',
    height: num(b.h, 0) + 'px',
    // Never under 20 CSS pixels, however small the canvas is shown.
    fontSize: 'max(' + num(b.fontSize, 34) + 'px, calc(20px / var(--ui-scale, 1)))',
    fontWeight: String(num(b.fontWeight, 700)),
    padding: num(b.paddingY, 0) + 'px ' + num(b.paddingX, 0) + 'px',
    lineHeight: String(num(b.lineHeight, 1.25))
  };
  if (typeof b.color === 'string' && /^#[0-9a-fA-F]{6}$/.test(b.color)) style.color = b.color;
  return style;
}

// The guide's text: sections parted by an empty line, each under its
// heading line; lines that start with "- " make a list. Gives
// [{ heading, parts: [{ paragraph } or { list: [items] }] }].
export function guideSections(text) {
  var sections = [];
  String(text).split('\n\n').forEach(function (part) {
    if (part.trim() === '') return;
    var lines = part.split('\n').filter(function (line) { return line.trim() !== ''; });
    var section = { heading: lines.shift() || '', parts: [] };
    var list = null;
    lines.forEach(function (line) {
      if (line.slice(0, 2) === '- ') {
        if (list === null) section.parts.push(list = { list: [] });
        list.list.push(line.slice(2));
      } else {
        list = null;
        section.parts.push({ paragraph: line });
      }
    });
    sections.push(section);
  });
  return sections;
}

// ---- Words for the device in hand ------------------------------------------
// A page with no fine pointer on which no key has been pressed yet is held
// in the hand: the texts that name a key give way to touch wording (the
// game's as it handed them over, `texts.touch`, the page's own from
// data-touch and data-touch-label) until the first key press brings them
// back. `redraw` is called when the wording changes, to show the game's
// texts again in it.
export function createWording(win, texts, redraw) {
  var doc = win.document;
  var finePointer = win.matchMedia ? win.matchMedia('(any-pointer: fine)') : null;
  var pressed = false;
  function handHeld() {
    return !pressed && finePointer !== null && !finePointer.matches;
  }
  var ownWords = Array.prototype.map.call(doc.querySelectorAll('[data-touch], [data-touch-label]'),
    function (element) {
      return { element: element, text: element.textContent, label: element.getAttribute('aria-label') };
    });
  function show() {
    var held = handHeld();
    doc.body.classList.toggle('hand-held', held);
    ownWords.forEach(function (own) {
      var element = own.element;
      if (element.dataset.touch !== undefined) {
        element.textContent = held ? element.dataset.touch : own.text;
      }
      if (element.dataset.touchLabel !== undefined) {
        element.setAttribute('aria-label', held ? element.dataset.touchLabel : own.label);
      }
    });
    redraw();
  }
  if (finePointer !== null && typeof finePointer.addEventListener === 'function') {
    finePointer.addEventListener('change', show);
  }
  return {
    // A game text as this device shows it.
    words: function (text) { return gameWords(texts, text, handHeld()); },
    show: show,
    // Every key press; the first brings back the keys' wording.
    keyPressed: function () {
      if (pressed) return;
      pressed = true;
      show();
    }
  };
}

// `page` gives what the drawing asks of the rest of the page: words(text)
// (a game text for the device in hand), toastKind(), focusCanvas() and
// speech() (the voice, which follows what is shown).
export function createView(doc, page) {
  var byId = function (id) { return doc.getElementById(id); };
  var menu = byId('menu');
  var hud = byId('hud');
  var toast = byId('toast');
  var modal = byId('modal');
  var blocksLayer = byId('blocks');
  var stopDialog = byId('stop-dialog');

  function setLines(element, lines) {
    element.replaceChildren();
    (lines || []).forEach(function (line, index) {
      if (index > 0) element.appendChild(doc.createElement('br'));
      element.appendChild(doc.createTextNode(String(line)));
    });
  }

  function appendQuoted(parent, text) {
    quotedParts(text).forEach(function (part) {
      if (!part.whole) {
        parent.appendChild(doc.createTextNode(part.text));
        return;
      }
      var whole = doc.createElement('span');
      whole.className = 'whole';
      whole.textContent = part.text;
      parent.appendChild(whole);
    });
  }

  function drawBlocks(blocks) {
    var fragment = doc.createDocumentFragment();
    (blocks || []).forEach(function (b) {
      var div = doc.createElement('div');
      div.className = 'block';
      Object.assign(div.style, blockStyle(b));
      appendQuoted(div, page.words(b.text));
      fragment.appendChild(div);
    });
    blocksLayer.replaceChildren(fragment);
  }

  function drawToast(text) {
    if (!text) {
      toast.replaceChildren();
      return;
    }
    var right = page.toastKind() === 'right';
    var span = doc.createElement('span');
    span.className = right ? 'right' : 'wrong';
    var mark = doc.createElement('span');
    mark.className = 'mark';
    mark.setAttribute('aria-hidden', 'true');
    mark.textContent = right ? '✓' : '!';
    span.appendChild(mark);
    appendQuoted(span, text);
    toast.replaceChildren(span);
  }

  function drawModal(p) {
    byId('modal-kicker').textContent = p.modalKicker || '';
    byId('modal-title').textContent = p.modalTitle || '';
    byId('modal-body').textContent = page.words(p.modalBody || '');
    var list = byId('modal-lines');
    list.replaceChildren();
    (p.modalLines || []).forEach(function (line) {
      var item = doc.createElement('li');
      item.textContent = String(line);
      list.appendChild(item);
    });
    [['modal-primary', p.primaryAction, p.primaryLabel],
     ['modal-secondary', p.secondaryAction, p.secondaryLabel]].forEach(function (button) {
      var element = byId(button[0]);
      element.dataset.action = button[1] || '';
      element.textContent = button[2] || '';
      element.hidden = !button[1];
    });
  }

  // The voice follows the play screen's texts and the toast, as shown.
  function follow(p) {
    var speech = page.speech();
    var texts = (p.contentBlocks || []).map(function (b) { return String(b.text); });
    speech.follow(texts, p.toastText || '',
      { texts: texts.map(page.words), message: page.words(p.toastText || '') },
      !!p.hudVisible && !p.modalVisible);
  }

  function render(p) {
    doc.body.classList.toggle('block-pointer', !!p.blockPointer);
    menu.hidden = !p.menuVisible;
    hud.hidden = !p.hudVisible;
    // The question belongs to play; once play is over it has no subject.
    if (!p.hudVisible && !stopDialog.hidden) stopDialog.hidden = true;
    setLines(byId('hud-left'), p.leftLines);
    byId('hud-center').textContent = p.centerLine || '';
    setLines(byId('hud-right'), p.rightLines);
    drawBlocks(p.contentBlocks);
    drawToast(p.toastText);
    follow(p);
    var wasOpen = !modal.hidden;
    modal.hidden = !p.modalVisible;
    if (p.modalVisible) drawModal(p);
    // A dialog takes the focus on its primary button; closed, it hands the
    // focus back to the game.
    if (p.modalVisible && !wasOpen) byId('modal-primary').focus();
    if (!p.modalVisible && wasOpen) page.focusCanvas();
  }

  // The guide's text into `holder`, anew.
  function drawGuide(holder, text) {
    holder.replaceChildren();
    guideSections(text).forEach(function (section) {
      var fragment = doc.createDocumentFragment();
      fragment.appendChild(doc.createElement('h3')).textContent = section.heading;
      section.parts.forEach(function (part) {
        if (part.list) {
          var list = fragment.appendChild(doc.createElement('ul'));
          part.list.forEach(function (item) {
            list.appendChild(doc.createElement('li')).textContent = item;
          });
        } else {
          fragment.appendChild(doc.createElement('p')).textContent = part.paragraph;
        }
      });
      holder.appendChild(fragment);
    });
  }

  return { render: render, drawGuide: drawGuide };
}
