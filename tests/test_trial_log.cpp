// The per-answer log: one row per answered question, joined to the session
// row by its start stamp, telling a promise kept from a quiz answer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "log_file_read.h"
#include "test_support.h"
#include "trial_log.h"

namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

int reminder_index(const Game& game) {
    const Trial* trial = game.level_manager.get_current_trial();
    for (size_t i = 0; i < trial->options.size(); ++i) {
        if (trial->options[i] == REMINDER_OPTION) return static_cast<int>(i);
    }
    return -1;
}

Point centre(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

class TrialLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = make_temp_dir("trials");
        TestGameOptions options;
        options.clock = clock.clock();
        game = make_test_game(root, options);
    }
    void TearDown() override {
        game.reset();
        fs::remove_all(root);
    }
    fs::path trials_csv() const { return root / "tamsel_54_time_based_prospective_trials.csv"; }
    fs::path sessions_csv() const { return root / "tamsel_54_time_based_prospective_sessions.csv"; }
    // A level with two promises, its study screen passed, on question 1.
    void reach_level_with_two_promises() {
        game->start_level(6);
        wait_out_study_guard(*game);
        push_key(SDLK_SPACE);
        game->step_frame();
        ASSERT_FALSE(game->level_study_active());
        ASSERT_EQ(game->level_manager.promises.size(), 2u);
    }

    FakeClock clock;
    fs::path root;
    std::unique_ptr<Game> game;
};

}  // namespace

TEST(TrialOutcome, EachKindOfAnswerHasItsOwnName) {
    struct Case {
        bool promise;
        std::string chosen;
        bool correct;
        std::string_view outcome;
    };
    const Case cases[] = {
        {true, "알림", true, "promise_kept"},     {true, "빨간색", false, "promise_missed"},
        {false, "알림", false, "false_alarm"},    {false, "빨간색", true, "answer_right"},
        {false, "파란색", false, "answer_wrong"},
    };
    for (const Case& c : cases) {
        TrialAnswer answer;
        answer.promise = c.promise;
        answer.chosen = c.chosen;
        answer.correct = c.correct;
        EXPECT_EQ(trial_outcome(answer, REMINDER_OPTION), c.outcome) << c.chosen;
    }
}

TEST(TrialRow, TextsAreQuotedOnlyWhenTheyMustBeAndAnUnknownTimeIsEmpty) {
    TrialAnswer answer;
    answer.level = 3;
    answer.question = 4;
    answer.questions_in_level = 6;
    answer.promise = true;
    answer.errand = "우유, 빵 사기";
    answer.expected = "알림";
    answer.chosen = "\"사과\"";
    answer.input = InputDevice::Touch;
    EXPECT_EQ(trial_row("2026-12-01T10:00:00", "2026-12-01T10:01:02", answer, "알림"),
              "2026-12-01T10:00:00,2026-12-01T10:01:02,3,4,6,1,\"우유, 빵 사기\",알림,"
              "\"\"\"사과\"\"\",0,promise_missed,,touch,0,,,,,,\r\n");

    // A session of the training plan, its question from the bank (whose
    // first item is 0, not empty).
    answer.plan_begun = "2026-12-20";
    answer.plan_session = 3;
    answer.level_reason = "up";
    answer.bank_item = 0;
    EXPECT_EQ(trial_row("2026-12-21T10:00:00", "2026-12-21T10:01:02", answer, "알림"),
              "2026-12-21T10:00:00,2026-12-21T10:01:02,3,4,6,1,\"우유, 빵 사기\",알림,"
              "\"\"\"사과\"\"\",0,promise_missed,,touch,0,2026-12-20,3,up,0,,\r\n");
}

// A scripted level: a promise kept by key, a promise missed by mouse, a
// false alarm by touch, a quiz answer right and one wrong, each after its own
// thinking time on the fake clock; every column of every row is checked.
TEST_F(TrialLogTest, EveryAnswerOfAScriptedLevelIsOneRowWithEveryColumn) {
    reach_level_with_two_promises();
    const auto& promises = game->level_manager.promises;
    const int first_promise = promises[0].first;
    const int second_promise = promises[1].first;

    struct Expected {
        std::vector<std::string> fields;  // from `level` on
    };
    std::vector<Expected> expected;
    bool false_alarm_done = false;
    bool wrong_done = false;
    const int questions = static_cast<int>(game->level_manager.trials.size());
    for (int q = 0; q < questions; ++q) {
        ASSERT_EQ(game->level_manager.current_trial_index, q);
        ASSERT_EQ(game->state, GAME_STATES::PLAYING);
        const Trial trial = *game->level_manager.get_current_trial();
        // The question is on screen from this frame on.
        game->step_frame();
        const int think_ms = 700 + 150 * q;
        clock.advance(milliseconds(think_ms));

        int chosen = right_option(*game);
        std::string device = "key";
        std::string outcome = "answer_right";
        if (q == first_promise) {
            outcome = "promise_kept";
        } else if (q == second_promise) {
            // Answers the quiz instead of pressing "알림".
            for (size_t i = 0; i < trial.options.size(); ++i) {
                if (trial.options[i] == trial.answer) chosen = static_cast<int>(i);
            }
            device = "mouse";
            outcome = "promise_missed";
        } else if (!false_alarm_done) {
            chosen = reminder_index(*game);
            device = "touch";
            outcome = "false_alarm";
            false_alarm_done = true;
        } else if (!wrong_done) {
            for (size_t i = 0; i < trial.options.size(); ++i) {
                if (trial.options[i] != trial.answer && trial.options[i] != REMINDER_OPTION) {
                    chosen = static_cast<int>(i);
                }
            }
            outcome = "answer_wrong";
            wrong_done = true;
        }
        const Point at = centre(game->option_rects[static_cast<size_t>(chosen)]);
        if (device == "key") {
            game->keyboard_focus_index = chosen;
            push_key(SDLK_RETURN);
        } else if (device == "mouse") {
            push_mouse(at.x, at.y);
        } else {
            push_finger(static_cast<float>(at.x) / 1440.0f, static_cast<float>(at.y) / 900.0f);
        }
        game->step_frame();
        ASSERT_EQ(game->state, GAME_STATES::FEEDBACK) << "question " << q + 1;

        const bool promised = q == first_promise || q == second_promise;
        std::string errand;
        for (const auto& [slot, text] : promises) {
            if (slot == q) errand = text;
        }
        const bool correct = outcome == "promise_kept" || outcome == "answer_right";
        expected.push_back(
            {{"7", std::to_string(q + 1), std::to_string(questions), promised ? "1" : "0", errand,
              promised ? std::string(REMINDER_OPTION) : trial.answer,
              trial.options[static_cast<size_t>(chosen)], correct ? "1" : "0", outcome,
              std::to_string(think_ms), device, "0", "", "", "", "", "",
              promised ? "number" : ""}});
        run_until_not_feedback(*game);
    }
    ASSERT_TRUE(false_alarm_done && wrong_done);
    EXPECT_EQ(game->state, GAME_STATES::LEVEL_COMPLETE);
    push_key(SDLK_ESCAPE);
    game->step_frame();
    push_quit();
    game->step_frame();

    const auto rows = csv_rows(read_file(trials_csv()));
    ASSERT_EQ(rows.size(), expected.size() + 1);
    EXPECT_EQ(rows[0], trial_log_columns());
    const auto sessions = csv_rows(read_file(sessions_csv()));
    ASSERT_EQ(sessions.size(), 2u);
    const std::string started_at = sessions[1][2];
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), trial_log_columns().size());
        EXPECT_EQ(row[0], started_at) << "row " << i + 1;
        EXPECT_EQ(row[1].size(), 19u);
        EXPECT_GE(row[1], started_at);
        const std::vector<std::string> rest(row.begin() + 2, row.end());
        EXPECT_EQ(rest, expected[i].fields) << "row " << i + 1;
    }
}

// The flow starts the answer clock when it puts a question up, so a game
// that is never drawn still measures each answer from its question.
TEST_F(TrialLogTest, TheAnswerClockStartsWithTheQuestionWithoutAnyDraw) {
    // Frames run with a draw step that does nothing.
    game->draw = [] {};
    reach_level_with_two_promises();
    const std::vector<int> think_ms = {900, 1300};
    for (const int ms : think_ms) {
        ASSERT_EQ(game->state, GAME_STATES::PLAYING);
        clock.advance(milliseconds(ms));
        push_key(SDLK_RETURN);
        game->step_frame();
        ASSERT_EQ(game->state, GAME_STATES::FEEDBACK);
        run_until_not_feedback(*game);
    }
    game.reset();

    const auto rows = csv_rows(read_file(trials_csv()));
    ASSERT_EQ(rows.size(), think_ms.size() + 1);
    const size_t response = 11;
    ASSERT_EQ(rows[0][response], "response_ms");
    for (size_t i = 0; i < think_ms.size(); ++i) {
        EXPECT_EQ(rows[i + 1][response], std::to_string(think_ms[i])) << "answer " << i + 1;
    }
}

// The same guarantees as the session log: a row the disk refuses waits in
// memory, goes out with the next one in order, and is named at exit when it
// never could be written.
TEST_F(TrialLogTest, ARefusedRowWaitsGoesOutWithTheNextAndIsNamedAtExit) {
    reach_level_with_two_promises();
    fs::create_directories(trials_csv());  // a folder where the file should be
    game->step_frame();
    game->_handle_choice(right_option(*game));
    ASSERT_EQ(game->trial_log.pending_rows().size(), 1u);
    const std::string report = unwritten_rows_report(game->trial_log, "an answer");
    EXPECT_NE(report.find("tamsel_54: an answer could not be written to " + trials_csv().string()),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(",1,8,"), std::string::npos) << report;

    fs::remove(trials_csv());
    run_until_not_feedback(*game);
    game->step_frame();
    game->_handle_choice(right_option(*game));
    EXPECT_TRUE(game->trial_log.pending_rows().empty());
    const auto rows = csv_rows(read_file(trials_csv()));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][3], "1");
    EXPECT_EQ(rows[2][3], "2");
}

// ---- Generations ----------------------------------------------------------------

namespace {

const std::string OLD_HEADER =
    "session_started_at,answered_at,level,question,questions_in_level,promise,errand,expected,"
    "chosen,correct,outcome,response_ms,input\r\n";
const std::string OLD_ROW =
    "2026-10-01T10:00:00,2026-10-01T10:00:09,1,1,6,0,,3,3,1,answer_right,900,key\r\n";
// The previous version's: read_aloud, without the training programme's
// columns.
const std::string PREVIOUS_HEADER =
    "session_started_at,answered_at,level,question,questions_in_level,promise,errand,expected,"
    "chosen,correct,outcome,response_ms,input,read_aloud\r\n";
const std::string PREVIOUS_ROW =
    "2026-11-01T10:00:00,2026-11-01T10:00:09,1,1,6,0,,3,3,1,answer_right,900,key,0\r\n";

void write_bytes(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string answer_row_now() {
    TrialAnswer answer;
    answer.questions_in_level = 6;
    answer.expected = answer.chosen = "3";
    answer.correct = true;
    answer.read_aloud = true;
    answer.plan_begun = "2026-11-30";
    answer.plan_session = 2;
    answer.level_reason = "same";
    answer.bank_item = 41;
    return trial_row("2026-12-01T10:00:00", "2026-12-01T10:00:05", answer, "알림");
}

}  // namespace

// A file whose first line lacks a column this version writes is never
// written to: the rows go to the first generation beside it that is missing,
// empty or headed by every column, and every file before it stays as it was.
TEST(AnswerGenerations, RowsGoToTheFirstFileThatTakesThemAndOlderFilesStayAsTheyWere) {
    const std::string header = csv_row(trial_log_columns());
    struct Case {
        const char* what;
        std::vector<std::string> files;  // base, _2, ... as found
        int written;                     // the generation that takes the row
    };
    const Case cases[] = {
        {"no file yet", {}, 1},
        {"an empty file", {""}, 1},
        {"this version's header", {header + answer_row_now()}, 1},
        {"a header with a later column too", {"extra," + header}, 1},
        {"an older header", {OLD_HEADER + OLD_ROW}, 2},
        {"the previous version's header", {PREVIOUS_HEADER + PREVIOUS_ROW}, 2},
        {"the first version's file, then the previous version's",
         {OLD_HEADER + OLD_ROW, PREVIOUS_HEADER + PREVIOUS_ROW},
         3},
        {"an older header and an empty second", {OLD_HEADER + OLD_ROW, ""}, 2},
        {"a file that lost its header", {OLD_ROW + OLD_ROW}, 2},
        {"an older header twice over", {OLD_HEADER + OLD_ROW, OLD_HEADER}, 3},
        {"an older one, then this version's", {OLD_HEADER, header + answer_row_now()}, 2},
        {"broken quoting in the first line", {"\"session_started_at," + header}, 2},
    };
    for (const Case& c : cases) {
        const fs::path dir = make_temp_dir("generations");
        const std::string name = "tamsel_54_time_based_prospective_trials.csv";
        for (size_t i = 0; i < c.files.size(); ++i) {
            write_bytes(dir / log_generation_name(name, static_cast<int>(i) + 1), c.files[i]);
        }
        CsvLogFile log(dir.string(), name, trial_log_columns());
        log.continue_beside_other_headers();
        ASSERT_TRUE(log.append(answer_row_now())) << c.what;
        ASSERT_TRUE(log.append(answer_row_now())) << c.what;

        const fs::path written = dir / log_generation_name(name, c.written);
        EXPECT_EQ(fs::path(log.path()), written) << c.what;
        for (size_t i = 0; i < c.files.size(); ++i) {
            if (static_cast<int>(i) + 1 == c.written) continue;
            EXPECT_EQ(read_file(dir / log_generation_name(name, static_cast<int>(i) + 1)),
                      c.files[i])
                << c.what << ": generation " << i + 1;
        }
        const size_t before = static_cast<size_t>(c.written) <= c.files.size()
                                  ? c.files[static_cast<size_t>(c.written) - 1].size()
                                  : 0;
        const std::string text = read_file(written);
        const std::string added = text.substr(before);
        EXPECT_EQ(added, (before == 0 ? header : "") + answer_row_now() + answer_row_now())
            << c.what;
        EXPECT_FALSE(fs::exists(dir / log_generation_name(name, c.written + 1))) << c.what;
        fs::remove_all(dir);
    }
}

// The file is chosen once per folder and kept; the folder the logs move to
// makes its own choice, with its own older files left as they were.
TEST(AnswerGenerations, TheChoiceIsKeptInAFolderAndMadeAgainInTheOneMovedTo) {
    const fs::path root = make_temp_dir("generation_move");
    const std::string name = "answers.csv";
    const fs::path first = root / "first";
    const fs::path fallback = root / "fallback";
    fs::create_directories(first);
    fs::create_directories(fallback);
    write_bytes(first / name, OLD_HEADER);
    write_bytes(fallback / name, OLD_HEADER + OLD_ROW);

    auto folder = std::make_shared<LogFolder>(first.string());
    folder->set_fallback(fallback.string(), [](const LogFolderMove&) {});
    CsvLogFile log(folder, name, trial_log_columns());
    log.continue_beside_other_headers();
    ASSERT_TRUE(log.append(answer_row_now()));
    EXPECT_EQ(fs::path(log.path()), first / "answers_2.csv");
    // A first file mended meanwhile does not take the rows back.
    write_bytes(first / name, csv_row(trial_log_columns()));
    ASSERT_TRUE(log.append(answer_row_now()));
    EXPECT_EQ(csv_rows(read_file(first / "answers_2.csv")).size(), 3u);
    EXPECT_EQ(read_file(first / name), csv_row(trial_log_columns()));

    // The first folder refuses from now on: both its files are read-only.
    ASSERT_TRUE(folder->refuse("the first folder is read-only"));
    ASSERT_TRUE(log.append(answer_row_now()));
    EXPECT_EQ(fs::path(log.path()), fallback / "answers_2.csv");
    EXPECT_EQ(read_file(fallback / name), OLD_HEADER + OLD_ROW);
    EXPECT_EQ(csv_rows(read_file(fallback / "answers_2.csv")).size(), 2u);
    EXPECT_EQ(csv_rows(read_file(first / "answers_2.csv")).size(), 3u);
    fs::remove_all(root);
}

// A log that does not roll over (the sessions log) appends under whatever
// first line its file has, as it always did.
TEST(AnswerGenerations, ALogThatDoesNotRollOverAppendsAsBefore) {
    const fs::path dir = make_temp_dir("no_generations");
    write_bytes(dir / "log.csv", OLD_HEADER);
    CsvLogFile log(dir.string(), "log.csv", trial_log_columns());
    ASSERT_TRUE(log.append(answer_row_now()));
    EXPECT_EQ(read_file(dir / "log.csv"), OLD_HEADER + answer_row_now());
    EXPECT_FALSE(fs::exists(dir / "log_2.csv"));
    fs::remove_all(dir);
}
