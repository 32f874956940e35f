// The page's worker that reads how far the player has come (kelto_page.js,
// readProgress): both logs from the database itself, or as the page gives
// them when this worker cannot open it, by the report's own rules
// (report.js), and the rehearsals log; it answers with the highest level
// finished, the answers log's text (all its generations as one, as the
// store joins them) and the rehearsals log's, which the game reads by rules
// of its own; never the session log. Handing the
// text back saves the page a second read of the store beside this one.
// A file of its own, not a script the page makes: making one costs the page
// a blob and its address, synchronously, at the start.
'use strict';

var started = false;
var report = null;

onmessage = function (event) {
  var m = event.data;
  if (!started) {
    started = true;
    self.window = self;
    importScripts('kelto_facts.js', 'kelto_records.js');
    self.module = { exports: {} };
    importScripts('report.js');
    report = self.module.exports;
  }
  var texts = m.texts ? Promise.resolve(m.texts) : Promise.all(m.logs.map(function (name) {
    return self.keltoReadStoredLog(name);
  }));
  texts.then(function (t) {
    postMessage({ level: report.highestLevelFinished(t[0], t[1]), answers: t[1],
      rehearsals: t[2] });
  }, function () { postMessage({ unread: true }); });
};
