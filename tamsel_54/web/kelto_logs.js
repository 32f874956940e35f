// The page's part of the records: the store itself is kelto_records.js; here
// are the warning about rows the store holds without its database, the
// downloads, the report's button, how far the player has come (read once,
// by a worker), and the run still open when the page goes.

// The notice names the cause the store gives; a text the game gives
// (setRecordsNotice) is shown as it is.
export var WARNINGS = {
  'full': '기록을 이 브라우저에 저장하지 못했습니다. 브라우저의 저장 공간이 가득 찼습니다. ' +
    '지금 기록을 내려받아 두세요.',
  'no-database': '이 브라우저에서는 기록 저장소를 열 수 없어서 기록을 임시로만 보관하고 ' +
    '있습니다. 지금 기록을 내려받아 두세요.',
  'slow': '기록이 아직 저장되지 않았습니다. 이 알림이 곧 사라지지 않으면 기록을 내려받아 ' +
    '두세요.',
  'refused': '기록을 이 브라우저에 저장하지 못했습니다. 지금 기록을 내려받아 두세요.'
};

// The warning's text, '' for none: the game's own notice first, then the
// store's cause for the rows it holds, then rows only the game holds.
export function warningText(gameNotice, held, gameHolds) {
  var text = gameNotice;
  if (text === '' && held.any) text = WARNINGS[held.cause] || WARNINGS.refused;
  if (text === '' && gameHolds) text = WARNINGS.refused;
  return text;
}

// A log's text with the rows only the game holds after it.
export function joinRows(text, rows) {
  if (rows === '') return text;
  if (text !== '' && text.charAt(text.length - 1) !== '\n') text += '\r\n';
  return text + rows;
}

// What the menu says after a download: `got` is what the store gave
// ({ text, unreadable }), `unsaved` the rows only the game holds.
export function downloadStatus(got, unsaved) {
  if (got.text === null && !unsaved) {
    return got.unreadable
      ? '이 브라우저에 저장된 기록을 읽지 못했습니다. 브라우저의 저장 공간을 열 수 없습니다.'
      : '아직 저장된 기록이 없습니다.';
  }
  return got.unreadable
    ? '이 브라우저에 저장된 기록을 읽지 못했습니다. 아직 저장하지 못한 기록만 내려받았습니다.'
    : '기록을 내려받았습니다.';
}

// `page`: facts, store (its progress and storedLogs), storage (the record
// store), menuStatus, focusCanvas() and offerKnown() (how far the player
// has come is known, and the texts the game reads are there).
export function createLogs(win, page) {
  var doc = win.document;
  var byId = function (id) { return doc.getElementById(id); };
  var storage = page.storage;
  var store = page.store;
  var LOG_FILE = page.facts.logs.sessions.file;
  var LOG_HEADER = page.facts.logs.sessions.columns.join(',') + '\r\n';
  var TRIALS_FILE = page.facts.logs.trials.file;
  var TRIALS_HEADER = page.facts.logs.trials.columns.join(',') + '\r\n';
  var REHEARSALS_FILE = page.facts.logs.rehearsals.file;
  var REHEARSALS_HEADER = page.facts.logs.rehearsals.columns.join(',') + '\r\n';

  var held = storage.held();
  // Rows the game could not hand to the store at all (its own memory).
  var gameUnsaved = {};
  var gameNotice = '';
  var warning = byId('records-warning');
  var warningLine = byId('records-warning-text');

  function gameHolds() {
    return Object.keys(gameUnsaved).some(function (name) { return gameUnsaved[name] !== ''; });
  }
  function holds(name) {
    return !!held.logs[name] || !!gameUnsaved[name];
  }
  function showUnsavedWarning() {
    var text = warningText(gameNotice, held, gameHolds());
    if (text !== '' && warningLine.textContent !== text) warningLine.textContent = text;
    warning.hidden = text === '';
  }

  // How far the player has come is read once, at start, off the page's
  // thread: a worker reads both logs (from the database itself, or as the
  // page gives them when the worker cannot open it) by the report's own
  // rules (report.js) and gives the highest level finished. The game is
  // handed that number, never the session log. The worker hands back the
  // answers log too, all its generations as one text (the store joins
  // them), and the rehearsals log, for the game: the programme's history
  // and where the plain game continues follow rules only the game has. The
  // texts are handed to the game together, so that it finds the rehearsals
  // log once it finds the answers log. Where workers are missing or fail,
  // the texts are read here and the game reads them itself, as before.
  function readLogsHere() {
    store.progress.level = -2;
    // After the rest of the page's set-up has run (where workers are missing
    // this comes while the page is still being set up), and once both texts
    // are there for the game.
    var names = [LOG_FILE, TRIALS_FILE, REHEARSALS_FILE];
    Promise.all(names.map(function (name) {
      return storage.readLog(name).then(function (text) {
        return text === null ? '' : text;
      }, function () {
        return '';
      });
    })).then(function (texts) {
      names.forEach(function (name, i) { store.storedLogs[name] = texts[i]; });
      page.offerKnown();
    });
  }
  function readProgress() {
    var worker;
    try {
      worker = new win.Worker('kelto_progress.js');
    } catch (e) {
      readLogsHere();
      return;
    }
    var logs = [LOG_FILE, TRIALS_FILE, REHEARSALS_FILE];
    var askedWithTexts = false;
    var done = function (level, answers, rehearsals) {
      worker.terminate();
      store.storedLogs[TRIALS_FILE] = typeof answers === 'string' ? answers : '';
      store.storedLogs[REHEARSALS_FILE] = typeof rehearsals === 'string' ? rehearsals : '';
      store.progress.level = level;
      page.offerKnown();
    };
    worker.onmessage = function (event) {
      var m = event.data || {};
      if (typeof m.level === 'number') {
        done(m.level, m.answers, m.rehearsals);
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

  function saveFile(name, text) {
    // The mark lets spreadsheet programs read the file as UTF-8.
    var blob = new win.Blob(['\ufeff' + text], { type: 'text/csv;charset=utf-8' });
    var url = win.URL.createObjectURL(blob);
    var link = doc.createElement('a');
    link.href = url;
    link.download = name;
    doc.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { win.URL.revokeObjectURL(url); }, 10000);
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
      var unsaved = gameUnsaved[name] || '';
      if (got.text !== null || unsaved) {
        saveFile(name, joinRows(got.text === null ? header : got.text, unsaved));
      }
      page.menuStatus.textContent = downloadStatus(got, unsaved);
      // Space then starts the game, as the menu says.
      page.focusCanvas();
    });
  }
  function downloadSessions() { return downloadLog(LOG_FILE, LOG_HEADER); }
  function downloadAnswers() { return downloadLog(TRIALS_FILE, TRIALS_HEADER); }
  function downloadRehearsals() { return downloadLog(REHEARSALS_FILE, REHEARSALS_HEADER); }

  // The report reads the same store, on a page of its own that prints well;
  // no run is open while the menu shows, so nothing is cut short. Rows held
  // in this page's memory only would not outlive leaving it: the report then
  // opens beside the game, which keeps them (and the report reads them here).
  byId('report-button').addEventListener('click', function () {
    if (held.memoryOnly || gameHolds()) {
      win.open('report.html', '_blank');
    } else {
      win.location.href = 'report.html';
    }
  });
  byId('download-button').addEventListener('click', downloadSessions);
  byId('trials-download-button').addEventListener('click', downloadAnswers);
  byId('rehearsals-download-button').addEventListener('click', downloadRehearsals);
  byId('warning-download').addEventListener('click', function () {
    var next = Promise.resolve();
    // A notice of the game's own names no log: both are offered.
    if (holds(LOG_FILE) || gameNotice !== '') next = next.then(downloadSessions);
    if (holds(TRIALS_FILE) || gameNotice !== '') next = next.then(downloadAnswers);
    // Only the plan's sessions write the rehearsals log: offered when it holds rows.
    if (holds(REHEARSALS_FILE)) next = next.then(downloadRehearsals);
  });

  // A run still open when the page goes (closed, reloaded, left) is ended as
  // "stopped"; its row goes to the store's synchronous journal at once, and
  // into the database now or at the next start. Only pagehide: it fires in
  // all those cases, and a beforeunload handler would keep the page out of
  // the back/forward cache.
  win.addEventListener('pagehide', function () {
    try {
      if (win.Module && typeof win.Module._tamsel_page_closing === 'function') {
        win.Module._tamsel_page_closing();
      }
    } catch (e) {
      // The game may not have started yet; there is nothing to store then.
    }
  });

  return {
    readProgress: readProgress,
    onHeldChange: function (now) {
      held = now;
      showUnsavedWarning();
    },
    // The rows the game holds in memory only; '' once all are handed over.
    reportUnsaved: function (name, rows) {
      gameUnsaved[name] = rows;
      showUnsavedWarning();
    },
    // A plain Korean notice that records are not being kept (for a write
    // the game itself saw refused or unconfirmed); '' takes it back.
    setNotice: function (text) {
      gameNotice = typeof text === 'string' ? text : '';
      showUnsavedWarning();
    }
  };
}
