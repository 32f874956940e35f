// The page's and the report's copy of the game's facts (kelto_facts.js, made
// by the build) against the C++ the game itself writes its logs with.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "answer_outcome.h"
#include "constants.h"
#include "game.h"
#include "page_facts.h"
#include "progress_report.h"
#include "rehearsal_log.h"
#include "screen_buttons.h"
#include "settings_screen.h"
#include "spreadsheet_words.h"
#include "test_support.h"

namespace {

// The object the generated script assigns to KELTO_FACTS.
nlohmann::json generated_facts() {
    // The object is cut out of the script's text, so no script engine is needed: it runs from just
    // after the assignment to the semicolon that closes the statement.
    const std::string script = read_file(TAMSEL_FACTS_JS);
    const std::string open = "root.KELTO_FACTS = ";
    const size_t start = script.find(open);
    // A JSON null compares unequal to the expected object, so a script without the assignment
    // fails the comparison in the test below.
    if (start == std::string::npos) return nullptr;
    // The search starts at the assignment, so an earlier statement's end is not taken for this
    // one. The object cannot hold a semicolon followed by a raw newline itself, as JSON writes a
    // newline inside a string as an escape.
    const size_t end = script.find(";\n", start);
    // The opening text is 19 characters long: with the assignment at 100 and the closing semicolon
    // at 519, the object starts at 119 and is 519 - 100 - 19 = 400 characters long.
    return nlohmann::json::parse(script.substr(start + open.size(), end - start - open.size()));
}

// Cuts at a CR or an LF, so either kind of line ending gives the same version. Text without a line
// break comes back whole.
std::string first_line(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

// The expected object is built from the game's own constants and functions, then compared whole,
// so a field added, dropped or changed on one side alone fails. The order of keys does not matter,
// but the order inside arrays does.
TEST(PageFacts, GeneratedFileHoldsWhatTheGameWrites) {
    const std::string key(Game::SESSION_NAME);
    nlohmann::json paces = nlohmann::json::array();
    for (const PaceChoice& choice : FEEDBACK_PACES) {
        paces.push_back({{"key", choice.key}, {"label", choice.label}});
    }
    nlohmann::json outcomes = nlohmann::json::object();
    // Keyed by the name in the log. The two flags go in as 1 and 0 because this library does not
    // count true as equal to 1, and a toast other than Right is expected as "wrong".
    for (const AnswerOutcomeKind& kind : ANSWER_OUTCOMES) {
        outcomes[std::string(kind.log_name)] = {
            {"promise", kind.promise ? 1 : 0},
            {"correct", kind.correct ? 1 : 0},
            {"toast", kind.toast == ToastKind::Right ? "right" : "wrong"}};
    }
    // In these nested braces a list made up of pairs that start with a string becomes an object,
    // and other lists become arrays, such as the seven actions. The plan's defaults and limits are
    // literals here, apart from maxLevel, so a change to them in the generated file has to be
    // repeated in this test.
    nlohmann::json expected = {
        {"game", key},
        {"version", first_line(read_file(TAMSEL_VERSION_FILE))},
        {"canvas",
         {{"width", FULL_SCREEN_SIZE.width},
          {"height", FULL_SCREEN_SIZE.height},
          {"portrait",
           {{"width", PORTRAIT_SCREEN_SIZE.width}, {"height", PORTRAIT_SCREEN_SIZE.height}}}}},
        {"logs",
         {{"sessions", {{"file", session_log_file_name(key)}, {"columns", session_log_columns()}}},
          {"trials",
           {{"file", trial_log_file_name(key)},
            {"columns", trial_log_columns()},
            {"widths", TRIAL_LOG_WIDTHS},
            {"levelReasons", LEVEL_REASON_KEYS}}},
          {"rehearsals",
           {{"file", rehearsal_log_file_name(key)}, {"columns", rehearsal_log_columns()}}}}},
        {"spreadsheetFiles",
         {{"sessions", SPREADSHEET_COPIES::SESSIONS}, {"trials", SPREADSHEET_COPIES::TRIALS}}},
        {"spreadsheet", nlohmann::json::parse(spreadsheet_words_json())},
        {"levels", TOTAL_LEVELS},
        {"stages", TOP_STAGE},
        {"outcomes", outcomes},
        {"buttons",
         {{"start", BUTTON_TEXTS::START},
          {"continueFrom", BUTTON_TEXTS::CONTINUE_FROM},
          {"guide", BUTTON_TEXTS::GUIDE},
          {"records", BUTTON_TEXTS::RECORDS},
          {"settings", BUTTON_TEXTS::SETTINGS},
          {"stop", BUTTON_TEXTS::STOP},
          {"stopQuestion", BUTTON_TEXTS::STOP_QUESTION},
          {"stopYes", BUTTON_TEXTS::STOP_YES},
          {"stopNo", BUTTON_TEXTS::STOP_NO}}},
        {"paces", paces},
        {"settings",
         {{"title", SETTINGS_TEXTS::TITLE},
          {"heading", SETTINGS_TEXTS::PACE_HEADING},
          {"now", SETTINGS_TEXTS::PACE_NOW},
          {"hint", SETTINGS_TEXTS::PACE_HINT},
          {"readAloud", SETTINGS_TEXTS::READ_ALOUD},
          {"readAloudOn", SETTINGS_TEXTS::READ_ALOUD_ON},
          {"readAloudOff", SETTINGS_TEXTS::READ_ALOUD_OFF},
          {"noVoice", SETTINGS_TEXTS::NO_VOICE},
          {"notSaved", SETTINGS_TEXTS::NOT_SAVED}}},
        {"actions", {"start", "continue", "today", "next", "menu", "stop", "peek"}},
        {"plan",
         {{"defaults",
           {{"plan_days", "mon,wed,fri"},
            {"plan_time", "10:00"},
            {"plan_weeks", 4},
            {"plan_minutes", 15},
            {"first_level", 1}}},
          {"limits",
           {{"earliestTime", "06:00"},
            {"latestTime", "21:30"},
            {"timeStep", 30},
            {"minWeeks", 1},
            {"maxWeeks", 12},
            {"minMinutes", 5},
            {"maxMinutes", 60},
            {"minutesStep", 5},
            {"maxLevel", TOTAL_LEVELS}}}}}};
    // What an own errand may be, and the words the page says of them.
    nlohmann::json refusals;
    // The names on the left are the keys in the generated file, while the sentences come from the
    // game. The variable starts as null and turns into an object at the first assignment.
    for (const auto& [name, refusal] :
         {std::pair{"empty", ErrandRefusal::Empty}, std::pair{"tooLong", ErrandRefusal::TooLong},
          std::pair{"duplicate", ErrandRefusal::Duplicate},
          std::pair{"reminder", ErrandRefusal::Reminder},
          std::pair{"character", ErrandRefusal::Character},
          std::pair{"full", ErrandRefusal::Full}}) {
        refusals[name] = errand_refusal_text(refusal);
    }
    // The built-in errands are copied into strings and compared in order. The limits, the allowed
    // marks and the three short labels are pinned as literals, the longer sentences taken from the
    // game's constants.
    expected["errands"] = {{"builtIn", std::vector<std::string>(ERRANDS.begin(), ERRANDS.end())},
                           {"max", 12},
                           {"maxLetters", 8},
                           {"maxChars", 10},
                           {"marks", ".,-()?!~"},
                           {"reminder", "알림"},
                           {"refusals", refusals},
                           {"words",
                            {{"title", "내 할 일"},
                             {"add", "넣기"},
                             {"remove", "지우기"},
                             {"hint", ERRANDS_TEXTS::HINT},
                             {"noneYet", ERRANDS_TEXTS::NONE_YET},
                             {"added", ERRANDS_TEXTS::ADDED},
                             {"removed", ERRANDS_TEXTS::REMOVED}}}};
    // Const, so that the lookups below cannot add a missing key to the object being checked.
    const nlohmann::json generated = generated_facts();
    EXPECT_EQ(generated, expected)
        << "generated: " << generated.dump() << "\nexpected:  " << expected.dump();
    // The names the players' files have always had.
    EXPECT_EQ(generated["logs"]["sessions"]["file"],
              "tamsel_54_time_based_prospective_sessions.csv");
    // The big comparison derives its file names from the session name, so it would still pass if
    // that name and the generated file changed together. The literals here would not.
    EXPECT_EQ(generated["logs"]["trials"]["file"], "tamsel_54_time_based_prospective_trials.csv");
    // The outcomes as every version's answers log names them.
    EXPECT_EQ(generated["outcomes"].size(), 5U);
    // Together with the count of five, finding these five different names means there is no other
    // outcome.
    for (const char* name :
         {"promise_kept", "promise_missed", "false_alarm", "answer_right", "answer_wrong"}) {
        EXPECT_TRUE(generated["outcomes"].contains(name)) << name;
    }
}

// The report is built with an empty first argument, so the facts have to be in the page even then.
TEST(PageFacts, DesktopReportRunsTheSameFactsBeforeItsScript) {
    const std::string page = progress_report_html({}, "2026-12-16T10:00:00");
    const size_t facts = page.find(page_facts_script());
    // Fatal, because the order check needs a real position to compare.
    ASSERT_NE(facts, std::string::npos);
    EXPECT_LT(facts, page.find("var FACTS = "));
    // The embedded script equals the generated file byte for byte, so what the first test shows of
    // the file holds for the report too.
    EXPECT_EQ(page_facts_script(), read_file(TAMSEL_FACTS_JS));
}
