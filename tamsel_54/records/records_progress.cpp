/*
 * Folds the rows of both logs into one running maximum, so the order of rows and logs doesn't
 * affect the result, and an absent log adds nothing.
 */
#include "records_progress.h"

#include <algorithm>

#include "constants.h"
#include "log_file_read.h"

void ProgressTally::take(const SessionRowRead& row) {
    if (row.completed) take_level(TOTAL_LEVELS);
    take_level(row.levels_cleared);
}

void ProgressTally::take(const AnswerRowRead& row) {
    // The outcome isn't looked at: a wrong answer to question 12 of 12 finishes the level too.
    if (row.finishes_level()) take_level(row.level);
}

void ProgressTally::take_level(int level) {
    // Plan rows can hold a stage or count above TOTAL_LEVELS; it counts as the last level.
    highest_ = std::clamp(std::max(highest_, level), 0, TOTAL_LEVELS);
}

int highest_level_finished(const std::optional<std::string>& sessions,
                           const std::optional<std::string>& answers, const std::string& game_key) {
    ProgressTally tally;
    auto read = [&](const std::optional<std::string>& text, LogKind kind) {
        if (!text) return;
        // A reader treats its first line as the possible header, so each log needs its own.
        LogRowReader reader(kind, game_key);
        for_each_log_line(*text, [&](const LogLine& line) {
            if (reader.take(line) != LogRowReader::Taken::Row) return;
            if (kind == LogKind::Sessions) {
                tally.take(reader.session());
            } else {
                tally.take(reader.answer());
            }
        });
    };
    read(sessions, LogKind::Sessions);
    read(answers, LogKind::Answers);
    return tally.highest();
}

int continue_level_after(int highest_finished) {
    return std::clamp(highest_finished + 1, 1, TOTAL_LEVELS);
}
