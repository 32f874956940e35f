/*
 * Answer rows are gathered into a run of rising question numbers from one session and level, and
 * the run is tallied when a row breaks it or the caller ends it. Waiting is needed because a
 * question's nearness depends on promises in later rows.
 */
#include "stage_figures.h"

#include "trial_log.h"

namespace {

// Questions this close before a promise tied to a number (0: the promised
// one) are near it.
constexpr int NEAR_PROMISE = 2;

}  // namespace

void StageFigures::take(const AnswerRowRead& row) {
    // A question number that fails to rise, such as 3 then 1, also means the level was started
    // again.
    if (!run_.empty() && (row.session_started_at != session_ || row.level != level_ ||
                          row.question <= run_.back().question)) {
        finish();
    }
    session_ = row.session_started_at;
    level_ = row.level;
    const bool number = row.promise_kind == PROMISE_KIND_NUMBER;
    run_.push_back({row.question, row.counter_checks.value_or(-1), number});
    if (number || row.promise_kind == PROMISE_KIND_TOPIC) {
        long long* kind = kinds_[number ? 0 : 1];
        ++kind[0];
        if (row.outcome == "promise_kept") ++kind[1];
    }
}

void StageFigures::finish() {
    for (size_t i = 0; i < run_.size(); ++i) {
        if (run_[i].checks < 0) continue;
        bool near = false;
        // Looks ahead only: with a number promise at question 5, questions 3 to 5 are near and 2
        // is not. Rising numbers let the loop stop early.
        for (size_t j = i; j < run_.size() && run_[j].question - run_[i].question <= NEAR_PROMISE;
             ++j) {
            near = near || run_[j].number_promise;
        }
        long long* tally = checks_[near ? 0 : 1];
        tally[0] += run_[i].checks;
        ++tally[1];
    }
    run_.clear();
}

// Looks from a run still open are not included, so finish() comes first.
std::string StageFigures::json() const {
    auto pairs = [](const long long(&two)[2][2]) {
        std::string out = "[[";
        out += std::to_string(two[0][0]);
        out += ',';
        out += std::to_string(two[0][1]);
        out += "],[";
        out += std::to_string(two[1][0]);
        out += ',';
        out += std::to_string(two[1][1]);
        out += "]]";
        return out;
    };
    std::string out = "{\"kinds\":";
    out += pairs(kinds_);
    out += ",\"checks\":";
    out += pairs(checks_);
    out += '}';
    return out;
}
