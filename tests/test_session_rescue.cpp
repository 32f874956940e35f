// Endings the frame loop cannot run itself: a stop signal while the loop is
// stuck or while the program's own ending hangs (the watchdog), and a program
// ended from inside a library call (the rescue from the exit handler). Either
// writes the session's row once, with the answers still held in memory, and
// says on standard error what it could not write.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>

#include "log_file_append.h"
#include "session_rescue.h"
#include "test_support.h"
#include "trial_log.h"

#ifdef __linux__
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

namespace {

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
}

class Rescue : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = make_temp_dir("rescue");
        take_stop_signal();
    }
    void TearDown() override {
        take_stop_signal();
        fs::remove_all(dir);
    }
    fs::path csv() const { return dir / "rescued_sessions.csv"; }
    fs::path answers_csv() const { return dir / "rescued_trials.csv"; }
    CsvLogFile answers() const {
        return CsvLogFile(dir.string(), "rescued_trials.csv", trial_log_columns());
    }
    fs::path dir;
};

// What a watchdog ended with: its status, what it printed, and how long after
// the stop.
struct Ended {
    int status = -1;
    std::string stderr_text;
    steady::duration after{};
};

// Sends a stop (taken by the loop at once when `loop_takes`) and waits for
// the watchdog to end the program.
Ended stop_and_wait(SessionRescue& rescue, EndingLimits limits, bool loop_takes) {
    std::promise<int> exited;
    testing::internal::CaptureStderr();
    StopWatchdog watchdog(rescue, limits, [&](int status) { exited.set_value(status); });
    const auto asked = steady::now();
    request_stop_for_tests();
    if (loop_takes) take_stop_signal();
    auto ended = exited.get_future();
    const bool ready = ended.wait_for(5s) == std::future_status::ready;
    Ended result;
    result.after = steady::now() - asked;
    result.stderr_text = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ready) << "the watchdog never ended it";
    if (ready) result.status = ended.get();
    return result;
}

}  // namespace

// The loop is stuck with the fifth answer given but not yet published, and
// two earlier answers held in memory (their file was refused): the session
// row counts what was published, and the held answers are written when they
// can be, else named on standard error with status 1.
TEST_F(Rescue, AStuckLoopEndsWithinTwoSecondsWithItsRowAndHeldAnswers) {
    for (const bool answers_writable : {true, false}) {
        SCOPED_TRACE(answers_writable ? "answers writable again" : "answers still refused");
        fs::remove_all(dir);
        fs::create_directories(answers_csv());  // not a file: the answers wait
        SessionLogger logger("rescued", dir.string());
        CsvLogFile answers = this->answers();
        SessionRescue rescue;
        rescue.change(logger, answers, [&] {
            logger.start();
            logger.increment("correct_actions", 2);
            EXPECT_FALSE(answers.append("a1,x\r\n"));
            EXPECT_FALSE(answers.append("a2,x\r\n"));
        });
        logger.increment("correct_actions", 9);  // never published: the loop is stuck
        if (answers_writable) fs::remove_all(answers_csv());

        const Ended ended = stop_and_wait(rescue, EndingLimits{1s}, false);
        EXPECT_LT(ended.after, 2s);
        const std::string text = read_file(csv());
        EXPECT_EQ(count(text, ",stopped,"), 1);
        EXPECT_NE(text.find(",ko,0,2,0,"), std::string::npos) << text;
        if (answers_writable) {
            EXPECT_EQ(ended.status, 0) << ended.stderr_text;
            EXPECT_NE(read_file(answers_csv()).find("a1,x\r\na2,x\r\n"), std::string::npos);
        } else {
            EXPECT_EQ(ended.status, 1);
            EXPECT_EQ(count(ended.stderr_text, "an answer could not be written"), 2)
                << ended.stderr_text;
            EXPECT_NE(ended.stderr_text.find(": a2,x\n"), std::string::npos);
        }

        // The loop wakes up and ends its session too: no second row.
        rescue.change(logger, answers, [&] { logger.finish("stopped"); });
        EXPECT_EQ(count(read_file(csv()), ",stopped,"), 1);
    }
}

TEST_F(Rescue, AStopTheLoopTakesIsLeftToTheLoop) {
    SessionLogger logger("rescued", dir.string());
    CsvLogFile answers = this->answers();
    SessionRescue rescue;
    rescue.change(logger, answers, [&] { logger.start(); });
    bool exited = false;
    {
        // The loop takes the stop at once, well within the watchdog's grace
        // however busy the machine, ends its session and closes; the
        // watchdog then has nothing to do before its limit.
        StopWatchdog watchdog(rescue, {300ms, 1400ms}, [&](int) { exited = true; });
        request_stop_for_tests();
        EXPECT_TRUE(stop_signal_pending());
        take_stop_signal();  // the loop's next frame
        rescue.change(logger, answers, [&] { logger.finish("stopped"); });
        rescue.close();
        std::this_thread::sleep_for(600ms);
    }
    EXPECT_FALSE(exited);
    EXPECT_EQ(count(read_file(csv()), ",stopped,"), 1);
    // After the program's own ending there is nothing left to rescue.
    EXPECT_EQ(rescue.rescue(steady::now() + 1s), std::nullopt);
    EXPECT_EQ(count(read_file(csv()), ",stopped,"), 1);
}

// The loop took the stop but the program does not end (a display that no
// longer answers holds the clean-up): the watchdog ends it after the limit,
// with the status the program's own ending chose, writing no second row.
TEST_F(Rescue, AnEndingThatHangsIsEndedWithinTwoSeconds) {
    struct Case {
        const char* what;
        bool closed;
        int closed_status;
        int expected_status;
    };
    const Case cases[] = {
        {"stuck after its row, before the clean-up", false, 0, 0},
        {"stuck after a clean-up that lost a row", true, 1, 1},
        {"stuck after a clean-up that wrote all", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        SessionLogger logger("rescued", dir.string());
        CsvLogFile answers = this->answers();
        SessionRescue rescue;
        rescue.change(logger, answers, [&] { logger.start(); });
        rescue.change(logger, answers, [&] { logger.finish("stopped"); });
        if (c.closed) rescue.close([&] { return c.closed_status; });

        const Ended ended = stop_and_wait(rescue, EndingLimits{}, true);
        EXPECT_EQ(ended.status, c.expected_status);
        EXPECT_LT(ended.after, 2s);
        EXPECT_GE(ended.after, EndingLimits{}.limit - 100ms) << "ended before its limit";
        EXPECT_EQ(count(read_file(csv()), ",stopped,"), 1);
    }
}

#ifdef __linux__
// Another program holds the log's lock for longer than the ending may take:
// the rescue gives up on it in time and prints the row instead.
TEST_F(Rescue, ALogLockedElsewhereDoesNotHoldTheRescue) {
    SessionLogger logger("rescued", dir.string());
    CsvLogFile answers = this->answers();
    SessionRescue rescue;
    rescue.change(logger, answers, [&] {
        logger.start();
        logger.increment("correct_actions", 3);
    });
    const int holder = open(csv().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    const Ended ended = stop_and_wait(rescue, EndingLimits{1s}, false);
    EXPECT_EQ(ended.status, 1);
    EXPECT_LT(ended.after, 2s);
    EXPECT_NE(ended.stderr_text.find(LOG_LOCKED_ERROR), std::string::npos) << ended.stderr_text;
    EXPECT_NE(ended.stderr_text.find(",stopped,"), std::string::npos) << ended.stderr_text;
    EXPECT_NE(ended.stderr_text.find(",ko,0,3,0,"), std::string::npos) << ended.stderr_text;
    EXPECT_EQ(read_file(csv()), "") << "written through another program's lock";
    close(holder);
}
#endif

// The rescue writes where the loop's logs are now: a folder refused at the
// session's start sends both logs to the fallback, and the rows the rescue
// took go there too, not to the folder it first heard of.
TEST_F(Rescue, TheRescueWritesWhereTheLogsWent) {
    const fs::path blocked = dir / "install" / "session_logs";
    fs::create_directories(blocked.parent_path());
    std::ofstream(blocked).put('x');  // as unwritable as a system folder
    const fs::path fallback = dir / "home";
    SessionLogger logger("rescued", blocked.string());
    CsvLogFile answers(logger.shared_folder(), "rescued_trials.csv", trial_log_columns());
    SessionRescue rescue;
    rescue.publish(logger, answers);  // before the program names a fallback
    logger.set_fallback_dir(fallback.string(), [](const LogFolderMove&) {});
    rescue.change(logger, answers, [&] {
        logger.start();
        logger.increment("correct_actions", 4);
        answers.append("a1,x\r\n");
    });

    const auto report = rescue.rescue(steady::now() + 1s);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, "");
    EXPECT_EQ(rescue.exit_status(), 0);
    const std::string sessions = read_file(fallback / "rescued_sessions.csv");
    EXPECT_EQ(count(sessions, ",stopped,"), 1);
    EXPECT_NE(sessions.find(",ko,0,4,0,"), std::string::npos) << sessions;
    EXPECT_NE(read_file(fallback / "rescued_trials.csv").find("a1,x\r\n"), std::string::npos);
}

// The exit handler's road: the game publishes each change to its logs as it
// makes it, so a program ended inside the very next SDL call is rescued with
// a session row that counts exactly the answers in the per-answer log.
TEST_F(Rescue, TheGamePublishesEachAnswerForTheExitHandler) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    fix_screen_size({1440, 900});
    auto make_game = [&](SessionRescue& rescue) {
        GameOptions options;
        options.web = false;
        options.rng = std::mt19937_64(7);
        options.log_dir = dir.string();
        options.canvas_metrics = nullptr;
        options.rescue = &rescue;
        return std::make_unique<Game>(std::move(options));
    };
    SessionRescue first;
    auto game = make_game(first);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(first.rescue(steady::now() + 1s), std::nullopt)
        << "nothing to rescue before a session";
    game.reset();

    SessionRescue second;
    game = make_game(second);
    reach_first_question(*game);
    game->_handle_choice(right_option(*game));
    run_until_not_feedback(*game);
    game->_handle_choice(wrong_option(*game));  // no frame after it: the display is gone
    const auto tamsel_csv = dir / "tamsel_54_time_based_prospective_sessions.csv";
    EXPECT_FALSE(fs::exists(tamsel_csv));
    const auto report = second.rescue(steady::now() + 1s);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, "");
    EXPECT_EQ(second.exit_status(), 0);
    const auto sessions = csv_rows(read_file(tamsel_csv));
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[1][1], "stopped");
    EXPECT_EQ(sessions[1][7], "1") << "correct_actions";
    EXPECT_EQ(sessions[1][8], "1") << "wrong_actions";
    const auto trials = csv_rows(read_file(dir / "tamsel_54_time_based_prospective_trials.csv"));
    ASSERT_EQ(trials.size(), 3u) << "header and one row per answer";
    for (size_t i = 1; i < trials.size(); ++i) EXPECT_EQ(trials[i][0], sessions[1][2]);

    EXPECT_EQ(second.rescue(steady::now() + 1s), std::nullopt) << "a second rescue writes nothing";
    game->_finish_session("stopped");  // the clean-up that follows the exit handler
    game.reset();
    EXPECT_EQ(count(read_file(tamsel_csv), ",stopped,"), 1) << "the game's own ending wrote again";
}

// A rehearsal choice of a session of the plan goes the same road: published
// as it is made, written by the rescue with the session's row.
TEST_F(Rescue, TheGamePublishesEachRehearsalChoiceForTheExitHandler) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    fix_screen_size({1440, 900});
    GameOptions options;
    options.web = false;
    options.rng = std::mt19937_64(7);
    options.log_dir = dir.string();
    options.canvas_metrics = nullptr;
    SessionRescue rescue;
    options.rescue = &rescue;
    auto game = std::make_unique<Game>(std::move(options));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    game->flow.press_menu(MenuAction::BeginPlan);
    while (game->level_study_active()) game->_advance_study();
    ASSERT_TRUE(game->flow.rehearsal);
    while (game->flow.rehearsal->counting()) game->flow.tick();
    game->flow.handle(Intent{Intent::Confirm, std::nullopt, NavKey::None});
    const auto report = rescue.rescue(steady::now() + 1s);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, "");
    const auto sessions =
        csv_rows(read_file(dir / "tamsel_54_time_based_prospective_sessions.csv"));
    ASSERT_EQ(sessions.size(), 2u);
    const auto rows = csv_rows(read_file(dir / "tamsel_54_time_based_prospective_rehearsals.csv"));
    ASSERT_EQ(rows.size(), 2u) << "header and the one choice";
    EXPECT_EQ(rows[1][0], sessions[1][2]);
    EXPECT_EQ(rows[1].back(), "1") << "the first try";
    game->_finish_session("stopped");
    game.reset();
}
