// Faults around the session log that the game must live through without
// losing or tearing a row: the directory removed during a session, and the
// process killed outright while it writes rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "log_file_append.h"
#include "log_file_faults.h"
#include "test_support.h"

#ifdef __linux__
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Every line ends in CRLF and has the 12 fields of a row.
void expect_whole_rows(const std::string& text) {
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n") << "the file ends inside a row";
    std::size_t start = 0;
    int lines = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 11) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        ++lines;
    }
    EXPECT_EQ(start, text.size());
    EXPECT_GE(lines, 2);
}

}  // namespace

TEST(LogFaults, DirectoryRemovedDuringASessionIsMadeAgainForTheRow) {
    const fs::path root = make_temp_dir("removed");
    auto game = make_test_game(root / "logs");
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_TRUE(fs::is_directory(root / "logs"));
    fs::remove_all(root / "logs");
    push_key(SDLK_ESCAPE);
    push_key(SDLK_ESCAPE);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    EXPECT_TRUE(game->session_logger.flush_pending());
    const std::string text = read_all(game->session_logger.log_path());
    EXPECT_NE(text.find(",stopped,"), std::string::npos);
    expect_whole_rows(text);
    game.reset();
    fs::remove_all(root);
}

#ifdef __linux__
TEST(LogFaults, KilledWhileWritingRowsLeavesOnlyWholeRows) {
    const fs::path root = make_temp_dir("killed");
    const fs::path log_dir = root / "logs";
    for (int round = 0; round < 5; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Sessions as fast as the game can open and close them.
            SessionLogger logger("killed_game", log_dir.string());
            for (;;) {
                logger.start();
                logger.increment("correct_actions", 3);
                logger.finish("stopped");
            }
        }
        usleep(static_cast<useconds_t>(20000 + 15000 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    expect_whole_rows(read_all(log_dir / "killed_game_sessions.csv"));
    fs::remove_all(root);
}
#endif

#ifdef __linux__
namespace {

const char* const LOG_NAME = "fault_game_sessions.csv";

// One session through a logger of its own; gives whether its row is on disk.
bool write_one_session(const fs::path& dir, SessionLogger* keep = nullptr) {
    SessionLogger logger("fault_game", dir.string());
    SessionLogger& used = keep != nullptr ? *keep : logger;
    used.start();
    used.increment("correct_actions", 2);
    return used.finish("stopped");
}

}  // namespace

// Whatever stands at the log's name that is not a regular file is not written
// through, not followed and not waited on: the row stays pending.
TEST(LogFaults, LinksAndSpecialFilesAtTheLogPathAreNotWritten) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& log, const fs::path& elsewhere)> make;
    };
    const Case cases[] = {
        {"a link to a file",
         [](const fs::path& log, const fs::path& elsewhere) {
             std::ofstream(elsewhere, std::ios::binary) << "precious\n";
             fs::create_symlink(elsewhere, log);
         }},
        {"a dangling link", [](const fs::path& log,
                               const fs::path& elsewhere) { fs::create_symlink(elsewhere, log); }},
        {"a FIFO",
         [](const fs::path& log, const fs::path&) { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        const fs::path root = make_temp_dir("special");
        const fs::path elsewhere = root / "elsewhere.txt";
        c.make(root / LOG_NAME, elsewhere);
        const bool existed = fs::exists(elsewhere);
        SessionLogger logger("fault_game", root.string());
        EXPECT_FALSE(write_one_session(root, &logger)) << c.what;
        EXPECT_EQ(logger.pending_rows().size(), 1u) << c.what;
        EXPECT_FALSE(logger.last_error().empty()) << c.what;
        if (existed) {
            EXPECT_EQ(read_all(elsewhere), "precious\n") << c.what;
        } else {
            EXPECT_FALSE(fs::exists(elsewhere)) << c.what << ": the link's target was made";
        }
        // Once the name is a plain file again, the kept row goes in.
        fs::remove(root / LOG_NAME);
        EXPECT_TRUE(logger.flush_pending()) << c.what;
        expect_whole_rows(read_all(root / LOG_NAME));
        fs::remove_all(root);
    }
}

namespace {

// Every other append is cut short half way.
bool every_other_append_fails() {
    static int count = 0;
    return ++count % 2 == 0;
}

}  // namespace

// Two games append to one log at the same moments, one of them with writes
// that fail half way and are taken back: no row of the other is cut, and the
// file has one header.
TEST(LogFaults, TwoWritersWithFailingAppendsKeepEveryRowAndOneHeader) {
    constexpr int ROWS_EACH = 200;
    for (int round = 0; round < 3; ++round) {
        const fs::path root = make_temp_dir("two_writers");
        pid_t children[2];
        for (int writer = 0; writer < 2; ++writer) {
            children[writer] = fork();
            ASSERT_GE(children[writer], 0);
            if (children[writer] == 0) {
                if (writer == 1) set_append_fault_for_tests(every_other_append_fails);
                SessionLogger logger("fault_game", root.string());
                for (int i = 0; i < ROWS_EACH; ++i) {
                    logger.start();
                    logger.increment("correct_actions", writer);
                    logger.finish("stopped");
                }
                // The rows kept after a failure go in at the end.
                for (int tries = 0; tries < 100 && !logger.flush_pending(); ++tries) {
                }
                _exit(logger.pending_rows().empty() ? 0 : 1);
            }
        }
        for (const pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::string text = read_all(root / LOG_NAME);
        expect_whole_rows(text);
        size_t lines = 0;
        for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
        EXPECT_EQ(lines, 1u + 2 * ROWS_EACH) << "round " << round;
        EXPECT_EQ(text.find("game,status", 1), std::string::npos) << "a second header";
        fs::remove_all(root);
    }
}

// Another program holds the log's lock (a stuck copy of the game, a backup
// tool): a write waits for it only until its deadline, and the row waits in
// memory. A lock let go within the wait is taken.
TEST(LogFaults, ALockHeldElsewhereIsWaitedForOnlyUntilTheDeadline) {
    using namespace std::chrono_literals;
    using steady = std::chrono::steady_clock;
    struct Case {
        const char* what;
        // When the other holder lets go; never when none.
        std::optional<std::chrono::milliseconds> released_after;
        // The ending's deadline, from the write's start; none in play.
        std::optional<std::chrono::milliseconds> deadline;
        bool written;
        std::chrono::milliseconds waited_at_least;
    };
    const Case cases[] = {
        {"held for ever, in play", std::nullopt, std::nullopt, false, LOG_LOCK_WAIT},
        {"held for ever, an ending with its deadline passed", std::nullopt, -1ms, false, 0ms},
        // Let go early in the wait, so that a busy machine's late thread
        // still lets go well within it.
        {"let go within the wait", 20ms, std::nullopt, true, 20ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = make_temp_dir("locked");
        const fs::path log = root / LOG_NAME;
        const int holder = open(log.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
        std::thread letting_go;
        if (c.released_after) {
            letting_go = std::thread([&] {
                std::this_thread::sleep_for(*c.released_after);
                flock(holder, LOCK_UN);
            });
        }
        SessionLogger logger("fault_game", root.string());
        if (c.deadline) logger.set_lock_deadline(steady::now() + *c.deadline);
        const auto began = steady::now();
        EXPECT_EQ(write_one_session(root, &logger), c.written);
        const auto waited = steady::now() - began;
        if (letting_go.joinable()) letting_go.join();
        EXPECT_GE(waited, c.waited_at_least);
        EXPECT_LT(waited, 10s) << "the wait has no end";
        if (c.written) {
            expect_whole_rows(read_all(log));
        } else {
            EXPECT_EQ(logger.pending_rows().size(), 1u);
            EXPECT_EQ(logger.last_error(), LOG_LOCKED_ERROR);
            EXPECT_EQ(read_all(log), "") << "written through the lock";
            // Once the holder lets go, the kept row goes in.
            flock(holder, LOCK_UN);
            EXPECT_TRUE(logger.flush_pending());
            expect_whole_rows(read_all(log));
        }
        close(holder);
        fs::remove_all(root);
    }
}

// Under a file-size limit the program's own set-up keeps the signal from
// killing the game: the write fails, is undone, and the row waits.
TEST(LogFaults, AFileSizeLimitFailsTheWriteInsteadOfKillingTheGame) {
    const fs::path root = make_temp_dir("fsize");
    ASSERT_TRUE(write_one_session(root));
    const std::string before = read_all(root / LOG_NAME);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        prepare_process();
        rlimit tight{};
        getrlimit(RLIMIT_FSIZE, &tight);
        tight.rlim_cur = before.size() + 10;
        setrlimit(RLIMIT_FSIZE, &tight);
        SessionLogger logger("fault_game", root.string());
        const bool written = write_one_session(root, &logger);
        _exit(!written && logger.pending_rows().size() == 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_all(root / LOG_NAME), before);
    fs::remove_all(root);
}
#endif

#ifdef __linux__
// Started with its standard streams closed, the program opens them on
// /dev/null first, so the X connection or the log cannot take their numbers
// and the banner goes nowhere instead of into another file.
TEST(ProcessStart, ClosedStandardStreamsAreOpenedOnDevNull) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(0);
        close(1);
        close(2);
        prepare_process();
        bool ok = true;
        for (int fd = 0; fd <= 2; ++fd) {
            struct stat info {};
            ok = ok && fstat(fd, &info) == 0 && S_ISCHR(info.st_mode);
        }
        // The next file opened gets a number above the three.
        const int next = open("/dev/null", O_RDONLY);
        _exit(ok && next > 2 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif
