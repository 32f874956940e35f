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
//
// The oldest version kept a log whole under one key, and a tab of it left
// open goes on writing there after its text was moved: the header and its
// new rows. Each text found there is moved as a batch: the first under the
// keys of time zero (before every row written since), a later one under the
// time it was moved; a text that extends a batch already moved adds its new
// lines to that batch. A batch is looked up and written in one transaction,
// so moving a text twice, or from two tabs, still puts each line once.
//
// Without a database (none in this browser, or one that refuses or never
// opens) the rows stay in the journal, and the journal is the log: unless
// the database once held rows, and then a log that cannot be read is said so.
//
// The answers log has generations, as on the desktop: a header the game
// hands over that holds a column the stored header lacks (an earlier
// version's: without `read_aloud`, or without the training programme's
// columns after it) never replaces it, and the rows that follow go to the next
// generation, a store of its own named as the desktop names the file beside
// it ("..._2.csv"). Reading the answers log gives every generation in order
// as one text under the newest header, a column an older row lacks empty.
//
// The rehearsals log (a session of the training plan's rehearsal choices)
// is a store of its own, added to a database of an earlier version by the
// same upgrade as the answers' generations; it has one generation, its
// columns never having changed.
(function () {
  'use strict';

  var DB_NAME = 'tamsel_54';
  var TRIALS_LOG = window.KELTO_FACTS.logs.trials.file;
  // The answers log's generations, each a store: one a change of its
  // columns, so a few are plenty.
  var TRIAL_GENERATIONS = [1, 2, 3, 4].map(function (n) { return generationName(TRIALS_LOG, n); });
  // The columns every version wrote; a first line without them is a row.
  var TRIAL_FIRST_COLUMNS = window.KELTO_FACTS.logs.trials.columns.slice(0,
    window.KELTO_FACTS.logs.trials.widths[0]);
  var REHEARSALS_LOG = window.KELTO_FACTS.logs.rehearsals.file;
  var LOGS = [window.KELTO_FACTS.logs.sessions.file].concat(TRIAL_GENERATIONS, [REHEARSALS_LOG]);
  var ROW_PREFIX = 'tamsel_54:rows:';
  var HEADER_PREFIX = 'tamsel_54:header:';
  // A whole log under one key, from the oldest version. Its rows get keys
  // with a zero time, so they sort before every row written since.
  var WHOLE_LOG_PREFIX = 'tamsel_54:session_log:';
  var WHOLE_LOG_STAMP = '000000000000000';
  // Per later batch of a whole log: its lines as moved, under its time.
  var MOVED_PREFIX = 'tamsel_54:moved:';
  // Set once the database took rows: from then on the journal alone is not
  // the whole log. Outside the logs' prefixes.
  var DB_USED_KEY = 'tamsel_54.database-used';
  // A record that is not text (someone else's, or damaged) is read as this
  // line: a single field, which every reader of the logs skips and counts
  // as a damaged line.
  var NOT_TEXT_LINE = '(읽을 수 없는 기록)\r\n';
  var RETRY_MS = 20000;
  // A database that has not opened by then counts as none for now.
  var OPEN_TIMEOUT_MS = 4000;
  // A write the database has not confirmed by then is said so.
  var CONFIRM_MS = 5000;
  var tabId = Math.random().toString(36).slice(2, 10);
  var rowSeq = 0;

  // "x.csv", "x_2.csv", "x_3.csv", ...: as the desktop names the files.
  function generationName(file, n) {
    if (n <= 1) return file;
    var dot = file.lastIndexOf('.');
    var stem = dot > 0 ? dot : file.length;
    return file.slice(0, stem) + '_' + n + file.slice(stem);
  }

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
  // Records not yet confirmed, by key: { log, key, value, from, journaled },
  // and whole-log texts, { log, key: 'whole:' + from, whole: true, value,
  // from, journaled }. `from` is the localStorage key to remove once the
  // record is confirmed (a whole-log key only while it still holds the text
  // moved); `journaled` says whether a reload finds the record.
  var waiting = new Map();
  // Why the last write did not reach the database: null when it did,
  // 'no-database' (none, refused to open or never answered), 'full' (the
  // browser's storage is full), 'refused' (any other refusal) or 'slow'
  // (not confirmed within CONFIRM_MS; it may still come).
  var trouble = null;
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

  // Rows held because the database did not take them: by log, their text,
  // whether any of them is in memory only (a reload would lose it), and why.
  function heldSummary() {
    var held = { logs: {}, memoryOnly: false, any: false, cause: trouble };
    if (trouble === null) return held;
    waiting.forEach(function (entry) {
      if (entry.key.indexOf(ROW_PREFIX) !== 0 && !entry.whole) return;
      var log = TRIAL_GENERATIONS.indexOf(entry.log) >= 0 ? TRIALS_LOG : entry.log;
      held.logs[log] = (held.logs[log] || '') + entry.value;
      held.any = true;
      if (!entry.journaled) held.memoryOnly = true;
    });
    return held;
  }

  function causeOf(error) {
    if (error && error.keltoNoDatabase) return 'no-database';
    var name = error && error.name;
    if (name === 'QuotaExceededError') return 'full';
    return 'refused';
  }

  function noDatabase(error) {
    var e = error instanceof Error ? error : new Error(String(error));
    e.keltoNoDatabase = true;
    return e;
  }

  // ---- The database ------------------------------------------------------------

  var opening = null;

  // Opens the database; the one wait a reader has before its read. Opened at
  // whatever version it has; one that lacks a log's store (made by someone
  // else) is upgraded to make it, rather than refusing every row for good.
  // A database of an earlier version lacks the later generations' stores
  // or the rehearsals log's: it is upgraded the same way, every store it
  // has kept as it is.
  function openDb() {
    if (opening) return opening;
    opening = openAt(undefined).then(function (db) {
      var missing = LOGS.some(function (name) { return !db.objectStoreNames.contains(name); });
      if (!missing) return db;
      var next = db.version + 1;
      db.close();
      return openAt(next);
    }).then(function (db) {
      return readHeaders(db).then(function () { return db; });
    });
    // A database that could not be opened is tried again next time.
    opening.catch(function () { opening = null; });
    return opening;
  }

  // Missing (no window.indexedDB), throwing, refusing or not answering within
  // OPEN_TIMEOUT_MS: each rejects as "no database". One that answers after
  // its time is closed.
  function openAt(version) {
    return new Promise(function (resolve, reject) {
      var request;
      try {
        request = version === undefined ? window.indexedDB.open(DB_NAME)
          : window.indexedDB.open(DB_NAME, version);
      } catch (e) {
        reject(noDatabase(e));
        return;
      }
      var late = false;
      var timer = setTimeout(function () {
        late = true;
        reject(noDatabase(new Error('the database did not open')));
      }, OPEN_TIMEOUT_MS);
      request.onupgradeneeded = function () {
        var db = request.result;
        LOGS.forEach(function (name) {
          if (!db.objectStoreNames.contains(name)) db.createObjectStore(name);
        });
      };
      request.onsuccess = function () {
        clearTimeout(timer);
        var db = request.result;
        if (late) {
          db.close();
          return;
        }
        // A later version in another tab must not be blocked by this one.
        db.onversionchange = function () {
          db.close();
          opening = null;
        };
        resolve(db);
      };
      request.onerror = function () {
        clearTimeout(timer);
        reject(noDatabase(request.error));
      };
    });
  }

  // ---- The answers' generations ------------------------------------------------

  // The header each generation's store holds (the first line of an oldest
  // version's whole log where there is no header record), once read.
  var storedHeaders = null;
  // Where this page's answer rows go: set by the header the game hands over.
  var trialsGeneration = TRIALS_LOG;
  // A generation this page journaled to that the database turned out to
  // hold under another header (read after the journal was written): where
  // its records go instead.
  var movedTo = {};

  function columnsOf(header) {
    return String(header).replace(/^\ufeff/, '').replace(/[\r\n]+$/, '').split(',');
  }

  // A generation holding `stored` (null: none yet) may take rows under
  // `header`: every column of it is there.
  function takes(stored, header) {
    if (stored === null || stored === undefined || stored === '') return true;
    var have = columnsOf(stored);
    return columnsOf(header).every(function (name) { return have.indexOf(name) >= 0; });
  }

  function journalHeader(log) {
    try {
      var header = window.localStorage.getItem(HEADER_PREFIX + log);
      if (header !== null) return header;
      var whole = window.localStorage.getItem(WHOLE_LOG_PREFIX + log);
      return whole ? whole.split('\n')[0] : null;
    } catch (e) {
      return null;
    }
  }

  // The first generation from `from` on whose journal and database (as far
  // as read) take `header`.
  function generationFor(header, from) {
    for (var i = Math.max(0, TRIAL_GENERATIONS.indexOf(from)); i < TRIAL_GENERATIONS.length; i++) {
      var log = TRIAL_GENERATIONS[i];
      if (takes(journalHeader(log), header) &&
          (storedHeaders === null || takes(storedHeaders[log], header))) {
        return log;
      }
    }
    return TRIAL_GENERATIONS[TRIAL_GENERATIONS.length - 1];
  }

  function readHeaders(db) {
    if (storedHeaders !== null) return Promise.resolve();
    var found = {};
    var tx = db.transaction(TRIAL_GENERATIONS, 'readonly');
    TRIAL_GENERATIONS.forEach(function (log) {
      var store = tx.objectStore(log);
      store.get(HEADER_PREFIX + log).onsuccess = function (e) {
        if (typeof e.target.result === 'string') found[log] = e.target.result;
      };
      store.getAll(zeroRange(log), 1).onsuccess = function (e) {
        var first = e.target.result[0];
        if (found[log] === undefined && typeof first === 'string') found[log] = first;
      };
    });
    return transactionDone(tx).then(function () {
      if (storedHeaders === null) storedHeaders = found;
    }, function () {
      // Unread: every header the game hands over goes where the journal says.
    });
  }

  // The store and key a waiting record goes under in the database: a header
  // of the answers that the database's own header of its generation does
  // not take moves on to the next generation that does, and the rows
  // journaled after it follow.
  function placeOf(entry) {
    var log = entry.log;
    if (TRIAL_GENERATIONS.indexOf(log) < 0 || entry.whole) return { log: log, key: entry.key };
    if (entry.key === HEADER_PREFIX + log && storedHeaders !== null) {
      var target = movedTo[log] || log;
      if (!takes(storedHeaders[target], entry.value)) target = generationFor(entry.value, target);
      if (target !== log) movedTo[log] = target;
      if (trialsGeneration === log) trialsGeneration = target;
      if (storedHeaders[target] === undefined) storedHeaders[target] = entry.value;
    }
    var to = movedTo[log];
    if (!to) return { log: log, key: entry.key };
    var prefix = entry.key.indexOf(HEADER_PREFIX) === 0 ? HEADER_PREFIX : ROW_PREFIX;
    return { log: to, key: prefix + to + entry.key.slice(prefix.length + log.length) };
  }

  // Fields of one CSV line; null when its quoting is broken.
  function csvFields(line) {
    var fields = [];
    var re = /("(?:[^"]|"")*"|[^,"]*)(,|$)/g;
    var m;
    var at = 0;
    while ((m = re.exec(line)) !== null && m.index === at) {
      var f = m[1];
      fields.push(f.charAt(0) === '"' ? f.slice(1, -1).replace(/""/g, '"') : f);
      at = re.lastIndex;
      if (m[2] === '') return at === line.length ? fields : null;
    }
    return null;
  }

  function csvLine(fields) {
    return fields.map(function (f) {
      return /[",\r\n]/.test(f) ? '"' + f.replace(/"/g, '""') + '"' : f;
    }).join(',') + '\r\n';
  }

  function isHeader(columns) {
    return TRIAL_FIRST_COLUMNS.every(function (name) { return columns.indexOf(name) >= 0; });
  }

  // The generations' texts (null: none) as one: the newest header, then
  // every generation's rows in order, an older one's put under it by its
  // own header (a column it lacks empty). A line that does not fit its own
  // header stays as it was, a damaged line as before.
  function joinGenerations(texts) {
    var present = texts.filter(function (t) { return t !== null; });
    if (present.length <= 1) return present.length === 1 ? present[0] : null;
    var newestFirst = splitLines(present[present.length - 1])[0] || '';
    var newest = columnsOf(newestFirst);
    if (!isHeader(newest)) newest = window.KELTO_FACTS.logs.trials.columns;
    var parts = [newest.join(',') + '\r\n'];
    present.forEach(function (text) {
      var lines = splitLines(text.replace(/^\ufeff/, ''));
      var own = lines.length > 0 ? columnsOf(lines[0]) : [];
      var headed = isHeader(own);
      var same = headed && own.join(',') === newest.join(',');
      var from = newest.map(function (name) { return own.indexOf(name); });
      lines.slice(headed ? 1 : 0).forEach(function (line) {
        var bare = line.replace(/\r?\n$/, '');
        var fields = same || !headed ? null : csvFields(bare);
        if (fields === null || fields.length !== own.length) {
          parts.push(bare + '\r\n');
          return;
        }
        parts.push(csvLine(from.map(function (i) { return i < 0 ? '' : fields[i]; })));
      });
    });
    return parts.join('');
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
    var settled = false;
    var slowTimer = setTimeout(function () {
      if (settled || trouble !== null) return;
      trouble = 'slow';
      notify();
    }, CONFIRM_MS);
    return openDb().then(function (db) {
      var tx = db.transaction(LOGS, 'readwrite');
      var done = transactionDone(tx);
      try {
        batch.forEach(function (entry) {
          var place = placeOf(entry);
          var store = tx.objectStore(place.log);
          if (entry.whole) moveWholeText(store, entry);
          else store.put(entry.value, place.key);
        });
      } catch (e) {
        try { tx.abort(); } catch (ignored) { /* already over */ }
      }
      return done;
    }).then(function () {
      settled = true;
      clearTimeout(slowTimer);
      var confirmed = [];
      batch.forEach(function (entry) {
        if (waiting.get(entry.key) === entry) waiting.delete(entry.key);
        if (entry.from !== null) confirmed.push(entry.whole ? [entry.from, entry.value] : [entry.from]);
      });
      removeJournalKeys(confirmed);
      try {
        window.localStorage.setItem(DB_USED_KEY, '1');
      } catch (e) {
        // Only the read without a database needs it.
      }
      trouble = null;
      notify();
    }, function (error) {
      settled = true;
      clearTimeout(slowTimer);
      trouble = causeOf(error);
      notify();
      if (retryTimer === null) {
        retryTimer = setTimeout(function () {
          retryTimer = null;
          flush();
        }, RETRY_MS);
      }
    });
  }

  // ---- Whole logs of the oldest version -----------------------------------------

  function isHeaderLine(line, log, first) {
    var bare = line.replace(/\r?\n$/, '');
    return line === first || bare === window.KELTO_FACTS.logs[log === LOGS[0] ? 'sessions'
      : 'trials'].columns.join(',');
  }

  function startsWith(lines, prefix) {
    if (prefix.length > lines.length) return false;
    for (var i = 0; i < prefix.length; i++) if (lines[i] !== prefix[i]) return false;
    return true;
  }

  // Where the lines of a whole-log text go, given the batches moved before
  // (`batches`: { stamp, lines } by stamp, the first perhaps time zero's) and
  // the time a new batch gets: [key, line] pairs, and the batch to record
  // (null when none changed or it is time zero's, whose rows are its record).
  function placeWholeText(log, lines, batches, newStamp) {
    var prefix = ROW_PREFIX + log + ':';
    var keyOf = function (stamp, i) {
      return stamp === 0 ? prefix + WHOLE_LOG_STAMP + ':' + pad(i, 6) + ':whole'
        : prefix + pad(stamp, 15) + ':' + pad(i, 6) + ':moved';
    };
    var target = null;
    var from = 0;
    for (var b = 0; b < batches.length && target === null; b++) {
      if (startsWith(batches[b].lines, lines)) return { pairs: [], record: null };
      if (startsWith(lines, batches[b].lines)) {
        target = batches[b];
        from = batches[b].lines.length;
      }
    }
    if (target === null) {
      target = { stamp: batches.length === 0 ? 0 : newStamp, lines: [] };
      // A later batch's header is the log's own; time zero's first line is
      // the log's header.
      if (target.stamp !== 0 && lines.length > 0 &&
          isHeaderLine(lines[0], log, batches[0].lines[0])) {
        from = 1;
      }
    }
    var pairs = [];
    for (var i = from; i < lines.length; i++) pairs.push([keyOf(target.stamp, i), lines[i]]);
    var record = target.stamp === 0 ? null : { stamp: target.stamp, lines: lines };
    return { pairs: pairs, record: record };
  }

  // The batches moved before, from the records of time zero (values in key
  // order) and the batch records.
  function batchesOf(zeroLines, moved) {
    var batches = [];
    if (zeroLines.length > 0) batches.push({ stamp: 0, lines: zeroLines });
    moved.forEach(function (m) {
      if (m && typeof m.stamp === 'number' && Array.isArray(m.lines)) batches.push(m);
    });
    return batches;
  }

  function zeroRange(log) {
    var start = ROW_PREFIX + log + ':' + WHOLE_LOG_STAMP + ':';
    return IDBKeyRange.bound(start, start + '\uffff');
  }
  function movedRange(log) {
    return IDBKeyRange.bound(MOVED_PREFIX + log + ':', MOVED_PREFIX + log + ':\uffff');
  }

  // Moves one whole-log text within a readwrite transaction: the batches
  // are read and the lines put in the same transaction, so no other tab's
  // move comes between.
  function moveWholeText(store, entry) {
    var zero = null;
    var moved = null;
    var place = function () {
      if (zero === null || moved === null) return;
      var batches = batchesOf(zero, moved);
      var last = batches.length > 0 ? batches[batches.length - 1].stamp : 0;
      var placed = placeWholeText(entry.log, splitLines(entry.value), batches,
        Math.max(Date.now(), last + 1));
      placed.pairs.forEach(function (pair) { store.put(pair[1], pair[0]); });
      if (placed.record) {
        store.put(placed.record, MOVED_PREFIX + entry.log + ':' + pad(placed.record.stamp, 15));
      }
    };
    store.getAll(zeroRange(entry.log)).onsuccess = function (e) {
      zero = e.target.result;
      place();
    };
    store.getAll(movedRange(entry.log)).onsuccess = function (e) {
      moved = e.target.result;
      place();
    };
  }

  // Whole-log texts among [key, value] pairs ('whole:' keys) put where a
  // move would put them (a new batch after all others), given what the
  // database holds.
  function placeWholePairs(log, pairs, zeroLines, moved) {
    var batches = batchesOf(zeroLines, moved);
    var out = [];
    pairs.forEach(function (pair) {
      if (pair[0].indexOf('whole:') !== 0) {
        out.push(pair);
        return;
      }
      var last = batches.length > 0 ? batches[batches.length - 1].stamp : 0;
      var placed = placeWholeText(log, splitLines(pair[1]), batches,
        Math.max(Date.now(), last + 1));
      placed.pairs.forEach(function (p) { out.push(p); });
      if (placed.record) {
        batches = batches.filter(function (b) { return b.stamp !== placed.record.stamp; });
        batches.push(placed.record);
      } else if (batches.length === 0) {
        batches.push({ stamp: 0, lines: splitLines(pair[1]) });
      }
    });
    return out;
  }

  // Removes keys whose records the database has confirmed, a slice a task:
  // the first start after an update may move thousands, and the page goes on
  // meanwhile. A key left behind is put again at the next start: the same
  // record.
  var REMOVE_SLICE = 500;
  // Each item is [key] or [key, the text moved]: a whole-log key whose text
  // changed meanwhile (an old tab wrote again) stays, for the next start.
  function removeJournalKeys(keys) {
    keys.slice(0, REMOVE_SLICE).forEach(function (item) {
      try {
        if (item.length > 1 && window.localStorage.getItem(item[0]) !== item[1]) return;
        window.localStorage.removeItem(item[0]);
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
        if (text !== '') {
          found.push({ log: log, key: 'whole:' + key, whole: true, value: text, from: key,
            journaled: true });
        }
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

  // The rows by key order, the header, and whether rows of a whole log are
  // among them; every key, the rows of time zero and the batch records too
  // when records from elsewhere must be merged in by key. Fetching keys
  // costs about as much as fetching rows, so the usual read (nothing
  // waiting) does without them.
  function readStore(db, log, withKeys) {
    return new Promise(function (resolve, reject) {
      var tx = db.transaction(log, 'readonly');
      var store = tx.objectStore(log);
      var prefix = ROW_PREFIX + log + ':';
      var rows = IDBKeyRange.bound(prefix, prefix + '\uffff');
      var got = { keys: null, values: null, header: undefined, whole: null, zero: [], moved: [] };
      if (withKeys) {
        store.getAllKeys(rows).onsuccess = function (e) { got.keys = e.target.result; };
        store.getAll(zeroRange(log)).onsuccess = function (e) { got.zero = e.target.result; };
        store.getAll(movedRange(log)).onsuccess = function (e) { got.moved = e.target.result; };
      }
      store.getAll(rows).onsuccess = function (e) { got.values = e.target.result; };
      store.get(HEADER_PREFIX + log).onsuccess = function (e) { got.header = e.target.result; };
      store.getAllKeys(zeroRange(log), 1).onsuccess =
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
  // opened this one. A whole-log text comes as one pair under 'whole:'.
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

  function asText(value) {
    return typeof value === 'string' ? value : NOT_TEXT_LINE;
  }

  // The whole log: the header, then every row, each once. With rows from the
  // whole-log key, that log's own first line is the header. A record that
  // is not text is read as a damaged line.
  function joinLog(header, rows, whole) {
    if (header === null && rows.length === 0) return null;
    var parts = [];
    var last = '';
    if (!whole && header !== null) {
      parts.push(header);
      last = header;
    }
    rows.forEach(function (value) {
      var row = asText(value);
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

  function databaseUsed() {
    try {
      return window.localStorage.getItem(DB_USED_KEY) !== null;
    } catch (e) {
      return true;
    }
  }

  // The whole stored log, or null when nothing is stored; the answers log
  // with every generation (see joinGenerations). Without a database that
  // never held rows, the journal is the log. Rejects when the database
  // cannot be read.
  function readLog(log) {
    if (log === TRIALS_LOG) {
      return Promise.all(TRIAL_GENERATIONS.map(readOneLog)).then(joinGenerations);
    }
    return readOneLog(log);
  }

  function readOneLog(log) {
    if (!isLog(log)) return Promise.resolve(null);
    var extra = unconfirmed(log);
    return openDb().then(function (db) {
      return readStore(db, log, extra.length > 0);
    }, function (error) {
      if (!error || !error.keltoNoDatabase || databaseUsed()) throw error;
      return null;
    }).then(function (got) {
      if (got === null) return assemble(placeWholePairs(log, extra, [], []));
      var header = got.header === undefined || typeof got.header !== 'string' ? null : got.header;
      if (extra.length === 0) return joinLog(header, got.values, got.whole);
      var pairs = got.keys.map(function (key, i) { return [key, got.values[i]]; });
      // A header still in the journal that the stored one does not take
      // goes to another generation (placeOf): it never heads these rows.
      if (header !== null) {
        extra = extra.filter(function (pair) {
          return pair[0] !== HEADER_PREFIX + log || takes(header, pair[1]);
        });
        pairs.push([HEADER_PREFIX + log, header]);
      }
      var zero = got.zero.map(asText);
      return assemble(pairs.concat(placeWholePairs(log, extra, zero, got.moved)));
    });
  }

  window.keltoRecordStorage = {
    readLog: readLog,
    // Both take the text at once, whatever the database does later.
    // An answers header goes to the first generation that takes it, and the
    // rows after it with it.
    storeHeader: function (log, header) {
      if (log === TRIALS_LOG) {
        log = trialsGeneration = generationFor(header, TRIALS_LOG);
        if (storedHeaders !== null && storedHeaders[log] === undefined) storedHeaders[log] = header;
      }
      return isLog(log) && put(log, HEADER_PREFIX + log, header);
    },
    appendRow: function (log, row) {
      if (!isLog(log)) return false;
      if (log === TRIALS_LOG) log = trialsGeneration;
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
      if (log === TRIALS_LOG) return joinGenerations(TRIAL_GENERATIONS.map(waitingOneLog));
      return waitingOneLog(log);
    },
    // Tries the records waiting now again; settles once they are confirmed
    // or refused.
    flush: flush
  };

  function waitingOneLog(log) {
    var pairs = waitingRecords(log);
    var rows = pairs.some(function (pair) {
      return pair[0].indexOf(ROW_PREFIX) === 0 || pair[0].indexOf('whole:') === 0;
    });
    return rows ? assemble(placeWholePairs(log, pairs, [], [])) : null;
  }

  // For the report: a promise of the stored log (null when there is none),
  // rejected when the store cannot be read.
  // The training plan as the page last had it from the game (see the
  // page's setProgramme), for the report page; null when none runs.
  window.keltoReadPlan = function () {
    try {
      return JSON.parse(window.localStorage.getItem('tamsel_54.plan_report'));
    } catch (e) {
      return null;
    }
  };
  window.keltoReadStoredLog = readLog;

  moveLocalRecords();
})();
