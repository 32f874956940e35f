// Keeps a copy of the session log where a browser keeps it across reloads.
// In the browser the log file lives in memory and vanishes with the page;
// this mirror copies every new row into the page's local storage right after
// it is written and puts the file back when the page is opened again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A named text that outlives the program (the page's local storage).
class PersistentText {
  public:
    virtual ~PersistentText() = default;
    virtual std::optional<std::string> load() = 0;
    // False when the text could not be stored (storage full or refused).
    virtual bool store(const std::string& text) = 0;
};

class SessionLogMirror {
  public:
    SessionLogMirror(std::string log_path, PersistentText& storage);

    // Writes the stored log into the log file unless that file exists
    // already. Call once, before any session ends.
    void restore();

    // Appends to the storage what the log file gained since the last call.
    // Only appends: another page that shares the storage keeps its rows, and
    // the header row is stored once.
    void persist_new_rows();

  private:
    std::string log_path_;
    PersistentText& storage_;
    std::uintmax_t persisted_size_ = 0;
};

// The storage key of a log file: the same for every page of this game.
std::string session_log_storage_key(const std::string& log_path);
