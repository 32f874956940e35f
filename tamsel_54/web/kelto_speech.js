// Reading the game aloud, where the browser has a Korean voice: the study
// screen's promises, each question with its options, and each answer's
// message, slowly. The page hands it every payload it shows; it speaks
// only what changed, and tells the game while an answer's message is still
// being spoken, so that the message stays on screen until it has been said.
var synth = window.speechSynthesis || null;
var Utterance = window.SpeechSynthesisUtterance || null;
// Slower than the voice's own pace: the players are older adults.
var RATE = 0.8;
// A voice that never says it has finished cannot hold a message longer.
var LONGEST_MESSAGE_MS = 30000;

var voice = null;
var wanted = false;
var heard = '';
var messageSince = 0;
var listeners = [];

function koreanVoice() {
  if (!synth || !Utterance || typeof synth.getVoices !== 'function') return null;
  var voices = [];
  try {
    voices = synth.getVoices() || [];
  } catch (e) {
    voices = [];
  }
  var korean = Array.prototype.filter.call(voices, function (v) {
    return v && typeof v.lang === 'string' && /^ko([-_]|$)/i.test(v.lang);
  });
  var local = korean.filter(function (v) { return v.localService; });
  return local[0] || korean[0] || null;
}

function findVoice() {
  var found = koreanVoice();
  if ((found === null) !== (voice === null)) {
    voice = found;
    listeners.forEach(function (listener) { listener(); });
  }
  voice = found;
}
findVoice();
// Voices often arrive after the page has loaded.
if (synth && typeof synth.addEventListener === 'function') {
  synth.addEventListener('voiceschanged', findVoice);
}

function stop() {
  heard = '';
  messageSince = 0;
  if (synth) {
    try {
      synth.cancel();
    } catch (e) {
      // Nothing to stop.
    }
  }
}

function say(texts, isMessage) {
  stop();
  if (isMessage) messageSince = performance.now();
  texts.forEach(function (text, i) {
    var utterance = new Utterance(text);
    utterance.lang = voice.lang;
    try {
      utterance.voice = voice;
    } catch (e) {
      // The language alone then chooses the voice.
    }
    utterance.rate = RATE;
    if (isMessage && i === texts.length - 1) {
      utterance.onend = utterance.onerror = function () {
        messageSince = 0;
        // An idle game sleeps until something happens; this is something.
        window.dispatchEvent(new Event('kelto-wake'));
      };
    }
    synth.speak(utterance);
  });
}

export var speech = {
  // Whether this browser has a Korean voice to read with.
  available: function () { return voice !== null; },
  // Called when a voice appears or goes.
  onAvailableChange: function (listener) { listeners.push(listener); },
  // Reading on or off (the player's setting).
  setWanted: function (on) {
    wanted = !!on;
    if (!wanted) stop();
  },
  reading: function () { return wanted && voice !== null; },
  // What the screen shows now: the payload's texts (the blocks over the
  // canvas, in order) and its answer's message, and the same in the words
  // this device shows them in. Read when the payload's texts changed: the
  // wording changing at the first key press reads nothing again.
  follow: function (texts, message, shown, playing) {
    if (!this.reading() || !playing) {
      if (heard !== '') stop();
      return;
    }
    var key = message ? 'message\n' + message : 'screen\n' + texts.join('\n');
    if (key === heard) return;
    if (!message && texts.length === 0) {
      stop();
      return;
    }
    say(message ? [shown.message] : shown.texts, !!message);
    heard = key;
  },
  // The answer's message is still being spoken.
  messageSpeaking: function () {
    return messageSince !== 0 && performance.now() - messageSince < LONGEST_MESSAGE_MS;
  }
};
