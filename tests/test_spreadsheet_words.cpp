// The spreadsheet copies' words: every column of both logs and every code
// a reader knows has Korean words, so that a column or a code added later
// cannot reach a copy for people in English unnoticed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "answer_outcome.h"
#include "constants.h"
#include "shared_session_logger.h"
#include "spreadsheet_words.h"
#include "trial_log.h"

TEST(SpreadsheetWords, EveryColumnAndCodeInWords) {
    std::vector<std::string> columns = session_log_columns();
    for (const std::string& c : trial_log_columns()) columns.push_back(c);
    for (const std::string& c : columns) {
        const std::string heading = spreadsheet_column_name(c);
        EXPECT_NE(heading, c) << "no Korean heading for " << c;
        EXPECT_EQ(heading.find_first_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << c;
    }
    for (const AnswerOutcomeKind& kind : ANSWER_OUTCOMES) {
        EXPECT_NE(spreadsheet_value("outcome", kind.log_name), kind.log_name);
    }
    for (const std::string_view reason : LEVEL_REASON_KEYS) {
        EXPECT_NE(spreadsheet_value("level_reason", reason), reason);
    }
    for (const char* input : {"key", "mouse", "touch"})
        EXPECT_NE(spreadsheet_value("input", input), input);
    for (const char* status : {"completed", "stopped"}) {
        EXPECT_NE(spreadsheet_value("status", status), status);
    }
    EXPECT_EQ(spreadsheet_value("game", std::string(GAME_SESSION_NAME)), "솔가람");
}

TEST(SpreadsheetWords, ValuesByTheirColumn) {
    struct Case {
        const char* column;
        const char* value;
        const char* copy;
    };
    const Case cases[] = {
        {"promise", "1", "예"},
        {"read_aloud", "0", "아니요"},
        {"level", "1", "1"},  // a number stays a number
        {"started_at", "2026-12-01T10:03:12", "2026-12-01 10:03:12"},
        {"started_at", "2026-12-01T10:03", "2026-12-01T10:03"},  // not a stamp: as written
        {"errand", "stopped", "stopped"},                        // a code only in its column
        {"a_later_column", "touch", "touch"},
    };
    for (const Case& c : cases) EXPECT_EQ(spreadsheet_value(c.column, c.value), c.copy) << c.column;
    EXPECT_EQ(spreadsheet_column_name("a_later_column"), "a_later_column");
    EXPECT_EQ(spreadsheet_fields({"status"}, {"completed", "extra"}),
              (std::vector<std::string>{"모두 마침", "extra"}));
    const nlohmann::json facts = nlohmann::json::parse(spreadsheet_words_json());
    EXPECT_EQ(facts["values"]["outcome"]["promise_kept"], "약속을 지킴");
    EXPECT_EQ(facts["columns"].size(), session_log_columns().size() + trial_log_columns().size());
    EXPECT_EQ(facts["stamps"].size(), 4u);
}
