// The logs kept in the page's storage, shared by the game page (which stores
// rows and offers them for download) and the report page (which reads them).
//
// Each row is kept under a key of its own, never rewritten: two tabs that end
// sessions at once both keep their rows, and a log that cannot be read is
// never replaced. Keys sort in the order the rows were stored. A log kept
// whole under one key by an earlier version is read first.
(function () {
  'use strict';

  var ROW_PREFIX = 'tamsel_54:rows:';
  var HEADER_PREFIX = 'tamsel_54:header:';
  var LEGACY_PREFIX = 'tamsel_54:session_log:';
  var tabId = Math.random().toString(36).slice(2, 10);
  var rowSeq = 0;

  function pad(value, width) {
    var text = String(value);
    while (text.length < width) text = '0' + text;
    return text;
  }

  function storedRowKeys(name) {
    var prefix = ROW_PREFIX + name + ':';
    var keys = [];
    for (var i = 0; i < window.localStorage.length; i++) {
      var key = window.localStorage.key(i);
      if (key !== null && key.indexOf(prefix) === 0) keys.push(key);
    }
    return keys.sort();
  }

  // The whole stored log, or null when nothing is stored. Throws when the
  // storage cannot be read.
  function readLog(name) {
    var legacy = window.localStorage.getItem(LEGACY_PREFIX + name);
    var header = window.localStorage.getItem(HEADER_PREFIX + name);
    var keys = storedRowKeys(name);
    if (legacy === null && header === null && keys.length === 0) return null;
    var text = legacy !== null ? legacy : (header || '');
    keys.forEach(function (key) {
      var row = window.localStorage.getItem(key);
      if (row === null) return;
      if (text !== '' && text.charAt(text.length - 1) !== '\n') text += '\r\n';
      text += row;
    });
    return text;
  }

  window.keltoRecordStorage = {
    readLog: readLog,
    storeHeader: function (name, header) {
      try {
        window.localStorage.setItem(HEADER_PREFIX + name, header);
        return true;
      } catch (e) {
        return false;
      }
    },
    appendRow: function (name, row) {
      var key = ROW_PREFIX + name + ':' + pad(Date.now(), 15) + ':' + pad(rowSeq++, 6) + ':' + tabId;
      try {
        window.localStorage.setItem(key, row);
        return true;
      } catch (e) {
        return false;
      }
    }
  };

  // For the report: the stored log, or null when there is none or the
  // storage cannot be read.
  window.keltoReadStoredLog = function (name) {
    try {
      return readLog(name);
    } catch (e) {
      return null;
    }
  };
})();
