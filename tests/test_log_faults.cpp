// Faults around the session log that the game must live through without
// losing or tearing a row: the directory removed during a session, and the
// process killed outright while it writes rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "test_support.h"

#ifdef __linux__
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
