/*
 * Turns one answered question into one line of CSV text and supplies the column names and file
 * name that go with it. trial_row draws on the two naming functions for its input and outcome
 * fields; nothing here opens or writes a file. Names and values are matched by position alone,
 * twenty of each, so the column list and the row must change together.
 */
#include "trial_log.h"

#include "answer_outcome.h"

std::string_view input_device_name(InputDevice device) {
    switch (device) {
        case InputDevice::Mouse:
            return "mouse";
        case InputDevice::Touch:
            return "touch";
        // Key leaves the switch, so the last return serves it and the function has a result on
        // every path.
        case InputDevice::Key:
            break;
    }
    return "key";
}

// The choice counts as the reminder only when its text equals `reminder_option` exactly. `correct`
// is taken as recorded, not worked out again from `expected`.
std::string_view trial_outcome(const TrialAnswer& answer, std::string_view reminder_option) {
    return outcome_kind(
               judge_outcome(answer.promise, answer.chosen == reminder_option, answer.correct))
        .log_name;
}

// A new column belongs at the end, with its new width in TRIAL_LOG_WIDTHS: a file without a header
// is read by position.
const std::vector<std::string>& trial_log_columns() {
    static const std::vector<std::string> columns = {"session_started_at",
                                                     "answered_at",
                                                     "level",
                                                     "question",
                                                     "questions_in_level",
                                                     "promise",
                                                     "errand",
                                                     "expected",
                                                     "chosen",
                                                     "correct",
                                                     "outcome",
                                                     "response_ms",
                                                     "input",
                                                     "read_aloud",
                                                     "plan_begun",
                                                     "plan_session",
                                                     "level_reason",
                                                     "bank_item",
                                                     "counter_checks",
                                                     "promise_kind"};
    return columns;
}

std::string trial_log_file_name(const std::string& game_key) {
    return game_key + "_trials.csv";
}

// An absent optional becomes an empty field, so a measured 0 ms ("0") stays distinct from no
// measurement.
std::string trial_row(const std::string& session_started_at, const std::string& answered_at,
                      const TrialAnswer& answer, std::string_view reminder_option) {
    return csv_row({
        session_started_at,
        answered_at,
        std::to_string(answer.level),
        std::to_string(answer.question),
        std::to_string(answer.questions_in_level),
        answer.promise ? "1" : "0",
        answer.errand,
        answer.expected,
        answer.chosen,
        answer.correct ? "1" : "0",
        std::string(trial_outcome(answer, reminder_option)),
        answer.response_ms ? std::to_string(*answer.response_ms) : "",
        std::string(input_device_name(answer.input)),
        answer.read_aloud ? "1" : "0",
        // Empty in the plain game, whose sessions belong to no plan and
        // whose questions are its own.
        answer.plan_begun,
        answer.plan_session > 0 ? std::to_string(answer.plan_session) : "",
        answer.level_reason,
        answer.bank_item ? std::to_string(*answer.bank_item) : "",
        answer.counter_checks ? std::to_string(*answer.counter_checks) : "",
        answer.promise_kind,
    });
}
