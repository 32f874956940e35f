/*
 * Builds the CSV line for one rehearsal choice and names the log's columns and file. The columns
 * and the row are two separate lists matched only by position.
 */
#include "rehearsal_log.h"

const std::vector<std::string>& rehearsal_log_columns() {
    static const std::vector<std::string> columns = {"session_started_at",
                                                     "chosen_at",
                                                     "level",
                                                     "plan_begun",
                                                     "plan_session",
                                                     "promise_question",
                                                     "errand",
                                                     "chosen",
                                                     "correct",
                                                     "marked",
                                                     "attempt"};
    return columns;
}

std::string rehearsal_log_file_name(const std::string& game_key) {
    return game_key + "_rehearsals.csv";
}

std::string rehearsal_row(const std::string& session_started_at, const std::string& chosen_at,
                          const RehearsalAnswer& answer) {
    // The eleven fields stand in the order of rehearsal_log_columns(); a column added or moved
    // there must be added or moved here too, or values land under the wrong heading. Flags become
    // 1 or 0: a correct, unmarked second try ends with the fields 1, 0, 2.
    return csv_row({session_started_at, chosen_at, std::to_string(answer.level), answer.plan_begun,
                    std::to_string(answer.plan_session), std::to_string(answer.promise_question),
                    answer.errand, answer.chosen, answer.correct ? "1" : "0",
                    answer.marked ? "1" : "0", std::to_string(answer.attempt)});
}
