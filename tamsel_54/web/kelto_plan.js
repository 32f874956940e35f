// The caregiver's training plan as the page keeps it and hands it to the
// game: each setting under the name the desktop's settings file gives its
// line (plan_begun, plan_days "mon,wed,fri", plan_time "10:00", plan_weeks,
// plan_minutes, first_level), its values checked against the limits the
// game's facts give (kelto_facts.js, `plan.limits`), and the lines the game
// reads (tamsel_54/web/page_plan.*). No document here: node tests it.

export var DAY_KEYS = ['mon', 'tue', 'wed', 'thu', 'fri', 'sat', 'sun'];
export var PLAN_NAMES = ['plan_begun', 'plan_days', 'plan_time', 'plan_weeks', 'plan_minutes',
  'first_level'];
// The settings whose values are texts; the others are whole numbers.
var TEXT_NAMES = ['plan_begun', 'plan_days', 'plan_time'];

// "09:30" as minutes after midnight; NaN for anything else.
export function minutesOf(time) {
  var m = /^(\d\d):(\d\d)$/.exec(String(time));
  return m && Number(m[2]) < 60 ? Number(m[1]) * 60 + Number(m[2]) : NaN;
}
export function timeKey(minutes) {
  var two = function (n) { return (n < 10 ? '0' : '') + n; };
  return two(Math.floor(minutes / 60)) + ':' + two(minutes % 60);
}
// "오전 10시", "오후 2시 30분": as the game's menu says the time.
export function timeWords(minutes) {
  var hours = Math.floor(minutes / 60);
  var rest = minutes % 60;
  var shown = hours % 12 === 0 ? 12 : hours % 12;
  return (hours < 12 ? '오전 ' : '오후 ') + shown + '시' + (rest ? ' ' + rest + '분' : '');
}

function inSteps(value, lowest, highest, step) {
  return Number.isInteger(value) && value >= lowest && value <= highest &&
    (value - lowest) % step === 0;
}
// "2026-12-20", a day that exists.
function isDate(text) {
  var m = /^(\d{4})-(\d\d)-(\d\d)$/.exec(String(text));
  if (!m) return false;
  var date = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])));
  return date.getUTCFullYear() === Number(m[1]) && date.getUTCMonth() === Number(m[2]) - 1 &&
    date.getUTCDate() === Number(m[3]);
}

// Whether `value` is one a caregiver may set for the setting `name`
// (plan_begun: '' while no plan runs).
export function planValueAllowed(limits, name, value) {
  if (name === 'plan_begun') return value === '' || isDate(value);
  if (name === 'plan_days') {
    return typeof value === 'string' && value !== '' &&
      value.split(',').every(function (d) { return DAY_KEYS.indexOf(d) >= 0; });
  }
  if (name === 'plan_time') {
    return typeof value === 'string' && inSteps(minutesOf(value), minutesOf(limits.earliestTime),
      minutesOf(limits.latestTime), limits.timeStep);
  }
  if (name === 'plan_weeks') return inSteps(value, limits.minWeeks, limits.maxWeeks, 1);
  if (name === 'plan_minutes') {
    return inSteps(value, limits.minMinutes, limits.maxMinutes, limits.minutesStep);
  }
  if (name === 'first_level') return inSteps(value, 1, limits.maxLevel, 1);
  return false;
}

// The plan as the settings file's lines, for the game.
export function planLines(settings) {
  return PLAN_NAMES.map(function (name) { return name + '=' + settings[name] + '\n'; }).join('');
}

// Takes the lines the game hands over into `settings`, each value only when
// it is one a caregiver may set; true when anything changed.
export function takeLines(limits, settings, text) {
  var changed = false;
  String(text).split('\n').forEach(function (line) {
    var at = line.indexOf('=');
    if (at < 0) return;
    var name = line.slice(0, at);
    var value = line.slice(at + 1).replace(/\r$/, '');
    if (PLAN_NAMES.indexOf(name) < 0) return;
    if (TEXT_NAMES.indexOf(name) < 0) value = /^\d+$/.test(value) ? Number(value) : NaN;
    if (!planValueAllowed(limits, name, value) || settings[name] === value) return;
    settings[name] = value;
    changed = true;
  });
  return changed;
}
