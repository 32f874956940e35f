// The player's own errands as the page keeps them: checked as the game
// checks them (tamsel_54/settings/own_errands.*: trimmed, inner spaces made
// one, not empty, within the letters and characters the game's facts give,
// only Hangul syllables, Latin letters, digits, spaces and the facts' marks,
// never the reminder's word, no twin of another own errand or of the game's
// eight, spaces aside, and no more than the facts' number), and as the lines
// the game reads ("own_errand=혈압약 먹기", one each). The same table of
// cases holds both checks to each other (tests/fixtures/own_errands.json).
// No document here: node tests it.

export var ERRAND_NAME = 'own_errand';

function allowed(c, marks) {
  var code = c.codePointAt(0);
  return (code >= 0xAC00 && code <= 0xD7A3) || /^[A-Za-z0-9]$/.test(c) ||
    (code < 0x80 && marks.indexOf(c) >= 0);
}

function withoutSpaces(text) { return String(text).split(' ').join(''); }

// { errand: as it would be kept, refusal: '' or the facts' refusal's name }.
export function checkErrand(rules, entered, own) {
  var errand = '';
  var characters = 0;
  var letters = 0;
  var spacePending = false;
  var tabPending = false;
  var refusedCharacter = false;
  Array.from(String(entered)).forEach(function (c) {
    if (c === ' ' || c === '\u3000' || c === '\t') {
      spacePending = errand !== '';
      tabPending = tabPending || (spacePending && c === '\t');
      return;
    }
    if (!allowed(c, rules.marks) || tabPending) refusedCharacter = true;
    if (spacePending) {
      errand += ' ';
      characters += 1;
      spacePending = false;
    }
    errand += c;
    characters += 1;
    letters += 1;
  });
  var refuse = function (why) { return { errand: errand, refusal: why }; };
  if (errand === '') return refuse('empty');
  if (refusedCharacter) return refuse('character');
  if (errand.indexOf(rules.reminder) >= 0) return refuse('reminder');
  if (letters > rules.maxLetters || characters > rules.maxChars) return refuse('tooLong');
  var key = withoutSpaces(errand);
  var same = function (other) { return withoutSpaces(other) === key; };
  if (rules.builtIn.some(same) || own.some(same)) return refuse('duplicate');
  if (own.length >= rules.max) return refuse('full');
  return refuse('');
}

// What a stored list may keep: each errand that passes against those
// before it, in order.
export function keptErrands(rules, listed) {
  var kept = [];
  (Array.isArray(listed) ? listed : []).forEach(function (entered) {
    if (typeof entered !== 'string') return;
    var check = checkErrand(rules, entered, kept);
    if (!check.refusal) kept.push(check.errand);
  });
  return kept;
}

export function errandLines(errands) {
  return errands.map(function (errand) { return ERRAND_NAME + '=' + errand + '\n'; }).join('');
}

// The errands the game's lines name, checked; null when they name none
// (lines of a plan alone leave the page's errands as they are).
export function errandsFromLines(rules, text) {
  var listed = [];
  String(text).split('\n').forEach(function (line) {
    var at = line.indexOf('=');
    if (at >= 0 && line.slice(0, at) === ERRAND_NAME) {
      listed.push(line.slice(at + 1).replace(/\r$/, ''));
    }
  });
  return listed.length ? keptErrands(rules, listed) : null;
}
