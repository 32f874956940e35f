// The one set of rules for reading the game's two logs, row by row. The
// progress report's script reads by the same rules (report.js, its reading
// section), and both are run against one table of cases
// (tests/fixtures/log_reading.json), so that a row the report skips is
// skipped here too:
//
// - a row is one line; LF, CR LF and a lone CR end it; a byte-order mark at
//   the file's start is not part of it; a blank line is no row;
// - the first line names the columns when it holds every column that every
//   version wrote (in any order, with more besides); a column added later
//   (the answers' `read_aloud`, the training programme's four and the
//   stages' two) that it
//   lacks is empty in its rows; otherwise the file has lost its header and
//   is read by this version's columns, its first line a row, and a row as
//   wide as any version wrote (TRIAL_LOG_WIDTHS) reads too, the columns it
//   lacks empty; a later copy of the header is no row;
// - a log continued in later generations beside it (`_2`, `_3`, ...) is
//   read file by file in that order, each with a reader of its own, each
//   under its own header;
// - a line with broken quoting, longer than LOG_ROW_LIMIT, with another
//   number of fields than the header, or with a value no game writes (a
//   level of 999, another game's key, a day that does not exist) is
//   skipped and counted, and costs only itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log_file_read.h"

enum class LogKind { Sessions, Answers };

// What the readers of the logs use of a session row.
struct SessionRowRead {
    std::string started_at;
    bool completed = false;
    // Negative when the computer's clock was put back during the game.
    int duration_seconds = 0;
    int levels_cleared = 0;
    int answers = 0;
};

// What the readers use of an answer row.
struct AnswerRowRead {
    std::string session_started_at;
    std::string answered_at;
    int level = 1;
    int question = 1;
    int questions_in_level = 1;
    // promise_kept, promise_missed, false_alarm, answer_right or answer_wrong.
    std::string outcome;
    // Nothing when the question was never shown.
    std::optional<int> response_ms;
    // The question was read aloud (false in a file without the column).
    bool read_aloud = false;
    // A session of the training plan: the day the plan was begun and the
    // session's number (empty and 0 in the plain game and in older files).
    std::string plan_begun;
    int plan_session = 0;
    // Why the programme chose the level (one of LEVEL_REASON_KEYS); empty
    // exactly when plan_begun is.
    std::string level_reason;
    // The question bank's item asked; none for the plain game's questions.
    std::optional<int> bank_item;
    // Looks at the hidden question number during the question; none where
    // it was shown (and in older files).
    std::optional<int> counter_checks;
    // PROMISE_KIND_NUMBER or PROMISE_KIND_TOPIC on a promise; empty on the
    // other questions and in older files.
    std::string promise_kind;
    // The answer to a level's last question finishes the level.
    bool finishes_level() const { return question == questions_in_level; }
};

class LogRowReader {
  public:
    // `game_key` is the one a session row must name.
    LogRowReader(LogKind kind, std::string game_key);

    enum class Taken { Row, Skipped, NotARow };
    // One line, in the file's order; the first line given is taken as the
    // file's first. After Row, session() or answer() holds the row.
    Taken take(const LogLine& line);
    Taken take(std::string_view text) { return take(LogLine{text}); }

    const SessionRowRead& session() const { return session_; }
    const AnswerRowRead& answer() const { return answer_; }
    long long kept() const { return kept_; }
    long long skipped() const { return skipped_; }

  private:
    bool accept_session();
    bool accept_answer();
    // Empty for a column the file does not have.
    const std::string& field(std::size_t column) const {
        static const std::string none;
        return at_[column] < fields_.size() ? fields_[at_[column]] : none;
    }

    LogKind kind_;
    std::string game_key_;
    const std::vector<std::string>& columns_;
    // The first columns_, those every version wrote.
    std::size_t required_;
    // The widths of the rows the versions wrote, the last this version's.
    std::vector<std::size_t> widths_;
    bool first_ = true;
    // Where each of this version's columns stands in the file's rows (past
    // the row's end for one the file lacks).
    std::vector<std::size_t> at_;
    std::size_t width_ = 0;
    // A file without a header: rows as wide as an earlier version's read too.
    bool headerless_ = false;
    std::string header_line_;
    std::vector<std::string> fields_;
    SessionRowRead session_;
    AnswerRowRead answer_;
    long long kept_ = 0;
    long long skipped_ = 0;
};

// A local time stamp as the logs write it ("2026-12-01T10:03:12"), naming a
// day and a time that exist.
bool is_log_timestamp(std::string_view text);
// A day as the logs write it ("2026-12-20"), one that exists.
bool is_log_date(std::string_view text);
