// The logs kept in the browser, shared by the game page (which stores rows
// and offers them for download) and the report page (which reads them).
//
// The rows live in IndexedDB: one object store per log, one record per row,
// under a key that sorts in the order the rows were written (time, a count,
// the tab). Records are only ever added, never rewritten, so two tabs that end
// sessions at once both keep their rows, and a log that cannot be read is
// never replaced. A read is one pass over one store.
//
// IndexedDB confirms a write later, and a page being closed does not wait.
// So every row goes first to a small synchronous journal in localStorage,
// under the very key its record gets, and leaves it once the database has
// confirmed the record. That key is also the one earlier versions kept each
// row under: moving the journal into the database at start is the same step
// as moving what those versions stored, and doing it twice (a page closed
// half-way, two tabs at once) puts the same records again, never new ones.
(function () {
  'use strict';

  var DB_NAME = 'tamsel_54';
  var LOGS = [window.KELTO_FACTS.logs.sessions.file, window.KELTO_FACTS.logs.trials.file];
  var ROW_PREFIX = 'tamsel_54:rows:';
  var HEADER_PREFIX = 'tamsel_54:header:';
  // A whole log under one key, from the oldest version. Its rows get keys
  // with a zero time, so they sort before every row written since.
  var WHOLE_LOG_PREFIX = 'tamsel_54:session_log:';
  var WHOLE_LOG_STAMP = '000000000000000';
  var RETRY_MS = 20000;
  var tabId = Math.random().toString(36).slice(2, 10);
  var rowSeq = 0;

  function pad(value, width) {
    var text = String(value);
    while (text.length < width) text = '0' + text;
    return text;
  }

  function isLog(name) {
    return LOGS.indexOf(name) >= 0;
  }

  function isWholeLogRow(key) {
    return key.indexOf(':' + WHOLE_LOG_STAMP + ':') > 0;
  }

  // ---- What waits for the database ------------------------------------------
  // Records not yet confirmed, by key: { log, key, value, from, journaled }.
  // `from` is the localStorage key to remove once the record is confirmed;
  // `journaled` says whether a reload finds the record (in localStorage).
  var waiting = new Map();
  // The last write was refused (full storage, or no database at all).
  var refused = false;
  var listeners = [];
  var retryTimer = null;

  function notify() {
    var held = heldSummary();
    listeners.forEach(function (listener) {
      try {
        listener(held);
      } catch (e) {
        // A listener's failure is its own.
      }
    });
  }

  // Rows held because the database refused them: by log, their text, and
  // whether any of them is in memory only (a reload would lose it).
  function heldSummary() {
    var held = { logs: {}, memoryOnly: false, any: false };
    if (!refused) return held;
    waiting.forEach(function (entry) {
      if (entry.key.indexOf(ROW_PREFIX) !== 0) return;
      held.logs[entry.log] = (held.logs[entry.log] || '') + entry.value;
      held.any = true;
      if (!entry.journaled) held.memoryOnly = true;
    });
    return held;
  }

  // ---- The database ------------------------------------------------------------

  var opening = null;

  // Opens the database; the one wait a reader has before its read. Opened at
  // whatever version it has; one that lacks a log's store (made by someone
  // else) is upgraded to make it, rather than refusing every row for good.
  function openDb() {
    if (opening) return opening;
    opening = openAt(undefined).then(function (db) {
      var missing = LOGS.some(function (name) { return !db.objectStoreNames.contains(name); });
      if (!missing) return db;
      var next = db.version + 1;
      db.close();
      return openAt(next);
    });
    // A database that could not be opened is tried again next time.
    opening.catch(function () { opening = null; });
    return opening;
  }

  function openAt(version) {
    return new Promise(function (resolve, reject) {
      var request = version === undefined ? window.indexedDB.open(DB_NAME)
        : window.indexedDB.open(DB_NAME, version);
      request.onupgradeneeded = function () {
        var db = request.result;
        LOGS.forEach(function (name) {
          if (!db.objectStoreNames.contains(name)) db.createObjectStore(name);
        });
      };
      request.onsuccess = function () {
        var db = request.result;
        // A later version in another tab must not be blocked by this one.
        db.onversionchange = function () {
          db.close();
          opening = null;
        };
        resolve(db);
      };
      request.onerror = function () { reject(request.error); };
    });
  }

  function transactionDone(tx) {
    return new Promise(function (resolve, reject) {
      tx.oncomplete = function () { resolve(); };
      tx.onerror = function () { reject(tx.error); };
      tx.onabort = function () { reject(tx.error || new Error('aborted')); };
    });
  }

  // Puts every waiting record in one transaction; once it is confirmed, their
  // journal keys go. Runs one at a time; a call while one runs runs after it.
  var flushing = Promise.resolve();
  function flush() {
    flushing = flushing.then(flushOnce, flushOnce);
    return flushing;
  }

  function flushOnce() {
    if (waiting.size === 0) return Promise.resolve();
    var batch = Array.from(waiting.values());
    return openDb().then(function (db) {
      var tx = db.transaction(LOGS, 'readwrite');
      var done = transactionDone(tx);
      try {
        batch.forEach(function (entry) {
          tx.objectStore(entry.log).put(entry.value, entry.key);
        });
      } catch (e) {
        try { tx.abort(); } catch (ignored) { /* already over */ }
      }
      return done;
    }).then(function () {
      var confirmed = [];
      batch.forEach(function (entry) {
        if (waiting.get(entry.key) === entry) waiting.delete(entry.key);
        if (entry.from !== null) confirmed.push(entry.from);
      });
      removeJournalKeys(confirmed);
      refused = false;
      notify();
    }, function () {
      refused = true;
      notify();
      if (retryTimer === null) {
        retryTimer = setTimeout(function () {
          retryTimer = null;
          flush();
        }, RETRY_MS);
      }
    });
  }

  // Removes keys whose records the database has confirmed, a slice a task:
  // the first start after an update may move thousands, and the page goes on
  // meanwhile. A key left behind is put again at the next start: the same
  // record.
  var REMOVE_SLICE = 500;
  function removeJournalKeys(keys) {
    keys.slice(0, REMOVE_SLICE).forEach(function (key) {
      try {
        window.localStorage.removeItem(key);
      } catch (e) {
        // Left for the next start.
      }
    });
    if (keys.length > REMOVE_SLICE) {
      setTimeout(function () { removeJournalKeys(keys.slice(REMOVE_SLICE)); }, 0);
    }
  }

  function wait(entry) {
    var old = waiting.get(entry.key);
    // A record already waiting that a reload finds stays so.
    if (old && old.journaled) entry.journaled = true;
    waiting.set(entry.key, entry);
  }

  // ---- What localStorage holds ------------------------------------------------

  // Every record localStorage holds for the logs: rows journaled and not yet
  // confirmed, and whatever earlier versions stored. Object.keys is one pass;
  // walking localStorage.key(i) is not, in Chromium.
  function localRecords() {
    var found = [];
    var keys = Object.keys(window.localStorage);
    keys.forEach(function (key) {
      var log;
      if (key.indexOf(ROW_PREFIX) === 0) {
        var rest = key.slice(ROW_PREFIX.length);
        log = rest.slice(0, rest.indexOf(':'));
        if (!isLog(log)) return;
        var row = window.localStorage.getItem(key);
        if (row !== null) found.push({ log: log, key: key, value: row, from: key, journaled: true });
      } else if (key.indexOf(HEADER_PREFIX) === 0) {
        log = key.slice(HEADER_PREFIX.length);
        var header = window.localStorage.getItem(key);
        if (isLog(log) && header !== null) {
          found.push({ log: log, key: key, value: header, from: key, journaled: true });
        }
      } else if (key.indexOf(WHOLE_LOG_PREFIX) === 0) {
        log = key.slice(WHOLE_LOG_PREFIX.length);
        var text = window.localStorage.getItem(key);
        if (!isLog(log) || text === null) return;
        splitLines(text).forEach(function (line, i) {
          found.push({ log: log, key: ROW_PREFIX + log + ':' + WHOLE_LOG_STAMP + ':' + pad(i, 6) +
            ':whole', value: line, from: key, journaled: true });
        });
      }
    });
    return found;
  }

  // Lines with their line ends; a last line without one is kept as it is.
  function splitLines(text) {
    var lines = [];
    var start = 0;
    for (var end; (end = text.indexOf('\n', start)) >= 0; start = end + 1) {
      lines.push(text.slice(start, end + 1));
    }
    if (start < text.length) lines.push(text.slice(start));
    return lines;
  }

  // At start: what localStorage holds goes into the database.
  function moveLocalRecords() {
    var found;
    try {
      found = localRecords();
    } catch (e) {
      return;
    }
    found.forEach(wait);
    if (found.length > 0) flush();
  }

  // ---- Writing ------------------------------------------------------------------

  function put(log, key, value) {
    var entry = { log: log, key: key, value: value, from: null, journaled: false };
    try {
      window.localStorage.setItem(key, value);
      entry.from = key;
      entry.journaled = true;
    } catch (e) {
      // Held in memory until the database takes it.
    }
    wait(entry);
    flush();
    return true;
  }

  // ---- Reading ------------------------------------------------------------------

  // The rows by key order, the header, and the keys of the whole-log rows;
  // every key only when records from elsewhere must be merged in by key.
  // Fetching keys costs about as much as fetching rows, so the usual read
  // (nothing waiting) does without them.
  function readStore(db, log, withKeys) {
    return new Promise(function (resolve, reject) {
      var tx = db.transaction(log, 'readonly');
      var store = tx.objectStore(log);
      var prefix = ROW_PREFIX + log + ':';
      var rows = IDBKeyRange.bound(prefix, prefix + '\uffff');
      var wholeStart = prefix + WHOLE_LOG_STAMP + ':';
      var got = { keys: null, values: null, header: undefined, whole: null };
      if (withKeys) store.getAllKeys(rows).onsuccess = function (e) { got.keys = e.target.result; };
      store.getAll(rows).onsuccess = function (e) { got.values = e.target.result; };
      store.get(HEADER_PREFIX + log).onsuccess = function (e) { got.header = e.target.result; };
      store.getAllKeys(IDBKeyRange.bound(wholeStart, wholeStart + '\uffff'), 1).onsuccess =
        function (e) { got.whole = e.target.result.length > 0; };
      transactionDone(tx).then(function () { resolve(got); }, reject);
    });
  }

  function waitingRecords(log) {
    var pairs = [];
    waiting.forEach(function (entry) {
      if (entry.log === log) pairs.push([entry.key, entry.value]);
    });
    return pairs;
  }

  // Records this page holds that the database may lack: its own waiting
  // ones, the journal, and the rows held in memory by the game page that
  // opened this one.
  function unconfirmed(log) {
    var extra = waitingRecords(log);
    try {
      localRecords().forEach(function (entry) {
        if (entry.log === log) extra.push([entry.key, entry.value]);
      });
    } catch (e) {
      // localStorage unreadable: the database has the rest.
    }
    try {
      var opener = window.opener && window.opener.keltoRecordStorage;
      if (opener && opener !== window.keltoRecordStorage) {
        opener.waitingRecords(log).forEach(function (pair) { extra.push(pair); });
      }
    } catch (e) {
      // Another origin, or closed.
    }
    return extra;
  }

  // The whole log: the header, then every row, each once. With rows from the
  // whole-log key, that log's own first line is the header.
  function joinLog(header, rows, whole) {
    if (header === null && rows.length === 0) return null;
    var parts = [];
    var last = '';
    if (!whole && header !== null) {
      parts.push(header);
      last = header;
    }
    rows.forEach(function (row) {
      if (last !== '' && last.charAt(last.length - 1) !== '\n') parts.push('\r\n');
      parts.push(row);
      last = row;
    });
    return parts.join('');
  }

  // Records given as [key, value] pairs, in any order, a key perhaps twice.
  function assemble(pairs) {
    var byKey = new Map(pairs);
    var keys = Array.from(byKey.keys()).sort();
    var header = null;
    var rows = [];
    var whole = false;
    keys.forEach(function (key) {
      if (key.indexOf(HEADER_PREFIX) === 0) {
        header = byKey.get(key);
        return;
      }
      if (isWholeLogRow(key)) whole = true;
      rows.push(byKey.get(key));
    });
    return joinLog(header, rows, whole);
  }

  // The whole stored log, or null when nothing is stored. Rejects when the
  // database cannot be read.
  function readLog(log) {
    if (!isLog(log)) return Promise.resolve(null);
    var extra = unconfirmed(log);
    return openDb().then(function (db) {
      return readStore(db, log, extra.length > 0);
    }).then(function (got) {
      var header = got.header === undefined ? null : got.header;
      if (extra.length === 0) return joinLog(header, got.values, got.whole);
      var pairs = got.keys.map(function (key, i) { return [key, got.values[i]]; });
      if (header !== null) pairs.push([HEADER_PREFIX + log, header]);
      return assemble(pairs.concat(extra));
    });
  }

  window.keltoRecordStorage = {
    readLog: readLog,
    // Both take the text at once, whatever the database does later.
    storeHeader: function (log, header) {
      return isLog(log) && put(log, HEADER_PREFIX + log, header);
    },
    appendRow: function (log, row) {
      if (!isLog(log)) return false;
      var key = ROW_PREFIX + log + ':' + pad(Date.now(), 15) + ':' + pad(rowSeq++, 6) + ':' + tabId;
      return put(log, key, row);
    },
    // Called with the held rows (see heldSummary) whenever they change.
    onHeldChange: function (listener) {
      listeners.push(listener);
      listener(heldSummary());
    },
    held: heldSummary,
    waitingRecords: waitingRecords,
    // The records not yet in the database as a log (null when none): what a
    // download can still hold when the database cannot be read.
    waitingLog: function (log) {
      var pairs = waitingRecords(log);
      var rows = pairs.some(function (pair) { return pair[0].indexOf(ROW_PREFIX) === 0; });
      return rows ? assemble(pairs) : null;
    },
    // Tries the records waiting now again; settles once they are confirmed
    // or refused.
    flush: flush
  };

  // For the report: a promise of the stored log (null when there is none),
  // rejected when the store cannot be read.
  window.keltoReadStoredLog = readLog;

  moveLocalRecords();
})();
