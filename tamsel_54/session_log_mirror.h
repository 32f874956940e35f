// Keeps a copy of the session log where a browser keeps it across reloads.
// In the browser the log file lives in memory and vanishes with the page;
// this mirror copies every new row into the page's storage right after it is
// written and puts the file back when the page is opened again.
//
// Each row is stored under a key of its own and never rewritten, so two tabs
// that end sessions at the same moment both keep their rows, and a stored log
// that cannot be read is never replaced. A row the storage refuses (full, or
// switched off) is kept here, retried with every later row, and shown to the
// page so that the caregiver is told and the download still holds it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

// The page's storage for logs, by file name.
class RecordStore {
  public:
    virtual ~RecordStore() = default;
    // The whole stored log (header, then every row in the order stored), or
    // nothing when none is stored or it cannot be read.
    virtual std::optional<std::string> read_log(const std::string& name) = 0;
    // Keeps the header line; storing it again changes nothing.
    virtual bool store_header(const std::string& name, const std::string& header) = 0;
    // Adds one row under a key of its own. False when the storage refused it.
    virtual bool append_row(const std::string& name, const std::string& row) = 0;
    // The rows held in memory only (empty once all are stored), for the page
    // to warn about and to add to its download.
    virtual void report_unsaved(const std::string& name, const std::string& rows) = 0;
};

class SessionLogMirror {
  public:
    SessionLogMirror(std::string log_path, RecordStore& store);

    // Writes the stored log into the log file unless that file exists
    // already. Call once, before any session ends.
    void restore();

    // Stores the whole lines the log file gained since the last call, and
    // any rows still waiting from an earlier refusal.
    void persist_new_rows();

    // Rows the storage has not taken yet, oldest first.
    const std::deque<std::string>& unsaved_rows() const { return unsaved_; }

  private:
    std::string log_path_;
    std::string name_;
    RecordStore& store_;
    std::uintmax_t persisted_size_ = 0;
    std::deque<std::string> unsaved_;
    bool reported_unsaved_ = false;
};
