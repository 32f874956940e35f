// Where the finished rows of a log go: the one step between a log that holds
// rows and the place that keeps them. On the desktop that is the log's file
// (log_file_sink()); in the browser it is the page's store. A log hands its
// sink every row it still holds, oldest first, and keeps those the sink did
// not take for the next attempt.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "log_file_append.h"
#include "log_folder.h"

// One write of a log's rows.
struct LogRows {
    // The log's folder and its own name (that of its first generation).
    const std::string& dir;
    const std::string& file_name;
    // The header row (ending with CR LF), for a place that has none yet.
    const std::string& header;
    // Every row the log holds, oldest first, each ending with CR LF.
    const std::vector<std::string>& rows;
    std::chrono::steady_clock::time_point lock_deadline;
    // When set, a file whose first line this refuses is not written to: the
    // rows go to the next generation (log_generation_name) that takes them.
    const HeaderCheck& accepts;
    // The generation written to, from 1; a sink that has generations moves
    // it on, and the log keeps it for the next write to the same folder.
    int& generation;
};

// What became of a write.
struct LogWritten {
    // How many of the rows, from the oldest, are kept now.
    std::size_t taken = 0;
    // Why not all of them, in words a person can read; empty when all.
    std::string error;
    // The folder itself cannot be had (no folder, or a write refused for
    // want of permission): the logs may move to another.
    std::string folder_refusal;
};

class LogSink {
  public:
    virtual ~LogSink() = default;
    // Makes ready the place the rows of the logs in `folder` go, at a
    // session's start; false when it cannot be had. A sink on disk makes the
    // folder and checks its logs (LogFolder::prepare).
    virtual bool prepare(LogFolder& folder) { return folder.prepare(); }
    virtual LogWritten write(const LogRows& rows) = 0;
};

// The desktop's sink: whole rows appended to `dir`/`file_name` (in its
// generation) by append_log_rows, the folder made first; all or none.
std::shared_ptr<LogSink> log_file_sink();
