// The host page of the browser build: it shows what the game describes in
// its state payload, queues the actions of its buttons for the game, keeps
// the canvas metrics current, and offers the session log as a CSV file.
// Every text goes in through textContent; payloads are parsed, never run.
//
// This module wires the page's parts together: the store (kelto_store.js),
// the view (kelto_view.js), the dialogs (kelto_dialogs.js), the actions and
// keys (kelto_actions.js), the layout (kelto_layout.js), the records
// (kelto_logs.js), the loader (kelto_loader.js), the voice (kelto_speech.js)
// and the settings (kelto_settings.js). What the game and the tests reach
// stays on window: __keltoGameUi, __keltoCanvasMetrics, __keltoPage,
// __keltoRecords and Module.
import { speech } from './kelto_speech.js';
import { settingsPanel } from './kelto_settings.js';
import { createStage } from './kelto_layout.js';
import { createActionQueue, isGuideKey } from './kelto_actions.js';
import {
  createStore, parsePayload, takeTexts, toastKindOf, continueText, offeredLevel, storedLog,
  parseProgramme
} from './kelto_store.js';
import { createView, createWording } from './kelto_view.js';
import { createDialogs } from './kelto_dialogs.js';
import { createLogs } from './kelto_logs.js';
import { fetchTypeface, gameModule, registerOffline, loadGameWhenShown } from './kelto_loader.js';

// Milestones of the start, read by the start-up benchmark.
performance.mark('kelto-page-script');

var fontFile = fetchTypeface(window);

// The canvas sizes (sideways and upright), the logs' names and columns and
// the texts the page shares with the game come from the game's own sources
// (kelto_facts.js, made at build time).
var FACTS = window.KELTO_FACTS;
var CANVASES = { sideways: { width: FACTS.canvas.width, height: FACTS.canvas.height },
  upright: FACTS.canvas.portrait };

// The texts the page shares with the game's own screens (the buttons, the
// stop dialog) are the facts'; index.html carries the same ones for the
// first paint, and a test holds the two equal.
Array.prototype.forEach.call(document.querySelectorAll('[data-fact]'), function (element) {
  var text = FACTS.buttons[element.dataset.fact];
  if (typeof text === 'string') element.textContent = text;
});

var byId = function (id) { return document.getElementById(id); };
var canvas = byId('canvas');
var menu = byId('menu');
var modal = byId('modal');
var menuStatus = byId('menu-status');
var store = createStore();

// ---- Layout and canvas metrics -------------------------------------------

var metrics = {};
window.__keltoCanvasMetrics = metrics;
var stage = createStage(window, CANVASES, metrics);

// ---- Actions -------------------------------------------------------------

var actions = createActionQueue(function () {
  window.dispatchEvent(new Event('kelto-wake'));
}, FACTS.actions);
var send = actions.send;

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
// Today's session of the plan, and with no plan running the button that
// begins one: the same action, for the game begins the plan first.
var todayButton = byId('today-button');
var beginButton = byId('begin-button');
todayButton.addEventListener('click', function () { send('today'); });
beginButton.addEventListener('click', function () { send('today'); });
// A look at the hidden question number; the keys stay with the game.
var peekButton = byId('peek-button');
peekButton.addEventListener('click', function () {
  send('peek');
  focusCanvas();
});

// ---- Words for the device in hand ------------------------------------------

var wording = createWording(window, store.texts, function () {
  if (store.state) view.render(store.state);
});
var words = wording.words;

var view = createView(document, {
  words: words,
  toastKind: function () { return store.toastKind; },
  focusCanvas: focusCanvas,
  speech: function () { return speech; }
});
var dialogs = createDialogs(document, {
  send: send,
  focusCanvas: focusCanvas,
  guideText: function () { return store.texts.guide; },
  drawGuide: view.drawGuide,
  settings: function () { return settingsPanel; }
});

// ---- Keyboard ------------------------------------------------------------
// Tab and Shift+Tab move the page's focus: the game has no use for Tab, so
// it never reaches the game's own key handling (capture phase, on window,
// before the canvas sees it). Every other key stays with the canvas.
window.addEventListener('keydown', function (event) {
  wording.keyPressed();
  if (isGuideKey(event) && !menu.hidden && !dialogs.openDialog()) {
    // The menu's I opens the page's guide, wherever the focus is on it.
    event.preventDefault();
    event.stopPropagation();
    dialogs.openGuide();
    return;
  }
  if (event.key !== 'Tab') return;
  event.stopPropagation();
  var dialog = dialogs.openDialog();
  if (dialog) dialogs.keepTabInside(dialog, event);
}, true);

// Escape on the game's own guide leads back to the menu, as on the canvas.
modal.addEventListener('keydown', function (event) {
  if (event.key === 'Escape' && store.state && store.state.modalKicker === 'GUIDE') {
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

window.__keltoPage = {
  // The typeface file's bytes (a promise of an ArrayBuffer), for the game.
  fontFile: function () { return fontFile; },
  // The texts the page needs from the game: the guide, for its own panel,
  // and the touch wording of the game's texts that name a key.
  setTexts: function (json) {
    if (takeTexts(store.texts, json) && store.state) view.render(store.state);
  }
};

// ---- The menu's offers --------------------------------------------------------
// The menu's buttons below the start are held until the game has read the
// stored history and says what it offers (index.html marks the menu so):
// its offer to continue, then its offer of the plan (setProgramme), which
// comes only once the history is known. Shown, they never move. While the
// page's settings say a plan runs, today's session will come first, and the
// start waits as well.
menu.classList.add('offer-pending');
if (settingsPanel.planRunning()) menu.classList.add('plan-pending');
function offerKnown() {
  var level = offeredLevel(store.progress.level, FACTS);
  if (level !== null) showContinue(level);
  // The game, asleep on an idle menu, reads the history at once.
  window.dispatchEvent(new Event('kelto-wake'));
}
var PLAN_REPORT_KEY = 'tamsel_54.plan_report';
var calendar = null;
byId('calendar-button').addEventListener('click', function () {
  if (calendar === null) return;
  var blob = new Blob([calendar.calendar], { type: 'text/calendar;charset=utf-8' });
  var url = URL.createObjectURL(blob);
  var link = document.createElement('a');
  link.href = url;
  link.download = calendar.calendarFile;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
});
function showProgramme(offer) {
  todayButton.textContent = offer.today;
  todayButton.hidden = offer.today === '';
  beginButton.textContent = offer.begin;
  beginButton.hidden = offer.begin === '';
  // Today's session is the one the menu puts forward; the plain start
  // steps back beside it.
  byId('start-button').className = offer.today === '' ? 'primary' : 'secondary';
  var due = byId('plan-due');
  due.textContent = offer.dueLine;
  due.hidden = offer.dueLine === '';
  // The plan's calendar, to download for the player's own calendar, and
  // the plan as the report page (another page of this site) shows it.
  calendar = offer.report;
  byId('calendar-button').hidden = calendar === null;
  // The rehearsals log is written in the plan's sessions only: offered
  // while a plan runs, or when the store holds it.
  byId('rehearsals-download-button').hidden = calendar === null &&
    !storedLog(store, FACTS.logs.rehearsals.file);
  try {
    if (calendar === null) {
      window.localStorage.removeItem(PLAN_REPORT_KEY);
    } else {
      window.localStorage.setItem(PLAN_REPORT_KEY, JSON.stringify(calendar));
    }
  } catch (e) {
    // A full or refused store: the report goes without the plan.
  }
  menu.classList.remove('offer-pending', 'plan-pending');
  showMoreCue();
}
function showContinue(level) {
  var text = continueText(level, FACTS);
  continueButton.hidden = text === '';
  continueButton.textContent = text;
}

// ---- The records -----------------------------------------------------------

var storage = window.keltoRecordStorage;
var logs = createLogs(window, {
  facts: FACTS,
  store: store,
  storage: storage,
  menuStatus: menuStatus,
  focusCanvas: focusCanvas,
  offerKnown: offerKnown
});

// ---- What the game calls -----------------------------------------------------

window.__keltoGameUi = {
  setState: function (text) {
    var payload = parsePayload(text);
    if (payload === null) return;
    if (store.state === null) {
      menuStatus.textContent = '';
      registerOffline(window);
    }
    store.state = payload;
    view.render(payload);
  },
  // Each queued action is handed over once; "" when there is none.
  consumeAction: actions.consume,
  // Comes before the payload that shows a new kind's toast.
  setToastKind: function (kind) {
    store.toastKind = toastKindOf(kind);
  },
  focusCanvas: focusCanvas,
  // A log as the store held it, "" when it held none; null while the store
  // is still being read.
  storedLog: function (name) { return storedLog(store, name); },
  // The highest level finished in the stored logs, when the page read it
  // (-1 while it reads; -2: the game reads storedLog instead).
  storedProgress: function () { return store.progress.level; },
  // The menu offers to continue from this level when it is above 1.
  setContinueLevel: function (level) { showContinue(level); },
  // What the menu offers of the training plan (JSON: today, begin,
  // dueLine), once the game has read the history; handed when it changes.
  setProgramme: function (json) {
    var offer = parseProgramme(json);
    if (offer !== null) showProgramme(offer);
  },
  // Whether the bar offers "몇 번째?" (JSON: offered, label), when that
  // changes.
  setCounter: function (json) {
    var counter = null;
    try {
      counter = JSON.parse(json);
    } catch (e) {
      return;
    }
    if (counter === null || typeof counter !== 'object') return;
    if (typeof counter.label === 'string' && counter.label !== '') {
      peekButton.textContent = counter.label;
    }
    peekButton.hidden = counter.offered !== true;
  },
  // The caregiver's plan as the settings file's lines, and the plan the
  // game began, to keep.
  planSettings: function () { return settingsPanel.planSettings(); },
  storePlan: function (lines) { return settingsPanel.storePlan(lines); },
  stopDialogOpen: dialogs.stopOpen,
  // Whether the screen is being read aloud (the setting is on and the
  // browser has a Korean voice), and whether an answer's message is still
  // being spoken: the game keeps the message on screen until it is said.
  readsAloud: function () { return speech.reading(); },
  messageSpeaking: function () { return speech.messageSpeaking(); },
  // The feedback's pace the player chose ("1", "1.5", "2" or "press").
  feedbackPace: function () { return settingsPanel.feedbackPace(); },
  // Escape in play asks first, as the stop button does.
  openStopDialog: function () { dialogs.openStop(); },
  // A plain Korean notice that records are not being kept, shown with the
  // download offer until it is called again with "" (for a write the game
  // itself saw refused or unconfirmed).
  setRecordsNotice: logs.setNotice
};

logs.readProgress();
storage.onHeldChange(logs.onHeldChange);

window.__keltoRecords = {
  storeHeader: storage.storeHeader,
  appendRow: storage.appendRow,
  // The rows the game holds in memory only; '' once all are handed over.
  reportUnsaved: logs.reportUnsaved
};

// ---- The game module -----------------------------------------------------

gameModule(window, canvas, menu, menuStatus);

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

// The bitmap starts sideways; the game sizes it for the viewport itself.
canvas.width = CANVASES.sideways.width;
canvas.height = CANVASES.sideways.height;
wording.show();
stage.layout();
showMoreCue();
focusCanvas();

loadGameWhenShown(window, fontFile, returning);
