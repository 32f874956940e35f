// Reading a shared log file as safely as it is written.
//
// The file is opened without following a link at its name and without
// waiting on a special file: a link, a FIFO, a device or a folder there is
// refused, as the writer refuses it. It is read as a stream, a line at a
// time, so that a log of any length is read whole in a bounded amount of
// memory; a line longer than LOG_ROW_LIMIT is handed on as damaged and
// costs only itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// No row the games write comes near this; a longer line is damage (or not a
// log at all) and is not kept in memory.
inline constexpr std::size_t LOG_ROW_LIMIT = 64 * 1024;

// One line of a log, without its line end (LF, CR LF or a lone CR).
struct LogLine {
    // Empty when the line was too long to keep.
    std::string_view text;
    bool too_long = false;
    // The byte just past the line's end; for a last line without its end,
    // the end of the file.
    std::uint64_t end = 0;
    bool terminated = true;
};

// Cuts a log's bytes into lines, whether they come in chunks (a file read a
// piece at a time) or whole (a text held in memory).
class LogLineSplitter {
  public:
    // `at_file_start`: the first bytes fed are the file's first, where a
    // byte-order mark is dropped; `offset` is the file offset of the first
    // byte fed.
    LogLineSplitter(std::function<void(const LogLine&)> line, bool at_file_start,
                    std::uint64_t offset = 0);
    void feed(std::string_view data);
    // The last line, when it has no line end.
    void finish();

  private:
    void emit(std::string_view text, bool terminated);
    void keep(std::string_view part);

    std::function<void(const LogLine&)> line_;
    bool at_start_;
    std::uint64_t offset_;
    // The part of a line that began in an earlier chunk; nothing is kept of
    // a line past the limit.
    std::string started_;
    bool too_long_ = false;
    // The last chunk ended in CR: a LF first in the next is its pair.
    bool after_cr_ = false;
};

// Every line of a log's whole text, as a reader of its file would see them.
void for_each_log_line(std::string_view text, const std::function<void(const LogLine&)>& line);

class LogFileReader {
  public:
    // Opens the file at `path` for reading; see found() and error().
    explicit LogFileReader(const std::filesystem::path& path);
    ~LogFileReader();
    LogFileReader(const LogFileReader&) = delete;
    LogFileReader& operator=(const LogFileReader&) = delete;

    // False when nothing is at the name: a log not written yet.
    bool found() const { return found_; }
    // Why the file there cannot be read, naming the cause; nothing while it
    // can. Set by a failed open and by a failed read.
    const std::optional<std::string>& error() const { return error_; }
    bool readable() const { return found_ && !error_; }
    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }

    // Up to `length` bytes from `offset` (fewer at the file's end).
    std::string bytes_at(std::uint64_t offset, std::size_t length);

    // Calls `line` for every line from byte `from` on, which must be the
    // start of a line; a byte-order mark at the file's very start is not
    // part of the first line. Gives false when a read failed (see error()).
    bool read_lines(std::uint64_t from, const std::function<void(const LogLine&)>& line);

  private:
    // Reads at most `length` bytes at the current position; -1 on failure.
    long long read_some(char* into, std::size_t length);
    bool seek(std::uint64_t offset);

    bool found_ = false;
    std::optional<std::string> error_;
    std::uint64_t size_ = 0;
#if defined(_WIN32)
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// The fields of one CSV line, quoted fields with doubled quotes inside
// honoured, into `fields` (whose strings are reused). False when the quoting
// is broken: a quote still open at the line's end, text after a closing
// quote, or a quote inside an unquoted field. No writer of these logs
// produces such a line.
bool csv_line_fields(std::string_view line, std::vector<std::string>& fields);

// The name of a log's `generation`: 1 is `file_name` itself, 2 and on put
// "_2", "_3", ... before its extension ("x.csv", "x_2.csv", ...). A writer
// that meets a file of another header goes on in the next generation.
std::string log_generation_name(const std::string& file_name, int generation);

// The generations of the log `file_name` in `folder` that are there (as
// themselves: a link counts), in the order they were written: the first
// file, then "_2", "_3", ... up to the first that is missing.
std::vector<std::filesystem::path> log_generation_paths(const std::filesystem::path& folder,
                                                        const std::string& file_name);
