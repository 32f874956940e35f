// The browser's sink for both logs: each row goes straight to the page's
// store (kelto_records.js), which keeps the logs across reloads. The page
// owns what was kept and reads it without the game: the game never reads its
// stored logs back, so its start waits for no storage at all.
//
// The page takes each row at once (it writes it to a small synchronous
// journal before its database confirms it), so a row handed over survives
// the page being closed right after. A row the page cannot take (its script
// missing or failing) stays with its log, which hands it over again before
// any later row, and is shown to the page so that the caregiver is told and
// the download still holds it.
#pragma once

#include <set>
#include <string>

#include "log_sink.h"

// The page's storage for logs, by file name.
class RecordStore {
  public:
    virtual ~RecordStore() = default;
    // Keeps the header line; storing it again changes nothing.
    virtual bool store_header(const std::string& name, const std::string& header) = 0;
    // Adds one row after those stored before. False when the page did not
    // take it.
    virtual bool append_row(const std::string& name, const std::string& row) = 0;
    // The rows held by the game only (empty once all are taken), for the
    // page to warn about and to add to its download.
    virtual void report_unsaved(const std::string& name, const std::string& rows) = 0;
};

class PageLogSink final : public LogSink {
  public:
    explicit PageLogSink(RecordStore& store) : store_(store) {}

    // The page's store is always there to be asked; no folder is made.
    bool prepare(LogFolder&) override { return true; }

    // The header goes first, once a page run for each log (a reload starts
    // afresh and hands it again, which the page takes as a header it has);
    // then the rows one by one, in order, up to the first the page refuses.
    // The folder and the generations are the page's own business.
    LogWritten write(const LogRows& log) override;

  private:
    RecordStore& store_;
    std::set<std::string> headed_;
    std::set<std::string> reported_;
};
