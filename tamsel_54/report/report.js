// The progress report of 솔가람: reads the session log and the per-answer log
// (two CSV texts), works out what a caregiver wants to know per session, and
// draws the page with uPlot charts and tables holding the same numbers.
//
// One script for both builds. The desktop report carries the two texts in a
// JSON block (#report-data); the browser page has none and asks the page's
// stored logs (window.keltoReadStoredLog). Under node only the pure functions
// are used (module.exports at the end), for the unit tests.
(function (root) {
  'use strict';

  // The logs' names and columns, the level count and the answers' outcomes
  // come from the game's own sources (kelto_facts.js, run first; under node
  // `root` is this module's own).
  var FACTS = (typeof window !== 'undefined' ? window : globalThis).KELTO_FACTS;
  var GAME_KEY = FACTS.game;
  var SESSIONS_FILE = FACTS.logs.sessions.file;
  var TRIALS_FILE = FACTS.logs.trials.file;
  var REHEARSALS_FILE = FACTS.logs.rehearsals.file;
  // The same logs saved from the page for a spreadsheet program.
  var SPREADSHEET_FILES = FACTS.spreadsheetFiles;

  var SESSION_COLUMNS = FACTS.logs.sessions.columns;
  var TRIAL_COLUMNS = FACTS.logs.trials.columns;
  // The widths of the answer rows the versions wrote, oldest first (the
  // first: the columns every version wrote; `read_aloud` and the training
  // programme's came later), and the words a training session's
  // `level_reason` holds.
  var TRIAL_WIDTHS = FACTS.logs.trials.widths;
  var LEVEL_REASONS = FACTS.logs.trials.levelReasons;

  // For each outcome: was the question promised, and was the press right.
  // A row that disagrees with this (promise=0 with promise_kept, say) cannot
  // be trusted for either figure and is skipped like any damaged row.
  var OUTCOMES = FACTS.outcomes;

  var LEVEL_COUNT = FACTS.levels;
  // The training plan's sessions go on past the last level in stages.
  var STAGE_COUNT = FACTS.stages;
  var PROMISE_KINDS = ['number', 'topic'];
  var DASH = '—';
  var WEEKDAYS = ['일', '월', '화', '수', '목', '금', '토'];

  // ---- CSV ------------------------------------------------------------------

  // No row the game writes comes near this many bytes; a longer line is
  // damage, as the game's own reader counts it.
  var ROW_LIMIT = 64 * 1024;

  // The UTF-8 length of a line, counted only as far as it matters.
  function tooLong(line) {
    if (line.length * 3 <= ROW_LIMIT) return false;
    if (line.length > ROW_LIMIT) return true;
    var bytes = 0;
    for (var i = 0; i < line.length; i++) {
      var c = line.charCodeAt(i);
      if (c >= 0xd800 && c <= 0xdbff) { bytes += 4; i++; } else bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    return bytes > ROW_LIMIT;
  }

  // The fields of one line (RFC 4180 quoting within the line); null when the
  // quoting is broken: a quote still open at the line's end, text after a
  // closing quote, or a quote inside an unquoted field. No writer of these
  // files produces that.
  function splitLine(line) {
    if (line.indexOf('"') < 0) return line.split(',');
    var record = [];
    var i = 0;
    for (;;) {
      var field = '';
      if (line.charAt(i) === '"') {
        i++;
        for (;;) {
          var quote = line.indexOf('"', i);
          if (quote < 0) return null;
          field += line.slice(i, quote);
          i = quote + 1;
          if (line.charAt(i) === '"') { field += '"'; i++; continue; }
          break;
        }
        record.push(field);
        if (i === line.length) return record;
        if (line.charAt(i) !== ',') return null;
        i++;
        continue;
      }
      var comma = line.indexOf(',', i);
      var plain = comma < 0 ? line.slice(i) : line.slice(i, comma);
      if (plain.indexOf('"') >= 0) return null;
      record.push(plain);
      if (comma < 0) return record;
      i = comma + 1;
    }
  }

  // Splits CSV text into records of fields, one record a line: LF, CR LF
  // and a lone CR end a line, and a UTF-8 byte order mark at the start is
  // dropped. A line whose quoting is broken, or that is longer than
  // ROW_LIMIT, comes back as null so that the caller can count it; it costs
  // only itself. Blank lines are not records.
  function parseCsv(text) {
    return csvLines(text).filter(function (line) { return line !== ''; }).map(function (line) {
      return tooLong(line) ? null : splitLine(line);
    });
  }

  // The lines of a text as parseCsv cuts them, blank ones included.
  function csvLines(text) {
    var lines = [];
    if (text == null) return lines;
    text = String(text);
    if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
    var n = text.length;
    var pos = 0;
    // Where the next line end of each kind stands (-1: none left). Kept
    // between lines, so that a file without one kind is not searched to
    // its end again at every line.
    var nextLf = -2;
    var nextCr = -2;
    while (pos < n) {
      if (nextLf !== -1 && nextLf < pos) nextLf = text.indexOf('\n', pos);
      if (nextCr !== -1 && nextCr < pos) nextCr = text.indexOf('\r', pos);
      var end = Math.min(nextLf < 0 ? n : nextLf, nextCr < 0 ? n : nextCr);
      var line = text.slice(pos, end);
      pos = end + (text.charAt(end) === '\r' && text.charAt(end + 1) === '\n' ? 2 : 1);
      lines.push(line);
    }
    return lines;
  }

  // ---- Rows -------------------------------------------------------------------

  var STAMP = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})$/;
  var DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

  function dayExists(year, month, day) {
    var leap = year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0);
    var days = [31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1];
    return !!days && day >= 1 && day <= days;
  }

  // A day as the logs write it, "2026-12-20", that exists.
  function isDate(text) {
    var m = DATE.exec(text);
    return m !== null && dayExists(+m[1], +m[2], +m[3]);
  }

  // The parts of a local time stamp "2026-12-01T10:03:12"; null when it is
  // not one (or names a day or hour that does not exist).
  function parseStamp(text) {
    var m = STAMP.exec(text || '');
    if (!m) return null;
    var p = { year: +m[1], month: +m[2], day: +m[3], hour: +m[4], minute: +m[5], second: +m[6] };
    if (!dayExists(p.year, p.month, p.day) || p.hour > 23 || p.minute > 59 || p.second > 59) {
      return null;
    }
    // Sunday 0 (Sakamoto's method): every row's stamps are checked, and a
    // Date for each of a long log's rows costs more than the rest.
    var y = p.month < 3 ? p.year - 1 : p.year;
    p.weekday = (y + Math.floor(y / 4) - Math.floor(y / 100) + Math.floor(y / 400) +
      [0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4][p.month - 1] + p.day) % 7;
    return p;
  }

  // Bounds past which a value cannot have come from a game, however long it
  // was left open. A row outside them is damage, and one absurd value must
  // not stretch a chart or a table (a level of 999999999999999 once asked
  // for that many bars).
  var LIMITS = {
    answersPerSession: 1000,   // a whole game asks 170 questions
    questionsInLevel: 50,      // the longest level asks 12
    responseMs: 24 * 3600 * 1000,
    sessionSeconds: 7 * 24 * 3600,
    // A clock put back during a game gives a negative duration; by more
    // than a day it is not a clock change but damage.
    clockBackSeconds: 24 * 3600,
    // A plan of twelve weeks, a session every day, holds 84; the bank, a
    // few hundred items.
    planSessions: 999,
    bankItems: 99999,
    // Looks at the hidden question number while one question is up.
    counterChecks: 9999,
    // A stage asks twelve questions.
    stageQuestions: 12,
  };

  // An integer written in plain decimal within [lo, hi]; null otherwise.
  function integerIn(text, lo, hi) {
    if (!/^-?\d{1,10}$/.test(text)) return null;
    var v = Number(text);
    return v >= lo && v <= hi ? v : null;
  }

  // Reads one log: the header says where each column stands, so a file
  // written by a later version with columns added still reads. A header
  // names at least the columns every version wrote (the first `widths[0]`
  // of `columns`); a column added later that it lacks is empty in its rows.
  // A file without such a header is read by `columns`, and its rows may be
  // as wide as any version wrote them (`widths`, by default all of
  // `columns`). A row that does not have the header's number of fields, or
  // whose values do not make sense (`accept` gives null), is skipped and
  // counted; when its `keyColumn` still holds a time stamp, it is also
  // counted under that stamp, so that the page can say why a session lacks
  // its figures. `text` may be an array: a log's generations (the first
  // file, then "_2", "_3", ...; null where one is missing), read in order,
  // each under its own header.
  function readTable(text, columns, accept, keyColumn, widths) {
    var result = { rows: [], skipped: 0, skippedByKey: {} };
    (Array.isArray(text) ? text : [text]).forEach(function (one) {
      readOneTable(one, columns, accept, keyColumn, widths || [columns.length], result);
    });
    return result;
  }

  function readOneTable(text, columns, accept, keyColumn, widths, result) {
    var records = parseCsv(text);
    if (records.length === 0) return;
    var header = records[0];
    var start = 1;
    var headerless = header === null || !columns.slice(0, widths[0]).every(function (name) {
      return header.indexOf(name) >= 0;
    });
    if (headerless) {
      // No header we know. A file whose first line is a row (its header
      // lost) still reads by the columns this version writes, and a row as
      // wide as an earlier version wrote reads too.
      header = columns;
      start = 0;
    }
    var headerLine = header.join(',');
    var keyAt = header.indexOf(keyColumn);
    for (var r = start; r < records.length; r++) {
      var record = records[r];
      var fits = record !== null &&
        (record.length === header.length || (headerless && widths.indexOf(record.length) >= 0));
      if (fits && record[0] === header[0] && record.join(',') === headerLine) continue;
      var row = null;
      if (fits) {
        var raw = {};
        for (var c = 0; c < columns.length; c++) raw[columns[c]] = '';
        for (var k = 0; k < record.length; k++) raw[header[k]] = record[k];
        row = accept(raw);
      }
      if (row !== null) {
        result.rows.push(row);
        continue;
      }
      result.skipped++;
      var key = record !== null ? record[keyAt] : null;
      if (parseStamp(key)) result.skippedByKey[key] = (result.skippedByKey[key] || 0) + 1;
    }
  }

  function acceptSession(raw) {
    if (raw.game !== GAME_KEY || !/^[a-z]{2}$/.test(raw.language)) return null;
    if (!parseStamp(raw.started_at) || !parseStamp(raw.ended_at)) return null;
    if (raw.status !== 'completed' && raw.status !== 'stopped') return null;
    var duration = integerIn(raw.duration_seconds, -LIMITS.clockBackSeconds, LIMITS.sessionSeconds);
    // A session of the training plan may play a level again and again, so
    // that one session can clear more levels than the game has.
    var cleared = integerIn(raw.levels_cleared, 0, LIMITS.answersPerSession);
    var right = integerIn(raw.correct_actions, 0, LIMITS.answersPerSession);
    var wrong = integerIn(raw.wrong_actions, 0, LIMITS.answersPerSession);
    var others = ['hints_used', 'restarts', 'score'].every(function (name) {
      return integerIn(raw[name], 0, LIMITS.answersPerSession) !== null;
    });
    if (duration === null || cleared === null || right === null || wrong === null || !others) {
      return null;
    }
    return {
      startedAt: raw.started_at,
      status: raw.status,
      // Negative: the computer's clock was put back during the game.
      durationSeconds: duration < 0 ? null : duration,
      clockChanged: duration < 0,
      levelsCleared: cleared,
      answers: right + wrong,
    };
  }

  function acceptTrial(raw) {
    if (!parseStamp(raw.session_started_at) || !parseStamp(raw.answered_at)) return null;
    var kind = Object.prototype.hasOwnProperty.call(OUTCOMES, raw.outcome) ? OUTCOMES[raw.outcome] : null;
    if (!kind) return null;
    // Only the plan's sessions play the stages beyond the last level.
    var plan = raw.plan_begun !== '';
    var level = integerIn(raw.level, 1, plan ? STAGE_COUNT : LEVEL_COUNT);
    var inLevel = integerIn(raw.questions_in_level, 1, LIMITS.questionsInLevel);
    var question = inLevel === null ? null : integerIn(raw.question, 1, inLevel);
    if (level === null || question === null) return null;
    if (integerIn(raw.promise, 0, 1) !== kind.promise || integerIn(raw.correct, 0, 1) !== kind.correct) {
      return null;
    }
    // A promise names its errand and expects "알림"; the press was right
    // exactly when it chose what was expected.
    if ((raw.errand !== '') !== (kind.promise === 1) || raw.expected === '' || raw.chosen === '' ||
        (raw.chosen === raw.expected) !== (kind.correct === 1) || !/^[a-z]+$/.test(raw.input)) {
      return null;
    }
    var responseMs = null;
    if (raw.response_ms !== '') {
      responseMs = integerIn(raw.response_ms, 0, LIMITS.responseMs);
      if (responseMs === null) return null;
    }
    // 1 or 0; empty in a row of an older file, which had no voice.
    if (raw.read_aloud !== '' && raw.read_aloud !== '0' && raw.read_aloud !== '1') return null;
    // A session of the training plan names the plan's day, its number and
    // why its level was chosen, all three or none.
    if ((raw.plan_session !== '') !== plan || (raw.level_reason !== '') !== plan) return null;
    var planSession = null;
    if (plan) {
      planSession = integerIn(raw.plan_session, 1, LIMITS.planSessions);
      if (!isDate(raw.plan_begun) || planSession === null ||
          LEVEL_REASONS.indexOf(raw.level_reason) < 0) {
        return null;
      }
    }
    var bankItem = null;
    if (raw.bank_item !== '') {
      bankItem = integerIn(raw.bank_item, 0, LIMITS.bankItems);
      if (bankItem === null) return null;
    }
    var counterChecks = null;
    if (raw.counter_checks !== '') {
      counterChecks = integerIn(raw.counter_checks, 0, LIMITS.counterChecks);
      if (counterChecks === null || !plan) return null;
    }
    // A promise's kind, where the row says it: only on a promise, and tied
    // to a topic only in the plan's sessions.
    var promiseKind = raw.promise_kind;
    if (promiseKind !== '' && (kind.promise !== 1 || PROMISE_KINDS.indexOf(promiseKind) < 0 ||
                               (promiseKind === 'topic' && !plan))) {
      return null;
    }
    return {
      sessionStartedAt: raw.session_started_at,
      answeredAt: raw.answered_at,
      level: level,
      question: question,
      questionsInLevel: inLevel,
      outcome: raw.outcome,
      responseMs: responseMs,
      readAloud: raw.read_aloud === '1',
      // Empty (null) in the plain game and in an older file's rows.
      planBegun: raw.plan_begun,
      planSession: planSession,
      levelReason: raw.level_reason,
      bankItem: bankItem,
      // Null where the number was shown; '' where the row says no kind.
      counterChecks: counterChecks,
      promiseKind: promiseKind,
    };
  }


  // Each log read by the rules above: { rows, skipped, skippedByKey }.
  function readSessions(text) {
    return readTable(text, SESSION_COLUMNS, acceptSession, 'started_at');
  }
  function readTrials(text) {
    return readTable(text, TRIAL_COLUMNS, acceptTrial, 'session_started_at', TRIAL_WIDTHS);
  }

  // The highest level finished in the logs, 0 when none, as the game's menu
  // counts it for "이어하기": a level is finished when its last answer row is
  // written; a "completed" session finished the last level, and a session's
  // levels_cleared are at least that many. Only rows the report keeps count.
  function highestLevelFinished(sessionsText, trialsText) {
    var highest = 0;
    readSessions(sessionsText).rows.forEach(function (s) {
      highest = Math.max(highest, s.status === 'completed' ? LEVEL_COUNT : 0, s.levelsCleared);
    });
    readTrials(trialsText).rows.forEach(function (t) {
      if (t.question === t.questionsInLevel) highest = Math.max(highest, t.level);
    });
    return Math.min(highest, LEVEL_COUNT);
  }

  // ---- The model ----------------------------------------------------------------

  function median(values) {
    if (values.length === 0) return null;
    var sorted = values.slice().sort(function (a, b) { return a - b; });
    var mid = sorted.length >> 1;
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  }

  function percent(part, whole) {
    return whole > 0 ? Math.round((part / whole) * 100) : null;
  }

  // Why a session has no per-answer figures (its "—"), or no duration.
  var MISSING = {
    noTrialLog: 'noTrialLog',            // no per-answer log at all
    beforeTrialLog: 'beforeTrialLog',    // played before its first row
    trialsUnreadable: 'trialsUnreadable',
    trialsLost: 'trialsLost',
    sameSecond: 'sameSecond',            // answers cannot be told apart
    noRow: 'noRow',                      // no session row (still playing, or not written)
    rowUnreadable: 'rowUnreadable',
    clockChanged: 'clockChanged',
  };

  function newTally() {
    return { kept: 0, missed: 0, falseAlarm: 0, right: 0, wrong: 0, highest: 0, medianResponseMs: null,
      medianAloudMs: null, firstLevel: null, planSession: null, levelReason: '' };
  }

  // Puts one session's answers, added up, into `s` and into the totals.
  function tally(t, s, totals) {
    var promised = t.kept + t.missed;
    // "알림" on an unpromised question is an answer to that question, and
    // a wrong one.
    var quizAnswered = t.right + t.wrong + t.falseAlarm;
    totals.promised += promised;
    totals.kept += t.kept;
    totals.quizAnswered += quizAnswered;
    totals.quizRight += t.right;
    totals.falseAlarms += t.falseAlarm;
    if (!s) return;
    s.highestLevel = t.highest;
    s.kept = t.kept;
    s.promised = promised;
    s.promisePercent = percent(s.kept, s.promised);
    s.falseAlarms = t.falseAlarm;
    s.quizRight = t.right;
    s.quizAnswered = quizAnswered;
    s.quizPercent = percent(s.quizRight, s.quizAnswered);
    s.medianResponseMs = t.medianResponseMs;
    s.medianAloudMs = t.medianAloudMs;
    s.firstLevel = t.firstLevel;
    s.planSession = t.planSession;
    s.levelReason = t.levelReason;
  }

  // ---- The stages past the last level ---------------------------------------
  // Questions this close before a promise tied to a number (0: the promised
  // one) are "near" it: where a player keeping time looks most.
  var NEAR_PROMISE = 2;

  // What the plan's stages show, from the answer rows in their order:
  // promises kept by kind ([[by number: promised, kept], [by topic: ...]])
  // and the looks at the hidden number ([[near a promise: looks,
  // questions], [elsewhere: looks, questions]]). The program adds up the
  // same (progress_report.cpp).
  function stageFigures(rows) {
    var kinds = [[0, 0], [0, 0]];
    var checks = [[0, 0], [0, 0]];
    var run = [];
    function flush() {
      run.forEach(function (r, i) {
        if (r.counterChecks === null) return;
        var near = false;
        for (var j = i; j < run.length && run[j].question - r.question <= NEAR_PROMISE; j++) {
          if (run[j].promiseKind === 'number') near = true;
        }
        var tally = checks[near ? 0 : 1];
        tally[0] += r.counterChecks;
        tally[1]++;
      });
      run = [];
    }
    rows.forEach(function (r) {
      var last = run.length > 0 ? run[run.length - 1] : null;
      if (last && (last.sessionStartedAt !== r.sessionStartedAt || last.level !== r.level ||
                   r.question <= last.question)) {
        flush();
      }
      run.push(r);
      var kind = PROMISE_KINDS.indexOf(r.promiseKind);
      if (kind >= 0) {
        kinds[kind][0]++;
        if (r.outcome === 'promise_kept') kinds[kind][1]++;
      }
    });
    flush();
    return { kinds: kinds, checks: checks };
  }

  // What the model is made from, from the two log texts: the session rows
  // kept, each session's answers added up (by its start stamp), promises
  // by level, and the rows skipped.
  function tablesFromTexts(sessionsText, trialsText) {
    var sessionTable = readTable(sessionsText, SESSION_COLUMNS, acceptSession, 'started_at');
    var trialTable = readTrials(trialsText);
    var tallies = {};
    // Response times apart for the questions read aloud, whose reading the
    // player waited for.
    var times = {};
    var aloudTimes = {};
    var byLevel = [];
    for (var l = 0; l < STAGE_COUNT; l++) byLevel.push([0, 0]);
    var field = { promise_kept: 'kept', promise_missed: 'missed', false_alarm: 'falseAlarm',
      answer_right: 'right', answer_wrong: 'wrong' };
    trialTable.rows.forEach(function (t) {
      var key = t.sessionStartedAt;
      var g = tallies[key];
      if (!g) { g = tallies[key] = newTally(); times[key] = []; aloudTimes[key] = []; }
      g[field[t.outcome]]++;
      if (t.level > g.highest) g.highest = t.level;
      // The session's first row: the level it began with, and in a session
      // of the plan its number and why that level.
      if (g.firstLevel === null) {
        g.firstLevel = t.level;
        g.planSession = t.planSession;
        g.levelReason = t.levelReason;
      }
      if (t.responseMs !== null) (t.readAloud ? aloudTimes : times)[key].push(t.responseMs);
      var kind = OUTCOMES[t.outcome];
      if (kind.promise) byLevel[t.level - 1][0]++;
      if (kind.promise && kind.correct) byLevel[t.level - 1][1]++;
    });
    Object.keys(tallies).forEach(function (key) {
      tallies[key].medianResponseMs = median(times[key]);
      tallies[key].medianAloudMs = median(aloudTimes[key]);
    });
    return {
      sessionRows: sessionTable.rows, sessionsSkipped: sessionTable.skipped,
      sessionSkippedByKey: sessionTable.skippedByKey,
      tallies: tallies, byLevel: byLevel, stages: stageFigures(trialTable.rows),
      trialsSkipped: trialTable.skipped, trialSkippedByKey: trialTable.skippedByKey,
    };
  }

  // The same from the summary the desktop report hands the page (the
  // program read the logs by the same rules and added them up).
  function tablesFromSummary(summary) {
    var tallies = {};
    summary.trials.groups.forEach(function (g) {
      tallies[g[0]] = { kept: g[1], missed: g[2], falseAlarm: g[3], right: g[4], wrong: g[5],
        highest: g[6], medianResponseMs: g[7], medianAloudMs: g[8] === undefined ? null : g[8],
        // A summary of an earlier version lacks the first row's part.
        firstLevel: g[9] === undefined ? null : g[9], planSession: g[10] ? g[10] : null,
        levelReason: g[11] || '' };
    });
    return {
      sessionRows: summary.sessions.rows.map(function (r) {
        return { startedAt: r[0], status: r[1], durationSeconds: r[2] < 0 ? null : r[2],
          clockChanged: r[2] < 0, levelsCleared: r[3], answers: r[4] };
      }),
      sessionsSkipped: summary.sessions.skipped, sessionSkippedByKey: summary.sessions.skippedByKey,
      tallies: tallies, byLevel: summary.trials.byLevel,
      // A summary of an earlier version has none: nothing was played there.
      stages: summary.trials.stages || { kinds: [[0, 0], [0, 0]], checks: [[0, 0], [0, 0]] },
      trialsSkipped: summary.trials.skipped, trialSkippedByKey: summary.trials.skippedByKey,
    };
  }

  function emptySession(key) {
    return {
      number: null,          // played sessions only: 1, 2, ...
      position: 0,           // place on the charts' time axis, counting every entry
      startedAt: key,
      openedOnly: false,     // started, then closed before the first answer
      hasSessionRow: false,
      hasTrials: false,
      sameSecond: false,
      missingAnswers: null,  // a MISSING reason when the per-answer figures are unknown
      missingRow: null,      // a MISSING reason when the duration is unknown
      status: null,
      durationSeconds: null,
      levelsCleared: null,
      highestLevel: null,
      promised: null,
      kept: null,
      promisePercent: null,
      falseAlarms: null,
      quizAnswered: null,
      quizRight: null,
      quizPercent: null,
      medianResponseMs: null,
      medianAloudMs: null,   // the same over the questions read aloud
      firstLevel: null,      // the level of its first answer
      planSession: null,     // in a session of the plan: its number,
      levelReason: '',       // and why its level was chosen (level_reason)
    };
  }

  // Everything the page shows, from the two log texts (either may be null:
  // the file does not exist). Sessions run oldest first.
  //
  // Answers join their session by its start stamp, which has whole seconds.
  // Two session rows with one stamp (two games started in the same second)
  // stay two sessions; their answers go to neither unless only one of them
  // answered anything, and they still count in the totals and by level.
  function buildModel(sessionsText, trialsText, generatedAt) {
    var model = modelFromTables(tablesFromTexts(sessionsText, trialsText), generatedAt);
    // The two texts as read, for the spreadsheet downloads.
    model.files = { sessions: sessionsText == null ? null : String(sessionsText),
      trials: trialsText == null ? null : String(trialsText) };
    return model;
  }

  // ---- The rehearsals ------------------------------------------------------------

  // How many of the plan's latest sessions the rehearsals' line speaks of.
  var RECENT_REHEARSALS = 3;

  // The rehearsals of the plan's latest sessions, from the rehearsals log's
  // texts (one a file, each under its own header; a text alone will do):
  // of the last RECENT_REHEARSALS sessions with rehearsals (by their start),
  // the promises rehearsed (each has one first try), those chosen right at
  // the first try, and the sessions that marked the right errand from the
  // start (a first try made while it was marked). A row seen twice (the
  // same log in two folders) counts once; a row without these columns, or
  // with values no game writes, is passed over. null when none is left.
  function rehearsalFigures(texts) {
    var runs = {};
    var seen = {};
    [].concat(texts).forEach(function (text) {
      if (typeof text !== 'string') return;
      var head = null;
      parseCsv(text).forEach(function (fields) {
        if (fields === null) return;
        if (head === null) {
          head = fields;
          return;
        }
        var field = function (name) {
          var i = head.indexOf(name);
          return i < 0 || i >= fields.length ? '' : fields[i];
        };
        var started = field('session_started_at');
        var attempt = field('attempt');
        var correct = field('correct');
        if (!parseStamp(started) || attempt !== '1' || !/^[01]$/.test(correct)) return;
        var line = fields.join(',');
        if (seen[line]) return;
        seen[line] = true;
        var run = runs[started] || (runs[started] = { promises: 0, right: 0, marked: false });
        run.promises++;
        if (correct === '1') run.right++;
        if (field('marked') === '1') run.marked = true;
      });
    });
    var recent = Object.keys(runs).sort().slice(-RECENT_REHEARSALS);
    if (recent.length === 0) return null;
    var figures = { sessions: recent.length, promises: 0, firstTry: 0, markedSessions: 0 };
    recent.forEach(function (start) {
      figures.promises += runs[start].promises;
      figures.firstTry += runs[start].right;
      if (runs[start].marked) figures.markedSessions++;
    });
    return figures;
  }

  // The figures in a caregiver's words: how the rehearsals went, and
  // whether the right errand was shown from the start.
  function rehearsalLines(f) {
    if (!f) return [];
    var first = '최근 훈련 ' + f.sessions + '회의 약속 연습에서 ' + f.promises + '번 중 ' +
      f.firstTry + '번을 처음에 바로 맞히셨습니다.';
    var second;
    if (f.markedSessions === 0) {
      second = '정답은 틀리셨을 때만 표시해 드렸습니다.';
    } else if (f.markedSessions === f.sessions) {
      second = '정답은 처음부터 표시해 드렸습니다.';
    } else {
      second = f.sessions + '회 중 ' + f.markedSessions + '회는 정답을 처음부터 표시해 드렸고, ' +
        '나머지는 틀리셨을 때만 표시해 드렸습니다.';
    }
    return [first, second];
  }

  // The model from the desktop report's summary; its spreadsheet copies are
  // files beside the page, linked by name.
  function buildModelFromSummary(summary) {
    var model = modelFromTables(tablesFromSummary(summary), summary.generated_at);
    model.fileLinks = summary.files || {};
    model.folders = summary.folders || [];
    return model;
  }

  // The entries by their start stamp, oldest first: each stamp's session
  // rows and its answers added up (null when it has none).
  function groupByStamp(tb) {
    var byKey = {};
    var keys = [];
    function group(key) {
      if (!byKey[key]) {
        byKey[key] = { rows: [], trials: null };
        keys.push(key);
      }
      return byKey[key];
    }
    tb.sessionRows.forEach(function (row) { group(row.startedAt).rows.push(row); });
    Object.keys(tb.tallies).forEach(function (key) { group(key).trials = tb.tallies[key]; });
    keys.sort();
    return keys.map(function (key) { return { key: key, rows: byKey[key].rows, trials: byKey[key].trials }; });
  }

  // Why a session with answers has none in the per-answer log.
  function whyNoAnswers(tb) {
    var firstTrialKey = null;
    Object.keys(tb.tallies).concat(Object.keys(tb.trialSkippedByKey)).forEach(function (key) {
      if (firstTrialKey === null || key < firstTrialKey) firstTrialKey = key;
    });
    return function (key) {
      if (tb.trialSkippedByKey[key]) return MISSING.trialsUnreadable;
      if (firstTrialKey === null) return MISSING.noTrialLog;
      if (key < firstTrialKey) return MISSING.beforeTrialLog;
      return MISSING.trialsLost;
    };
  }

  // The sessions of one start stamp (`g` of groupByStamp), their answers put
  // into them and into the totals.
  function sessionsOfStamp(g, tb, whyNone, totals) {
    var key = g.key;
    if (g.rows.length === 0) {
      var s = emptySession(key);
      s.missingRow = tb.sessionSkippedByKey[key] ? MISSING.rowUnreadable : MISSING.noRow;
      s.hasTrials = true;
      tally(g.trials, s, totals);
      return [s];
    }
    var answering = g.rows.filter(function (row) { return row.answers > 0; });
    var ambiguous = g.rows.length > 1 && answering.length > 1;
    var owner = ambiguous ? null : (answering[0] || g.rows[0]);
    if (ambiguous && g.trials) tally(g.trials, null, totals);
    return g.rows.map(function (row) {
      var s = emptySession(key);
      s.hasSessionRow = true;
      s.status = row.status;
      s.durationSeconds = row.durationSeconds;
      s.missingRow = row.clockChanged ? MISSING.clockChanged : null;
      s.levelsCleared = row.levelsCleared;
      var trials = row === owner ? g.trials : null;
      if (trials) {
        s.hasTrials = true;
        tally(trials, s, totals);
      } else if (row.answers === 0) {
        s.openedOnly = true;
      } else {
        s.sameSecond = ambiguous;
        s.missingAnswers = ambiguous ? MISSING.sameSecond : whyNone(key);
        if (s.levelsCleared > 0) s.highestLevel = s.levelsCleared;
      }
      return s;
    });
  }

  // Numbers the sessions played and adds them to the totals; a game only
  // opened gets no number, and counts by its day.
  function countSessions(sessions, totals) {
    var openedDays = {};
    sessions.forEach(function (s, index) {
      s.position = index + 1;
      if (s.openedOnly) {
        totals.openedOnly++;
        openedDays[s.startedAt.slice(0, 10)] = true;
        return;
      }
      s.number = ++totals.sessions;
      if (s.sameSecond) totals.sameSecond++;
      if (s.durationSeconds !== null) totals.durationSeconds += s.durationSeconds;
      if (s.highestLevel !== null && s.highestLevel > totals.highestLevel) {
        totals.highestLevel = s.highestLevel;
      }
    });
    totals.openedOnlyDays = Object.keys(openedDays).length;
  }

  // ---- Weeks ---------------------------------------------------------------------

  // Days since 1970-01-01 of a day of the Gregorian calendar.
  function dayNumber(year, month, day) {
    var y = month <= 2 ? year - 1 : year;
    var era = Math.floor(y / 400);
    var yoe = y - era * 400;
    var doy = Math.floor((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5) + day - 1;
    return era * 146097 + yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy - 719468;
  }

  // The day of a day number: { year, month, day }.
  function dayOfNumber(n) {
    var d = new Date(n * 86400000);
    return { year: d.getUTCFullYear(), month: d.getUTCMonth() + 1, day: d.getUTCDate() };
  }

  // The day number of the Monday of the week a stamp falls in (weeks run
  // Monday to Sunday, as a clinic's calendar does); null for no stamp.
  function weekOf(stamp) {
    var p = parseStamp(stamp);
    return p ? dayNumber(p.year, p.month, p.day) - (p.weekday + 6) % 7 : null;
  }

  // The two-week comparison says nothing on fewer promises than this in
  // either span, and calls a change of less than DIFFERENCE points
  // "about the same": one promise of ten is ten points already.
  var TREND = { minimumPromises: 10, difference: 10 };

  // The bands a clinician's report names a share by: 80% and above good,
  // 50% up to 80% fair, below 50% in need of practice.
  var BANDS = [
    { key: 'good', min: 80, word: '좋음' },
    { key: 'fair', min: 50, word: '보통' },
    { key: 'practice', min: 0, word: '더 연습이 필요함' },
  ];

  // The band of a share where higher is better (for false alarms, pass
  // the share of questions without one); null for no share.
  function band(share) {
    if (share === null || share === undefined) return null;
    for (var i = 0; i < BANDS.length; i++) if (share >= BANDS[i].min) return BANDS[i];
    return BANDS[BANDS.length - 1];
  }

  function newWeek(start) {
    return { start: start, sessions: 0, promised: 0, kept: 0, quizAnswered: 0, quizRight: 0,
      falseAlarms: 0 };
  }

  // Every week from the first session's to the last one's, empty weeks
  // included, each with its sessions played and its answers added up. The
  // answers come by their session's start from the tallies, so that a
  // session whose answers could not be given to one of two rows of the
  // same second still counts in its week.
  function weeksOf(sessions, tallies) {
    var byStart = {};
    var first = null;
    var last = null;
    function week(stamp) {
      var start = weekOf(stamp);
      if (start === null) return null;
      if (first === null || start < first) first = start;
      if (last === null || start > last) last = start;
      return byStart[start] || (byStart[start] = newWeek(start));
    }
    sessions.forEach(function (s) {
      if (s.number === null) return;
      var w = week(s.startedAt);
      if (w) w.sessions++;
    });
    Object.keys(tallies).forEach(function (key) {
      var t = tallies[key];
      var w = week(key);
      if (!w) return;
      w.promised += t.kept + t.missed;
      w.kept += t.kept;
      w.quizAnswered += t.right + t.wrong + t.falseAlarm;
      w.quizRight += t.right;
      w.falseAlarms += t.falseAlarm;
    });
    var weeks = [];
    for (var start = first; first !== null && start <= last; start += 7) {
      var w = byStart[start] || newWeek(start);
      w.promisePercent = percent(w.kept, w.promised);
      w.falseAlarmPercent = percent(w.falseAlarms, w.quizAnswered);
      w.quizPercent = percent(w.quizRight, w.quizAnswered);
      weeks.push(w);
    }
    return weeks;
  }

  // The last two weeks (the last session's week and the one before) beside
  // the two before them: the promises of each span, and what they say.
  // `verdict`: 'better', 'worse', 'same', or 'tooLittle'.
  function trendOf(weeks) {
    function span(from, to) {
      var sum = { from: from, to: to, promised: 0, kept: 0 };
      weeks.forEach(function (w) {
        if (w.start >= from && w.start <= to) { sum.promised += w.promised; sum.kept += w.kept; }
      });
      sum.percent = percent(sum.kept, sum.promised);
      return sum;
    }
    if (weeks.length === 0) return null;
    var last = weeks[weeks.length - 1].start;
    var recent = span(last - 7, last);
    var earlier = span(last - 21, last - 14);
    var verdict = 'tooLittle';
    if (recent.promised >= TREND.minimumPromises && earlier.promised >= TREND.minimumPromises) {
      // Compared unrounded and in whole numbers (the change times both
      // counts), so that neither rounding nor a fraction's last bit can
      // tip the verdict: 6 of 10 against 7 of 10 is ten points exactly.
      var change = (recent.kept * earlier.promised - earlier.kept * recent.promised) * 100;
      var bar = TREND.difference * recent.promised * earlier.promised;
      verdict = change >= bar ? 'better' : change <= -bar ? 'worse' : 'same';
    }
    return { recent: recent, earlier: earlier, verdict: verdict };
  }

  function modelFromTables(tb, generatedAt) {
    // The stages past the last level only once the plan has reached them.
    var byLevel = tb.byLevel.map(function (pair, i) {
      return { level: i + 1, promised: pair[0], kept: pair[1], percent: null };
    }).filter(function (lv) { return lv.level <= LEVEL_COUNT || lv.promised > 0; });
    var totals = { sessions: 0, openedOnly: 0, openedOnlyDays: 0, sameSecond: 0, durationSeconds: 0,
      promised: 0, kept: 0, quizAnswered: 0, quizRight: 0, falseAlarms: 0, highestLevel: null };
    var whyNone = whyNoAnswers(tb);
    var sessions = [];
    groupByStamp(tb).forEach(function (g) {
      sessionsOfStamp(g, tb, whyNone, totals).forEach(function (s) { sessions.push(s); });
    });
    countSessions(sessions, totals);
    byLevel.forEach(function (lv) { lv.percent = percent(lv.kept, lv.promised); });
    totals.promisePercent = percent(totals.kept, totals.promised);
    totals.quizPercent = percent(totals.quizRight, totals.quizAnswered);

    var weeks = weeksOf(sessions, tb.tallies);
    // The sessions played in the week the report was made, for the plan's
    // "이번 주 3회 중 2회".
    var thisWeek = weekOf(generatedAt);
    totals.sessionsThisWeek = sessions.filter(function (s) {
      return s.number !== null && thisWeek !== null && weekOf(s.startedAt) === thisWeek;
    }).length;
    return {
      generatedAt: generatedAt || null,
      sessions: sessions,
      byLevel: byLevel,
      stages: tb.stages,
      totals: totals,
      weeks: weeks,
      trend: trendOf(weeks),
      skipped: { sessions: tb.sessionsSkipped, trials: tb.trialsSkipped,
        total: tb.sessionsSkipped + tb.trialsSkipped },
      files: {},
      fileLinks: null,
      folders: [],
    };
  }

  // ---- The spreadsheet copies ------------------------------------------------------

  // The copies' words, from the game's sources (spreadsheet_words.h).
  var WORDS = FACTS.spreadsheet;

  function csvField(value) {
    return /[,"\r\n]/.test(value) ? '"' + value.replace(/"/g, '""') + '"' : value;
  }
  function csvRow(fields) {
    return fields.map(csvField).join(',') + '\r\n';
  }

  function wordsOf(column, value) {
    var words = Object.prototype.hasOwnProperty.call(WORDS.values, column) ? WORDS.values[column] : null;
    if (words && Object.prototype.hasOwnProperty.call(words, value)) return words[value];
    if (WORDS.stamps.indexOf(column) >= 0 && STAMP_SHAPE.test(value)) return value.replace('T', ' ');
    return value;
  }
  var STAMP_SHAPE = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}$/;

  function headerWords(names) {
    return names.map(function (name) {
      return Object.prototype.hasOwnProperty.call(WORDS.columns, name) ? WORDS.columns[name] : name;
    });
  }

  // A log's text as the spreadsheet copy for people ("엑셀용"): the column
  // names and the codes in Korean words, time stamps with a space for
  // their "T" (so that a spreadsheet program takes them as times), a UTF-8
  // byte order mark first, without which Excel on a Korean Windows reads
  // the file as CP949 and shows the Korean as garbage. `which`: 'sessions'
  // or 'trials'. Byte for byte what the desktop writes beside its report
  // (progress_report.cpp). A row of another width is kept as it is; a line
  // whose quoting is broken, damage, goes whole into one quoted cell, so
  // that its open quote cannot swallow the lines after it; one too long to
  // read is left out, as are blank ones.
  function spreadsheetCopy(text, which) {
    var columns = which === 'sessions' ? SESSION_COLUMNS : TRIAL_COLUMNS;
    var required = columns.slice(0, which === 'sessions' ? columns.length : TRIAL_WIDTHS[0]);
    var header = null;
    var out = '\uFEFF';
    csvLines(text == null ? '' : String(text)).forEach(function (line, i) {
      if (tooLong(line)) return;
      var fields = splitLine(line);
      if (i === 0 && fields !== null && required.every(function (c) { return fields.indexOf(c) >= 0; })) {
        header = fields;
        out += csvRow(headerWords(header));
        return;
      }
      if (line === '') return;
      if (fields === null) {
        out += csvRow([line]);
      } else if (header && fields.join('\n') === header.join('\n') && fields.length === header.length) {
        out += csvRow(headerWords(header));
      } else if (header ? fields.length === header.length : fields.length <= columns.length) {
        var names = header || columns;
        out += csvRow(fields.map(function (v, k) { return wordsOf(names[k], v); }));
      } else {
        out += line + '\r\n';
      }
    });
    return out;
  }

  // ---- Words ------------------------------------------------------------------------

  // "2026년 12월 1일 (화) 오전 10:03"
  function formatStamp(stamp) {
    var p = parseStamp(stamp);
    if (!p) return DASH;
    var half = p.hour < 12 ? '오전' : '오후';
    var hour12 = p.hour % 12 === 0 ? 12 : p.hour % 12;
    var minute = (p.minute < 10 ? '0' : '') + p.minute;
    return p.year + '년 ' + p.month + '월 ' + p.day + '일 (' + WEEKDAYS[p.weekday] + ') ' +
      half + ' ' + hour12 + ':' + minute;
  }

  // "12/1", for chart axes.
  function formatShortDate(stamp) {
    var p = parseStamp(stamp);
    return p ? p.month + '/' + p.day : '';
  }

  // The questions read aloud, whose response times are kept apart.
  var ALOUD = '소리로 읽어 드린 문제';

  // A session's response time: over the questions not read aloud, and
  // beside it, where any were, the one over those read aloud.
  function formatResponses(s) {
    if (s.medianAloudMs === null || s.medianAloudMs === undefined) return formatResponse(s.medianResponseMs);
    var aloud = ALOUD + ' ' + formatResponse(s.medianAloudMs);
    return s.medianResponseMs === null ? aloud : formatResponse(s.medianResponseMs) + ' (' + aloud + ')';
  }

  // "12분 30초", "45초", "1시간 5분".
  function formatDuration(seconds) {
    if (seconds === null || seconds === undefined) return DASH;
    var h = Math.floor(seconds / 3600);
    var m = Math.floor((seconds % 3600) / 60);
    var s = seconds % 60;
    if (h > 0) return h + '시간' + (m > 0 ? ' ' + m + '분' : '');
    if (m > 0) return m + '분' + (s > 0 ? ' ' + s + '초' : '');
    return s + '초';
  }

  // A response time: "1.8초" to a tenth below a minute, "1분 5초" above.
  function formatResponse(ms) {
    if (ms === null || ms === undefined) return DASH;
    var tenths = Math.round(ms / 100);
    if (tenths < 600) return (tenths / 10).toFixed(1) + '초';
    var whole = Math.round(ms / 1000);
    return Math.floor(whole / 60) + '분' + (whole % 60 ? ' ' + (whole % 60) + '초' : '');
  }

  function formatPromises(kept, promised) {
    if (promised === null) return DASH;
    if (promised === 0) return '약속한 문제 없음';
    return '약속 ' + promised + '번 중 ' + kept + '번';
  }

  function formatQuiz(right, answered) {
    if (answered === null) return DASH;
    if (answered === 0) return '푼 문제 없음';
    return '문제 ' + answered + '개 중 ' + right + '개';
  }

  function formatCount(n, unit) {
    if (n === null) return DASH;
    return n === 0 ? '없음' : n + unit;
  }

  function formatPercent(p) {
    return p === null ? DASH : p + '%';
  }

  // The local time now as a stamp, for a report made in the browser.
  function stampOf(date) {
    function two(v) { return (v < 10 ? '0' : '') + v; }
    return date.getFullYear() + '-' + two(date.getMonth() + 1) + '-' + two(date.getDate()) + 'T' +
      two(date.getHours()) + ':' + two(date.getMinutes()) + ':' + two(date.getSeconds());
  }

  // ---- The page ------------------------------------------------------------------------

  var COLORS = {
    ink: '#1b2130',
    grid: '#c3cadb',
    promise: '#1f4e9a',    // 8.3:1 on white
    quiz: '#17613a',       // 7.4:1 on white
    level: '#6a3d9a',      // 8.0:1 on white
  };
  var CHART_FONT = '"Noto Sans CJK KR", "Noto Sans KR", "NanumGothic", "Malgun Gothic", "Apple SD Gothic Neo", sans-serif';

  function el(doc, tag, attrs, children) {
    var node = doc.createElement(tag);
    if (attrs) {
      Object.keys(attrs).forEach(function (name) {
        if (name === 'text') node.textContent = attrs[name];
        else node.setAttribute(name, attrs[name]);
      });
    }
    (children || []).forEach(function (child) {
      if (child === null || child === undefined) return;
      node.appendChild(typeof child === 'string' ? doc.createTextNode(child) : child);
    });
    return node;
  }

  // A table cell; "—" is read out as words, not as a dash.
  function cell(doc, tag, text, attrs) {
    if (text !== DASH) return el(doc, tag, Object.assign({ text: text }, attrs || {}));
    return el(doc, tag, Object.assign({ 'class': 'none' }, attrs || {}), [
      el(doc, 'span', { 'aria-hidden': 'true', text: DASH }),
      el(doc, 'span', { 'class': 'sr-only', text: '기록 없음' }),
    ]);
  }

  // A table whose first column heads its rows. With `cards`, a narrow
  // screen shows each row as a card (report.css): the ARIA roles keep it a
  // table for screen readers after its CSS display changes, and each cell
  // carries its column's name for the card's labels.
  function table(doc, caption, heads, rows, className, cards) {
    function role(name) { return cards ? { role: name } : null; }
    var head = el(doc, 'tr', role('row'), heads.map(function (h) {
      return el(doc, 'th', Object.assign({ scope: 'col', text: h }, role('columnheader')));
    }));
    var body = rows.map(function (row) {
      return el(doc, 'tr', role('row'), row.map(function (text, i) {
        var attrs = i === 0 ? { scope: 'row' } : {};
        if (cards) {
          attrs.role = i === 0 ? 'rowheader' : 'cell';
          attrs['data-label'] = heads[i];
        }
        return cell(doc, i === 0 ? 'th' : 'td', text, attrs);
      }));
    });
    return el(doc, 'table', Object.assign({ 'class': className || 'data' }, role('table')), [
      el(doc, 'caption', { text: caption }),
      el(doc, 'thead', role('rowgroup'), [head]),
      el(doc, 'tbody', role('rowgroup'), body),
    ]);
  }

  // Where each point's label goes: above its point, else below it, else
  // nowhere (the table under the chart has every value). `items` are
  // { x, y, width, height } in canvas pixels (x the label's centre, y the
  // point), `area` the plot's { left, top, right, bottom }, `gap` the room
  // between a point and its label, `taken` boxes no label may cover (the
  // points' marks), `aboveOnly` for bars, whose inside is no place for
  // text. The newest points are placed first, so that the latest sessions
  // keep their labels; no label overlaps another or a taken box, or leaves
  // the area. Gives per item its box { left, top, right, bottom } or null.
  function placeLabels(items, area, gap, taken, aboveOnly) {
    var placed = (taken || []).slice();
    var boxes = items.map(function () { return null; });
    function free(box) {
      if (box.left < area.left || box.right > area.right || box.top < area.top || box.bottom > area.bottom) {
        return false;
      }
      return placed.every(function (o) {
        return box.right <= o.left || box.left >= o.right || box.bottom <= o.top || box.top >= o.bottom;
      });
    }
    for (var i = items.length - 1; i >= 0; i--) {
      var it = items[i];
      if (!it) continue;
      // Centred on its point, moved in where that would leave the area.
      var left = Math.max(area.left, Math.min(it.x - it.width / 2, area.right - it.width));
      var above = { left: left, right: left + it.width, bottom: it.y - gap, top: it.y - gap - it.height };
      var below = { left: left, right: left + it.width, top: it.y + gap, bottom: it.y + gap + it.height };
      var box = free(above) ? above : !aboveOnly && free(below) ? below : null;
      if (box) { placed.push(box); boxes[i] = box; }
    }
    return boxes;
  }

  // Writes each value by its point or bar, so that the chart reads without
  // colour and on paper, and with it, smaller, how many promises or
  // questions the value stands for (`counts[i]`: { full: '약속 4번',
  // short: '4번' }): 100% of one promise is not 100% of nine. Labels that
  // would collide go below their point (not in a bar chart, `bars`) or are
  // left out (placeLabels), and none covers a point's mark; each is set on
  // a white edge, so that the line it crosses leaves it legible. The boxes
  // drawn are kept on the chart as `labelBoxes`.
  function valueLabels(color, counts, bars) {
    return function (u) {
      var ctx = u.ctx;
      var ratio = root.uPlot.pxRatio || 1;
      var xs = u.data[0];
      var ys = u.data[1];
      function font(size, weight) { return weight + ' ' + Math.round(size * ratio) + 'px ' + CHART_FONT; }
      function width(text, f) { ctx.font = f; return ctx.measureText(text).width; }
      function widest(texts, f) {
        return Math.max.apply(null, [0].concat(texts.map(function (t) { return width(t, f); })));
      }
      ctx.save();
      ctx.fillStyle = color;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'bottom';
      // Narrow bars (20 levels on a tablet) get the number alone, smaller.
      var slot = (xs.length > 1
        ? Math.abs(u.valToPos(xs[1], 'x', true) - u.valToPos(xs[0], 'x', true)) : Infinity) * 0.92;
      var size = 17;
      var unit = widest(['100%'], font(size, 'bold')) > slot ? '' : '%';
      while (size > 11 && widest(['100' + unit], font(size, 'bold')) > slot) size--;
      var small = Math.max(11, size - 2);
      var shown = counts.filter(function (c, i) { return c && ys[i] !== null; });
      var form = widest(shown.map(function (c) { return c.full; }), font(small, 'normal')) <= slot
        ? 'full' : 'short';
      var pad = 2 * ratio;
      var items = xs.map(function (x, i) {
        if (ys[i] === null) return null;
        var w = width(ys[i] + unit, font(size, 'bold'));
        var h = size * ratio;
        if (counts[i]) {
          w = Math.max(w, width(counts[i][form], font(small, 'normal')));
          h += (small + 3) * ratio;
        }
        return { x: u.valToPos(x, 'x', true), y: u.valToPos(ys[i], 'y', true), width: w + 2 * pad,
          height: h + pad };
      });
      var bb = u.bbox;
      // A point's mark: 13 px across, its ring 2 px wide.
      var mark = bars ? 0 : 9 * ratio;
      var marks = bars ? [] : items.filter(Boolean).map(function (it) {
        return { left: it.x - mark, right: it.x + mark, top: it.y - mark, bottom: it.y + mark };
      });
      var boxes = placeLabels(items, { left: bb.left, top: bb.top, right: bb.left + bb.width,
        bottom: bb.top + bb.height }, (bars ? 6 : 11) * ratio, marks, bars);
      ctx.strokeStyle = '#ffffff';
      ctx.lineWidth = 4 * ratio;
      ctx.lineJoin = 'round';
      function write(text, x, y) {
        ctx.strokeText(text, x, y);
        ctx.fillText(text, x, y);
      }
      boxes.forEach(function (box, i) {
        if (!box) return;
        var x = (box.left + box.right) / 2;
        ctx.font = font(size, 'bold');
        write(ys[i] + unit, x, box.bottom - pad);
        if (counts[i]) {
          ctx.font = font(small, 'normal');
          write(counts[i][form], x, box.bottom - pad - (size + 3) * ratio);
        }
      });
      u.labelBoxes = boxes;
      ctx.restore();
    };
  }

  function chartOptions(width, xs, labels, series, color, xLabel, counts, bars) {
    var font = '18px ' + CHART_FONT;
    // Room one label needs: its longest line at about 9 px a character.
    var labelRoom = 14 + 9 * Math.max.apply(null, labels.map(function (t) {
      return Math.max.apply(null, t.split('\n').map(function (line) { return line.length; }));
    }));
    var lo = xs[0] - 0.6;
    var hi = xs[xs.length - 1] + 0.6;
    return {
      width: width,
      height: 340,
      legend: { show: false },
      cursor: { show: false },
      select: { show: false },
      scales: {
        x: { time: false, range: function () { return [lo, hi]; } },
        // Room above 100% for the value and its count.
        y: { range: function () { return [0, 130]; } },
      },
      axes: [
        {
          stroke: COLORS.ink, font: font, labelFont: 'bold ' + font, label: xLabel,
          labelSize: 30, size: labels.some(function (t) { return t.indexOf('\n') >= 0; }) ? 64 : 40,
          grid: { show: false }, ticks: { stroke: COLORS.ink },
          // Every point gets a tick; labels thin out when they would collide.
          splits: function (u) {
            var room = u.bbox.width / (root.uPlot.pxRatio || 1);
            var step = Math.max(1, Math.ceil(xs.length / Math.max(2, Math.floor(room / labelRoom))));
            return xs.filter(function (x, i) { return i % step === 0; });
          },
          values: function (u, splits) {
            return splits.map(function (v) { return labels[xs.indexOf(v)]; });
          },
        },
        {
          stroke: COLORS.ink, font: font, size: 64,
          grid: { stroke: COLORS.grid, width: 1 }, ticks: { stroke: COLORS.ink },
          splits: function () { return [0, 25, 50, 75, 100]; },
          values: function (u, splits) { return splits.map(function (v) { return v + '%'; }); },
        },
      ],
      series: [{}, series],
      hooks: { draw: [valueLabels(color, counts, bars)] },
    };
  }

  // Draws one chart into `box` and keeps it as wide as the box.
  function drawChart(box, makeOptions, data) {
    var width = Math.max(280, box.clientWidth || 600);
    var plot = new root.uPlot(makeOptions(width), data, box);
    if (typeof root.ResizeObserver === 'function') {
      var last = width;
      new root.ResizeObserver(function () {
        var w = Math.max(280, box.clientWidth);
        if (Math.abs(w - last) >= 2) { last = w; plot.setSize({ width: w, height: 340 }); }
      }).observe(box);
    }
    return plot;
  }

  function chartSection(doc, id, title, explanation, ariaLabel, tableNode, notesNode) {
    var box = el(doc, 'div', { 'class': 'chart', role: 'img', 'aria-label': ariaLabel });
    var section = el(doc, 'section', { 'class': 'chart-section', 'aria-labelledby': id + '-title' }, [
      el(doc, 'h2', { id: id + '-title', text: title }),
      el(doc, 'figure', null, [
        box,
        el(doc, 'figcaption', { 'class': 'explain', text: explanation }),
      ]),
      tableNode,
      notesNode,
    ]);
    return { section: section, box: box };
  }

  // What the first column calls an entry: its number, or what it was.
  function sessionName(s) {
    return s.number === null ? OPENED_ONLY : s.number + '회';
  }

  var OPENED_ONLY = '열어 보기만 함';

  // "1회, 3회, 5~9회, 열어 보기만 함 12/2": sessions named by number, runs
  // of three or more shortened; a game only opened by its day.
  function listSessions(sessions) {
    var parts = [];
    for (var i = 0; i < sessions.length; i++) {
      var first = sessions[i].number;
      if (first === null) {
        parts.push(OPENED_ONLY + ' ' + formatShortDate(sessions[i].startedAt));
        continue;
      }
      var j = i;
      while (j + 1 < sessions.length && sessions[j + 1].number === sessions[j].number + 1) j++;
      if (j - i >= 2) {
        parts.push(first + '~' + sessions[j].number + '회');
        i = j;
      } else {
        parts.push(first + '회');
      }
    }
    return parts.join(', ');
  }

  // The reasons behind a "—", said the way a caregiver needs them.
  var MISSING_WORDS = {
    noTrialLog: '문제마다의 기록 파일이 없습니다. 문제마다 기록하기 전에 하신 게임이거나, ' +
      '그 파일이 옮겨지거나 지워졌습니다.',
    beforeTrialLog: '문제마다 기록하기 전에 하신 게임이라 셀 수 없습니다.',
    trialsUnreadable: '이 게임의 문제마다의 기록 줄을 읽을 수 없어 뺐습니다.',
    trialsLost: '문제마다의 기록 파일에 이 게임의 줄이 없습니다.',
    sameSecond: '같은 초에 시작한 게임이 둘 이상이라, 문제마다의 기록이 어느 게임의 것인지 ' +
      '나눌 수 없습니다. 그 답들은 “한눈에 보기”와 단계별 비율에는 들어 있습니다.',
    noRow: '이 게임이 끝난 기록이 없습니다. 아직 하고 계신 게임이거나, 끝날 때 기록을 ' +
      '남기지 못한 게임입니다.',
    rowUnreadable: '이 게임이 끝난 기록 줄을 읽을 수 없어 뺐습니다.',
    clockChanged: '게임 중에 컴퓨터 시계가 바뀌어 걸린 시간을 잴 수 없습니다.',
    // A session with answers, but none of the kind a chart counts.
    noPromise: '약속한 문제까지 가기 전에 마치셔서 비율을 낼 수 없습니다.',
    noQuiz: '약속 없는 문제를 풀기 전에 마치셔서 비율을 낼 수 없습니다.',
  };

  function notesList(doc, lines) {
    if (lines.length === 0) return null;
    return el(doc, 'ul', { 'class': 'notes' }, lines.map(function (line) {
      return el(doc, 'li', { text: line });
    }));
  }

  // One note per reason found: which sessions it explains, and why.
  function reasonNotes(sessions, reasonOf, prefix) {
    var order = [];
    var by = {};
    sessions.forEach(function (s) {
      var reason = reasonOf(s);
      if (!reason) return;
      if (!by[reason]) { by[reason] = []; order.push(reason); }
      by[reason].push(s);
    });
    return order.map(function (reason) {
      var words = MISSING_WORDS[reason] || reason;
      return prefix + ' (' + listSessions(by[reason]) + '): ' + words;
    });
  }

  function overTimeLabels(sessions) {
    return sessions.map(function (s) {
      return (s.number === null ? '열어 봄' : s.number + '회') + '\n' + formatShortDate(s.startedAt);
    });
  }

  // "5개 (6단계까지 하심)": a game ended before the last level is no
  // failure; what counts is how far it went.
  function formatFinished(s) {
    if (s.levelsCleared === null) return DASH;
    if (s.openedOnly) return '없음';
    var text = s.levelsCleared + '개';
    if (s.status === 'completed') return text + ' (모두\u00a0마침)';
    if (s.highestLevel) return text + ' (' + s.highestLevel + '단계까지\u00a0하심)';
    return text;
  }

  // A link that saves one log ready for a spreadsheet program.
  function spreadsheetLink(doc, text, which, label) {
    var fileName = SPREADSHEET_FILES[which];
    var body = spreadsheetCopy(text, which);
    var href;
    if (typeof root.Blob === 'function' && root.URL && typeof root.URL.createObjectURL === 'function') {
      href = root.URL.createObjectURL(new root.Blob([body], { type: 'text/csv;charset=utf-8' }));
    } else {
      href = 'data:text/csv;charset=utf-8,' + encodeURIComponent(body);
    }
    return el(doc, 'a', { 'class': 'button', href: href, download: fileName, text: label });
  }

  // How many entries the page shows one by one; earlier ones by month.
  var RECENT_SESSIONS = 60;

  // The earlier entries of a long history, a row per month.
  function monthSection(doc, older, recentCount) {
    var months = [];
    var byMonth = {};
    older.forEach(function (s) {
      var key = s.startedAt.slice(0, 7);
      var m = byMonth[key];
      if (!m) {
        m = byMonth[key] = { key: key, played: 0, opened: 0, seconds: 0, promised: 0, kept: 0,
          quizAnswered: 0, quizRight: 0, highest: null };
        months.push(m);
      }
      if (s.openedOnly) { m.opened++; return; }
      m.played++;
      m.seconds += s.durationSeconds || 0;
      m.promised += s.promised || 0;
      m.kept += s.kept || 0;
      m.quizAnswered += s.quizAnswered || 0;
      m.quizRight += s.quizRight || 0;
      if (s.highestLevel !== null && s.highestLevel > m.highest) m.highest = s.highestLevel;
    });
    var rows = months.map(function (m) {
      var parts = m.key.split('-');
      return [
        +parts[0] + '년 ' + +parts[1] + '월',
        m.played + '회' + (m.opened > 0 ? ' (열어 보기만 함 ' + m.opened + '번)' : ''),
        m.played > 0 ? formatDuration(m.seconds) : DASH,
        m.highest === null ? DASH : m.highest + '단계',
        m.promised > 0 ? formatPromises(m.kept, m.promised) + ' (' + percent(m.kept, m.promised) + '%)' : DASH,
        m.quizAnswered > 0 ? formatQuiz(m.quizRight, m.quizAnswered) + ' (' +
          percent(m.quizRight, m.quizAnswered) + '%)' : DASH,
      ];
    });
    return el(doc, 'section', { 'class': 'months', 'aria-labelledby': 'months-title' }, [
      el(doc, 'h2', { id: 'months-title', text: '지난 기록 (달마다)' }),
      table(doc, '달마다 모은 회차의 시간, 단계, 약속, 문제 풀이', ['달', '회차', '함께 한 시간',
        '가장 높은 단계', '지킨 약속', '맞힌 문제'], rows, 'data months-table', true),
      notesList(doc, ['기록이 많아 최근 ' + recentCount + '번은 아래에 회차마다, 그 앞의 ' +
        older.length + '번은 여기에 달마다 모아 보여 드립니다. “한눈에 보기”와 단계별 비율에는 ' +
        '모든 기록이 들어 있습니다.']),
    ]);
  }

  // The page's head: the way back to the game (in the browser), the title
  // with when it was made, and what a "promise" is in this game.
  function headParts(doc, model, options) {
    var parts = [];
    if (options.backLink) {
      parts.push(el(doc, 'nav', { 'class': 'actions no-print', 'aria-label': '보고서 밖으로' }, [
        el(doc, 'a', { href: './', 'class': 'button', text: '게임으로 돌아가기' }),
      ]));
    }
    parts.push(el(doc, 'header', { 'class': 'report-head' }, [
      el(doc, 'h1', { text: '솔가람 기록 보고서' }),
      model.generatedAt
        ? el(doc, 'p', { 'class': 'made', text: '만든 때: ' + formatStamp(model.generatedAt) })
        : null,
    ]));
    parts.push(el(doc, 'section', { 'class': 'about', 'aria-labelledby': 'about-title' }, [
      el(doc, 'h2', { id: 'about-title', text: '이 게임의 “약속”이란' }),
      el(doc, 'p', { text: '단계를 시작할 때마다 먼저 “3번째 문제에서 ‘약 먹기’”처럼 ' +
        '몇 번째 문제에서 할 일을 약속해 둡니다. 그다음 쉬운 문제를 차례로 풉니다. ' +
        '약속한 문제가 나오면 답을 고르는 대신 “알림” 단추를 누르시면 약속을 지키신 것입니다. ' +
        '정해 둔 때에 할 일을 떠올리는 기억력(미래 기억)을 연습하는 방법입니다. ' +
        '약속하지 않은 문제에서 “알림”을 누르시면 “잘못 누른 알림”으로 셉니다.' }),
    ]));
    return parts;
  }

  // The notices above the figures: a store that could not be read, rows
  // skipped, logs read from two folders.
  function noticeParts(doc, model, options) {
    var parts = [];
    if (options.storeUnreadable) {
      parts.push(el(doc, 'p', { 'class': 'notice', id: 'store-note', role: 'alert',
        text: '저장된 기록을 읽지 못했습니다. 기록을 지우지는 않았습니다. 잠시 뒤에 이 화면을 ' +
          '다시 열어 보시고, 그래도 안 되면 브라우저를 닫았다가 다시 열어 주세요.' }));
    }
    if (model.skipped.total > 0) {
      parts.push(el(doc, 'p', { 'class': 'notice', id: 'skipped-note',
        text: '기록 파일에서 읽을 수 없는 줄 ' + model.skipped.total + '개는 빼고 보여 드립니다.' }));
    }
    if (model.folders && model.folders.length > 1) {
      parts.push(el(doc, 'p', { 'class': 'notice', id: 'folders-note',
        text: '기록이 두 곳에 있어 함께 읽었습니다 (두 곳에 다 있는 줄은 한 번만 셉니다): ' +
          model.folders.join(', ') }));
    }
    return parts;
  }

  function emptySection(doc) {
    return el(doc, 'section', { 'class': 'empty', 'aria-labelledby': 'empty-title' }, [
      el(doc, 'h2', { id: 'empty-title', text: '기록' }),
      el(doc, 'p', { text: '아직 기록이 없습니다. 게임을 한 번 해 보시면 여기에 결과가 나타납니다.' }),
    ]);
  }

  function sameSecondNotice(doc, allSessions) {
    return el(doc, 'p', { 'class': 'notice', id: 'same-second-note',
      text: '같은 초에 시작한 게임이 있습니다 (' +
        listSessions(allSessions.filter(function (s) { return s.sameSecond; })) + '). ' +
        '두 게임을 한꺼번에 하신 것으로 보입니다. 어느 게임의 답인지 나눌 수 없어, ' +
        '이 회차들의 약속과 문제 칸은 “—”로 두었습니다.' });
  }

  // At a glance: the totals in sentences.
  function glanceSection(doc, t) {
    var glance = [t.sessions === 0 ? '아직 문제를 풀어 보신 회차가 없습니다.'
      : '모두 ' + t.sessions + '회 하셨습니다' +
        (t.durationSeconds > 0 ? ' (함께 한 시간 ' + formatDuration(t.durationSeconds) + ').' : '.')];
    if (t.highestLevel !== null) {
      glance.push(highestSaid(t.highestLevel) + '까지 가 보셨습니다.');
    }
    if (t.openedOnly > 0) {
      glance.push('열어 보기만 한 날: ' + t.openedOnlyDays + '일 (문제를 풀기 전에 닫으신 게임 ' +
        t.openedOnly + '번은 회차로 세지 않았습니다).');
    }
    if (t.promised > 0) {
      glance.push('약속한 문제 ' + t.promised + '번 가운데 ' + t.kept + '번 약속을 지키셨습니다 (' +
        t.promisePercent + '%).');
    }
    if (t.quizAnswered > 0) {
      glance.push('약속 없는 문제 ' + t.quizAnswered + '개 가운데 ' + t.quizRight + '개를 맞히셨습니다 (' +
        t.quizPercent + '%).');
    }
    return el(doc, 'section', { 'class': 'glance', 'aria-labelledby': 'glance-title' }, [
      el(doc, 'h2', { id: 'glance-title', text: '한눈에 보기' }),
      el(doc, 'ul', null, glance.map(function (line) { return el(doc, 'li', { text: line }); })),
    ]);
  }

  // The notes under the sessions' table: the order, and why a cell says "—".
  function sessionNotes(sessions, t) {
    var noteLines = ['오래된 기록부터 차례로 보여 드립니다.'];
    if (t.openedOnly > 0) {
      noteLines.push('“' + OPENED_ONLY + '”은 문제를 하나도 풀기 전에 닫으신 게임입니다. ' +
        '회차로 세지 않고, 그래프에서는 빈 자리로 둡니다.');
    }
    noteLines = noteLines.concat(
      reasonNotes(sessions, function (s) { return s.missingAnswers; }, '“—”'),
      reasonNotes(sessions, function (s) {
        return s.missingRow === MISSING.clockChanged ? null : s.missingRow;
      }, '걸린 시간과 마친 단계의 “—”'),
      reasonNotes(sessions, function (s) {
        return s.missingRow === MISSING.clockChanged ? s.missingRow : null;
      }, '걸린 시간의 “—”'));
    var noTimes = sessions.filter(function (s) {
      return s.hasTrials && s.medianResponseMs === null && s.medianAloudMs === null;
    });
    if (noTimes.length > 0) {
      noteLines.push('응답 시간의 “—” (' + listSessions(noTimes) + '): 문제가 화면에 나온 때가 ' +
        '기록되지 않았습니다.');
    }
    noteLines.push('응답 시간은 문제가 나온 때부터 누르실 때까지이며, 가운데 값(중앙값)을 보여 드립니다.');
    if (sessions.some(function (s) { return s.medianAloudMs !== null; })) {
      noteLines.push(ALOUD + '는 읽어 드리는 동안 기다리시므로 따로 셉니다. ' +
        '앞의 시간은 소리 없이 보신 문제만의 가운데 값입니다.');
    }
    return noteLines;
  }

  // Per session, newest last.
  function sessionsSection(doc, sessions, t) {
    var rows = sessions.map(function (s) {
      return [
        sessionName(s),
        formatStamp(s.startedAt),
        formatDuration(s.durationSeconds),
        s.highestLevel === null ? DASH : s.highestLevel + '단계',
        formatFinished(s),
        formatPromises(s.kept, s.promised),
        formatCount(s.falseAlarms, '번'),
        formatQuiz(s.quizRight, s.quizAnswered),
        formatResponses(s),
      ];
    });
    return el(doc, 'section', { 'class': 'sessions', 'aria-labelledby': 'sessions-title' }, [
      el(doc, 'h2', { id: 'sessions-title', text: '회차별 기록' }),
      table(doc, '회차마다의 날짜, 시간, 단계, 약속, 문제 풀이', ['회차', '날짜', '걸린 시간',
        '가장 높은 단계', '마친 단계', '지킨 약속', '잘못 누른 알림', '맞힌 문제', '응답 시간'],
      rows, 'data sessions-table', true),
      notesList(doc, sessionNotes(sessions, t)),
    ]);
  }

  // A section whose chart has nothing to draw yet.
  function noChartSection(doc, id, title) {
    return el(doc, 'section', { 'class': 'chart-section', 'aria-labelledby': id + '-title' }, [
      el(doc, 'h2', { id: id + '-title', text: title }),
      el(doc, 'p', { text: '아직 그릴 기록이 없습니다.' }),
    ]);
  }

  // The two charts over the sessions: what each draws and says. `count(s)`
  // says how many promises or questions a point stands for, `none` why a
  // session with answers has no value to draw.
  var OVER_TIME_CHARTS = [
    {
      id: 'promise-chart', title: '약속을 지킨 비율 (회차별)',
      explanation: '회차마다 약속한 문제 가운데 “알림”을 제때 누르신 비율입니다. 높을수록 약속을 잘 기억하셨다는 뜻입니다. ' +
        '점 위의 작은 글씨는 그 점이 몇 번의 약속인지입니다.',
      aria: '회차별로 약속을 지킨 비율을 보여 주는 꺾은선 그래프. 같은 숫자가 아래 표에 있습니다.',
      field: 'promisePercent',
      count: function (s) { return s.promised ? { full: '약속 ' + s.promised + '번', short: s.promised + '번' } : null; },
      none: 'noPromise',
      color: COLORS.promise, dash: undefined,
      tableHeads: ['회차', '날짜', '지킨 약속', '비율'],
      tableRow: function (s) {
        return [sessionName(s), formatStamp(s.startedAt), formatPromises(s.kept, s.promised),
          formatPercent(s.promisePercent)];
      },
    },
    {
      id: 'quiz-chart', title: '문제를 맞힌 비율 (회차별)',
      explanation: '약속이 없는 문제 가운데 맞히신 비율입니다. 약속 없는 문제에서 누른 “알림”은 틀린 답으로 셉니다. ' +
        '높을수록 문제를 잘 푸셨다는 뜻입니다. 점 위의 작은 글씨는 그 점이 몇 문제인지입니다.',
      aria: '회차별로 문제를 맞힌 비율을 보여 주는 점선 꺾은선 그래프. 같은 숫자가 아래 표에 있습니다.',
      field: 'quizPercent',
      count: function (s) { return s.quizAnswered ? { full: '문제 ' + s.quizAnswered + '개', short: s.quizAnswered + '개' } : null; },
      none: 'noQuiz',
      color: COLORS.quiz, dash: [10, 6],
      tableHeads: ['회차', '날짜', '맞힌 문제', '비율'],
      tableRow: function (s) {
        return [sessionName(s), formatStamp(s.startedAt), formatQuiz(s.quizRight, s.quizAnswered),
          formatPercent(s.quizPercent)];
      },
    },
  ];

  // The notes under a chart over the sessions: why a point is missing.
  function gapNotes(sessions, field, none) {
    var gaps = sessions.filter(function (s) { return s[field] === null && !s.openedOnly; });
    var notes = reasonNotes(gaps.filter(function (s) { return s.hasTrials; }),
      function () { return none; }, '비율의 “—”');
    if (gaps.some(function (s) { return !s.hasTrials; })) {
      notes.push('“—”인 ' + (notes.length > 0 ? '다른 ' : '') +
        '회차의 까닭은 “회차별 기록” 아래에 적어 두었습니다.');
    }
    return { gaps: gaps, notes: notes };
  }

  // One chart over the sessions (`measure`, of OVER_TIME_CHARTS): its section,
  // and the chart to draw in it (null when there is nothing to draw).
  function overTimeChart(doc, sessions, t, measure) {
    var ys = sessions.map(function (s) { return s[measure.field]; });
    var missing = gapNotes(sessions, measure.field, measure.none);
    var tableNode = table(doc, measure.title + ' (그래프의 숫자)', measure.tableHeads,
      sessions.map(measure.tableRow), 'data compact');
    if (ys.every(function (v) { return v === null; })) {
      return { section: noChartSection(doc, measure.id, measure.title), chart: null };
    }
    var xs = sessions.map(function (s) { return s.position; });
    var labels = overTimeLabels(sessions);
    var counts = sessions.map(measure.count);
    var explanation = measure.explanation;
    if (missing.gaps.length > 0 || t.openedOnly > 0) {
      explanation += ' 점이 없는 자리는 비율을 낼 수 없는 회차' +
        (t.openedOnly > 0 ? '나 열어 보기만 한 날' : '') + '이며, 까닭은 아래 표에 있습니다.';
    }
    var made = chartSection(doc, measure.id, measure.title, explanation, measure.aria, tableNode,
      notesList(doc, missing.notes));
    return { section: made.section, chart: { box: made.box, data: [xs, ys], options: function (w) {
      return chartOptions(w, xs, labels, {
        label: measure.title, stroke: measure.color, width: 3, dash: measure.dash, spanGaps: false,
        points: { show: true, size: 13, width: 2, stroke: measure.color, fill: '#ffffff' },
      }, measure.color, '회차', counts);
    } } };
  }

  var LEVEL_TITLE = '단계별 약속을 지킨 비율 (모든 회차)';

  // The by-level chart's numbers as a table, with what a "—" there means.
  function levelTable(doc, levels) {
    var tableNode = table(doc, LEVEL_TITLE + ' (그래프의 숫자)', ['단계', '약속한 문제', '지킨 약속', '비율'],
      levels.map(function (lv) {
        return [lv.level + '단계', lv.promised === 0 ? DASH : lv.promised + '번',
          lv.promised === 0 ? DASH : lv.kept + '번', formatPercent(lv.percent)];
      }), 'data compact');
    var notes = notesList(doc, levels.some(function (lv) { return lv.promised === 0; })
      ? ['“—”는 그 단계에서 약속한 문제를 아직 만나지 않으셨다는 뜻입니다 ' +
        '(그 단계를 아직 해 보지 않으셨거나, 약속한 문제가 나오기 전에 마치셨습니다).'] : []);
    return { table: tableNode, notes: notes };
  }

  // By level, all sessions together: the section and its chart, as above.
  function levelChart(doc, levels) {
    var numbers = levelTable(doc, levels);
    if (!levels.some(function (lv) { return lv.percent !== null; })) {
      return { section: noChartSection(doc, 'level-chart', LEVEL_TITLE), chart: null };
    }
    var lx = levels.map(function (lv) { return lv.level; });
    var ly = levels.map(function (lv) { return lv.percent; });
    var levelCounts = levels.map(function (lv) {
      return lv.promised ? { full: '약속 ' + lv.promised + '번', short: lv.promised + '번' } : null;
    });
    var made = chartSection(doc, 'level-chart', LEVEL_TITLE,
      '모든 회차를 모아 단계마다 약속을 지킨 비율을 막대로 보여 드립니다. 막대가 높을수록 그 단계에서 약속을 잘 지키셨다는 뜻이고, 막대 위의 작은 글씨는 그 막대가 몇 번의 약속인지입니다. 막대가 없는 단계는 아직 약속한 문제를 만나지 않은 단계입니다. 뒤 단계일수록 약속이 많아 어려워집니다.',
      '단계 1부터 ' + levels.length + '까지 약속을 지킨 비율을 보여 주는 막대그래프. 같은 숫자가 아래 표에 있습니다.',
      numbers.table, numbers.notes);
    return { section: made.section, chart: { box: made.box, data: [lx, ly], options: function (w) {
      return chartOptions(w, lx, lx.map(String), {
        label: LEVEL_TITLE, stroke: COLORS.level, fill: COLORS.level + 'cc', width: 2,
        paths: root.uPlot.paths.bars({ size: [0.6, 48] }), points: { show: false },
      }, COLORS.level, '단계', levelCounts, true);
    } } };
  }

  // The two logs for a spreadsheet program, from the texts read above.
  // On the desktop they are files beside the page, written with it. Null
  // when there is neither.
  function downloadsSection(doc, model) {
    var files = model.files || {};
    var named = model.fileLinks || {};
    var links = [];
    var downloadLabels = { sessions: '엑셀용 회차별 기록 내려받기', trials: '엑셀용 문제별 기록 내려받기' };
    ['sessions', 'trials'].forEach(function (which) {
      if (named[which]) {
        links.push(el(doc, 'a', { 'class': 'button', href: encodeURIComponent(named[which]),
          download: named[which], text: downloadLabels[which] }));
      } else if (files[which]) {
        links.push(spreadsheetLink(doc, files[which], which, downloadLabels[which]));
      }
    });
    if (links.length === 0) return null;
    return el(doc, 'section', { 'class': 'downloads no-print', 'aria-labelledby': 'downloads-title' }, [
      el(doc, 'h2', { id: 'downloads-title', text: '엑셀 같은 표 계산 프로그램에서 보기' }),
      el(doc, 'p', { text: '기록을 표 계산 프로그램용 파일(CSV)로 내려받습니다. 내려받은 파일을 ' +
        '두 번 누르시면 엑셀에서 한글이 깨지지 않고 열립니다.' }),
      el(doc, 'p', { 'class': 'actions' }, links),
    ]);
  }

  // ---- The summary: one page for a clinician's file ---------------------------------

  // "12월 14일~20일", "11월 30일~12월 6일": the days from `first` to `last`
  // (day numbers).
  function formatDays(first, last) {
    var a = dayOfNumber(first);
    var b = dayOfNumber(last);
    return a.month + '월 ' + a.day + '일~' + (b.month === a.month ? '' : b.month + '월 ') + b.day + '일';
  }

  // A week by its Monday and Sunday.
  function formatWeek(start) {
    return formatDays(start, start + 6);
  }

  // "2026년 12월 1일"
  function formatDay(stamp) {
    var p = parseStamp(stamp);
    return p ? p.year + '년 ' + p.month + '월 ' + p.day + '일' : DASH;
  }

  var TREND_WORDS = {
    better: '지난 2주보다 약속을 더 잘 지키셨습니다.',
    worse: '지난 2주보다 약속을 조금 덜 지키셨습니다.',
    same: '지난 2주와 비슷하게 지키셨습니다.',
    tooLittle: '아직 기록이 적어 지난 2주와 견주어 말씀드리기 어렵습니다.',
  };

  // The sentence comparing the last two weeks with the two before, and
  // the figures it rests on.
  function trendLines(trend) {
    if (!trend) return [];
    function spanText(sp) {
      var when = formatDays(sp.from, sp.to + 6);
      return when + ' ' + (sp.promised === 0 ? '약속한 문제 없음'
        : '약속 ' + sp.promised + '번 중 ' + sp.kept + '번 (' + sp.percent + '%)');
    }
    var basis = '최근 2주 ' + spanText(trend.recent) + ', 그 앞 2주 ' + spanText(trend.earlier) + '.';
    if (trend.verdict === 'tooLittle') {
      basis += ' 2주마다 약속이 ' + TREND.minimumPromises + '번 이상 있어야 견줍니다.';
    } else {
      basis += ' ' + TREND.difference + '%포인트 이상 달라야 “더” 또는 “덜”이라고 말씀드립니다.';
    }
    return [TREND_WORDS[trend.verdict], basis];
  }

  // A share with its band's name and how many it stands for:
  // "83% 좋음 (12번 중 10번)". `goodShare` is the share where higher is
  // better (the same as `share` except for false alarms).
  function bandCell(doc, share, goodShare, part, whole, unit) {
    if (whole === 0 || share === null) return cell(doc, 'td', DASH);
    var b = band(goodShare);
    return el(doc, 'td', { 'class': 'banded' }, [
      el(doc, 'span', { 'class': 'share', text: share + '%' }), ' ',
      el(doc, 'span', { 'class': 'band band-' + b.key, text: b.word }), ' ',
      el(doc, 'span', { 'class': 'count', text: '(' + whole + unit + ' 중 ' + part + unit + ')' }),
    ]);
  }

  // Weeks shown on the summary; the weeks before still count in the
  // "모두" row.
  var SUMMARY_WEEKS = 6;

  // The weekly figures, the latest weeks, and all sessions together.
  function weeklyTable(doc, model) {
    var weeks = model.weeks.slice(-SUMMARY_WEEKS);
    var t = model.totals;
    function row(name, sessions, w) {
      var alarmFree = w.quizAnswered > 0 ? 100 - (w.falseAlarms / w.quizAnswered) * 100 : null;
      return el(doc, 'tr', null, [
        el(doc, 'th', { scope: 'row', text: name }),
        el(doc, 'td', { text: sessions === 0 ? '안 하심' : sessions + '회' }),
        bandCell(doc, w.promisePercent, w.promisePercent, w.kept, w.promised, '번'),
        bandCell(doc, w.falseAlarmPercent, alarmFree, w.falseAlarms, w.quizAnswered, '문제'),
        bandCell(doc, w.quizPercent, w.quizPercent, w.quizRight, w.quizAnswered, '문제'),
      ]);
    }
    var rows = weeks.map(function (w) { return row(formatWeek(w.start), w.sessions, w); });
    rows.push(row('모두', t.sessions, { promisePercent: t.promisePercent, kept: t.kept, promised: t.promised,
      falseAlarms: t.falseAlarms, quizAnswered: t.quizAnswered, quizRight: t.quizRight,
      quizPercent: t.quizPercent,
      falseAlarmPercent: percent(t.falseAlarms, t.quizAnswered) }));
    rows[rows.length - 1].setAttribute('class', 'all');
    var heads = ['주 (월~일)', '회차', '지킨 약속', '잘못 누른 알림', '맞힌 문제'];
    // Cards on a narrow screen, as the sessions' table (see table()).
    rows.forEach(function (tr) {
      tr.setAttribute('role', 'row');
      Array.prototype.forEach.call(tr.children, function (c, i) {
        c.setAttribute('role', i === 0 ? 'rowheader' : 'cell');
        c.setAttribute('data-label', heads[i]);
      });
    });
    return el(doc, 'table', { 'class': 'data weekly-table', role: 'table' }, [
      el(doc, 'caption', { text: '주마다의 약속, 잘못 누른 알림, 문제 풀이' +
        (model.weeks.length > SUMMARY_WEEKS ? ' (최근 ' + SUMMARY_WEEKS + '주와 모든 회차)' : '') }),
      el(doc, 'thead', { role: 'rowgroup' }, [el(doc, 'tr', { role: 'row' }, heads.map(function (h) {
        return el(doc, 'th', { scope: 'col', role: 'columnheader', text: h });
      }))]),
      el(doc, 'tbody', { role: 'rowgroup' }, rows),
    ]);
  }

  // Promises by level, five levels a row, only the rows with promises.
  function levelGroupsTable(doc, levels) {
    var rows = [];
    for (var i = 0; i < levels.length; i += 5) {
      var group = levels.slice(i, i + 5);
      var promised = 0;
      var kept = 0;
      group.forEach(function (lv) { promised += lv.promised; kept += lv.kept; });
      if (promised === 0) continue;
      var share = percent(kept, promised);
      rows.push(el(doc, 'tr', null, [
        el(doc, 'th', { scope: 'row', text: group[0].level + '~' + group[group.length - 1].level + '단계' }),
        bandCell(doc, share, share, kept, promised, '번'),
      ]));
    }
    if (rows.length === 0) return null;
    return el(doc, 'table', { 'class': 'data level-groups' }, [
      el(doc, 'caption', { text: '단계별 약속 (뒤 단계일수록 약속이 많아 어렵습니다)' }),
      el(doc, 'thead', null, [el(doc, 'tr', null, [el(doc, 'th', { scope: 'col', text: '단계' }),
        el(doc, 'th', { scope: 'col', text: '지킨 약속' })])]),
      el(doc, 'tbody', null, rows),
    ]);
  }

  // "이번 주 3회 중 2회 하셨습니다.": the plan's days a week against the
  // sessions played in the week the report was made.
  function planWeekLine(plan, t) {
    if (!plan || typeof plan.daysAWeek !== 'number' || plan.daysAWeek <= 0) return null;
    return '이번 주 ' + plan.daysAWeek + '회 중 ' + t.sessionsThisWeek + '회 하셨습니다.';
  }

  // The first page: who and what, when, the plan, the weekly trend and its
  // sentence, promises by level; it prints alone on one A4 page.
  function summarySection(doc, model) {
    var played = model.sessions.filter(function (s) { return s.number !== null; });
    var t = model.totals;
    var children = [el(doc, 'h2', { id: 'summary-title', text: '한 장 요약' })];
    var facts = [
      ['게임', '솔가람 — 정해 둔 때에 할 일을 떠올리는 연습 (미래 기억)'],
      ['기간', played.length === 0 ? '아직 회차가 없습니다'
        : formatDay(played[0].startedAt) + ' ~ ' + formatDay(played[played.length - 1].startedAt) +
          ' (모두 ' + t.sessions + '회' +
          (t.durationSeconds > 0 ? ', ' + formatDuration(t.durationSeconds) : '') + ')'],
    ];
    if (t.highestLevel !== null) facts.push(['단계', highestSaid(t.highestLevel) + '까지']);
    var plan = model.plan;
    if (plan && typeof plan.place === 'string') {
      facts.push(['훈련 계획', [plan.place, planWeekLine(plan, t), plan.due].filter(Boolean).join(' ')]);
    }
    var rehearsed = rehearsalLines(model.rehearsals);
    if (rehearsed.length > 0) facts.push(['약속 연습', rehearsed.join(' ')]);
    children.push(el(doc, 'dl', { 'class': 'facts' }, [].concat.apply([], facts.map(function (f) {
      return [el(doc, 'dt', { text: f[0] }), el(doc, 'dd', { text: f[1] })];
    }))));
    var lines = trendLines(model.trend);
    if (lines.length > 0) {
      children.push(el(doc, 'p', { 'class': 'trend', id: 'trend-sentence', text: lines[0] }));
      children.push(el(doc, 'p', { 'class': 'trend-basis', text: lines[1] }));
    }
    if (model.weeks.length > 0) children.push(weeklyTable(doc, model));
    var levels = levelGroupsTable(doc, model.byLevel);
    if (levels) children.push(levels);
    children.push(el(doc, 'p', { 'class': 'band-key', text: '좋음: 80% 이상, 보통: 50% 이상 80% 미만, ' +
      '더 연습이 필요함: 50% 미만. 잘못 누른 알림은 적을수록 좋아, 알림 없이 푼 문제의 비율로 나눕니다 ' +
      '(20% 이하 좋음, 50% 이하 보통).' }));
    return el(doc, 'section', { id: 'summary', 'class': 'summary', 'aria-labelledby': 'summary-title' },
      children);
  }

  // "3단계", or "3~5단계" for a session that went from level 3 to 5.
  function levelsPlayed(s) {
    if (s.highestLevel === null) return DASH;
    if (s.firstLevel === null || s.firstLevel === s.highestLevel) return s.highestLevel + '단계';
    return s.firstLevel + '~' + s.highestLevel + '단계';
  }

  // The level of each session, in order: the way the levels went, and for
  // a session of the training plan why it began at its level.
  function levelPathSection(doc, sessions) {
    var played = sessions.filter(function (s) { return s.number !== null; });
    if (!played.some(function (s) { return s.highestLevel !== null; })) return null;
    var reasons = FACTS.spreadsheet.values.level_reason;
    var explain = '회차마다 하신 단계를 차례로 적었습니다 (“3~5단계”는 3단계에서 시작해 5단계까지 하셨다는 뜻입니다).';
    if (played.some(function (s) { return s.levelReason; })) {
      explain += ' 훈련 계획의 회차에는 그 단계로 시작한 까닭을 함께 적었습니다.';
    }
    return el(doc, 'section', { 'class': 'level-path', 'aria-labelledby': 'level-path-title' }, [
      el(doc, 'h2', { id: 'level-path-title', text: '회차마다 하신 단계' }),
      el(doc, 'p', { text: explain }),
      el(doc, 'ol', { 'class': 'path' }, played.map(function (s) {
        var reason = s.levelReason && reasons[s.levelReason];
        return el(doc, 'li', null, [
          el(doc, 'span', { 'class': 'path-session', text: s.number + '회' }), ' ',
          el(doc, 'span', { 'class': 'path-level', text: levelsPlayed(s) }),
          reason ? el(doc, 'span', { 'class': 'path-reason', text: ' (훈련 ' + s.planSession + '회째: ' + reason + ')' })
            : null,
        ]);
      })),
    ]);
  }

  // "20단계 가운데 7단계", or past the last level "20단계를 넘어 22단계"
  // (the plan's stages).
  function highestSaid(level) {
    return LEVEL_COUNT + (level > LEVEL_COUNT ? '단계를 넘어 ' : '단계 가운데 ') + level + '단계';
  }

  // Looks at the hidden question number per question, to one decimal.
  function perQuestion(tally) {
    return tally[1] === 0 ? null : Math.round(tally[0] * 10 / tally[1]) / 10;
  }

  // What the stages say, in plain words: whether the looks at the hidden
  // number gather before a promised question (keeping time, the skill the
  // game trains), and promises kept by their kind. Null before the stages.
  function stageLines(stages) {
    if (!stages) return null;
    var kinds = stages.kinds;
    var near = stages.checks[0];
    var far = stages.checks[1];
    if (near[1] + far[1] === 0 && kinds[1][0] === 0) return null;
    var lines = [];
    if (near[1] + far[1] > 0) {
      var nearRate = perQuestion(near);
      var farRate = perQuestion(far);
      if (near[1] + far[1] < 2 * LIMITS.stageQuestions || near[1] === 0 || far[1] === 0) {
        lines.push('문항 번호를 숨긴 단계를 아직 조금밖에 하지 않으셔서, 확인하신 때를 말씀드리기 어렵습니다.');
      } else if (near[0] > 0 && near[0] * far[1] > 1.25 * far[0] * near[1]) {
        lines.push('약속한 문제가 가까워질수록 더 자주 확인하셨습니다.');
      } else {
        lines.push('약속한 문제가 가까워져도 더 자주 확인하지는 않으셨습니다. ' +
          '약속한 문제 앞에서 \'몇 번째?\'를 눌러 보시도록 권해 주세요.');
      }
      lines.push('약속한 문제와 그 앞 두 문제에서는 문제마다 ' + (nearRate === null ? 0 : nearRate) +
        '번, 다른 문제에서는 ' + (farRate === null ? 0 : farRate) + '번 \'몇 번째?\'를 누르셨습니다 (' +
        (near[1] + far[1]) + '문제).');
    }
    var said = function (name, pair) {
      return name + ' 약속 ' + pair[0] + '번 중 ' + pair[1] + '번' +
        (pair[0] > 0 ? ' (' + percent(pair[1], pair[0]) + '%)' : '');
    };
    if (kinds[1][0] > 0) {
      lines.push(said('번호로 정한', kinds[0]) + ', ' + said('주제로 정한', kinds[1]) + '을 지키셨습니다.');
    }
    return lines;
  }

  function stagesSection(doc, stages) {
    var lines = stageLines(stages);
    if (!lines) return null;
    return el(doc, 'section', { 'class': 'stages', 'aria-labelledby': 'stages-title' }, [
      el(doc, 'h2', { id: 'stages-title', text: '문항 번호를 숨긴 단계 (21~22단계)' }),
      el(doc, 'p', { text: '21단계부터는 문항 번호가 보이지 않고, \'몇 번째?\'를 누르면 잠시 보입니다. ' +
        '22단계에는 문제의 주제로 정한 약속도 나옵니다.' }),
    ].concat(lines.map(function (line, i) {
      // The first line says what the figures after it show.
      return i === 0 ? el(doc, 'p', { 'class': 'stage-line' }, [el(doc, 'strong', { text: line })])
        : el(doc, 'p', { 'class': 'stage-line', text: line });
    })));
  }

  // The caregiver's training plan: how far the player has come, when the
  // next session is due, and its calendar file for a phone's or a
  // computer's own calendar. Nothing while no plan runs.
  function planSection(doc, plan) {
    if (!plan || typeof plan.place !== 'string') return null;
    var children = [
      el(doc, 'h2', { id: 'plan-title', text: '훈련 계획' }),
      el(doc, 'p', { text: plan.place }),
      el(doc, 'p', { 'class': 'plan-due', text: plan.due || '' }),
    ];
    if (typeof plan.calendar === 'string' && plan.calendar !== '') {
      var href;
      if (typeof root.Blob === 'function' && root.URL && typeof root.URL.createObjectURL === 'function') {
        href = root.URL.createObjectURL(new root.Blob([plan.calendar], { type: 'text/calendar;charset=utf-8' }));
      } else {
        href = 'data:text/calendar;charset=utf-8,' + encodeURIComponent(plan.calendar);
      }
      children.push(el(doc, 'p', { 'class': 'actions no-print' }, [
        el(doc, 'a', { 'class': 'button', id: 'plan-calendar', href: href,
          download: plan.calendarFile || 'plan.ics', text: '훈련 일정을 달력에 넣기 (내려받기)' }),
      ]));
      children.push(el(doc, 'p', { 'class': 'no-print', text: '내려받은 파일을 휴대전화나 컴퓨터의 ' +
        '달력에서 열면 훈련 날마다 알림이 옵니다.' }));
    }
    return el(doc, 'section', { id: 'plan', 'aria-labelledby': 'plan-title' }, children);
  }

  // The figures of the sessions shown: totals, the older ones by month,
  // each recent one, and the three charts (each { section, chart }).
  function figureParts(doc, model, sessions, older) {
    var t = model.totals;
    var parts = [];
    if (t.sameSecond > 0) parts.push(sameSecondNotice(doc, model.sessions));
    parts.push(glanceSection(doc, t));
    if (older.length > 0) parts.push(monthSection(doc, older, sessions.length));
    parts.push(sessionsSection(doc, sessions, t));
    var path = levelPathSection(doc, sessions);
    if (path) parts.push(path);
    var stages = stagesSection(doc, model.stages);
    if (stages) parts.push(stages);
    var charts = OVER_TIME_CHARTS.map(function (measure) { return overTimeChart(doc, sessions, t, measure); })
      .concat([levelChart(doc, model.byLevel)]);
    return { parts: parts.concat(charts.map(function (c) { return c.section; })), charts: charts };
  }

  function render(model, doc, options) {
    options = options || {};
    var main = doc.getElementById('report') || doc.body;
    while (main.firstChild) main.removeChild(main.firstChild);
    var head = headParts(doc, model, options);
    // The page's head and title, then the summary, then what the rest says.
    var about = head.pop();
    var parts = head.concat(noticeParts(doc, model, options));
    if (model.sessions.some(function (s) { return s.number !== null; })) {
      parts.push(summarySection(doc, model));
    }
    parts.push(about);
    var plan = planSection(doc, model.plan);
    if (plan) parts.push(plan);

    // A long history: the latest entries one by one, the earlier ones by
    // month, so that the page stays quick to draw.
    var allSessions = model.sessions;
    var sessions = allSessions.length > RECENT_SESSIONS
      ? allSessions.slice(allSessions.length - RECENT_SESSIONS) : allSessions;
    var older = allSessions.slice(0, allSessions.length - sessions.length);
    if (sessions.length === 0) {
      if (!options.storeUnreadable) parts.push(emptySection(doc));
      parts.forEach(function (p) { main.appendChild(p); });
      return;
    }

    var figures = figureParts(doc, model, sessions, older);
    parts = parts.concat(figures.parts);
    var downloads = downloadsSection(doc, model);
    if (downloads) parts.push(downloads);
    if (options.printButton) {
      parts.push(el(doc, 'p', { 'class': 'actions no-print' }, [
        el(doc, 'button', { type: 'button', id: 'print-button', 'class': 'button', text: '인쇄하기' }),
        ' ',
        el(doc, 'button', { type: 'button', id: 'print-summary-button', 'class': 'button',
          text: '한 장 요약만 인쇄하기' }),
      ]));
    }

    parts.forEach(function (p) { main.appendChild(p); });
    var printButton = doc.getElementById('print-button');
    if (printButton) printButton.addEventListener('click', function () { root.print(); });
    // The summary alone: report.css prints only it under this class, which
    // goes once the printing is done.
    var summaryButton = doc.getElementById('print-summary-button');
    if (summaryButton) {
      summaryButton.addEventListener('click', function () {
        doc.body.classList.add('print-summary');
        root.addEventListener('afterprint', function done() {
          root.removeEventListener('afterprint', done);
          doc.body.classList.remove('print-summary');
        });
        root.print();
      });
    }
    // Drawn once in the page, so that the boxes have their widths. Gives
    // the charts drawn.
    var plots = [];
    if (typeof root.uPlot === 'function') {
      figures.charts.forEach(function (c) {
        if (c.chart) plots.push(drawChart(c.chart.box, c.chart.options, c.chart.data));
      });
    }
    return plots;
  }

  // The two texts: from the JSON block of the desktop report, or from the
  // page's store in the browser build (a promise either way). A store that
  // cannot be read is not an empty history: it is said so.
  function loadSource(doc, win) {
    var block = doc.getElementById('report-data');
    if (block) {
      try {
        var data = JSON.parse(block.textContent);
        // The desktop report hands a summary; a page of an earlier
        // version, or one made from texts, carries the logs themselves.
        if (data.format === 2) return Promise.resolve({ summary: data, browser: false });
        return Promise.resolve({ sessions: data.sessions, trials: data.trials,
          rehearsals: data.rehearsals, generatedAt: data.generated_at, browser: false });
      } catch (e) {
        return Promise.resolve({ sessions: null, trials: null, generatedAt: null, browser: false,
          broken: true });
      }
    }
    function stored(name) {
      return new Promise(function (resolve) {
        resolve(typeof win.keltoReadStoredLog === 'function' ? win.keltoReadStoredLog(name) : null);
      });
    }
    // The rehearsals log adds a line only: one that cannot be read is none.
    var rehearsals = stored(REHEARSALS_FILE).catch(function () { return null; });
    return Promise.all([stored(SESSIONS_FILE), stored(TRIALS_FILE), rehearsals]).then(function (texts) {
      return { sessions: texts[0], trials: texts[1], rehearsals: texts[2],
        generatedAt: stampOf(new Date()), browser: true };
    }, function () {
      return { sessions: null, trials: null, generatedAt: stampOf(new Date()), browser: true,
        storeUnreadable: true };
    });
  }

  function start() {
    var doc = root.document;
    return loadSource(doc, root).then(function (source) {
      var model = source.summary ? buildModelFromSummary(source.summary)
        : buildModel(source.sessions, source.trials, source.generatedAt);
      // The plan comes with the desktop's data, or from the page's store.
      model.plan = source.summary ? source.summary.plan
        : (typeof root.keltoReadPlan === 'function' ? root.keltoReadPlan() : null);
      // The rehearsals log's texts, from either.
      model.rehearsals = rehearsalFigures(source.summary ? source.summary.rehearsals
        : source.rehearsals);
      var plots = render(model, doc, { backLink: source.browser, printButton: true,
        storeUnreadable: !!source.storeUnreadable });
      root.__keltoReport = { model: model, storeUnreadable: !!source.storeUnreadable, charts: plots || [] };
    });
  }

  var api = {
    parseCsv: parseCsv,
    readSessions: readSessions,
    readTrials: readTrials,
    formatResponses: formatResponses,
    highestLevelFinished: highestLevelFinished,
    ROW_LIMIT: ROW_LIMIT,
    parseStamp: parseStamp,
    buildModel: buildModel,
    buildModelFromSummary: buildModelFromSummary,
    rehearsalFigures: rehearsalFigures,
    rehearsalLines: rehearsalLines,
    RECENT_REHEARSALS: RECENT_REHEARSALS,
    RECENT_SESSIONS: RECENT_SESSIONS,
    render: render,
    median: median,
    formatStamp: formatStamp,
    formatShortDate: formatShortDate,
    formatDuration: formatDuration,
    formatResponse: formatResponse,
    formatPromises: formatPromises,
    formatQuiz: formatQuiz,
    formatCount: formatCount,
    stampOf: stampOf,
    spreadsheetCopy: spreadsheetCopy,
    weekOf: weekOf,
    placeLabels: placeLabels,
    band: band,
    TREND: TREND,
    listSessions: listSessions,
    formatFinished: formatFinished,
    LIMITS: LIMITS,
    SESSION_COLUMNS: SESSION_COLUMNS,
    TRIAL_COLUMNS: TRIAL_COLUMNS,
    stageFigures: stageFigures,
    stageLines: stageLines,
  };

  if (typeof module !== 'undefined' && module.exports) {
    module.exports = api;
  } else if (root.document) {
    if (root.document.readyState === 'loading') {
      root.document.addEventListener('DOMContentLoaded', start);
    } else {
      start();
    }
  }
})(typeof window !== 'undefined' ? window : this);
