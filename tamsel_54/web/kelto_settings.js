// The player's settings on the page: the panel the menu's "설정" opens, and
// the store that keeps them (the browser's localStorage, with the records,
// never in the game's files). The game asks for the feedback's pace at every
// frame through __keltoGameUi.feedbackPace(); the choices and their words
// come from the game's facts (kelto_facts.js).
import { speech } from './kelto_speech.js';

var facts = window.KELTO_FACTS || {};
var paces = Array.isArray(facts.paces) ? facts.paces : [{ key: '1', label: '' }];
var words = facts.settings || {};
var STORE_KEY = String(facts.game || 'tamsel_54') + '_settings';

function known(key) {
  return paces.some(function (pace) { return pace.key === key; });
}

// What the store holds; the defaults when it holds nothing it knows.
function load() {
  var settings = { feedbackPace: paces[0].key, readAloud: false };
  try {
    var stored = JSON.parse(window.localStorage.getItem(STORE_KEY) || 'null');
    if (stored && typeof stored === 'object' && known(stored.feedbackPace)) {
      settings.feedbackPace = stored.feedbackPace;
    }
    if (stored && typeof stored === 'object') settings.readAloud = stored.readAloud === true;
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

function open() {
  show();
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

export var settingsPanel = {
  panel: panel,
  isOpen: function () { return !panel.hidden; },
  feedbackPace: function () { return settings.feedbackPace; },
  readAloud: function () { return settings.readAloud; }
};
