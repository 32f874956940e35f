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

  var SESSIONS_FILE = 'tamsel_54_time_based_prospective_sessions.csv';
  var TRIALS_FILE = 'tamsel_54_time_based_prospective_trials.csv';

  var SESSION_COLUMNS = ['game', 'status', 'started_at', 'ended_at', 'duration_seconds',
    'language', 'levels_cleared', 'correct_actions', 'wrong_actions', 'hints_used',
    'restarts', 'score'];
  var TRIAL_COLUMNS = ['session_started_at', 'answered_at', 'level', 'question',
    'questions_in_level', 'promise', 'errand', 'expected', 'chosen', 'correct', 'outcome',
    'response_ms', 'input'];

  // For each outcome: was the question promised, and was the press right.
  // A row that disagrees with this (promise=0 with promise_kept, say) cannot
  // be trusted for either figure and is skipped like any damaged row.
  var OUTCOMES = {
    promise_kept: { promise: 1, correct: 1 },
    promise_missed: { promise: 1, correct: 0 },
    false_alarm: { promise: 0, correct: 0 },
    answer_right: { promise: 0, correct: 1 },
    answer_wrong: { promise: 0, correct: 0 },
  };

  var LEVEL_COUNT = 20;
  var DASH = '—';
  var WEEKDAYS = ['일', '월', '화', '수', '목', '금', '토'];

  // ---- CSV ------------------------------------------------------------------

  // Splits CSV text into records of fields (RFC 4180 quoting, CRLF or LF line
  // ends, a UTF-8 byte order mark at the start). A record whose quoting is
  // broken comes back as null so that the caller can count it. Blank lines
  // are not records.
  function parseCsv(text) {
    var records = [];
    if (text == null) return records;
    text = String(text);
    if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
    var n = text.length;
    var pos = 0;
    while (pos < n) {
      var record = [];
      var field = '';
      var quoted = false;     // the current field began with a quote
      var closed = false;     // ... and its closing quote has been read
      var bad = false;
      var opened = -1;        // where the last opening quote stood
      var i = pos;
      var ended = false;
      for (; i < n; i++) {
        var c = text.charAt(i);
        if (quoted && !closed) {
          if (c === '"') {
            if (text.charAt(i + 1) === '"') { field += '"'; i++; } else closed = true;
          } else {
            field += c;
          }
        } else if (c === ',') {
          record.push(field);
          field = ''; quoted = false; closed = false;
        } else if (c === '\r' || c === '\n') {
          if (c === '\r' && text.charAt(i + 1) === '\n') i++;
          i++;
          ended = true;
          break;
        } else if (c === '"' && field === '' && !quoted) {
          quoted = true; opened = i;
        } else {
          // Text after a closing quote, or a bare quote inside an unquoted
          // field: no writer of these files produces that.
          if (closed || c === '"') bad = true;
          field += c;
        }
      }
      if (quoted && !closed) {
        // An opening quote that never closes would swallow the rest of the
        // file. Only its own line is lost: reading resumes after it.
        records.push(null);
        var next = text.indexOf('\n', opened);
        pos = next < 0 ? n : next + 1;
        continue;
      }
      record.push(field);
      pos = ended ? i : n;
      if (record.length === 1 && record[0] === '' && !quoted) continue;
      records.push(bad ? null : record);
    }
    return records;
  }

  // ---- Rows -------------------------------------------------------------------

  var STAMP = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})$/;

  // The parts of a local time stamp "2026-12-01T10:03:12"; null when it is
  // not one (or names a day or hour that does not exist).
  function parseStamp(text) {
    var m = STAMP.exec(text || '');
    if (!m) return null;
    var p = { year: +m[1], month: +m[2], day: +m[3], hour: +m[4], minute: +m[5], second: +m[6] };
    var probe = new Date(Date.UTC(p.year, p.month - 1, p.day));
    if (probe.getUTCMonth() !== p.month - 1 || probe.getUTCDate() !== p.day ||
        p.hour > 23 || p.minute > 59 || p.second > 59) {
      return null;
    }
    p.weekday = probe.getUTCDay();
    return p;
  }

  function wholeNumber(text) {
    return /^\d{1,15}$/.test(text) ? Number(text) : null;
  }

  // Reads one log: the header says where each column stands, so a file
  // written by a later version with columns added still reads. A row that
  // does not have the header's number of fields, or whose values do not
  // make sense (`accept` gives null), is skipped and counted.
  function readTable(text, columns, accept) {
    var result = { rows: [], skipped: 0 };
    var records = parseCsv(text);
    if (records.length === 0) return result;
    var header = records[0];
    var start = 1;
    var hasAll = header !== null && columns.every(function (name) {
      return header.indexOf(name) >= 0;
    });
    if (!hasAll) {
      // No header we know. A file whose first line is a row (its header
      // lost) still reads by the columns this version writes.
      header = columns;
      start = 0;
    }
    var headerLine = header.join(',');
    for (var r = start; r < records.length; r++) {
      var record = records[r];
      if (record !== null && record.join(',') === headerLine) continue;
      if (record === null || record.length !== header.length) {
        result.skipped++;
        continue;
      }
      var raw = {};
      for (var k = 0; k < header.length; k++) raw[header[k]] = record[k];
      var row = accept(raw);
      if (row === null) result.skipped++;
      else result.rows.push(row);
    }
    return result;
  }

  function acceptSession(raw) {
    if (!parseStamp(raw.started_at)) return null;
    var numbers = {};
    var names = ['duration_seconds', 'levels_cleared', 'correct_actions', 'wrong_actions',
      'hints_used', 'restarts', 'score'];
    for (var i = 0; i < names.length; i++) {
      var v = wholeNumber(raw[names[i]]);
      if (v === null) return null;
      numbers[names[i]] = v;
    }
    return {
      startedAt: raw.started_at,
      status: raw.status,
      durationSeconds: numbers.duration_seconds,
      levelsCleared: numbers.levels_cleared,
    };
  }

  function acceptTrial(raw) {
    if (!parseStamp(raw.session_started_at)) return null;
    var kind = Object.prototype.hasOwnProperty.call(OUTCOMES, raw.outcome) ? OUTCOMES[raw.outcome] : null;
    if (!kind) return null;
    var level = wholeNumber(raw.level);
    var question = wholeNumber(raw.question);
    var inLevel = wholeNumber(raw.questions_in_level);
    var promise = wholeNumber(raw.promise);
    var correct = wholeNumber(raw.correct);
    if (!level || !question || !inLevel || question > inLevel) return null;
    if (promise !== kind.promise || correct !== kind.correct) return null;
    var responseMs = null;
    if (raw.response_ms !== '') {
      responseMs = wholeNumber(raw.response_ms);
      if (responseMs === null) return null;
    }
    return {
      sessionStartedAt: raw.session_started_at,
      level: level,
      outcome: raw.outcome,
      responseMs: responseMs,
    };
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

  // Everything the page shows, from the two log texts (either may be null:
  // the file does not exist). Sessions run oldest first.
  function buildModel(sessionsText, trialsText, generatedAt) {
    var sessionTable = readTable(sessionsText, SESSION_COLUMNS, acceptSession);
    var trialTable = readTable(trialsText, TRIAL_COLUMNS, acceptTrial);

    var byKey = {};
    var keys = [];
    function entry(key) {
      if (!byKey[key]) {
        byKey[key] = { rows: [], trials: [] };
        keys.push(key);
      }
      return byKey[key];
    }
    sessionTable.rows.forEach(function (row) { entry(row.startedAt).rows.push(row); });
    trialTable.rows.forEach(function (row) { entry(row.sessionStartedAt).trials.push(row); });
    keys.sort();

    var levelCount = LEVEL_COUNT;
    trialTable.rows.forEach(function (t) { if (t.level > levelCount) levelCount = t.level; });
    var byLevel = [];
    for (var l = 1; l <= levelCount; l++) byLevel.push({ level: l, promised: 0, kept: 0, percent: null });

    var totals = { sessions: keys.length, durationSeconds: 0, promised: 0, kept: 0,
      quizAnswered: 0, quizRight: 0, falseAlarms: 0 };

    var sessions = keys.map(function (key, index) {
      var e = byKey[key];
      var s = {
        number: index + 1,
        startedAt: key,
        hasSessionRow: e.rows.length > 0,
        hasTrials: e.trials.length > 0,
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
      };
      if (e.rows.length > 0) {
        // Two rows with one start stamp (two windows started in the same
        // second) cannot be told apart in the per-answer log: one session.
        s.durationSeconds = 0;
        s.levelsCleared = 0;
        s.status = 'stopped';
        e.rows.forEach(function (row) {
          s.durationSeconds += row.durationSeconds;
          s.levelsCleared += row.levelsCleared;
          if (row.status === 'completed') s.status = 'completed';
        });
        totals.durationSeconds += s.durationSeconds;
      }
      if (e.trials.length > 0) {
        var counts = { promise_kept: 0, promise_missed: 0, false_alarm: 0, answer_right: 0,
          answer_wrong: 0 };
        var times = [];
        var highest = 0;
        e.trials.forEach(function (t) {
          counts[t.outcome]++;
          if (t.level > highest) highest = t.level;
          if (t.responseMs !== null) times.push(t.responseMs);
          var lv = byLevel[t.level - 1];
          if (t.outcome === 'promise_kept') { lv.promised++; lv.kept++; }
          if (t.outcome === 'promise_missed') lv.promised++;
        });
        s.highestLevel = highest;
        s.kept = counts.promise_kept;
        s.promised = counts.promise_kept + counts.promise_missed;
        s.promisePercent = percent(s.kept, s.promised);
        s.falseAlarms = counts.false_alarm;
        // "알림" on an unpromised question is an answer to that question,
        // and a wrong one.
        s.quizRight = counts.answer_right;
        s.quizAnswered = counts.answer_right + counts.answer_wrong + counts.false_alarm;
        s.quizPercent = percent(s.quizRight, s.quizAnswered);
        s.medianResponseMs = median(times);
        totals.promised += s.promised;
        totals.kept += s.kept;
        totals.quizAnswered += s.quizAnswered;
        totals.quizRight += s.quizRight;
        totals.falseAlarms += s.falseAlarms;
      } else if (s.levelsCleared > 0) {
        s.highestLevel = s.levelsCleared;
      }
      return s;
    });
    byLevel.forEach(function (lv) { lv.percent = percent(lv.kept, lv.promised); });
    totals.promisePercent = percent(totals.kept, totals.promised);
    totals.quizPercent = percent(totals.quizRight, totals.quizAnswered);

    return {
      generatedAt: generatedAt || null,
      sessions: sessions,
      byLevel: byLevel,
      totals: totals,
      skipped: { sessions: sessionTable.skipped, trials: trialTable.skipped,
        total: sessionTable.skipped + trialTable.skipped },
    };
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
  var CHART_FONT = '"Noto Sans CJK KR", "Noto Sans KR", "Malgun Gothic", "Apple SD Gothic Neo", sans-serif';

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

  // Writes each value above its point or bar, so that the chart reads
  // without colour and on paper.
  function valueLabels(color) {
    return function (u) {
      var ctx = u.ctx;
      var ratio = root.uPlot.pxRatio || 1;
      var xs = u.data[0];
      var ys = u.data[1];
      ctx.save();
      ctx.fillStyle = color;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'bottom';
      // Narrow bars (20 levels on a tablet) get the number alone, smaller.
      var slot = xs.length > 1
        ? Math.abs(u.valToPos(xs[1], 'x', true) - u.valToPos(xs[0], 'x', true)) : Infinity;
      var size = 17;
      var unit = '%';
      ctx.font = 'bold ' + Math.round(size * ratio) + 'px ' + CHART_FONT;
      if (ctx.measureText('100%').width > slot * 0.92) unit = '';
      while (size > 11 && ctx.measureText('100' + unit).width > slot * 0.92) {
        size--;
        ctx.font = 'bold ' + Math.round(size * ratio) + 'px ' + CHART_FONT;
      }
      // Many sessions: a value every few points; the table has them all.
      var every = Math.max(1, Math.ceil(ctx.measureText('100' + unit).width / (slot * 0.92)));
      for (var i = 0; i < xs.length; i++) {
        if (ys[i] === null || i % every !== 0) continue;
        var x = u.valToPos(xs[i], 'x', true);
        var y = u.valToPos(ys[i], 'y', true);
        ctx.fillText(ys[i] + unit, x, y - 10 * ratio);
      }
      ctx.restore();
    };
  }

  function chartOptions(width, xs, labels, series, color, xLabel) {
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
        // Room above 100% for the value labels.
        y: { range: function () { return [0, 112]; } },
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
      hooks: { draw: [valueLabels(color)] },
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

  function chartSection(doc, id, title, explanation, ariaLabel, tableNode) {
    var box = el(doc, 'div', { 'class': 'chart', role: 'img', 'aria-label': ariaLabel });
    var section = el(doc, 'section', { 'class': 'chart-section', 'aria-labelledby': id + '-title' }, [
      el(doc, 'h2', { id: id + '-title', text: title }),
      el(doc, 'figure', null, [
        box,
        el(doc, 'figcaption', { 'class': 'explain', text: explanation }),
      ]),
      tableNode,
    ]);
    return { section: section, box: box };
  }

  function overTimeLabels(sessions) {
    return sessions.map(function (s) { return s.number + '회\n' + formatShortDate(s.startedAt); });
  }

  function render(model, doc, options) {
    options = options || {};
    var main = doc.getElementById('report') || doc.body;
    while (main.firstChild) main.removeChild(main.firstChild);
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

    if (model.skipped.total > 0) {
      parts.push(el(doc, 'p', { 'class': 'notice', id: 'skipped-note',
        text: '기록 파일에서 읽을 수 없는 줄 ' + model.skipped.total + '개는 빼고 보여 드립니다.' }));
    }

    var sessions = model.sessions;
    if (sessions.length === 0) {
      parts.push(el(doc, 'section', { 'class': 'empty', 'aria-labelledby': 'empty-title' }, [
        el(doc, 'h2', { id: 'empty-title', text: '기록' }),
        el(doc, 'p', { text: '아직 기록이 없습니다. 게임을 한 번 해 보시면 여기에 결과가 나타납니다.' }),
      ]));
      parts.forEach(function (p) { main.appendChild(p); });
      return;
    }

    // At a glance.
    var t = model.totals;
    var glance = [
      '모두 ' + t.sessions + '회 하셨습니다' +
        (t.durationSeconds > 0 ? ' (함께 한 시간 ' + formatDuration(t.durationSeconds) + ').' : '.'),
    ];
    if (t.promised > 0) {
      glance.push('약속한 문제 ' + t.promised + '번 가운데 ' + t.kept + '번 약속을 지키셨습니다 (' +
        t.promisePercent + '%).');
    }
    if (t.quizAnswered > 0) {
      glance.push('약속 없는 문제 ' + t.quizAnswered + '개 가운데 ' + t.quizRight + '개를 맞히셨습니다 (' +
        t.quizPercent + '%).');
    }
    parts.push(el(doc, 'section', { 'class': 'glance', 'aria-labelledby': 'glance-title' }, [
      el(doc, 'h2', { id: 'glance-title', text: '한눈에 보기' }),
      el(doc, 'ul', null, glance.map(function (line) { return el(doc, 'li', { text: line }); })),
    ]));

    // Per session.
    var rows = sessions.map(function (s) {
      var finished = s.levelsCleared === null ? DASH : s.levelsCleared + '개';
      if (s.status === 'stopped') finished += ' (중간에\u00a0멈춤)';
      if (s.status === 'completed') finished += ' (모두\u00a0마침)';
      return [
        s.number + '회',
        formatStamp(s.startedAt),
        formatDuration(s.durationSeconds),
        s.highestLevel === null ? DASH : s.highestLevel + '단계',
        finished,
        formatPromises(s.kept, s.promised),
        formatCount(s.falseAlarms, '번'),
        formatQuiz(s.quizRight, s.quizAnswered),
        formatResponse(s.medianResponseMs),
      ];
    });
    var notes = [el(doc, 'li', { text: '오래된 기록부터 차례로 보여 드립니다.' })];
    if (sessions.some(function (s) { return !s.hasTrials; })) {
      notes.push(el(doc, 'li', { text: '“—”는 그 회차에 문제마다의 기록이 없어 셀 수 없다는 뜻입니다 ' +
        '(문제마다 기록하기 전에 하신 게임).' }));
    }
    if (sessions.some(function (s) { return !s.hasSessionRow; })) {
      notes.push(el(doc, 'li', { text: '걸린 시간이 “—”인 회차는 아직 끝나지 않았거나 ' +
        '끝난 기록이 남지 않은 게임입니다.' }));
    }
    notes.push(el(doc, 'li', { text: '응답 시간은 문제가 나온 때부터 누르실 때까지이며, ' +
      '가운데 값(중앙값)을 보여 드립니다.' }));
    parts.push(el(doc, 'section', { 'class': 'sessions', 'aria-labelledby': 'sessions-title' }, [
      el(doc, 'h2', { id: 'sessions-title', text: '회차별 기록' }),
      table(doc, '회차마다의 날짜, 시간, 단계, 약속, 문제 풀이', ['회차', '날짜', '걸린 시간',
        '가장 높은 단계', '마친 단계', '지킨 약속', '잘못 누른 알림', '맞힌 문제', '응답 시간'],
      rows, 'data sessions-table', true),
      el(doc, 'ul', { 'class': 'notes' }, notes),
    ]));

    var charts = [];
    var xs = sessions.map(function (s) { return s.number; });
    var labels = overTimeLabels(sessions);

    function overTime(id, title, explanation, aria, field, color, dash, tableHeads, tableRow) {
      var ys = sessions.map(function (s) { return s[field]; });
      var tableNode = table(doc, title + ' (그래프의 숫자)', tableHeads, sessions.map(tableRow),
        'data compact');
      if (ys.every(function (v) { return v === null; })) {
        parts.push(el(doc, 'section', { 'class': 'chart-section', 'aria-labelledby': id + '-title' }, [
          el(doc, 'h2', { id: id + '-title', text: title }),
          el(doc, 'p', { text: '아직 그릴 기록이 없습니다.' }),
        ]));
        return;
      }
      var made = chartSection(doc, id, title, explanation, aria, tableNode);
      parts.push(made.section);
      charts.push({ box: made.box, data: [xs, ys], options: function (w) {
        return chartOptions(w, xs, labels, {
          label: title, stroke: color, width: 3, dash: dash, spanGaps: true,
          points: { show: true, size: 13, width: 2, stroke: color, fill: '#ffffff' },
        }, color, '회차');
      } });
    }

    overTime('promise-chart', '약속을 지킨 비율 (회차별)',
      '회차마다 약속한 문제 가운데 “알림”을 제때 누르신 비율입니다. 높을수록 약속을 잘 기억하셨다는 뜻입니다.',
      '회차별로 약속을 지킨 비율을 보여 주는 꺾은선 그래프. 같은 숫자가 아래 표에 있습니다.',
      'promisePercent', COLORS.promise, undefined,
      ['회차', '날짜', '지킨 약속', '비율'],
      function (s) {
        return [s.number + '회', formatStamp(s.startedAt), formatPromises(s.kept, s.promised),
          formatPercent(s.promisePercent)];
      });
    overTime('quiz-chart', '문제를 맞힌 비율 (회차별)',
      '약속이 없는 문제 가운데 맞히신 비율입니다. 약속 없는 문제에서 누른 “알림”은 틀린 답으로 셉니다. 높을수록 문제를 잘 푸셨다는 뜻입니다.',
      '회차별로 문제를 맞힌 비율을 보여 주는 점선 꺾은선 그래프. 같은 숫자가 아래 표에 있습니다.',
      'quizPercent', COLORS.quiz, [10, 6],
      ['회차', '날짜', '맞힌 문제', '비율'],
      function (s) {
        return [s.number + '회', formatStamp(s.startedAt), formatQuiz(s.quizRight, s.quizAnswered),
          formatPercent(s.quizPercent)];
      });

    // By level, all sessions together.
    var levels = model.byLevel;
    var levelTitle = '단계별 약속을 지킨 비율 (모든 회차)';
    var levelTable = table(doc, levelTitle + ' (그래프의 숫자)', ['단계', '약속한 문제', '지킨 약속', '비율'],
      levels.map(function (lv) {
        return [lv.level + '단계', lv.promised === 0 ? DASH : lv.promised + '번',
          lv.promised === 0 ? DASH : lv.kept + '번', formatPercent(lv.percent)];
      }), 'data compact');
    if (levels.some(function (lv) { return lv.percent !== null; })) {
      var lx = levels.map(function (lv) { return lv.level; });
      var ly = levels.map(function (lv) { return lv.percent; });
      var made = chartSection(doc, 'level-chart', levelTitle,
        '모든 회차를 모아 단계마다 약속을 지킨 비율을 막대로 보여 드립니다. 막대가 높을수록 그 단계에서 약속을 잘 지키셨다는 뜻이고, 막대가 없는 단계는 아직 해 보지 않은 단계입니다. 뒤 단계일수록 약속이 많아 어려워집니다.',
        '단계 1부터 ' + levels.length + '까지 약속을 지킨 비율을 보여 주는 막대그래프. 같은 숫자가 아래 표에 있습니다.',
        levelTable);
      parts.push(made.section);
      charts.push({ box: made.box, data: [lx, ly], options: function (w) {
        return chartOptions(w, lx, lx.map(String), {
          label: levelTitle, stroke: COLORS.level, fill: COLORS.level + 'cc', width: 2,
          paths: root.uPlot.paths.bars({ size: [0.6, 48] }), points: { show: false },
        }, COLORS.level, '단계');
      } });
    } else {
      parts.push(el(doc, 'section', { 'class': 'chart-section', 'aria-labelledby': 'level-chart-title' }, [
        el(doc, 'h2', { id: 'level-chart-title', text: levelTitle }),
        el(doc, 'p', { text: '아직 그릴 기록이 없습니다.' }),
      ]));
    }

    if (options.printButton) {
      parts.push(el(doc, 'p', { 'class': 'actions no-print' }, [
        el(doc, 'button', { type: 'button', id: 'print-button', 'class': 'button', text: '인쇄하기' }),
      ]));
    }

    parts.forEach(function (p) { main.appendChild(p); });
    var printButton = doc.getElementById('print-button');
    if (printButton) printButton.addEventListener('click', function () { root.print(); });
    // Drawn once in the page, so that the boxes have their widths.
    if (typeof root.uPlot === 'function') {
      charts.forEach(function (c) { drawChart(c.box, c.options, c.data); });
    }
  }

  // The two texts: from the JSON block of the desktop report, or from the
  // page's store in the browser build (a promise either way). A store that
  // cannot be read is not an empty history: it is said so.
  function loadSource(doc, win) {
    var block = doc.getElementById('report-data');
    if (block) {
      try {
        var data = JSON.parse(block.textContent);
        return Promise.resolve({ sessions: data.sessions, trials: data.trials,
          generatedAt: data.generated_at, browser: false });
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
    return Promise.all([stored(SESSIONS_FILE), stored(TRIALS_FILE)]).then(function (texts) {
      return { sessions: texts[0], trials: texts[1], generatedAt: stampOf(new Date()),
        browser: true };
    }, function () {
      return { sessions: null, trials: null, generatedAt: stampOf(new Date()), browser: true,
        storeUnreadable: true };
    });
  }

  function start() {
    var doc = root.document;
    return loadSource(doc, root).then(function (source) {
      var model = buildModel(source.sessions, source.trials, source.generatedAt);
      render(model, doc, { backLink: source.browser, printButton: true,
        storeUnreadable: !!source.storeUnreadable });
      root.__keltoReport = { model: model, storeUnreadable: !!source.storeUnreadable };
    });
  }

  var api = {
    parseCsv: parseCsv,
    parseStamp: parseStamp,
    buildModel: buildModel,
    median: median,
    formatStamp: formatStamp,
    formatShortDate: formatShortDate,
    formatDuration: formatDuration,
    formatResponse: formatResponse,
    formatPromises: formatPromises,
    formatQuiz: formatQuiz,
    formatCount: formatCount,
    stampOf: stampOf,
    SESSION_COLUMNS: SESSION_COLUMNS,
    TRIAL_COLUMNS: TRIAL_COLUMNS,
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
