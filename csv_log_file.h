// One CSV log that rows are only ever appended to, whole, and a queue of rows
// its sink (log_sink.h) has not taken yet: the log's file, unless another
// sink is given (the browser's page store).
//
// A fault on disk never reaches the caller as an exception: a row that cannot
// be written is kept in memory, exactly as it was formed, and written with the
// next row or by flush_pending(). When the folder cannot be had (an installed
// copy in a folder the player may not write), the log moves once to a
// fallback folder, together with the logs that share its folder.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "log_folder.h"
#include "log_sink.h"

// One CSV field: quoted only when it holds a comma, a double quote, a CR or
// a LF, with inner double quotes doubled.
std::string csv_field(const std::string& value);
// Fields joined by commas, ending with CR LF.
std::string csv_row(const std::vector<std::string>& fields);

// How long one write waits at most for another program's lock on the file;
// then its rows wait in memory.
inline constexpr std::chrono::milliseconds LOG_LOCK_WAIT{250};

class CsvLogFile {
  public:
    // A log in a folder of its own.
    CsvLogFile(std::string dir, std::string file_name, std::vector<std::string> columns);
    // A log beside others: where one goes, all go.
    CsvLogFile(std::shared_ptr<LogFolder> folder, std::string file_name,
               std::vector<std::string> columns);
    // A copy is a snapshot that moves on its own: it shares no folder with
    // the log it was taken from, only its sink.
    CsvLogFile(const CsvLogFile& other);
    CsvLogFile& operator=(const CsvLogFile& other);
    CsvLogFile(CsvLogFile&&) = default;
    CsvLogFile& operator=(CsvLogFile&&) = default;

    // From now on the rows go to `sink` (null: the log's file).
    void set_sink(std::shared_ptr<LogSink> sink);

    // Makes the folder and checks that the logs in it can be written (and
    // moves them all to the fallback when not); false when no folder could
    // be had. A sink that keeps no files (the page's) needs no folder.
    bool make_folder();
    // Queues one finished row (ending with CR LF) and writes every queued row.
    // False when rows are left pending.
    bool append(std::string row);
    // Writes the rows still pending; true when none is left.
    bool flush_pending();
    // Takes `rows` as its pending rows, in place of those it held, without
    // writing them: a copy that writes what another log held.
    void hold(std::vector<std::string> rows);

    // From now on a file whose first line lacks a column this log writes (a
    // header of an earlier version, or a file that lost its header) is never
    // written to: the rows go to the next generation of the log beside it
    // (log_generation_name), the first that is missing, empty or headed by
    // every column. The choice is made once per folder and kept, and made
    // anew in the folder the logs move to. Its readers read every generation
    // in order.
    void continue_beside_other_headers() { rolls_over_ = true; }

    // From now on no write waits for a lock past `deadline` (an ending that
    // must be over in time), nor longer than LOG_LOCK_WAIT.
    void set_lock_deadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
        lock_deadline_ = deadline;
    }

    LogFolder& folder() { return *folder_; }
    const std::shared_ptr<LogFolder>& shared_folder() const { return folder_; }
    const std::string& dir() const { return folder_->dir(); }
    // The file the rows go to: in the generation chosen so far.
    std::string path() const;
    const std::string& file_name() const { return file_name_; }
    const std::vector<std::string>& columns() const { return columns_; }
    const std::vector<std::string>& pending_rows() const { return pending_rows_; }
    const std::string& last_error() const { return last_error_; }
    // Grows with every change of the rows kept or of the folder.
    unsigned long long revision() const { return revision_ + folder_->revision(); }
    // Grows with every change of where the rows go: the folder, its
    // fallback, the generation.
    unsigned long long place_revision() const { return place_revision_ + folder_->revision(); }

  private:
    bool write_pending_here(std::string& folder_refusal);

    std::shared_ptr<LogFolder> folder_;
    std::shared_ptr<LogSink> sink_;
    std::string file_name_;
    std::vector<std::string> columns_;
    std::vector<std::string> pending_rows_;
    std::string last_error_;
    unsigned long long revision_ = 0;
    unsigned long long place_revision_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lock_deadline_;
    bool rolls_over_ = false;
    // The generation written to in `generation_dir_`; a folder moved to
    // starts again from the first.
    int generation_ = 1;
    std::string generation_dir_;
};

// What to print for the rows of `log` that are still unwritten, one line per
// row with the row itself, so that it can be recovered from the terminal or a
// captured error stream; `what` names such a row ("a finished session").
std::string unwritten_rows_report(const CsvLogFile& log, const std::string& what);
