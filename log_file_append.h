// Appending whole rows to a CSV log file that other programs may share.
//
// The file is opened without following a link at its own name and without
// waiting on a special file; only a regular file is written. An exclusive
// lock is held from the size check to the end of the append (or of its undo),
// so two games writing one log never cut each other's rows or both write a
// header. The lock is waited for only until a deadline: a program that holds
// it for long (a stuck copy of the game, a backup tool) must neither freeze
// the game nor hold up its ending.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

struct AppendResult {
    bool written = false;
    // Why not, in words a person can read; empty when written.
    std::string error;
    // The file could not be opened for want of permission or on a read-only
    // file system: another folder may do.
    bool denied = false;
    // The file's first line is not a header the rows may go under (see
    // append_log_rows): nothing was written, and the file is as it was.
    bool other_header = false;
};

// Whether rows may be appended under a file's first line (without its line
// end or a byte-order mark).
using HeaderCheck = std::function<bool(std::string_view first_line)>;

// Appends `rows` to the file at `path`, creating it when missing. An empty
// file (new or not) first gets `header`; a file whose last byte is not a line
// feed first gets CR LF, so that a row is never glued to a line already
// there. Either everything is appended or the file is left as it was. When
// another program still holds the file's lock at `lock_deadline`, nothing is
// appended. With `accepts`, a file that is not empty is first asked, under
// the same lock, whether its first line is a header the rows may go under;
// when not, nothing is written (`other_header`).
AppendResult append_log_rows(const std::filesystem::path& path, const std::string& header,
                             const std::string& rows,
                             std::chrono::steady_clock::time_point lock_deadline,
                             const HeaderCheck& accepts = {});

// The first line of a file's first bytes `head`: up to its line end (LF or
// CR), without a byte-order mark.
std::string_view first_line_of(std::string_view head);

// The words of an AppendResult whose file stayed locked past the deadline.
inline constexpr const char* LOG_LOCKED_ERROR = "the log is locked by another program";

// What append_log_rows() puts in front of `rows` for a file that holds
// `existing` bytes ending in `last_byte`.
std::string log_rows_prefix(unsigned long long existing, char last_byte, const std::string& header);

#if defined(_WIN32)
// The system's words for a Windows error code, in UTF-8.
std::string windows_error_text(unsigned long code);
#else
// Writes all of `text` at the descriptor's position, through interruptions
// and short writes; gives the error of the write that failed, or 0.
int write_all(int fd, const std::string& text);
#endif
