#include "session_records.h"

#include "levels.h"

SessionRecords::SessionRecords(SessionLogger& logger, CsvLogFile& answers, SessionClock clock,
                               SessionRescue* rescue, CsvLogFile* rehearsals)
    : logger_(logger),
      answers_(answers),
      rehearsals_(rehearsals),
      clock_(std::move(clock)),
      rescue_(rescue) {}

// A log that cannot be written never stops the game: the logger keeps such a
// row in memory and writes it at the next session point that can.
// Answer rows left waiting go out with them too, so that the menu's word
// on records not kept is not left standing after the disk took them again.
void SessionRecords::start_session(const std::string& language) {
    if (logger_.active()) return;
    change([&] {
        logger_.start(language);
        flush_rows();
    });
}

void SessionRecords::finish_session(const std::string& status) {
    if (!logger_.active()) return;
    change([&] {
        logger_.finish(status);
        flush_rows();
    });
}

void SessionRecords::flush_rows() {
    answers_.flush_pending();
    if (rehearsals_ != nullptr) rehearsals_->flush_pending();
}

void SessionRecords::rehearsal(const RehearsalAnswer& row) {
    if (rehearsals_ == nullptr) return;
    change([&] {
        const auto& started = logger_.started_at();
        const std::string session_stamp = started ? format_local_timestamp(*started) : "";
        // A row the disk refuses waits in memory and goes out with the next.
        rehearsals_->append(
            rehearsal_row(session_stamp, format_local_timestamp(clock_.wall()), row));
    });
}

void SessionRecords::reset_totals() {
    score_ = 0;
    trials_ = 0;
}

void SessionRecords::question_shown() {
    if (!question_shown_at_) question_shown_at_ = clock_.steady();
}

void SessionRecords::pause_clock() {
    if (!paused_at_) paused_at_ = clock_.steady();
}

void SessionRecords::resume_clock() {
    if (!paused_at_) return;
    // The question counts as shown later by the time the clock stood still.
    if (question_shown_at_) *question_shown_at_ += clock_.steady() - *paused_at_;
    paused_at_.reset();
}

void SessionRecords::answer(bool right, std::optional<TrialAnswer> row) {
    ++trials_;
    if (right) ++score_;
    // The answer's row and the session's counts change together.
    change([&] {
        if (row) {
            if (question_shown_at_) {
                row->response_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                       clock_.steady() - *question_shown_at_)
                                       .count();
            }
            const auto& started = logger_.started_at();
            const std::string session_stamp = started ? format_local_timestamp(*started) : "";
            // A row the disk refuses waits in memory and goes out with the
            // next one.
            answers_.append(trial_row(session_stamp, format_local_timestamp(clock_.wall()), *row,
                                      REMINDER_OPTION));
        }
        logger_.increment(right ? "correct_actions" : "wrong_actions");
        logger_.set_metric("score", score_);
        // A level is finished when its last answer is in: a game stopped
        // during that answer's toast has finished it too.
        if (row && row->question == row->questions_in_level) logger_.increment("levels_cleared");
    });
}

std::string SessionRecords::end_run(
    std::optional<std::chrono::steady_clock::time_point> lock_deadline) {
    std::string report;
    change([&] {
        report = end_logs(
            logger_.file(), answers_, lock_deadline,
            [&] {
                if (!logger_.active()) return;
                logger_.finish("stopped");
                flush_rows();
            },
            rehearsals_);
    });
    return report;
}

void SessionRecords::publish() {
    if (rescue_ != nullptr) rescue_->publish(logger_, answers_, rehearsals_);
}

// Each change is published at once: a program ended from inside the next SDL
// call (a lost display) is rescued with the answers it has logged.
void SessionRecords::change(const std::function<void()>& change) {
    if (rescue_ != nullptr) {
        rescue_->change(logger_, answers_, change, rehearsals_);
    } else {
        change();
    }
}
