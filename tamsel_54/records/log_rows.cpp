#include "log_rows.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

#include "answer_outcome.h"
#include "constants.h"
#include "shared_session_logger.h"
#include "trial_log.h"

namespace {

// Bounds past which a value cannot have come from a game, however long it
// was left open (the report's script has the same).
constexpr long long ANSWERS_PER_SESSION = 1000;  // a whole game asks 170
constexpr long long QUESTIONS_IN_LEVEL = 50;     // the longest level asks 12
constexpr long long RESPONSE_MS = 24LL * 3600 * 1000;
constexpr long long SESSION_SECONDS = 7LL * 24 * 3600;
// A plan of twelve weeks, a session every day, holds 84; the bank, a few
// hundred items.
constexpr long long PLAN_SESSIONS = 999;
constexpr long long BANK_ITEMS = 99999;
// Looks at the hidden question number while one question is up.
constexpr long long COUNTER_CHECKS_PER_QUESTION = 9999;
// A clock put back during a game gives a negative duration; by more than a
// day it is damage.
constexpr long long CLOCK_BACK_SECONDS = 24LL * 3600;

// Column positions in this version's order.
namespace session_col {
constexpr std::size_t GAME = 0, STATUS = 1, STARTED = 2, ENDED = 3, DURATION = 4, LANGUAGE = 5,
                      CLEARED = 6, RIGHT = 7, WRONG = 8, HINTS = 9, RESTARTS = 10, SCORE = 11;
}
namespace answer_col {
constexpr std::size_t SESSION = 0, ANSWERED = 1, LEVEL = 2, QUESTION = 3, IN_LEVEL = 4, PROMISE = 5,
                      ERRAND = 6, EXPECTED = 7, CHOSEN = 8, CORRECT = 9, OUTCOME = 10,
                      RESPONSE = 11, INPUT = 12, READ_ALOUD = 13, PLAN_BEGUN = 14,
                      PLAN_SESSION = 15, LEVEL_REASON = 16, BANK_ITEM = 17, COUNTER_CHECKS = 18,
                      PROMISE_KIND = 19;
}

// An integer in plain decimal (at most ten digits, a minus sign allowed)
// within [lo, hi].
std::optional<long long> integer_in(std::string_view text, long long lo, long long hi) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t digits = text.size() - i;
    if (digits < 1 || digits > 10) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (text[0] == '-') value = -value;
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

bool all_lower_letters(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string joined(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) {
        if (!line.empty() || &field != &fields.front()) line += ',';
        line += field;
    }
    return line;
}

// `text` is digits but for `marks`, each at its place.
bool digits_but(std::string_view text, std::initializer_list<std::pair<std::size_t, char>> marks) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto mark =
            std::find_if(marks.begin(), marks.end(), [i](const auto& m) { return m.first == i; });
        const char c = text[i];
        if (mark != marks.end() ? c != mark->second : (c < '0' || c > '9')) return false;
    }
    return true;
}

int number_at(std::string_view text, std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

bool is_log_date(std::string_view text) {
    if (text.size() != 10 || !digits_but(text, {{4, '-'}, {7, '-'}})) return false;
    const int year = number_at(text, 0, 4), month = number_at(text, 5, 2);
    const int day = number_at(text, 8, 2);
    if (month < 1 || month > 12) return false;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int days = DAYS[month - 1] + (month == 2 && leap ? 1 : 0);
    return day >= 1 && day <= days;
}

bool is_log_timestamp(std::string_view text) {
    if (text.size() != 19 ||
        !digits_but(text, {{4, '-'}, {7, '-'}, {10, 'T'}, {13, ':'}, {16, ':'}})) {
        return false;
    }
    return is_log_date(text.substr(0, 10)) && number_at(text, 11, 2) <= 23 &&
           number_at(text, 14, 2) <= 59 && number_at(text, 17, 2) <= 59;
}

LogRowReader::LogRowReader(LogKind kind, std::string game_key)
    : kind_(kind),
      game_key_(std::move(game_key)),
      columns_(kind == LogKind::Sessions ? session_log_columns() : trial_log_columns()),
      required_(kind == LogKind::Sessions ? columns_.size() : TRIAL_LOG_FIRST_COLUMNS),
      widths_(kind == LogKind::Sessions
                  ? std::vector<std::size_t>{columns_.size()}
                  : std::vector<std::size_t>(TRIAL_LOG_WIDTHS.begin(), TRIAL_LOG_WIDTHS.end())) {}

LogRowReader::Taken LogRowReader::take(const LogLine& line) {
    const bool first = first_;
    first_ = false;
    if (!line.too_long && line.text.empty()) return Taken::NotARow;
    const bool split = !line.too_long && csv_line_fields(line.text, fields_);
    if (first) {
        // The header says where each column stands, so that a file written
        // by a later version with columns added still reads.
        at_.assign(columns_.size(), static_cast<std::size_t>(-1));
        std::size_t named = 0;
        for (std::size_t i = 0; split && i < columns_.size(); ++i) {
            const auto found = std::find(fields_.begin(), fields_.end(), columns_[i]);
            if (found == fields_.end()) continue;
            at_[i] = static_cast<std::size_t>(found - fields_.begin());
            if (i < required_) ++named;
        }
        if (named == required_) {
            width_ = fields_.size();
            header_line_ = joined(fields_);
            return Taken::NotARow;
        }
        // No header that names them all: this version's columns.
        for (std::size_t i = 0; i < at_.size(); ++i) at_[i] = i;
        width_ = columns_.size();
        headerless_ = true;
        header_line_ = joined(columns_);
    }
    const bool wide = split && (fields_.size() == width_ ||
                                (headerless_ && std::find(widths_.begin(), widths_.end(),
                                                          fields_.size()) != widths_.end()));
    if (wide && header_line_.starts_with(fields_[0]) && joined(fields_) == header_line_) {
        return Taken::NotARow;
    }
    const bool kept = wide && (kind_ == LogKind::Sessions ? accept_session() : accept_answer());
    if (!kept) {
        ++skipped_;
        return Taken::Skipped;
    }
    ++kept_;
    return Taken::Row;
}

bool LogRowReader::accept_session() {
    using namespace session_col;
    if (field(GAME) != game_key_) return false;
    const std::string& language = field(LANGUAGE);
    if (language.size() != 2 || !all_lower_letters(language)) return false;
    if (!is_log_timestamp(field(STARTED)) || !is_log_timestamp(field(ENDED))) return false;
    const std::string& status = field(STATUS);
    if (status != "completed" && status != "stopped") return false;
    const auto duration = integer_in(field(DURATION), -CLOCK_BACK_SECONDS, SESSION_SECONDS);
    // A session of the training plan may play a level again and again, so
    // that one session can clear more levels than the game has.
    const auto cleared = integer_in(field(CLEARED), 0, ANSWERS_PER_SESSION);
    const auto right = integer_in(field(RIGHT), 0, ANSWERS_PER_SESSION);
    const auto wrong = integer_in(field(WRONG), 0, ANSWERS_PER_SESSION);
    const bool others = integer_in(field(HINTS), 0, ANSWERS_PER_SESSION) &&
                        integer_in(field(RESTARTS), 0, ANSWERS_PER_SESSION) &&
                        integer_in(field(SCORE), 0, ANSWERS_PER_SESSION);
    if (!duration || !cleared || !right || !wrong || !others) return false;
    session_.started_at = field(STARTED);
    session_.completed = status == "completed";
    session_.duration_seconds = static_cast<int>(*duration);
    session_.levels_cleared = static_cast<int>(*cleared);
    session_.answers = static_cast<int>(*right + *wrong);
    return true;
}

bool LogRowReader::accept_answer() {
    using namespace answer_col;
    if (!is_log_timestamp(field(SESSION)) || !is_log_timestamp(field(ANSWERED))) return false;
    const AnswerOutcomeKind* kind = outcome_named(field(OUTCOME));
    if (kind == nullptr) return false;
    // Only the plan's sessions play the stages beyond the last level.
    const bool plan = !field(PLAN_BEGUN).empty();
    const auto level = integer_in(field(LEVEL), 1, plan ? TOP_STAGE : TOTAL_LEVELS);
    const auto in_level = integer_in(field(IN_LEVEL), 1, QUESTIONS_IN_LEVEL);
    const auto question = in_level ? integer_in(field(QUESTION), 1, *in_level) : std::nullopt;
    if (!level || !question) return false;
    if (integer_in(field(PROMISE), 0, 1) != (kind->promise ? 1 : 0) ||
        integer_in(field(CORRECT), 0, 1) != (kind->correct ? 1 : 0)) {
        return false;
    }
    // A promise names its errand and expects "알림"; the press was right
    // exactly when it chose what was expected.
    const std::string& expected = field(EXPECTED);
    const std::string& chosen = field(CHOSEN);
    if (field(ERRAND).empty() == kind->promise || expected.empty() || chosen.empty() ||
        (chosen == expected) != kind->correct || !all_lower_letters(field(INPUT))) {
        return false;
    }
    std::optional<long long> response;
    if (!field(RESPONSE).empty()) {
        response = integer_in(field(RESPONSE), 0, RESPONSE_MS);
        if (!response) return false;
    }
    // Written as 1 or 0; empty in a row of an older file (put under a newer
    // header by the browser's store, or the column missing).
    const std::string& read_aloud = field(READ_ALOUD);
    if (!read_aloud.empty() && read_aloud != "0" && read_aloud != "1") return false;
    // A session of the training plan names the plan's day, its number and
    // why its level was chosen, all three or none.
    const std::string& begun = field(PLAN_BEGUN);
    const std::string& reason = field(LEVEL_REASON);
    if (field(PLAN_SESSION).empty() == plan || reason.empty() == plan) return false;
    std::optional<long long> session;
    if (plan) {
        session = integer_in(field(PLAN_SESSION), 1, PLAN_SESSIONS);
        if (!is_log_date(begun) || !session ||
            std::find(LEVEL_REASON_KEYS.begin(), LEVEL_REASON_KEYS.end(), reason) ==
                LEVEL_REASON_KEYS.end()) {
            return false;
        }
    }
    std::optional<long long> item;
    if (!field(BANK_ITEM).empty()) {
        item = integer_in(field(BANK_ITEM), 0, BANK_ITEMS);
        if (!item) return false;
    }
    std::optional<long long> checks;
    if (!field(COUNTER_CHECKS).empty()) {
        checks = integer_in(field(COUNTER_CHECKS), 0, COUNTER_CHECKS_PER_QUESTION);
        if (!checks || !plan) return false;
    }
    // A promise's kind, where the row says it: only on a promise, and tied
    // to a topic only in the plan's sessions.
    const std::string& promise_kind = field(PROMISE_KIND);
    if (!promise_kind.empty() &&
        (!kind->promise ||
         (promise_kind != PROMISE_KIND_NUMBER && (promise_kind != PROMISE_KIND_TOPIC || !plan)))) {
        return false;
    }
    answer_.counter_checks = checks ? std::optional<int>(static_cast<int>(*checks)) : std::nullopt;
    answer_.promise_kind = promise_kind;
    answer_.read_aloud = read_aloud == "1";
    answer_.plan_begun = begun;
    answer_.plan_session = session ? static_cast<int>(*session) : 0;
    answer_.level_reason = reason;
    answer_.bank_item = item ? std::optional<int>(static_cast<int>(*item)) : std::nullopt;
    answer_.session_started_at = field(SESSION);
    answer_.answered_at = field(ANSWERED);
    answer_.level = static_cast<int>(*level);
    answer_.question = static_cast<int>(*question);
    answer_.questions_in_level = static_cast<int>(*in_level);
    answer_.outcome = kind->log_name;
    answer_.response_ms = response ? std::optional<int>(static_cast<int>(*response)) : std::nullopt;
    return true;
}
