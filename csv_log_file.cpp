/*
 * Turns fields into CSV text and appends the rows to a log file, keeping in memory those not yet
 * written. Rows enter through append() or hold(), and flush_pending() passes the whole queue to a
 * sink, which reports how many it took and whether the folder itself was refused. Rows leave the
 * queue only when the sink has taken them, so a failed write can be tried again. The log remembers
 * which generation of the file it writes to, and in which folder that number was reached.
 */
#include "csv_log_file.h"

#include <algorithm>
#include <filesystem>

#include "log_file_append.h"
#include "log_file_read.h"
#include "utf8.h"

namespace fs = std::filesystem;

// Quotes only when a comma, quote or line break demands it, doubling inner quotes: a"b,c becomes
// "a""b,c".
std::string csv_field(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string csv_row(const std::vector<std::string>& fields) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += ',';
        row += csv_field(fields[i]);
    }
    row += "\r\n";
    return row;
}

namespace {

// Far past any generation a game makes: one per change of its columns.
constexpr int LAST_GENERATION = 999;

class LogFileSink final : public LogSink {
  public:
    // A filled folder_refusal is what lets the caller try another folder; error alone leaves the
    // rows waiting for this one. The outcome is all or nothing: taken stays at its default or is
    // the full row count.
    LogWritten write(const LogRows& log) override {
        LogWritten written;
        if (log.dir.empty()) {
            written.folder_refusal = "there is no folder for the logs";
            written.error = written.folder_refusal;
            return written;
        }
        std::error_code ec;
        fs::create_directories(path_from_utf8(log.dir), ec);
        if (ec) {
            written.folder_refusal = log.dir + ": " + ec.message();
            written.error = "the directory " + log.dir + " cannot be made: " + ec.message();
            return written;
        }
        std::string rows;
        for (const std::string& row : log.rows) rows += row;
        // Header and rows go out in one append, so that a failure is undone
        // as a whole and no half row is ever left in the file.
        AppendResult result;
        // Each turn tries one generation: if generation 1 has an unsuitable header, the same rows
        // go to 2. The number is advanced through the log's own field, so the caller sees where
        // the search ended.
        for (;;) {
            // Asked under the file's lock, so that no other game can put a
            // header there between the question and the rows.
            result =
                append_log_rows(path_of(log), log.header, rows, log.lock_deadline, log.accepts);
            if (!result.other_header) break;
            if (log.generation >= LAST_GENERATION) {
                result.error = "every generation of the log has another header";
                break;
            }
            ++log.generation;
        }
        if (!result.written) {
            if (result.denied)
                written.folder_refusal = utf8_from_path(path_of(log)) + ": " + result.error;
            written.error = result.error;
            return written;
        }
        written.taken = log.rows.size();
        return written;
    }

  private:
    static fs::path path_of(const LogRows& log) {
        return path_from_utf8(log.dir) /
               path_from_utf8(log_generation_name(log.file_name, log.generation));
    }
};

}  // namespace

std::shared_ptr<LogSink> log_file_sink() {
    // It holds nothing of its own: every log on disk shares the one.
    static const std::shared_ptr<LogSink> sink = std::make_shared<LogFileSink>();
    return sink;
}

CsvLogFile::CsvLogFile(std::string dir, std::string file_name, std::vector<std::string> columns)
    : CsvLogFile(std::make_shared<LogFolder>(std::move(dir)), std::move(file_name),
                 std::move(columns)) {}

// Logs given the same folder object move together when one of them has it refused. The folder must
// not be null.
CsvLogFile::CsvLogFile(std::shared_ptr<LogFolder> folder, std::string file_name,
                       std::vector<std::string> columns)
    : folder_(std::move(folder)),
      sink_(log_file_sink()),
      file_name_(std::move(file_name)),
      columns_(std::move(columns)) {
    folder_->add_file(file_name_);
}

// The copy gets a LogFolder of its own, so a refusal met by one log does not redirect the other;
// the sink stays shared.
CsvLogFile::CsvLogFile(const CsvLogFile& other)
    : folder_(std::make_shared<LogFolder>(*other.folder_)),
      sink_(other.sink_),
      file_name_(other.file_name_),
      columns_(other.columns_),
      pending_rows_(other.pending_rows_),
      last_error_(other.last_error_),
      revision_(other.revision_),
      place_revision_(other.place_revision_),
      lock_deadline_(other.lock_deadline_),
      rolls_over_(other.rolls_over_),
      generation_(other.generation_),
      generation_dir_(other.generation_dir_) {}

CsvLogFile& CsvLogFile::operator=(const CsvLogFile& other) {
    // The temporary must bind to a separate move assignment; without one this line would call
    // itself endlessly.
    if (this != &other) *this = CsvLogFile(other);
    return *this;
}

void CsvLogFile::set_sink(std::shared_ptr<LogSink> sink) {
    sink_ = sink ? std::move(sink) : log_file_sink();
    ++place_revision_;
}

std::string CsvLogFile::path() const {
    // A generation counts only in the folder where it was reached. After generation 3 in one
    // folder, a move to another gives the name for 1, even before the next write.
    const int generation = generation_dir_ == dir() ? generation_ : 1;
    return utf8_from_path(path_from_utf8(dir()) /
                          path_from_utf8(log_generation_name(file_name_, generation)));
}

bool CsvLogFile::make_folder() {
    return sink_->prepare(*folder_);
}

// False means the row is still pending, not lost. Older waiting rows go out before it, so order is
// kept.
bool CsvLogFile::append(std::string row) {
    ++revision_;
    pending_rows_.push_back(std::move(row));
    return flush_pending();
}

// Replaces the whole queue and writes nothing; the rows wait for the next flush.
void CsvLogFile::hold(std::vector<std::string> rows) {
    ++revision_;
    pending_rows_ = std::move(rows);
}

bool CsvLogFile::flush_pending() {
    std::string refusal;
    if (write_pending_here(refusal)) return true;
    // Only a folder that cannot be had moves the logs; a full disk or a link
    // at the file's name keeps the row waiting where it belongs.
    return !refusal.empty() && folder_->refuse(refusal) && write_pending_here(refusal);
}

bool CsvLogFile::write_pending_here(std::string& folder_refusal) {
    folder_refusal.clear();
    if (pending_rows_.empty()) return true;
    auto lock_deadline = std::chrono::steady_clock::now() + LOG_LOCK_WAIT;
    // The earlier deadline wins, so a set deadline can shorten the usual wait but not extend it.
    if (lock_deadline_) lock_deadline = std::min(lock_deadline, *lock_deadline_);
    if (generation_dir_ != dir()) {
        generation_dir_ = dir();
        generation_ = 1;
        ++place_revision_;
    }
    HeaderCheck accepts;
    if (rolls_over_) {
        accepts = [this, fields = std::vector<std::string>()](std::string_view line) mutable {
            if (!csv_line_fields(line, fields)) return false;
            // Extra columns and another order are accepted; one missing name rejects the header.
            return std::all_of(columns_.begin(), columns_.end(), [&](const std::string& name) {
                return std::find(fields.begin(), fields.end(), name) != fields.end();
            });
        };
    }
    const std::string header = csv_row(columns_);
    const int generation = generation_;
    const LogWritten written = sink_->write(
        {dir(), file_name_, header, pending_rows_, lock_deadline, accepts, generation_});
    // The sink may have advanced generation_ during the write, and that counts as a change even if
    // the rows then failed.
    if (generation_ != generation) {
        ++revision_;
        ++place_revision_;
    }
    if (written.taken > 0) {
        ++revision_;
        // Taken rows leave from the front: 3 taken of 5 leaves the last 2 and returns false. The
        // min keeps a sink's larger count from erasing past the end.
        pending_rows_.erase(pending_rows_.begin(),
                            pending_rows_.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                        written.taken, pending_rows_.size())));
    }
    if (!pending_rows_.empty()) {
        folder_refusal = written.folder_refusal;
        last_error_ = written.error;
        return false;
    }
    last_error_.clear();
    return true;
}

// Gives one line per pending row, or an empty string when none wait. Only trailing line ends are
// stripped, so a break inside a quoted field remains.
std::string unwritten_rows_report(const CsvLogFile& log, const std::string& what) {
    std::string report;
    for (const std::string& row : log.pending_rows()) {
        std::string text = row;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        report += "tamsel_54: " + what + " could not be written to " + log.path();
        if (!log.last_error().empty()) report += " (" + log.last_error() + ")";
        report += ": " + text + "\n";
    }
    return report;
}
