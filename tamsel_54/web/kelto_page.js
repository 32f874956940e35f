// The host page of the browser build: it shows what the game describes in
// its state payload, queues the actions of its buttons for the game, keeps
// the canvas metrics current, and offers the session log as a CSV file.
// Every text goes in through textContent; payloads are parsed, never run.
(function () {
  'use strict';
  // Milestones of the start, read by the start-up benchmark.
  performance.mark('kelto-page-script');

  // The typeface is loaded once, for the page's text and for the game's
  // canvas (the game asks for the file's bytes when it starts).
  var fontFile = fetch('TamselGothic-Bold.ttf', { credentials: 'same-origin' })
    .then(function (response) {
      if (!response.ok) throw new Error('TamselGothic-Bold.ttf: ' + response.status);
      return response.arrayBuffer();
    });
  fontFile.then(function (bytes) {
    // A copy: the game takes the file as well.
    var face = new FontFace('TamselGothic', bytes.slice(0), { weight: '400 900' });
    document.fonts.add(face);
    return face.load();
  }).catch(function () {
    // The page's text keeps the device's own Korean typeface.
  });

  // The canvas sizes (sideways and upright) and the logs' names and columns
  // come from the game's own sources (kelto_facts.js, made at build time).
  var FACTS = window.KELTO_FACTS;
  var SIDEWAYS = { width: FACTS.canvas.width, height: FACTS.canvas.height };
  var UPRIGHT = FACTS.canvas.portrait;
  var CANVAS_W = SIDEWAYS.width;
  var CANVAS_H = SIDEWAYS.height;
  var LOG_FILE = FACTS.logs.sessions.file;
  var LOG_HEADER = FACTS.logs.sessions.columns.join(',') + '\r\n';
  var TRIALS_FILE = FACTS.logs.trials.file;
  var TRIALS_HEADER = FACTS.logs.trials.columns.join(',') + '\r\n';

  // The texts the page shares with the game's own screens (the buttons, the
  // stop dialog) are the facts'; index.html carries the same ones for the
  // first paint, and a test holds the two equal.
  Array.prototype.forEach.call(document.querySelectorAll('[data-fact]'), function (element) {
    var text = FACTS.buttons[element.dataset.fact];
    if (typeof text === 'string') element.textContent = text;
  });

  var byId = function (id) { return document.getElementById(id); };
  var canvas = byId('canvas');
  var stage = byId('stage');
  var blocksLayer = byId('blocks');
  var hud = byId('hud');
  var toast = byId('toast');
  var menu = byId('menu');
  var modal = byId('modal');
  var menuStatus = byId('menu-status');

  // ---- Layout and canvas metrics -------------------------------------------

  var metrics = {};
  window.__keltoCanvasMetrics = metrics;

  function updateCanvasRect() {
    var rect = canvas.getBoundingClientRect();
    metrics.left = rect.left;
    metrics.top = rect.top;
    metrics.width = rect.width;
    metrics.height = rect.height;
    metrics.viewportWidth = window.innerWidth;
    metrics.viewportHeight = window.innerHeight;
  }

  // A viewport taller than wide gets the upright canvas; the game reads the
  // same viewport size from the metrics and lays itself out for it (and
  // sizes the canvas's bitmap), keeping its state.
  var chosen = null;
  function chooseCanvas(vw, vh) {
    var size = vh > vw ? UPRIGHT : SIDEWAYS;
    if (size === chosen) return;
    chosen = size;
    document.body.classList.toggle('upright', size === UPRIGHT);
    CANVAS_W = size.width;
    CANVAS_H = size.height;
    document.documentElement.style.setProperty('--canvas-width', CANVAS_W + 'px');
    document.documentElement.style.setProperty('--canvas-height', CANVAS_H + 'px');
  }

  function layout() {
    var vw = window.innerWidth;
    var vh = window.innerHeight;
    chooseCanvas(vw, vh);
    var scale = Math.min(vw / CANVAS_W, vh / CANVAS_H);
    if (!(scale > 0)) scale = 1;
    var left = (vw - CANVAS_W * scale) / 2;
    var top = (vh - CANVAS_H * scale) / 2;
    stage.style.transform = 'translate(' + left + 'px, ' + top + 'px) scale(' + scale + ')';
    stage.style.setProperty('--ui-scale', String(scale));
    updateCanvasRect();
  }

  // Capture phase on window: the metrics hold this event's position before
  // the game's own listeners on the canvas see it.
  function recordPointer(event) {
    var point = event;
    if (event.touches !== undefined) {
      point = event.touches[0] || event.changedTouches[0];
      if (!point) return;
    }
    if (typeof point.clientX !== 'number' || typeof point.clientY !== 'number') return;
    metrics.clientX = point.clientX;
    metrics.clientY = point.clientY;
    updateCanvasRect();
  }
  ['pointerdown', 'pointermove', 'pointerup', 'mousedown', 'touchstart', 'touchmove'].forEach(
    function (type) {
      window.addEventListener(type, recordPointer, { capture: true, passive: true });
    });
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);

  // ---- Actions -------------------------------------------------------------

  var actions = [];

  function send(action) {
    if (!action) return;
    actions.push(action);
    // An idle game sleeps until something happens; this is something.
    window.dispatchEvent(new Event('kelto-wake'));
  }

  function focusCanvas() {
    try {
      canvas.focus({ preventScroll: true });
    } catch (e) {
      canvas.focus();
    }
  }

  byId('start-button').addEventListener('click', function () { send('start'); });
  var continueButton = byId('continue-button');
  continueButton.addEventListener('click', function () { send('continue'); });

  // ---- Stopping --------------------------------------------------------------
  // The small stop button asks first; the game stands still while the page
  // asks. Escape in the dialog does what Escape does in play: it stops.
  var stopDialog = byId('stop-dialog');
  function openStop() {
    stopDialog.hidden = false;
    byId('stop-no').focus();
  }
  function closeStop(stop) {
    stopDialog.hidden = true;
    if (stop) send('stop');
    focusCanvas();
  }
  byId('stop-button').addEventListener('click', openStop);
  byId('stop-yes').addEventListener('click', function () { closeStop(true); });
  byId('stop-no').addEventListener('click', function () { closeStop(false); });
  stopDialog.addEventListener('keydown', function (event) {
    if (event.key === 'Escape') {
      event.stopPropagation();
      closeStop(true);
    }
  });

  // ---- Keyboard ------------------------------------------------------------
  // Tab and Shift+Tab move the page's focus: the game has no use for Tab, so
  // it never reaches the game's own key handling (capture phase, on window,
  // before the canvas sees it). Every other key stays with the canvas.
  window.addEventListener('keydown', function (event) {
    if (!keyPressed) {
      keyPressed = true;
      showWording();
    }
    if (isGuideKey(event) && !menu.hidden && !openDialog()) {
      // The menu's I opens the page's guide, wherever the focus is on it.
      event.preventDefault();
      event.stopPropagation();
      openGuide();
      return;
    }
    if (event.key !== 'Tab') return;
    event.stopPropagation();
    var dialog = openDialog();
    if (dialog) keepTabInside(dialog, event);
  }, true);

  function isGuideKey(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return false;
    // The key itself, whatever the keyboard's layout types with it.
    return event.code === 'KeyI' || event.key === 'i' || event.key === 'I';
  }

  function openDialog() {
    if (!stopDialog.hidden) return stopDialog;
    if (!guidePanel.hidden) return guidePanel;
    if (window.keltoSettings && window.keltoSettings.isOpen()) return window.keltoSettings.panel;
    if (!modal.hidden) return modal;
    return null;
  }

  function focusable(container) {
    return Array.prototype.filter.call(container.querySelectorAll('button, a[href]'),
      function (el) { return !el.hidden && el.offsetParent !== null; });
  }

  // A dialog keeps Tab inside itself. From its text (the guide's), Tab
  // goes to its first control and Shift+Tab to its last.
  function keepTabInside(dialog, event) {
    var items = focusable(dialog);
    if (items.length === 0) return;
    var at = items.indexOf(document.activeElement);
    if (event.shiftKey && at <= 0) {
      event.preventDefault();
      items[items.length - 1].focus();
    } else if (!event.shiftKey && (at === -1 || at === items.length - 1)) {
      event.preventDefault();
      items[0].focus();
    }
  }
  // ---- The page's guide panel ---------------------------------------------
  // The guide text comes from the game once, at its start; the panel belongs
  // to the page and changes nothing in the game.
  var guidePanel = byId('guide-panel');
  var guideCard = guidePanel.querySelector('.card');
  var texts = { guide: '', touch: {} };

  // The guide's text: sections parted by an empty line, each under its
  // heading line; lines that start with "- " make a list.
  function guideSection(part) {
    var lines = part.split('\n').filter(function (line) { return line.trim() !== ''; });
    var section = document.createDocumentFragment();
    var heading = document.createElement('h3');
    heading.textContent = lines.shift() || '';
    section.appendChild(heading);
    var list = null;
    lines.forEach(function (line) {
      if (line.slice(0, 2) === '- ') {
        if (list === null) list = section.appendChild(document.createElement('ul'));
        list.appendChild(document.createElement('li')).textContent = line.slice(2);
      } else {
        list = null;
        section.appendChild(document.createElement('p')).textContent = line;
      }
    });
    return section;
  }
  // It opens at its top, its title first, the focus on its text: the arrow
  // keys and the page keys scroll it, Tab reaches its link and "닫기".
  function openGuide() {
    var holder = byId('guide-text');
    holder.replaceChildren();
    texts.guide.split('\n\n').forEach(function (part) {
      if (part.trim() !== '') holder.appendChild(guideSection(part));
    });
    guidePanel.hidden = false;
    guidePanel.scrollTop = 0;
    guideCard.scrollTop = 0;
    try {
      guideCard.focus({ preventScroll: true });
    } catch (e) {
      guideCard.focus();
    }
  }
  function closeGuide() {
    guidePanel.hidden = true;
    focusCanvas();
  }
  byId('guide-button').addEventListener('click', openGuide);
  byId('guide-close').addEventListener('click', closeGuide);
  guidePanel.addEventListener('keydown', function (event) {
    if (event.key === 'Escape') {
      event.stopPropagation();
      closeGuide();
    }
  });

  window.__keltoPage = {
    // The typeface file's bytes (a promise of an ArrayBuffer), for the game.
    fontFile: function () { return fontFile; },
    // The texts the page needs from the game: the guide, for its own panel,
    // and the touch wording of the game's texts that name a key.
    setTexts: function (json) {
      var given = JSON.parse(String(json));
      if (!given || typeof given !== 'object') return;
      if (typeof given.guide === 'string') texts.guide = given.guide;
      if (given.touch && typeof given.touch === 'object') {
        texts.touch = {};
        Object.keys(given.touch).forEach(function (keyed) {
          if (typeof given.touch[keyed] === 'string') texts.touch[keyed] = given.touch[keyed];
        });
        if (state) render(state);
      }
    }
  };

  // ---- Words for the device in hand ------------------------------------------
  // A page with no fine pointer on which no key has been pressed yet is held
  // in the hand: the texts that name a key give way to touch wording (the
  // game's as it handed them over, the page's own from data-touch and
  // data-touch-label) until the first key press brings them back.
  var finePointer = window.matchMedia ? window.matchMedia('(any-pointer: fine)') : null;
  var keyPressed = false;
  function handHeld() {
    return !keyPressed && finePointer !== null && !finePointer.matches;
  }
  // A game text as this device shows it.
  function words(text) {
    text = String(text);
    return handHeld() && Object.prototype.hasOwnProperty.call(texts.touch, text)
      ? texts.touch[text] : text;
  }
  var ownWords = Array.prototype.map.call(document.querySelectorAll('[data-touch], [data-touch-label]'),
    function (element) {
      return { element: element, text: element.textContent, label: element.getAttribute('aria-label') };
    });
  function showWording() {
    var held = handHeld();
    document.body.classList.toggle('hand-held', held);
    ownWords.forEach(function (own) {
      var element = own.element;
      if (element.dataset.touch !== undefined) {
        element.textContent = held ? element.dataset.touch : own.text;
      }
      if (element.dataset.touchLabel !== undefined) {
        element.setAttribute('aria-label', held ? element.dataset.touchLabel : own.label);
      }
    });
    if (state) render(state);
  }
  if (finePointer !== null && typeof finePointer.addEventListener === 'function') {
    finePointer.addEventListener('change', showWording);
  }

  // Escape on the game's own guide leads back to the menu, as on the canvas.
  modal.addEventListener('keydown', function (event) {
    if (event.key === 'Escape' && state && state.modalKicker === 'GUIDE') {
      event.stopPropagation();
      send('menu');
    }
  });

  byId('modal-primary').addEventListener('click', function (e) {
    send(e.currentTarget.dataset.action);
  });
  byId('modal-secondary').addEventListener('click', function (e) {
    send(e.currentTarget.dataset.action);
  });

  // ---- Drawing the payload -------------------------------------------------

  var state = null;
  // The logs as the store held them when the page started, by file name,
  // for the game to see how far the player has come (see the records).
  var storedLogs = {};
  // The highest level finished in the stored logs, as the page read it: -1
  // while it reads, -2 when the game reads the logs itself (storedLog).
  var progress = { level: -1 };
  // The menu's buttons below the start are held until the continue offer is
  // known: shown, they never move.
  menu.classList.add('offer-pending');
  function offerKnown() {
    if (progress.level >= 0) showContinue(Math.min(progress.level + 1, FACTS.levels));
    menu.classList.remove('offer-pending');
    showMoreCue();
  }
  function showContinue(level) {
    var n = Math.floor(Number(level));
    var offered = n > 1;
    continueButton.hidden = !offered;
    continueButton.textContent = offered ? n + FACTS.buttons.continueFrom : '';
  }
  // Which of the game's toasts the payloads show, as the game says (its
  // words may be anything).
  var toastKind = 'wrong';

  function setLines(element, lines) {
    element.replaceChildren();
    (lines || []).forEach(function (line, index) {
      if (index > 0) element.appendChild(document.createElement('br'));
      element.appendChild(document.createTextNode(String(line)));
    });
  }

  // An errand or an answer, quoted in the game's texts, is never split
  // between two lines.
  function appendQuoted(parent, text) {
    String(text).split(/('[^'\n]*')/).forEach(function (part, index) {
      if (part === '') return;
      if (index % 2 === 0) {
        parent.appendChild(document.createTextNode(part));
        return;
      }
      var whole = document.createElement('span');
      whole.className = 'whole';
      whole.textContent = part;
      parent.appendChild(whole);
    });
  }

  function num(value, fallback) {
    return typeof value === 'number' && isFinite(value) ? value : fallback;
  }

  function drawBlocks(blocks) {
    var fragment = document.createDocumentFragment();
    (blocks || []).forEach(function (b) {
      var div = document.createElement('div');
      div.className = 'block';
      var s = div.style;
      s.left = num(b.x, 0) + 'px';
      s.top = num(b.y, 0) + 'px';
      s.width = num(b.w, 0) + 'px';
      s.height = num(b.h, 0) + 'px';
      // Never under 20 CSS pixels, however small the canvas is shown.
      s.fontSize = 'max(' + num(b.fontSize, 34) + 'px, calc(20px / var(--ui-scale, 1)))';
      s.fontWeight = String(num(b.fontWeight, 700));
      if (typeof b.color === 'string' && /^#[0-9a-fA-F]{6}$/.test(b.color)) s.color = b.color;
      s.padding = num(b.paddingY, 0) + 'px ' + num(b.paddingX, 0) + 'px';
      s.lineHeight = String(num(b.lineHeight, 1.25));
      appendQuoted(div, words(b.text));
      fragment.appendChild(div);
    });
    blocksLayer.replaceChildren(fragment);
  }

  function drawModal(p) {
    byId('modal-kicker').textContent = p.modalKicker || '';
    byId('modal-title').textContent = p.modalTitle || '';
    byId('modal-body').textContent = words(p.modalBody || '');
    var list = byId('modal-lines');
    list.replaceChildren();
    (p.modalLines || []).forEach(function (line) {
      var item = document.createElement('li');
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

  function render(p) {
    document.body.classList.toggle('block-pointer', !!p.blockPointer);
    menu.hidden = !p.menuVisible;
    hud.hidden = !p.hudVisible;
    // The question belongs to play; once play is over it has no subject.
    if (!p.hudVisible && !stopDialog.hidden) stopDialog.hidden = true;
    setLines(byId('hud-left'), p.leftLines);
    byId('hud-center').textContent = p.centerLine || '';
    setLines(byId('hud-right'), p.rightLines);
    drawBlocks(p.contentBlocks);
    if (p.toastText) {
      var right = toastKind === 'right';
      var span = document.createElement('span');
      span.className = right ? 'right' : 'wrong';
      var mark = document.createElement('span');
      mark.className = 'mark';
      mark.setAttribute('aria-hidden', 'true');
      mark.textContent = right ? '✓' : '!';
      span.appendChild(mark);
      appendQuoted(span, p.toastText);
      toast.replaceChildren(span);
    } else {
      toast.replaceChildren();
    }
    if (window.keltoSpeech) {
      var texts = (p.contentBlocks || []).map(function (b) { return String(b.text); });
      window.keltoSpeech.follow(texts, p.toastText || '',
        { texts: texts.map(words), message: words(p.toastText || '') },
        !!p.hudVisible && !p.modalVisible);
    }
    var wasOpen = !modal.hidden;
    modal.hidden = !p.modalVisible;
    if (p.modalVisible) drawModal(p);
    // A dialog takes the focus on its primary button; closed, it hands the
    // focus back to the game.
    if (p.modalVisible && !wasOpen) byId('modal-primary').focus();
    if (!p.modalVisible && wasOpen) focusCanvas();
  }

  window.__keltoGameUi = {
    setState: function (text) {
      var payload = JSON.parse(String(text));
      if (payload === null || typeof payload !== 'object') return;
      if (state === null) {
        menuStatus.textContent = '';
        registerOffline();
      }
      state = payload;
      render(payload);
    },
    // Each queued action is handed over once; "" when there is none.
    consumeAction: function () {
      return actions.length > 0 ? actions.shift() : '';
    },
    // Comes before the payload that shows a new kind's toast.
    setToastKind: function (kind) {
      toastKind = kind === 'right' ? 'right' : 'wrong';
    },
    focusCanvas: focusCanvas,
    // A log as the store held it, "" when it held none; null while the store
    // is still being read.
    storedLog: function (name) {
      return Object.prototype.hasOwnProperty.call(storedLogs, name) ? storedLogs[name] : null;
    },
    // The highest level finished in the stored logs, when the page read it
    // (-1 while it reads; -2: the game reads storedLog instead).
    storedProgress: function () { return progress.level; },
    // The menu offers to continue from this level when it is above 1.
    setContinueLevel: function (level) {
      showContinue(level);
      if (progress.level === -2) offerKnown();
    },
    stopDialogOpen: function () { return !stopDialog.hidden; },
    // Whether the screen is being read aloud (the setting is on and the
    // browser has a Korean voice), and whether an answer's message is still
    // being spoken: the game keeps the message on screen until it is said.
    readsAloud: function () { return !!window.keltoSpeech && window.keltoSpeech.reading(); },
    messageSpeaking: function () {
      return !!window.keltoSpeech && window.keltoSpeech.messageSpeaking();
    },
    // The feedback's pace the player chose ("1", "1.5", "2" or "press").
    feedbackPace: function () {
      return window.keltoSettings ? window.keltoSettings.feedbackPace() : '';
    },
    // Escape in play asks first, as the stop button does.
    openStopDialog: function () { openStop(); },
    // A plain Korean notice that records are not being kept, shown with the
    // download offer until it is called again with "" (for a write the game
    // itself saw refused or unconfirmed).
    setRecordsNotice: function (text) {
      gameNotice = typeof text === 'string' ? text : '';
      showUnsavedWarning();
    }
  };

  // ---- The records ---------------------------------------------------------
  // The store itself is kelto_records.js; the page adds the warning about
  // rows the store holds without its database, and the downloads.

  var storage = window.keltoRecordStorage;
  var held = storage.held();
  // Rows the game could not hand to the store at all (its own memory).
  var gameUnsaved = {};
  var warning = byId('records-warning');
  var warningText = byId('records-warning-text');

  function gameHolds() {
    return Object.keys(gameUnsaved).some(function (name) { return gameUnsaved[name] !== ''; });
  }
  function holds(name) {
    return !!held.logs[name] || !!gameUnsaved[name];
  }
  // The notice names the cause the store gives; a text the game gives
  // (setRecordsNotice) is shown as it is.
  var WARNINGS = {
    'full': '기록을 이 브라우저에 저장하지 못했습니다. 브라우저의 저장 공간이 가득 찼습니다. ' +
      '지금 기록을 내려받아 두세요.',
    'no-database': '이 브라우저에서는 기록 저장소를 열 수 없어서 기록을 임시로만 보관하고 ' +
      '있습니다. 지금 기록을 내려받아 두세요.',
    'slow': '기록이 아직 저장되지 않았습니다. 이 알림이 곧 사라지지 않으면 기록을 내려받아 ' +
      '두세요.',
    'refused': '기록을 이 브라우저에 저장하지 못했습니다. 지금 기록을 내려받아 두세요.'
  };
  var gameNotice = '';
  function showUnsavedWarning() {
    var text = gameNotice;
    if (text === '' && held.any) text = WARNINGS[held.cause] || WARNINGS.refused;
    if (text === '' && gameHolds()) text = WARNINGS.refused;
    if (text !== '' && warningText.textContent !== text) warningText.textContent = text;
    warning.hidden = text === '';
  }
  // How far the player has come is read once, at start, off the page's
  // thread: a worker reads both logs (from the database itself, or as the
  // page gives them when the worker cannot open it) by the report's own
  // rules (report.js) and gives the highest level finished. The game is
  // handed that number, never the texts; the menu's buttons below the start
  // wait for it, so the continue offer never pushes them once shown. Where
  // workers are missing or fail, the texts are read here and the game
  // reads them itself, as before.
  function readLogsHere() {
    progress.level = -2;
    [LOG_FILE, TRIALS_FILE].forEach(function (name) {
      storage.readLog(name).then(function (text) {
        storedLogs[name] = text === null ? '' : text;
      }, function () {
        storedLogs[name] = '';
      });
    });
    // After the rest of this script has run: where workers are missing this
    // comes while the page is still being set up.
    Promise.resolve().then(offerKnown);
  }
  function readProgress() {
    var worker;
    try {
      worker = new Worker('kelto_progress.js');
    } catch (e) {
      readLogsHere();
      return;
    }
    var logs = [LOG_FILE, TRIALS_FILE];
    var askedWithTexts = false;
    var done = function (level) {
      worker.terminate();
      progress.level = level;
      offerKnown();
    };
    worker.onmessage = function (event) {
      var m = event.data || {};
      if (typeof m.level === 'number') {
        done(m.level);
      } else if (!askedWithTexts) {
        // The worker could not read the store itself (no database there):
        // the page's read has the journal too.
        askedWithTexts = true;
        Promise.all(logs.map(function (name) {
          return storage.readLog(name).catch(function () { return null; });
        })).then(function (texts) { worker.postMessage({ texts: texts }); });
      } else {
        done(0);
      }
    };
    worker.onerror = function (event) {
      event.preventDefault();
      worker.terminate();
      readLogsHere();
    };
    // The records this page's start moves from localStorage first.
    storage.flush().then(function () { worker.postMessage({ logs: logs }); });
  }
  readProgress();
  storage.onHeldChange(function (now) {
    held = now;
    showUnsavedWarning();
  });

  window.__keltoRecords = {
    storeHeader: storage.storeHeader,
    appendRow: storage.appendRow,
    // The rows the game holds in memory only; '' once all are handed over.
    reportUnsaved: function (name, rows) {
      gameUnsaved[name] = rows;
      showUnsavedWarning();
    }
  };

  function joinRows(text, rows) {
    if (rows === '') return text;
    if (text !== '' && text.charAt(text.length - 1) !== '\n') text += '\r\n';
    return text + rows;
  }

  function saveFile(name, text) {
    // The mark lets spreadsheet programs read the file as UTF-8.
    var blob = new Blob(['\ufeff' + text], { type: 'text/csv;charset=utf-8' });
    var url = URL.createObjectURL(blob);
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  }

  // One read of the store; rows held without the database are in it too.
  // A store that cannot be read is said so, never taken for an empty one.
  function downloadLog(name, header) {
    return storage.flush().then(function () {
      return storage.readLog(name);
    }).then(function (text) {
      return { text: text, unreadable: false };
    }, function () {
      return { text: storage.waitingLog(name), unreadable: true };
    }).then(function (got) {
      var text = joinRows(got.text === null ? header : got.text, gameUnsaved[name] || '');
      var empty = got.text === null && !gameUnsaved[name];
      if (empty) {
        menuStatus.textContent = got.unreadable
          ? '이 브라우저에 저장된 기록을 읽지 못했습니다. 브라우저의 저장 공간을 열 수 없습니다.'
          : '아직 저장된 기록이 없습니다.';
      } else {
        saveFile(name, text);
        menuStatus.textContent = got.unreadable
          ? '이 브라우저에 저장된 기록을 읽지 못했습니다. 아직 저장하지 못한 기록만 내려받았습니다.'
          : '기록을 내려받았습니다.';
      }
      // Space then starts the game, as the menu says.
      focusCanvas();
    });
  }
  function downloadSessions() { return downloadLog(LOG_FILE, LOG_HEADER); }
  function downloadAnswers() { return downloadLog(TRIALS_FILE, TRIALS_HEADER); }
  // The report reads the same store, on a page of its own that prints well;
  // no run is open while the menu shows, so nothing is cut short. Rows held
  // in this page's memory only would not outlive leaving it: the report then
  // opens beside the game, which keeps them (and the report reads them here).
  byId('report-button').addEventListener('click', function () {
    if (held.memoryOnly || gameHolds()) {
      window.open('report.html', '_blank');
    } else {
      window.location.href = 'report.html';
    }
  });
  byId('download-button').addEventListener('click', downloadSessions);
  byId('trials-download-button').addEventListener('click', downloadAnswers);
  byId('warning-download').addEventListener('click', function () {
    var next = Promise.resolve();
    // A notice of the game's own names no log: both are offered.
    if (holds(LOG_FILE) || gameNotice !== '') next = next.then(downloadSessions);
    if (holds(TRIALS_FILE) || gameNotice !== '') next = next.then(downloadAnswers);
  });

  // A run still open when the page goes (closed, reloaded, left) is ended as
  // "stopped"; its row goes to the store's synchronous journal at once, and
  // into the database now or at the next start. Only pagehide: it fires in
  // all those cases, and a beforeunload handler would keep the page out of
  // the back/forward cache.
  function pageClosing() {
    try {
      if (window.Module && typeof window.Module._tamsel_page_closing === 'function') {
        window.Module._tamsel_page_closing();
      }
    } catch (e) {
      // The game may not have started yet; there is nothing to store then.
    }
  }
  window.addEventListener('pagehide', pageClosing);

  // ---- The game module -----------------------------------------------------

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onRuntimeInitialized: function () { performance.mark('kelto-runtime-ready'); },
    onAbort: function () {
      menu.hidden = false;
      menuStatus.textContent = '게임을 불러오지 못했습니다. 페이지를 새로 고쳐 주세요.';
    }
  };

  // ---- Offline ---------------------------------------------------------------
  // After one visit the game starts with no network (and can be added to a
  // tablet's home screen): the service worker keeps every file of the build.
  // It is registered once the game runs: installing fetches every file of
  // the build a second time, which must not compete with the first start.
  var offlineAsked = false;
  function registerOffline() {
    if (offlineAsked || !('serviceWorker' in navigator) || !window.isSecureContext) return;
    offlineAsked = true;
    navigator.serviceWorker.register('sw.js').catch(function () {
      // Without it the page still works online.
    });
  }

  // ---- More below ------------------------------------------------------------
  // When the menu's buttons do not all fit (a phone, either way up), a cue at
  // the card's foot says there is more; a press on it brings the records'
  // buttons into view. It goes once the card is scrolled to its end.
  var menuCard = menu.querySelector('.card');
  var moreCue = byId('more-cue');
  function showMoreCue() {
    var left = menuCard.scrollHeight - menuCard.clientHeight - menuCard.scrollTop;
    moreCue.hidden = menu.hidden || left <= moreCue.offsetHeight + 8;
  }
  menuCard.addEventListener('scroll', showMoreCue, { passive: true });
  window.addEventListener('resize', showMoreCue);
  moreCue.addEventListener('click', function () {
    byId('report-button').scrollIntoView({ block: 'center' });
  });
  new MutationObserver(showMoreCue).observe(menu, { attributes: true, attributeFilter: ['hidden'] });

  // A visit after the first has every file from the service worker's cache:
  // the game is loaded at once.
  var returning = Boolean(navigator.serviceWorker && navigator.serviceWorker.controller);

  canvas.width = CANVAS_W;
  canvas.height = CANVAS_H;
  showWording();
  layout();
  showMoreCue();
  focusCanvas();

  // ---- Loading the game -------------------------------------------------------

  // Fetches and compiles the wasm file, streaming: the browser compiles it
  // on threads of its own as it arrives, so the page goes on answering. A
  // host that sends it with another type than application/wasm only costs
  // the streaming. It is asked for with the game's script and compiled
  // while that script loads and runs.
  function compileGame() {
    var url = new URL('tamsel_54.wasm', document.baseURI).href;
    var fromBytes = function () {
      return fetch(url, { credentials: 'same-origin' }).then(function (response) {
        if (!response.ok) throw new Error(url + ': ' + response.status);
        return response.arrayBuffer();
      }).then(function (bytes) { return WebAssembly.compile(bytes); });
    };
    var compiled = typeof WebAssembly.compileStreaming === 'function'
      ? WebAssembly.compileStreaming(fetch(url, { credentials: 'same-origin' })).catch(fromBytes)
      : fromBytes();
    return compiled.then(function (module) {
      performance.mark('kelto-wasm-compiled');
      return module;
    });
  }
  var gameAsked = false;
  // `after` says what the game waited for: "menu-presented" (a frame with
  // the menu was presented), "hidden" (a page in the background, which gets
  // no frames) or "returning" (no wait). The mark is the page's own record
  // of the order, read by the loading test and the start-up benchmark.
  function loadGame(after) {
    if (gameAsked) return;
    gameAsked = true;
    performance.mark('kelto-game-requested', { detail: { after: after } });
    var compiled = compileGame();
    fontFile.catch(function (e) { window.Module.onAbort(e); });
    window.Module.instantiateWasm = function (imports, receiveInstance) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          // The runtime starts in a task of its own, after the one that made
          // the instance.
          setTimeout(function () { receiveInstance(instance, module); }, 0);
        });
      }).catch(function (e) { window.Module.onAbort(e); });
      return {};
    };
    var script = document.createElement('script');
    script.src = 'tamsel_54.js';
    script.onerror = window.Module.onAbort;
    document.body.appendChild(script);
  }
  // On a first visit the menu is on screen before the game's files are asked
  // for: on a slow phone the game takes seconds to arrive, and the page shows
  // the menu and says it is loading meanwhile. The browser reports the first
  // frame with text (the menu's, the first text the page shows) once that
  // frame is on screen; where it does not report paints, an animation
  // frame's callback runs before that frame is drawn, so the second one runs
  // once the first, with the menu, was presented. A page in the background
  // gets no frames and loads the game after a moment all the same; a
  // visible page waits for its frames however long a busy machine makes it
  // wait.
  function whenMenuPresented() {
    var presented = function () {
      performance.mark('kelto-menu-presented');
      loadGame('menu-presented');
    };
    var types = (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes) || [];
    if (types.indexOf('paint') < 0) {
      requestAnimationFrame(function () { requestAnimationFrame(presented); });
    } else {
      var observer = new PerformanceObserver(function (list) {
        if (list.getEntriesByName('first-contentful-paint').length === 0) return;
        observer.disconnect();
        // A page that says it is in the background is not looked at, even
        // if it was drawn: it waits as such a page does (below).
        if (document.visibilityState !== 'hidden') presented();
      });
      observer.observe({ type: 'paint', buffered: true });
    }
    var hiddenTimer = null;
    function whileHidden() {
      if (document.visibilityState !== 'hidden') {
        clearTimeout(hiddenTimer);
        hiddenTimer = null;
      } else if (hiddenTimer === null) {
        hiddenTimer = setTimeout(function () {
          if (document.visibilityState === 'hidden') loadGame('hidden');
        }, 500);
      }
    }
    document.addEventListener('visibilitychange', whileHidden);
    whileHidden();
  }
  if (returning) {
    loadGame('returning');
  } else {
    whenMenuPresented();
  }
})();
