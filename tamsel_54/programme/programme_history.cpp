/*
 * Condenses the answer and rehearsal logs into what the plan and the plain game need to go on,
 * such as the last two finished levels, the level in play and the sessions played. take() consumes
 * answer rows in log order and passes a level to take_finished() when its finishing answer comes.
 * merge() adds a second history; text() and from_text() write the state as one string and read it
 * back. Rehearsals aren't part of that string: take_rehearsals() fills them from their own log.
 */
#include "programme_history.h"

#include <algorithm>
#include <sstream>

#include "constants.h"
#include "log_file_read.h"

namespace {

// The summary's words are separated by spaces; the history's fields by
// these, which no time stamp, date or number holds.
constexpr char FIELD = ';';
// Splits a field into its parts: "f/3/4/3/2026-12-20T10:03:12" is level 3 with 4 promises, 3 of
// them kept, and the time it was finished.
constexpr char PART = '/';
constexpr std::string_view TEXT_MARK = "h1";

// Empty parts are kept, so n separators give n + 1 parts and the part counts checked in
// from_text() hold for empty values too.
std::vector<std::string> split(std::string_view text, char by) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(by, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// Accepts digits alone. The limit of six keeps the value at 999999 or less, so an int can't
// overflow.
std::optional<int> small_number(const std::string& text) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool plain_stamp(const std::string& text) {
    return text.empty() || is_log_timestamp(text);
}

}  // namespace

void ProgrammeHistory::keep_finished(FinishedLevel level) {
    finished_.push_back(std::move(level));
    // ISO time stamps sort as text in order of time. Sorting comes before the cut because merged
    // levels may arrive out of order: with 10:00 and 12:00 held, 11:00 pushes out 10:00. Equal
    // stamps keep the order they came in.
    std::stable_sort(finished_.begin(), finished_.end(),
                     [](const FinishedLevel& a, const FinishedLevel& b) {
                         return a.finished_at < b.finished_at;
                     });
    if (finished_.size() > 2) finished_.erase(finished_.begin(), finished_.end() - 2);
}

void ProgrammeHistory::take(const AnswerRowRead& row) {
    answers_seen_ = true;
    // Question 1 starts the count afresh even in the same session and level, so promises of an
    // abandoned try don't add to the next one.
    if (row.question == 1 || open_.session != row.session_started_at || open_.level != row.level) {
        open_ = OpenLevel{row.session_started_at, row.level, 0, 0};
    }
    // Counted before the finishing check, so that a promise at the level's last question is part
    // of its result.
    if (row.outcome == "promise_kept" || row.outcome == "promise_missed") {
        ++open_.promises;
        if (row.outcome == "promise_kept") ++open_.kept;
    }
    const bool finishes = row.finishes_level();
    if (finishes) {
        take_finished({row.level, open_.promises, open_.kept, row.answered_at}, row.plan_begun,
                      row.plan_session);
        open_ = OpenLevel{};
    }
    if (row.plan_begun.empty()) take_plain_answer(row.answered_at, row.level, finishes);
    if (row.bank_item) take_bank_item(*row.bank_item);
}

// Keeps an item once, ordered by when it was last seen: after 4, 7, 9, seeing 4 again gives 7, 9,
// 4.
void ProgrammeHistory::take_bank_item(int item) {
    const auto found = std::find(bank_seen_.begin(), bank_seen_.end(), item);
    if (found != bank_seen_.end()) bank_seen_.erase(found);
    bank_seen_.push_back(item);
}

void ProgrammeHistory::take_finished(const FinishedLevel& level, const std::string& plan_begun,
                                     int plan_session) {
    answers_seen_ = true;
    keep_finished(level);
    // A level outside a plan still counts for the choice of the next one; it just has no session
    // to record.
    if (plan_begun.empty() || plan_session <= 0) return;
    std::map<int, std::string>& sessions = plans_[plan_begun];
    const std::string day = level.finished_at.substr(0, 10);
    auto [at, added] = sessions.emplace(plan_session, day);
    // A session number met again keeps its earliest day; ISO dates compare as text.
    if (!added && day < at->second) at->second = day;
}

void ProgrammeHistory::take_plain_answer(const std::string& answered_at, int level, bool finishes) {
    answers_seen_ = true;
    if (answered_at < plain_last_at_) return;
    plain_last_at_ = answered_at;
    plain_last_level_ = level;
    plain_last_finished_ = finishes;
}

// `later` should hold the more recent answers: its open level replaces this one's outright, and
// its bank items move to the end of the list. Finished levels, session days and the last plain
// answer are compared by time instead.
void ProgrammeHistory::merge(const ProgrammeHistory& later) {
    answers_seen_ = answers_seen_ || later.answers_seen_;
    for (const FinishedLevel& level : later.finished_) keep_finished(level);
    if (later.plain_last_at_ > plain_last_at_) {
        plain_last_at_ = later.plain_last_at_;
        plain_last_level_ = later.plain_last_level_;
        plain_last_finished_ = later.plain_last_finished_;
    }
    for (const auto& [begun, sessions] : later.plans_) {
        std::map<int, std::string>& mine = plans_[begun];
        for (const auto& [number, day] : sessions) {
            auto [at, added] = mine.emplace(number, day);
            if (!added && day < at->second) at->second = day;
        }
    }
    open_ = later.open_;
    for (const int item : later.bank_seen_) take_bank_item(item);
    for (const auto& [begun, last] : later.rehearsals_) {
        // The stored flag means wrong while the parameter means correct, hence the negation.
        take_rehearsal(begun, last.first, !last.second);
    }
}

void ProgrammeHistory::take_rehearsal(const std::string& plan_begun, int plan_session,
                                      bool correct) {
    if (plan_begun.empty() || plan_session < 1) return;
    // Holds the latest session's number and whether it had a wrong answer. One wrong answer marks
    // the session: right, wrong, right in session 4 stays wrong. A higher session replaces the
    // entry, and rows of a lower one are ignored.
    auto [at, added] = rehearsals_.try_emplace(plan_begun, plan_session, !correct);
    if (added) return;
    std::pair<int, bool>& last = at->second;
    if (plan_session > last.first) {
        last = {plan_session, !correct};
    } else if (plan_session == last.first && !correct) {
        last.second = true;
    }
}

bool ProgrammeHistory::last_session_rehearsal_wrong(const std::string& plan_begun) const {
    const auto found = rehearsals_.find(plan_begun);
    return found != rehearsals_.end() && found->second.second;
}

int ProgrammeHistory::plain_continue_level() const {
    if (plain_last_at_.empty()) return 1;
    // Level 7 left unfinished is resumed at 7, and once finished leads to 8; after the last level
    // the clamp repeats it.
    return std::clamp(plain_last_level_ + (plain_last_finished_ ? 1 : 0), 1, TOTAL_LEVELS);
}

PlanProgress ProgrammeHistory::plan_progress(const TrainingPlan& plan) const {
    PlanProgress progress;
    const auto found = plans_.find(plan.begun);
    if (!plan.running() || found == plans_.end()) return progress;
    for (const auto& [number, day] : found->second) {
        // The highest session number, not the count of records: sessions 1, 2 and 4 give 4, so a
        // lost record doesn't set the player back. Taken before the date is parsed, so a session
        // with an unreadable day still counts.
        progress.sessions_done = std::max(progress.sessions_done, number);
        const std::optional<PlanDate> date = plan_date_from_text(day);
        if (!date) continue;
        if (!progress.last_played_on || *date > *progress.last_played_on) {
            progress.last_played_on = date;
        }
        // The course's last session, or (the plan shortened since) the
        // first one past it.
        if (number >= plan.sessions() && !progress.course_finished_on) {
            progress.course_finished_on = date;
        }
    }
    return progress;
}

std::string ProgrammeHistory::text() const {
    std::ostringstream out;
    out << TEXT_MARK;
    if (answers_seen_) out << FIELD << 'a';
    for (const FinishedLevel& level : finished_) {
        out << FIELD << 'f' << PART << level.level << PART << level.promises << PART << level.kept
            << PART << level.finished_at;
    }
    if (open_.level > 0) {
        out << FIELD << 'o' << PART << open_.session << PART << open_.level << PART
            << open_.promises << PART << open_.kept;
    }
    if (!plain_last_at_.empty()) {
        out << FIELD << 'p' << PART << plain_last_at_ << PART << plain_last_level_ << PART
            << (plain_last_finished_ ? 1 : 0);
    }
    for (const auto& [begun, sessions] : plans_) {
        for (const auto& [number, day] : sessions) {
            out << FIELD << 's' << PART << begun << PART << number << PART << day;
        }
    }
    // Written from the longest unseen to the latest, so that from_text() rebuilds the same order
    // through take_bank_item().
    if (!bank_seen_.empty()) {
        out << FIELD << 'b';
        for (const int item : bank_seen_) out << PART << item;
    }
    return out.str();
}

// All or nothing: an unknown kind, a wrong number of parts or an unreadable value rejects the
// whole text, so the caller gets no half-filled history.
std::optional<ProgrammeHistory> ProgrammeHistory::from_text(std::string_view text) {
    const std::vector<std::string> fields = split(text, FIELD);
    if (fields.empty() || fields[0] != TEXT_MARK) return std::nullopt;
    ProgrammeHistory history;
    for (size_t i = 1; i < fields.size(); ++i) {
        const std::vector<std::string> parts = split(fields[i], PART);
        if (parts.empty()) return std::nullopt;
        const std::string& kind = parts[0];
        if (kind == "a" && parts.size() == 1) {
            history.answers_seen_ = true;
        } else if (kind == "f" && parts.size() == 5) {
            const auto level = small_number(parts[1]);
            const auto promises = small_number(parts[2]);
            const auto kept = small_number(parts[3]);
            if (!level || !promises || !kept || !plain_stamp(parts[4])) return std::nullopt;
            // Goes to keep_finished(), not take_finished(), because the plan's sessions come from
            // their own "s" fields.
            history.keep_finished({*level, *promises, *kept, parts[4]});
        } else if (kind == "o" && parts.size() == 5) {
            const auto level = small_number(parts[2]);
            const auto promises = small_number(parts[3]);
            const auto kept = small_number(parts[4]);
            if (!plain_stamp(parts[1]) || !level || !promises || !kept) return std::nullopt;
            history.open_ = {parts[1], *level, *promises, *kept};
        } else if (kind == "p" && parts.size() == 4) {
            const auto level = small_number(parts[2]);
            if (!is_log_timestamp(parts[1]) || !level || (parts[3] != "0" && parts[3] != "1")) {
                return std::nullopt;
            }
            history.plain_last_at_ = parts[1];
            history.plain_last_level_ = *level;
            history.plain_last_finished_ = parts[3] == "1";
        } else if (kind == "b") {
            for (size_t j = 1; j < parts.size(); ++j) {
                const auto item = small_number(parts[j]);
                if (!item) return std::nullopt;
                history.take_bank_item(*item);
            }
        } else if (kind == "s" && parts.size() == 4) {
            const auto number = small_number(parts[2]);
            if (!is_plan_date(parts[1]) || !number || !is_plan_date(parts[3])) return std::nullopt;
            history.plans_[parts[1]][*number] = parts[3];
        } else {
            return std::nullopt;
        }
    }
    return history;
}

ProgrammeHistory history_from_answers(const std::optional<std::string>& answers,
                                      const std::string& game_key) {
    ProgrammeHistory history;
    if (!answers) return history;
    LogRowReader reader(LogKind::Answers, game_key);
    // Rows reach the history in file order, which the counting of the open level depends on.
    for_each_log_line(*answers, [&](const LogLine& line) {
        if (reader.take(line) == LogRowReader::Taken::Row) history.take(reader.answer());
    });
    return history;
}

void RehearsalRowsReader::take(const LogLine& line) {
    // Overlong or unreadable lines are skipped even ahead of the header, so the first line that
    // parses is taken as the header.
    if (line.too_long || !csv_line_fields(line.text, fields_)) return;
    if (head_.empty()) {
        head_ = fields_;
        return;
    }
    // Columns are found by name, so their order doesn't matter. A missing column or a short row
    // gives an empty string, which the checks below or take_rehearsal() turn away.
    const auto field = [&](std::string_view name) -> std::string {
        const auto at = std::find(head_.begin(), head_.end(), name);
        const auto index = static_cast<std::size_t>(at - head_.begin());
        return at == head_.end() || index >= fields_.size() ? std::string() : fields_[index];
    };
    const std::optional<int> number = small_number(field("plan_session"));
    const std::string correct = field("correct");
    if (!number || (correct != "0" && correct != "1")) return;
    history_.take_rehearsal(field("plan_begun"), *number, correct == "1");
}

// Adds to the given history, and leaves it as it was when there is no log.
void take_rehearsals(const std::optional<std::string>& rehearsals, ProgrammeHistory& history) {
    if (!rehearsals) return;
    RehearsalRowsReader reader(history);
    for_each_log_line(*rehearsals, [&](const LogLine& line) { reader.take(line); });
}
