// The player's settings on the page: the panel the menu's "설정" opens, and
// the store that keeps them (the browser's localStorage, with the records,
// never in the game's files). The game asks for the feedback's pace at every
// frame through __keltoGameUi.feedbackPace(); the choices and their words
// come from the game's facts (kelto_facts.js).
//
// The caregiver's training plan is kept here too, under the names the
// desktop's settings file gives its lines (plan_begun, plan_days "mon,wed,fri",
// plan_time "10:00", plan_weeks, plan_minutes, first_level): the game reads it
// as those lines (planSettings) and hands back the plan it began (storePlan).
// The player's own errands go with it (own_errands, a list), the lines
// naming each as `own_errand=` after the plan's (kelto_errands.js).
import { speech } from './kelto_speech.js';
import { checkErrand, keptErrands, errandLines, errandsFromLines } from './kelto_errands.js';
import {
  DAY_KEYS, PLAN_NAMES, minutesOf, timeKey, timeWords, planValueAllowed, planLines,
  takeLines
} from './kelto_plan.js';

var facts = window.KELTO_FACTS || {};
var paces = Array.isArray(facts.paces) ? facts.paces : [{ key: '1', label: '' }];
var words = facts.settings || {};
var STORE_KEY = String(facts.game || 'tamsel_54') + '_settings';

function known(key) {
  return paces.some(function (pace) { return pace.key === key; });
}

// ---- The plan's values ---------------------------------------------------------

var planFacts = facts.plan || { defaults: {}, limits: {} };
var errandRules = facts.errands ||
  { builtIn: [], max: 0, maxLetters: 0, maxChars: 0, marks: '', reminder: '', refusals: {},
    words: {} };
var limits = planFacts.limits;
var DAY_NAMES = ['월', '화', '수', '목', '금', '토', '일'];
var DAY_FULL_NAMES = ['월요일', '화요일', '수요일', '목요일', '금요일', '토요일', '일요일'];
function planValueKnown(name, value) { return planValueAllowed(limits, name, value); }
function takePlanLines(settings, text) { return takeLines(limits, settings, text); }

// What the store holds; the defaults when it holds nothing it knows.
function load() {
  var settings = { feedbackPace: paces[0].key, readAloud: false, plan_begun: '', own_errands: [] };
  Object.keys(planFacts.defaults).forEach(function (name) {
    settings[name] = planFacts.defaults[name];
  });
  try {
    var stored = JSON.parse(window.localStorage.getItem(STORE_KEY) || 'null');
    if (stored && typeof stored === 'object' && known(stored.feedbackPace)) {
      settings.feedbackPace = stored.feedbackPace;
    }
    if (stored && typeof stored === 'object') {
      settings.readAloud = stored.readAloud === true;
      PLAN_NAMES.forEach(function (name) {
        if (planValueKnown(name, stored[name])) settings[name] = stored[name];
      });
      // A store from before own errands holds none.
      settings.own_errands = keptErrands(errandRules, stored.own_errands);
    }
  } catch (e) {
    // Nothing readable: the defaults.
  }
  return settings;
}

// False when the store refused it (a private window that is full, or
// storage turned off): the setting then holds until the page closes.
function save(settings) {
  try {
    window.localStorage.setItem(STORE_KEY, JSON.stringify(settings));
    return true;
  } catch (e) {
    return false;
  }
}

var settings = load();
var panel = document.getElementById('settings-panel');
var card = panel.querySelector('.card');
var choices = document.getElementById('pace-choices');
var now = document.getElementById('pace-now');
var notice = document.getElementById('settings-notice');
var opener = document.getElementById('settings-button');
var readAloud = document.getElementById('read-aloud');
var readAloudNow = document.getElementById('read-aloud-now');

document.getElementById('settings-title').textContent = words.title || '';
document.getElementById('pace-heading').textContent = words.heading || '';
document.getElementById('pace-hint').textContent = words.hint || '';
readAloud.textContent = words.readAloud || '';

var buttons = paces.map(function (pace) {
  var button = document.createElement('button');
  button.type = 'button';
  button.className = 'secondary pace';
  button.textContent = pace.label;
  button.dataset.pace = pace.key;
  button.addEventListener('click', function () { choose(pace.key); });
  choices.appendChild(button);
  return button;
});

function show() {
  var label = '';
  buttons.forEach(function (button, i) {
    var on = paces[i].key === settings.feedbackPace;
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    if (on) label = paces[i].label;
  });
  now.textContent = (words.now || '') + label;
  // Without a Korean voice the setting says so and stays off.
  var voice = !!speech && speech.available();
  var on = voice && settings.readAloud;
  readAloud.disabled = !voice;
  readAloud.setAttribute('aria-pressed', on ? 'true' : 'false');
  readAloudNow.textContent = !voice ? (words.noVoice || '')
    : on ? (words.readAloudOn || '') : (words.readAloudOff || '');
  if (speech) speech.setWanted(settings.readAloud);
}

readAloud.addEventListener('click', function () {
  if (!speech || !speech.available()) return;
  settings.readAloud = !settings.readAloud;
  notice.textContent = save(settings) ? '' : (words.notSaved || '');
  show();
});
if (speech) speech.onAvailableChange(show);

function choose(key) {
  if (!known(key) || key === settings.feedbackPace) return;
  settings.feedbackPace = key;
  notice.textContent = save(settings) ? '' : (words.notSaved || '');
  show();
}

// ---- The plan's controls ---------------------------------------------------------

var planBox = document.getElementById('plan-settings');

function element(tag, props) {
  var made = document.createElement(tag);
  Object.keys(props || {}).forEach(function (key) {
    if (key === 'text') made.textContent = props[key];
    else made.setAttribute(key, props[key]);
  });
  return made;
}

var planHeading = element('h3', { id: 'plan-heading', class: 'setting-heading', text: '훈련 계획' });
var planState = element('p', { id: 'plan-state', class: 'keys', 'aria-live': 'polite' });
var daysHeading = element('p', { id: 'plan-days-heading', class: 'setting-heading',
  text: '훈련하는 요일' });
var daysBox = element('div', { class: 'plan-days', role: 'group',
  'aria-labelledby': 'plan-days-heading' });
var dayButtons = DAY_KEYS.map(function (key, i) {
  var button = element('button', { type: 'button', class: 'day', 'aria-label': DAY_FULL_NAMES[i],
    'aria-pressed': 'false', 'data-day': key, text: DAY_NAMES[i] });
  button.addEventListener('click', function () { toggleDay(key); });
  daysBox.appendChild(button);
  return button;
});
var daysNote = element('p', { id: 'plan-days-note', class: 'keys', 'aria-live': 'polite' });

function range(from, to, step) {
  var values = [];
  for (var v = from; v <= to; v += step) values.push(v);
  return values;
}
// A labelled list: `choices` are [value, words] pairs.
function field(id, labelText, name, choices) {
  var box = element('div', { class: 'plan-field' });
  var label = element('label', { for: id, text: labelText });
  var select = element('select', { id: id, 'data-setting': name });
  choices.forEach(function (choice) {
    select.appendChild(element('option', { value: String(choice[0]), text: choice[1] }));
  });
  select.addEventListener('change', function () {
    var value = name === 'plan_time' ? select.value : Number(select.value);
    if (!planValueKnown(name, value)) return;
    settings[name] = value;
    kept();
  });
  box.appendChild(label);
  box.appendChild(select);
  return { box: box, select: select, name: name };
}
var fields = [
  field('plan-time', '훈련 시각', 'plan_time',
    range(minutesOf(limits.earliestTime), minutesOf(limits.latestTime), limits.timeStep)
      .map(function (m) { return [timeKey(m), timeWords(m)]; })),
  field('plan-weeks', '훈련 기간', 'plan_weeks', range(limits.minWeeks, limits.maxWeeks, 1)
    .map(function (w) { return [w, w + '주']; })),
  field('plan-minutes', '한 번에 하는 시간', 'plan_minutes',
    range(limits.minMinutes, limits.maxMinutes, limits.minutesStep)
      .map(function (m) { return [m, m + '분']; })),
  field('plan-level', '처음 시작하는 단계', 'first_level', range(1, limits.maxLevel, 1)
    .map(function (l) { return [l, l + '단계']; }))
];
var endPlan = element('button', { type: 'button', id: 'plan-end', class: 'secondary',
  text: '훈련 계획 끝내기' });
endPlan.addEventListener('click', function () {
  settings.plan_begun = '';
  kept();
  // The button goes: the focus stays in the panel, on its heading's first
  // control.
  dayButtons[0].focus();
});

[planHeading, planState, daysHeading, daysBox, daysNote].forEach(function (part) {
  planBox.appendChild(part);
});
fields.forEach(function (f) { planBox.appendChild(f.box); });
planBox.appendChild(endPlan);

function dateWords(date) {
  var m = /^(\d{4})-(\d\d)-(\d\d)$/.exec(date);
  return m ? Number(m[1]) + '년 ' + Number(m[2]) + '월 ' + Number(m[3]) + '일' : '';
}
function showPlan() {
  var days = String(settings.plan_days).split(',');
  dayButtons.forEach(function (button) {
    button.setAttribute('aria-pressed', days.indexOf(button.dataset.day) >= 0 ? 'true' : 'false');
  });
  fields.forEach(function (f) { f.select.value = String(settings[f.name]); });
  var running = settings.plan_begun !== '';
  planState.textContent = running
    ? dateWords(settings.plan_begun) + '에 시작한 훈련 계획이 진행 중입니다.'
    : '훈련 계획이 없습니다. 처음 화면의 "훈련 시작하기"를 누르면 시작합니다.';
  endPlan.hidden = !running;
}

function toggleDay(key) {
  var days = String(settings.plan_days).split(',');
  var at = days.indexOf(key);
  if (at >= 0 && days.length === 1) {
    // At least one day stays: the plan needs a day to fall on.
    daysNote.textContent = '요일을 하나 이상 골라 주세요.';
    return;
  }
  daysNote.textContent = '';
  if (at >= 0) days.splice(at, 1);
  else days.push(key);
  settings.plan_days = DAY_KEYS.filter(function (d) { return days.indexOf(d) >= 0; }).join(',');
  kept();
}

// A change of the plan: kept in the store and shown.
function kept() {
  notice.textContent = save(settings) ? '' : (words.notSaved || '');
  showPlan();
}

// ---- The player's own errands --------------------------------------------------

var errandBox = document.getElementById('errand-settings');
var errandWords = errandRules.words;
var errandsHeading = element('h3', { id: 'errands-heading', class: 'setting-heading',
  text: errandWords.title || '' });
var errandsHint = element('p', { id: 'errands-hint', class: 'keys', text: errandWords.hint || '' });
var errandAdd = element('div', { class: 'errand-add' });
var errandLabel = element('label', { for: 'errand-input', text: '새로 넣을 할 일' });
var errandInput = element('input', { id: 'errand-input', type: 'text', autocomplete: 'off',
  enterkeyhint: 'done', 'aria-describedby': 'errands-hint errands-message' });
var errandAddButton = element('button', { type: 'button', id: 'errand-add', class: 'secondary',
  text: errandWords.add || '' });
var errandMessage = element('p', { id: 'errands-message', class: 'keys', role: 'status',
  'aria-live': 'polite' });
var errandNone = element('p', { id: 'errands-none', class: 'keys', text: errandWords.noneYet || '' });
var errandList = element('ul', { id: 'errand-list', class: 'errand-list',
  'aria-labelledby': 'errands-heading' });
errandAdd.appendChild(errandLabel);
errandAdd.appendChild(errandInput);
errandAdd.appendChild(errandAddButton);
[errandsHeading, errandsHint, errandAdd, errandMessage, errandNone, errandList].forEach(
  function (part) { errandBox.appendChild(part); });

function sayErrands(text, refused) {
  errandMessage.textContent = text;
  errandMessage.classList.toggle('refused', !!refused);
}

function showErrands() {
  errandList.textContent = '';
  settings.own_errands.forEach(function (errand, i) {
    var item = element('li', {});
    item.appendChild(element('span', { text: errand }));
    var remove = element('button', { type: 'button', class: 'secondary errand-remove',
      'aria-label': errand + ' ' + (errandWords.remove || ''), text: errandWords.remove || '' });
    remove.addEventListener('click', function () { removeErrand(i); });
    item.appendChild(remove);
    errandList.appendChild(item);
  });
  errandNone.hidden = settings.own_errands.length > 0;
  errandList.hidden = settings.own_errands.length === 0;
}

function addErrand() {
  var check = checkErrand(errandRules, errandInput.value, settings.own_errands);
  if (check.refusal) {
    sayErrands(errandRules.refusals[check.refusal] || '', true);
    errandInput.focus();
    return;
  }
  settings.own_errands.push(check.errand);
  errandInput.value = '';
  kept();
  showErrands();
  sayErrands((errandWords.added || '') + check.errand, false);
  errandInput.focus();
}

function removeErrand(index) {
  var gone = settings.own_errands.splice(index, 1)[0];
  kept();
  showErrands();
  sayErrands((errandWords.removed || '') + gone, false);
  // The focus stays in the list where the errand was, or goes back to the
  // field when the list is empty.
  var buttons = errandList.querySelectorAll('button');
  if (buttons.length) buttons[Math.min(index, buttons.length - 1)].focus();
  else errandInput.focus();
}

errandAddButton.addEventListener('click', addErrand);
errandInput.addEventListener('keydown', function (event) {
  // Enter adds; while an input method is composing, Enter is its own.
  if (event.key === 'Enter' && !event.isComposing) {
    event.preventDefault();
    addErrand();
  }
});

function open() {
  show();
  showPlan();
  showErrands();
  sayErrands('', false);
  panel.hidden = false;
  panel.scrollTop = 0;
  card.scrollTop = 0;
  var pressed = buttons.filter(function (b) { return b.dataset.pace === settings.feedbackPace; });
  (pressed[0] || buttons[0]).focus();
}

// The menu comes back with the focus where it was.
function close() {
  panel.hidden = true;
  opener.focus();
}

show();
opener.addEventListener('click', open);
document.getElementById('settings-close').addEventListener('click', close);
panel.addEventListener('keydown', function (event) {
  if (event.key === 'Escape') {
    event.stopPropagation();
    close();
  }
});

showPlan();
showErrands();

export var settingsPanel = {
  panel: panel,
  isOpen: function () { return !panel.hidden; },
  feedbackPace: function () { return settings.feedbackPace; },
  readAloud: function () { return settings.readAloud; },
  planRunning: function () { return settings.plan_begun !== ''; },
  // The plan as the settings file's lines, the own errands after it.
  planSettings: function () { return planLines(settings) + errandLines(settings.own_errands); },
  // The plan the game began (or changed), kept in the store; false when
  // the store refused it (it holds until the page closes).
  storePlan: function (lines) {
    var saved = true;
    var changed = takePlanLines(settings, lines);
    var errands = errandsFromLines(errandRules, lines);
    if (errands && errands.join('\n') !== settings.own_errands.join('\n')) {
      settings.own_errands = errands;
      changed = true;
    }
    if (changed) saved = save(settings);
    showPlan();
    showErrands();
    return saved;
  }
};
