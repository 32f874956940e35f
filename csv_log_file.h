// One CSV log file that rows are only ever appended to, whole, and a queue of
// rows the disk has not taken yet.
//
// A fault on disk never reaches the caller as an exception: a row that cannot
// be written is kept in memory, exactly as it was formed, and written with the
// next row or by flush_pending(). When the folder cannot be had (an installed
// copy in a folder the player may not write), the log moves once to a
// fallback folder.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One CSV field: quoted only when it holds a comma, a double quote, a CR or
// a LF, with inner double quotes doubled.
std::string csv_field(const std::string& value);
// Fields joined by commas, ending with CR LF.
std::string csv_row(const std::vector<std::string>& fields);

// `dir` made absolute, links resolved as far as the path exists.
std::string absolute_log_dir(const std::string& dir);

// How long one write waits at most for another program's lock on the file;
// then its rows wait in memory.
inline constexpr std::chrono::milliseconds LOG_LOCK_WAIT{250};

class CsvLogFile {
  public:
    CsvLogFile(std::string dir, std::string file_name, std::vector<std::string> columns);

    // Makes the folder (and moves to the fallback when it cannot be made);
    // false when no folder could be had.
    bool make_folder();
    // Queues one finished row (ending with CR LF) and writes every queued row.
    // False when rows are left pending.
    bool append(std::string row);
    // Writes the rows still pending; true when none is left.
    bool flush_pending();

    void set_fallback_dir(std::string dir, std::function<void(const std::string&)> on_switch);
    // From now on no write waits for a lock past `deadline` (an ending that
    // must be over in time), nor longer than LOG_LOCK_WAIT.
    void set_lock_deadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
        lock_deadline_ = deadline;
    }

    const std::string& dir() const { return dir_; }
    std::string path() const;
    const std::vector<std::string>& columns() const { return columns_; }
    const std::vector<std::string>& pending_rows() const { return pending_rows_; }
    const std::string& last_error() const { return last_error_; }
    // Grows with every change of the rows kept or of the folder.
    unsigned long long revision() const { return revision_; }

  private:
    bool write_pending_here(bool& folder_refused);
    bool switch_to_fallback();

    std::string dir_;
    std::string file_name_;
    std::vector<std::string> columns_;
    std::vector<std::string> pending_rows_;
    std::string last_error_;
    unsigned long long revision_ = 0;
    std::optional<std::string> fallback_dir_;
    std::function<void(const std::string&)> on_switch_;
    std::optional<std::chrono::steady_clock::time_point> lock_deadline_;
};

// What to print for the rows of `log` that are still unwritten, one line per
// row with the row itself, so that it can be recovered from the terminal or a
// captured error stream; `what` names such a row ("a finished session").
std::string unwritten_rows_report(const CsvLogFile& log, const std::string& what);
