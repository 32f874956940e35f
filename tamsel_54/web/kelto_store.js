// What the page holds of the game: the last state payload, the texts the
// game handed over (the guide, the touch wording), the kind of the toast
// being shown, the logs as stored when the page started and how far they
// say the player has come. Payloads and texts are parsed here, never run.

export function createStore() {
  return {
    // The last payload shown; null before the game's first.
    state: null,
    texts: { guide: '', touch: {} },
    // Which of the game's toasts the payloads show, as the game says (its
    // words may be anything).
    toastKind: 'wrong',
    // The logs as the store held them when the page started, by file name,
    // for the game to see how far the player has come (see the records).
    storedLogs: {},
    // The highest level finished in the stored logs, as the page read it: -1
    // while it reads, -2 when the game reads the logs itself (storedLog).
    progress: { level: -1 }
  };
}

// A payload's object; null for anything else JSON can say.
export function parsePayload(text) {
  var payload = JSON.parse(String(text));
  return payload !== null && typeof payload === 'object' ? payload : null;
}

// Takes what the game's texts hold (`json`: { guide, touch }), each member
// only when it has the right type; true when the touch wording changed, so
// that what is shown is said again in it.
export function takeTexts(texts, json) {
  var given = JSON.parse(String(json));
  if (!given || typeof given !== 'object') return false;
  if (typeof given.guide === 'string') texts.guide = given.guide;
  if (!given.touch || typeof given.touch !== 'object') return false;
  texts.touch = {};
  Object.keys(given.touch).forEach(function (keyed) {
    if (typeof given.touch[keyed] === 'string') texts.touch[keyed] = given.touch[keyed];
  });
  return true;
}

// A game text as the device in hand shows it: its touch wording on a device
// held in the hand, when the game gave one.
export function gameWords(texts, text, handHeld) {
  text = String(text);
  return handHeld && Object.prototype.hasOwnProperty.call(texts.touch, text)
    ? texts.touch[text] : text;
}

export function toastKindOf(kind) {
  return kind === 'right' ? 'right' : 'wrong';
}

// The menu's continue offer for `level`: "3단계부터 이어하기", or '' (no
// button) at level 1 and below.
export function continueText(level, facts) {
  var n = Math.floor(Number(level));
  return n > 1 ? n + facts.buttons.continueFrom : '';
}

// The level the menu offers once the stored logs say how far the player has
// come; null while that is not known.
export function offeredLevel(progressLevel, facts) {
  return progressLevel >= 0 ? Math.min(progressLevel + 1, facts.levels) : null;
}

// A log as the store held it, "" when it held none; null while the store is
// still being read.
export function storedLog(store, name) {
  return Object.prototype.hasOwnProperty.call(store.storedLogs, name) ? store.storedLogs[name] : null;
}

// The game's offer of the training plan ({ today, begin, dueLine }, each a
// text, '' for none); null for anything else.
export function parseProgramme(json) {
  var given = JSON.parse(String(json));
  if (!given || typeof given !== 'object') return null;
  var offer = {};
  var whole = ['today', 'begin', 'dueLine'].every(function (name) {
    offer[name] = given[name];
    return typeof given[name] === 'string';
  });
  // The plan as the report shows it, with its calendar file; null while no
  // plan runs (or from a game that does not say).
  var report = given.report;
  offer.report = report && typeof report === 'object' && typeof report.place === 'string' &&
    typeof report.calendar === 'string' && typeof report.calendarFile === 'string' ? report : null;
  return whole ? offer : null;
}
