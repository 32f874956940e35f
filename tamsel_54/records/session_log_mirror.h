// Hands the browser page every new row of a log file, for the page to keep
// across reloads. In the browser the log file lives in memory and vanishes
// with the page; the page's store (kelto_records.js) owns what was kept and
// reads it without the game: the game never reads its stored logs back, so
// its start waits for no storage at all.
//
// The page takes each row at once (it writes it to a small synchronous
// journal before its database confirms it), so a row handed over survives
// the page being closed right after. A row the page cannot take (its script
// missing or failing) is kept here, retried with every later row, and shown
// to the page so that the caregiver is told and the download still holds it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

// The page's storage for logs, by file name.
class RecordStore {
  public:
    virtual ~RecordStore() = default;
    // Keeps the header line; storing it again changes nothing.
    virtual bool store_header(const std::string& name, const std::string& header) = 0;
    // Adds one row after those stored before. False when the page did not
    // take it.
    virtual bool append_row(const std::string& name, const std::string& row) = 0;
    // The rows held here only (empty once all are taken), for the page to
    // warn about and to add to its download.
    virtual void report_unsaved(const std::string& name, const std::string& rows) = 0;
};

class SessionLogMirror {
  public:
    // Lines already in the log file are not the mirror's to hand over: it
    // starts from the file's present end.
    SessionLogMirror(std::string log_path, RecordStore& store);

    // Hands over the whole lines the log file gained since the last call, and
    // any rows still waiting from an earlier refusal.
    void persist_new_rows();

    // Rows the page has not taken yet, oldest first.
    const std::deque<std::string>& unsaved_rows() const { return unsaved_; }

  private:
    std::string log_path_;
    std::string name_;
    RecordStore& store_;
    std::uintmax_t persisted_size_ = 0;
    std::deque<std::string> unsaved_;
    bool reported_unsaved_ = false;
};
