// The session log: the file's form, the clocks, faults on disk, and the game
// flow's session points.
#include <gtest/gtest.h>
#ifdef __linux__
#include <sys/resource.h>
#endif

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fstream>
#include <sstream>

#include "app.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using std::chrono::steady_clock;
using std::chrono::system_clock;

namespace {

const char* const HEADER =
    "game,status,started_at,ended_at,duration_seconds,language,levels_cleared,"
    "correct_actions,wrong_actions,hints_used,restarts,score\r\n";

// The file's rows, header first, split into fields. Fails the test when a row
// does not end with CR LF or does not have 12 fields.
std::vector<std::vector<std::string>> read_rows(const fs::path& path) {
    const auto rows = csv_rows(read_file(path));
    for (const auto& fields : rows) EXPECT_EQ(fields.size(), 12u) << fields.front();
    return rows;
}

class SessionLog : public ::testing::Test {
  protected:
    void SetUp() override { root = make_temp_dir("log"); }
    void TearDown() override { fs::remove_all(root); }
    SessionLogger make_logger(const fs::path& dir) {
        return SessionLogger("test_game", dir.string(), clock.clock());
    }
    fs::path csv(const fs::path& dir) const { return dir / "test_game_sessions.csv"; }
    fs::path root;
    FakeClock clock;
};

}  // namespace

TEST_F(SessionLog, FirstStartMakesTheDirectoryFirstFinishTheFileWithOneHeader) {
    const fs::path dir = root / "a" / "b" / "session_logs";
    SessionLogger logger = make_logger(dir);
    EXPECT_FALSE(fs::exists(root / "a"));  // construction touches nothing
    ASSERT_TRUE(logger.start());
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_FALSE(fs::exists(csv(dir)));  // nothing is written during play

    logger.increment("correct_actions", 3);
    logger.increment("wrong_actions");
    logger.set_metric("score", 3);
    logger.increment("not_a_column", 7);  // kept in memory, no column
    clock.advance(61500ms);
    ASSERT_TRUE(logger.finish("stopped"));
    EXPECT_FALSE(logger.active());
    EXPECT_TRUE(logger.metrics().empty());

    ASSERT_TRUE(logger.start());
    logger.set_metric("score", 0);
    ASSERT_TRUE(logger.finish("completed"));

    EXPECT_EQ(read_file(csv(dir)),
              std::string(HEADER) +
                  "test_game,stopped,2024-03-05T10:00:00,2024-03-05T10:01:01,61,ko,0,3,1,0,0,3\r\n"
                  "test_game,completed,2024-03-05T10:01:01,2024-03-05T10:01:01,0,ko,0,0,0,0,0,0"
                  "\r\n");
}

// What the file already holds never corrupts the new row: an empty file gets
// the header, and a last line left without its line end gets one first.
TEST_F(SessionLog, TheNewRowStartsALineOfItsOwnWhateverTheFileHolds) {
    const std::string row =
        "test_game,stopped,2024-03-05T10:00:00,2024-03-05T10:00:00,0,ko,0,0,0,0,0,0\r\n";
    const std::string old_row =
        "test_game,completed,2024-03-04T09:00:00,2024-03-04T09:10:00,600,ko,20,170,0,0,0,170";
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"an empty file", "", HEADER + row},
        {"a header only", HEADER, HEADER + row},
        {"a last row cut short", HEADER + old_row, HEADER + old_row + "\r\n" + row},
        {"a last row ended by LF alone", HEADER + old_row + "\n", HEADER + old_row + "\n" + row},
        {"a last row ended by CR alone", HEADER + old_row + "\r",
         HEADER + old_row + "\r\r\n" + row},
    };
    for (const Case& c : cases) {
        std::ofstream(csv(root), std::ios::binary) << c.before;
        SessionLogger logger = make_logger(root);
        logger.start();
        ASSERT_TRUE(logger.finish("stopped")) << c.what;
        EXPECT_EQ(read_file(csv(root)), c.after) << c.what;
    }
}

// The duration counts the time a machine spends asleep: the system clock's
// monotonic source is the one that goes on through a suspend.
TEST(SessionClockSource, TheDurationClockCountsSuspendedTime) {
#ifdef __linux__
    timespec boot{};
    ASSERT_EQ(clock_gettime(CLOCK_BOOTTIME, &boot), 0);
    const auto from_boot =
        std::chrono::seconds(boot.tv_sec) + std::chrono::nanoseconds(boot.tv_nsec);
    const auto reading = SessionClock::system().steady().time_since_epoch();
    EXPECT_LT(std::chrono::abs(reading - from_boot), 1s);
#else
    GTEST_SKIP() << "CLOCK_BOOTTIME is Linux's";
#endif
}

TEST_F(SessionLog, FinishWithoutAnOpenSessionWritesNothing) {
    SessionLogger logger = make_logger(root);
    EXPECT_TRUE(logger.finish("stopped"));
    EXPECT_FALSE(fs::exists(csv(root)));
    logger.increment("correct_actions");  // closed: ignored
    logger.set_metric("score", 4);
    logger.set_metadata("language", "en");
    EXPECT_TRUE(logger.metrics().empty());

    logger.start();
    logger.finish("completed");
    logger.finish("stopped");
    EXPECT_EQ(read_rows(csv(root)).size(), 2u);  // the header and one row
}

TEST_F(SessionLog, StampsDropFractionsAndTheDurationIsTruncated) {
    struct Case {
        const char* what;
        std::chrono::milliseconds start_offset, length;
        const char *started, *ended;
        const char* duration;
    };
    const Case cases[] = {
        {"59.9 s", 0ms, 59900ms, "10:00:00", "10:00:59", "59"},
        {"10:00:00.9 to 10:00:02.1", 900ms, 1200ms, "10:00:00", "10:00:02", "1"},
        {"under a second", 100ms, 899ms, "10:00:00", "10:00:00", "0"},
        {"exactly one hour", 0ms, 3600000ms, "10:00:00", "11:00:00", "3600"},
    };
    for (const Case& c : cases) {
        const fs::path dir = root / c.what;
        clock = FakeClock{};
        clock.advance(c.start_offset);
        SessionLogger logger = make_logger(dir);
        logger.start();
        clock.advance(c.length);
        logger.finish("stopped");
        const auto rows = read_rows(csv(dir));
        ASSERT_EQ(rows.size(), 2u) << c.what;
        EXPECT_EQ(rows[1][2], std::string("2024-03-05T") + c.started) << c.what;
        EXPECT_EQ(rows[1][3], std::string("2024-03-05T") + c.ended) << c.what;
        EXPECT_EQ(rows[1][4], c.duration) << c.what;
    }
}

TEST_F(SessionLog, AWallClockChangeMovesTheStampsButNotTheDuration) {
    SessionLogger logger = make_logger(root);
    logger.start();
    clock.wall -= 1h;  // the clock is set back during the session
    clock.advance(30s);
    logger.finish("stopped");
    const auto rows = read_rows(csv(root));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][2], "2024-03-05T10:00:00");
    EXPECT_EQ(rows[1][3], "2024-03-05T09:00:30");
    EXPECT_EQ(rows[1][4], "30");
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"ko", "ko"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"한국어", "한국어"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(csv_field(value), expected) << value;
}

TEST_F(SessionLog, LanguageColumnIsQuotedWhenItMustBe) {
    SessionLogger logger = make_logger(root);
    logger.start("k,\"o\"");
    logger.finish("stopped");
    const std::string text = read_file(csv(root));
    EXPECT_NE(text.find(",\"k,\"\"o\"\"\",0,0,0,0,0,0\r\n"), std::string::npos) << text;
}

TEST_F(SessionLog, LogDirectoryIsMadeAbsoluteWithLinksResolved) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need privileges on Windows";
#endif
    fs::create_directories(root / "real");
    fs::create_directory_symlink(root / "real", root / "link");
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    const SessionLogger relative("k", "link/session_logs");
    fs::current_path(previous);
    EXPECT_EQ(fs::path(relative.log_dir()), fs::canonical(root / "real") / "session_logs");
    EXPECT_EQ(fs::path(relative.log_path()).filename(), "k_sessions.csv");
}

TEST(SessionLogDirectory, FromTheBuildTreeItIsAtTheRepositoryRoot) {
    // The test programs run from the build tree, which has no assets/.
    const fs::path dir = session_log_directory();
    EXPECT_EQ(dir.filename(), "session_logs");
    EXPECT_TRUE(fs::exists(dir.parent_path() / "shared_session_logger.h")) << dir;
    EXPECT_EQ(SessionLogger("k").log_dir(), fs::weakly_canonical(dir).string());
}

// ---- Faults on disk ---------------------------------------------------------

// Root ignores permission bits, so these faults are made with things that
// stop root too: a file where the directory should be, and a device that is
// always full.
TEST_F(SessionLog, AnUnmakeableDirectoryKeepsTheRowUntilItCanBeWritten) {
    const fs::path dir = root / "logs";
    std::ofstream(dir).put('x');  // a file in the directory's place
    SessionLogger logger = make_logger(dir);
    EXPECT_FALSE(logger.start());
    EXPECT_TRUE(logger.active());  // play goes on
    logger.increment("correct_actions", 2);
    clock.advance(5s);
    EXPECT_FALSE(logger.finish("stopped"));
    EXPECT_FALSE(logger.active());
    ASSERT_EQ(logger.pending_rows().size(), 1u);
    EXPECT_FALSE(logger.last_error().empty());

    // Still blocked at the next start: the second session opens regardless.
    clock.advance(5s);
    EXPECT_FALSE(logger.start());
    EXPECT_EQ(logger.pending_rows().size(), 1u);
    fs::remove(dir);
    clock.advance(7s);
    EXPECT_TRUE(logger.finish("completed"));
    EXPECT_TRUE(logger.pending_rows().empty());
    EXPECT_TRUE(logger.last_error().empty());

    const std::string text = read_file(csv(dir));
    EXPECT_EQ(text, std::string(HEADER) +
                        "test_game,stopped,2024-03-05T10:00:00,2024-03-05T10:00:05,5,ko,0,2,0,0,"
                        "0,0\r\n"
                        "test_game,completed,2024-03-05T10:00:10,2024-03-05T10:00:17,7,ko,0,0,0,"
                        "0,0,0\r\n");
}

TEST_F(SessionLog, AFailedAppendIsWrittenByTheNextStart) {
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/full";
#endif
    const fs::path dir = root / "logs";
    fs::create_directories(dir);
    fs::create_symlink("/dev/full", csv(dir));
    SessionLogger logger = make_logger(dir);
    logger.start();
    EXPECT_FALSE(logger.finish("stopped"));
    EXPECT_EQ(logger.pending_rows().size(), 1u);
    EXPECT_FALSE(logger.flush_pending());

    fs::remove(csv(dir));
    EXPECT_TRUE(logger.start());  // writes the waiting row first
    EXPECT_TRUE(logger.pending_rows().empty());
    const auto rows = read_rows(csv(dir));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "game");
    EXPECT_EQ(rows[1][1], "stopped");
}

#ifdef __linux__
// A write that stops half way (here at the file size limit) is taken back, so
// the file never holds part of a row; the whole row follows later.
TEST_F(SessionLog, AnAppendCutShortLeavesNoPartOfTheRow) {
    SessionLogger logger = make_logger(root);
    logger.start();
    ASSERT_TRUE(logger.finish("stopped"));
    const std::string before = read_file(csv(root));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = before.size() + 10;
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    logger.start();
    const bool written = logger.finish("completed");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);

    EXPECT_FALSE(written);
    EXPECT_EQ(read_file(csv(root)), before);
    EXPECT_TRUE(logger.flush_pending());
    const auto rows = read_rows(csv(root));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][1], "completed");
}
#endif

TEST_F(SessionLog, UnwrittenRowsAreReportedOneLineEach) {
    const fs::path dir = root / "logs";
    std::ofstream(dir).put('x');
    SessionLogger logger = make_logger(dir);
    EXPECT_EQ(unwritten_sessions_report(logger), "");
    logger.start();
    logger.finish("stopped");
    logger.start();
    logger.finish("stopped");
    const std::string report = unwritten_sessions_report(logger);
    const std::string row =
        "test_game,stopped,2024-03-05T10:00:00,2024-03-05T10:00:00,0,ko,0,0,0,0,0,0";
    const std::string line = "tamsel_54: a finished session could not be written to " +
                             logger.log_path() + " (" + logger.last_error() + "): " + row + "\n";
    EXPECT_EQ(report, line + line);
}

// ---- The game flow's session points -----------------------------------------

class SessionPoints : public GameTest<> {
  protected:
    fs::path csv() const { return log_dir / "tamsel_54_time_based_prospective_sessions.csv"; }
    // The data rows, without the header.
    std::vector<std::vector<std::string>> rows() const {
        if (!fs::exists(csv())) return {};
        auto all = read_rows(csv());
        EXPECT_FALSE(all.empty());
        if (!all.empty()) all.erase(all.begin());
        return all;
    }
    void frame_with(SDL_Keycode key) {
        push_key(key);
        game->step_frame();
    }
    // Leaves any study screen, answers the question right or wrong, and waits
    // out the feedback.
    void answer(bool right) {
        while (game->level_study_active()) frame_with(SDLK_SPACE);
        game->_handle_choice(right ? right_option(*game) : wrong_option(*game));
        run_until_not_feedback(*game);
    }
};

TEST_F(SessionPoints, QuittingWhereNoSessionIsOpenWritesNothing) {
    push_quit();
    EXPECT_FALSE(game->step_frame());  // the menu
    frame_with(SDLK_i);
    ASSERT_EQ(game->state, GAME_STATES::LICENSE);
    push_quit();
    EXPECT_FALSE(game->step_frame());
    game->_finish_session("stopped");  // the entry's final clean-up
    EXPECT_FALSE(fs::exists(csv()));
    EXPECT_FALSE(game->session_active);
}

TEST_F(SessionPoints, EscapeDuringPlayWritesOneStoppedRowWithTheCountsSoFar) {
    struct Case {
        const char* where;
        std::function<void()> reach;
        const char* correct;
        const char* wrong;
    };
    const Case cases[] = {
        {"study screen", [] {}, "0", "0"},
        {"question",
         [this] {
             answer(true);
             answer(false);
             answer(true);
         },
         "2", "1"},
        {"feedback",
         [this] {
             answer(false);
             game->_handle_choice(right_option(*game));
             ASSERT_EQ(game->state, GAME_STATES::FEEDBACK);
         },
         "1", "1"},
    };
    for (const Case& c : cases) {
        frame_with(SDLK_SPACE);  // from the menu: a new session
        ASSERT_TRUE(game->session_active) << c.where;
        c.reach();
        frame_with(SDLK_ESCAPE);  // asks
        frame_with(SDLK_ESCAPE);  // stops
        EXPECT_EQ(game->state, GAME_STATES::MENU) << c.where;
        EXPECT_FALSE(game->session_active) << c.where;
        const auto all = rows();
        ASSERT_FALSE(all.empty()) << c.where;
        const auto& row = all.back();
        EXPECT_EQ(row[0], "tamsel_54_time_based_prospective");
        EXPECT_EQ(row[1], "stopped") << c.where;
        EXPECT_EQ(row[5], "ko");
        EXPECT_EQ(row[7], c.correct) << c.where;
        EXPECT_EQ(row[8], c.wrong) << c.where;
        EXPECT_EQ(row[11], row[7]) << c.where;  // score counts the right choices
        EXPECT_EQ(row[6] + row[9] + row[10], "000");
    }
    EXPECT_EQ(rows().size(), std::size(cases));
}

TEST_F(SessionPoints, ClosingOnTheLevelCompleteScreenWritesOneRow) {
    frame_with(SDLK_SPACE);
    const int questions = game->level_manager.get_level_info().total_questions;
    for (int i = 0; i < questions; ++i) answer(i != 0);
    ASSERT_EQ(game->state, GAME_STATES::LEVEL_COMPLETE);
    EXPECT_TRUE(game->session_active);
    EXPECT_FALSE(fs::exists(csv()));
    push_quit();
    EXPECT_FALSE(game->step_frame());
    game->_finish_session("stopped");  // the final clean-up adds nothing
    const auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0][1], "stopped");
    EXPECT_EQ(all[0][6], "1");  // the level reached its complete screen
    EXPECT_EQ(all[0][7], std::to_string(questions - 1));
    EXPECT_EQ(all[0][8], "1");
}

TEST_F(SessionPoints, AWholeGameWritesOneCompletedRowAndNothingMore) {
    frame_with(SDLK_SPACE);
    PlayOptions play;
    play.answer_by = AnswerBy::Call;
    play.right = [](int answered) { return answered % 7 != 0; };
    play.answered = [this](const Game& g, int) {
        if (g.state != GAME_STATES::GAME_COMPLETE) {
            EXPECT_FALSE(fs::exists(csv()));
        }
    };
    play_game(*game, play);
    ASSERT_EQ(game->state, GAME_STATES::GAME_COMPLETE);
    EXPECT_FALSE(game->session_active);
    auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0][1], "completed");
    EXPECT_EQ(std::stoi(all[0][7]) + std::stoi(all[0][8]), 170);
    EXPECT_EQ(all[0][8], std::to_string((170 + 6) / 7));
    EXPECT_EQ(all[0][11], all[0][7]);
    EXPECT_EQ(all[0][6], "20");  // every level, the last one included

    push_quit();  // quitting on the game-complete screen
    EXPECT_FALSE(game->step_frame());
    game->_finish_session("stopped");
    EXPECT_EQ(rows().size(), 1u);
}

// Ctrl-C, a plain kill, the terminal closed (SIGHUP) and Ctrl-\ reach the game
// as a window close, so an interrupted run still ends with its "stopped" row.
TEST(SessionSignals, StopSignalsEndTheRunAsStopped) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX signals";
#else
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        const fs::path log_dir = make_temp_dir("signal");
        // SDL keeps a signal that the parent left ignored; give it the default.
        const auto previous = std::signal(signal_number, SIG_DFL);
        auto game = make_test_game(log_dir);
        push_key(SDLK_SPACE);
        game->step_frame();
        ASSERT_TRUE(game->session_active);
        std::raise(signal_number);
        EXPECT_FALSE(game->step_frame()) << signal_number;
        game.reset();
        std::signal(signal_number, previous);
        const auto rows = read_rows(log_dir / "tamsel_54_time_based_prospective_sessions.csv");
        ASSERT_EQ(rows.size(), 2u) << signal_number;
        EXPECT_EQ(rows[1][1], "stopped");
        fs::remove_all(log_dir);
    }
#endif
}

// The program's own wiring: a second folder for the log when the first
// cannot be made, said once, with the kept rows following it.
TEST_F(SessionLog, AFolderThatCannotBeMadeSendsTheLogToTheFallback) {
    const fs::path blocked = root / "install" / "session_logs";
    fs::create_directories(root / "install");
    std::ofstream(blocked).put('x');  // as unwritable as a system folder
    const fs::path fallback = root / "home" / "session_logs";
    SessionLogger logger = make_logger(blocked);
    std::vector<std::string> told;
    logger.set_fallback_dir(fallback.string(),
                            [&](const LogFolderMove& move) { told.push_back(move.to); });
    ASSERT_TRUE(logger.start());
    ASSERT_TRUE(logger.finish("stopped"));
    logger.start();
    ASSERT_TRUE(logger.finish("completed"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(fs::path(told[0]), fallback);
    const auto rows = read_rows(csv(fallback));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][1], "completed");

    // A fault at the file itself is no reason to move: a full disk keeps the
    // row waiting where it belongs.
#ifdef __linux__
    const fs::path full = root / "full";
    fs::create_directories(full);
    fs::create_symlink("/dev/full", csv(full));
    SessionLogger stays = make_logger(full);
    stays.set_fallback_dir((root / "other").string(),
                           [&](const LogFolderMove& move) { told.push_back(move.to); });
    stays.start();
    EXPECT_FALSE(stays.finish("stopped"));
    EXPECT_EQ(told.size(), 1u);
    EXPECT_FALSE(fs::exists(root / "other"));
#endif
}

// One decision for both logs: whichever of them is refused first, the
// answers and the sessions go on side by side in the player's own folder,
// and it is said once.
TEST_F(SessionPoints, BothLogsMoveTogetherWhicheverIsRefusedAndItIsSaidOnce) {
    const fs::path trials = log_dir / "tamsel_54_time_based_prospective_trials.csv";
    auto in_home = [](const fs::path& home, const fs::path& file) {
        return csv_rows(read_file(home / file.filename())).size();
    };
    {
        SCOPED_TRACE("the folder refuses an answer in the middle of a session");
        const fs::path home = make_temp_dir("home") / "session_logs";
        std::vector<LogFolderMove> told;
        game->session_logger.set_fallback_dir(
            home.string(), [&](const LogFolderMove& move) { told.push_back(move); });
        frame_with(SDLK_SPACE);
        answer(true);
        ASSERT_EQ(csv_rows(read_file(trials)).size(), 2u);
        fs::remove_all(log_dir);
        std::ofstream(log_dir).put('x');  // as unwritable as a system folder
        answer(false);
        frame_with(SDLK_ESCAPE);
        frame_with(SDLK_ESCAPE);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(fs::path(told[0].from), log_dir);
        EXPECT_EQ(fs::path(told[0].to), home);
        EXPECT_NE(told[0].why.find(log_dir.string()), std::string::npos) << told[0].why;
        EXPECT_EQ(in_home(home, trials), 2u);  // the refused answer
        EXPECT_EQ(in_home(home, csv()), 2u);   // its session, which never was beside the program
        fs::remove(log_dir);
    }
#ifndef _WIN32
    {
        SCOPED_TRACE("the session log is not the player's to write: both move before any row");
        game.reset();  // one game at a time owns SDL
        game = make_test_game(log_dir);
        fs::create_directories(log_dir);
        std::ofstream(csv()) << HEADER;
        fs::permissions(csv(),
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(log_dir, fs::perms::all);  // the answers could be written here
        const fs::path data = make_temp_dir("home");
        fs::permissions(data, fs::perms::all);
        const fs::path home = data / "session_logs";
        std::vector<LogFolderMove> told;
        game->session_logger.set_fallback_dir(
            home.string(), [&](const LogFolderMove& move) { told.push_back(move); });
        ASSERT_TRUE(run_unprivileged([&] {
            frame_with(SDLK_SPACE);
            answer(true);
            frame_with(SDLK_ESCAPE);
            frame_with(SDLK_ESCAPE);
        }));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].why.find(csv().string()), std::string::npos) << told[0].why;
        EXPECT_EQ(read_file(csv()), HEADER);
        EXPECT_FALSE(fs::exists(trials)) << "an answer stayed behind";
        EXPECT_EQ(in_home(home, trials), 2u);
        EXPECT_EQ(in_home(home, csv()), 2u);
    }
#endif
}

TEST(LogFolderMessage, NamesTheFolderTheCauseAndWhereTheLogsGo) {
    struct Case {
        LogFolderMove move;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {{"/opt/game/session_logs", "/home/a/.local/share/tamsel_54/session_logs",
          "/opt/game/session_logs: Permission denied"},
         {"/opt/game/session_logs cannot be written (/opt/game/session_logs: Permission denied)",
          "sessions are logged in /home/a/.local/share/tamsel_54/session_logs",
          "the answers beside them"}},
        {{"/home/a/.local/share/tamsel_54/session_logs", "", "Read-only file system"},
         {"(Read-only file system)", "no other folder can take the logs"}},
        {{"", "", ""}, {"installed copy", "there is none", "nothing will be logged"}},
    };
    for (const Case& c : cases) {
        const std::string text = log_folder_move_text(c.move);
        EXPECT_EQ(text.rfind("tamsel_54: ", 0), 0u) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one line: " << text;
        for (const std::string& part : c.said)
            EXPECT_NE(text.find(part), std::string::npos) << text;
    }
}

TEST_F(SessionPoints, AnUnwritableLogNeverStopsTheGame) {
    fs::remove_all(log_dir);
    std::ofstream(log_dir).put('x');  // a file where the directory should be
    frame_with(SDLK_SPACE);
    answer(true);
    frame_with(SDLK_ESCAPE);
    frame_with(SDLK_ESCAPE);
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    EXPECT_FALSE(game->session_active);
    EXPECT_EQ(game->session_logger.pending_rows().size(), 1u);
    EXPECT_FALSE(unwritten_sessions_report(game->session_logger).empty());

    fs::remove(log_dir);
    frame_with(SDLK_SPACE);  // the next session's start writes the waiting row
    EXPECT_TRUE(game->session_logger.pending_rows().empty());
    const auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0][1], "stopped");
    EXPECT_EQ(all[0][7], "1");
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
}
