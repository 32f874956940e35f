// Endings the frame loop cannot run itself: a stop signal while the loop is
// stuck (the watchdog) and a program ended from inside a library call (the
// rescue from the exit handler). Either writes the row once.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>

#include "session_rescue.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
    fs::path dir;
};

}  // namespace

TEST_F(Rescue, AStuckLoopStillEndsWithItsRowWithinTwoSeconds) {
    SessionLogger logger("rescued", dir.string());
    SessionRescue rescue;
    logger.start();
    logger.increment("correct_actions", 4);
    rescue.publish(logger);
    logger.increment("correct_actions", 9);  // never published: the loop is stuck

    std::promise<int> exited;
    StopWatchdog watchdog(rescue, 1s, [&](int status) { exited.set_value(status); });
    const auto asked = std::chrono::steady_clock::now();
    request_stop_for_tests();
    auto ended = exited.get_future();
    ASSERT_EQ(ended.wait_for(3s), std::future_status::ready) << "the watchdog never ended it";
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
    EXPECT_EQ(ended.get(), 0);
    const std::string text = read_all(csv());
    EXPECT_EQ(count(text, ",stopped,"), 1);
    EXPECT_NE(text.find(",ko,0,4,0,"), std::string::npos) << text;

    // The loop wakes up and ends its session too: no second row.
    rescue.finish(logger, [&] { logger.finish("stopped"); });
    EXPECT_EQ(count(read_all(csv()), ",stopped,"), 1);
}

TEST_F(Rescue, AStopTheLoopTakesIsLeftToTheLoop) {
    SessionLogger logger("rescued", dir.string());
    SessionRescue rescue;
    logger.start();
    rescue.publish(logger);
    bool exited = false;
    {
        StopWatchdog watchdog(rescue, 300ms, [&](int) { exited = true; });
        request_stop_for_tests();
        std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(stop_signal_pending());
        take_stop_signal();  // the loop's next frame
        rescue.finish(logger, [&] { logger.finish("stopped"); });
        std::this_thread::sleep_for(600ms);
    }
    EXPECT_FALSE(exited);
    EXPECT_EQ(count(read_all(csv()), ",stopped,"), 1);
    // After the program's own ending there is nothing left to rescue.
    rescue.close();
    EXPECT_EQ(rescue.rescue(), std::nullopt);
    EXPECT_EQ(count(read_all(csv()), ",stopped,"), 1);
}

// The exit handler's path: the game publishes after every frame; the rescue
// writes the open session as stopped, once.
TEST_F(Rescue, TheGamePublishesEveryFrameForTheExitHandler) {
    SessionRescue rescue;
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    fix_screen_size({1440, 900});
    GameOptions options;
    options.web = false;
    options.rng = std::mt19937_64(7);
    options.log_dir = dir.string();
    options.canvas_metrics = nullptr;
    options.rescue = &rescue;
    auto game = std::make_unique<Game>(std::move(options));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(rescue.rescue(), std::nullopt) << "nothing to rescue before a session";

    SessionRescue second;
    game.reset();
    options = GameOptions{};
    options.web = false;
    options.rng = std::mt19937_64(7);
    options.log_dir = dir.string();
    options.canvas_metrics = nullptr;
    options.rescue = &second;
    game = std::make_unique<Game>(std::move(options));
    reach_first_question(*game);
    game->_handle_choice(right_option(*game));
    game->step_frame();
    const auto tamsel_csv = dir / "tamsel_54_time_based_prospective_sessions.csv";
    EXPECT_FALSE(fs::exists(tamsel_csv));
    const auto report = second.rescue();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, "");
    const std::string text = read_all(tamsel_csv);
    EXPECT_EQ(count(text, ",stopped,"), 1);
    EXPECT_NE(text.find(",ko,0,1,0,0,0,1\r\n"), std::string::npos) << text;
    EXPECT_EQ(second.rescue(), std::nullopt) << "a second rescue writes nothing";
    game->_finish_session("stopped");  // the clean-up that follows the exit handler
    game.reset();
    EXPECT_EQ(count(read_all(tamsel_csv), ",stopped,"), 1) << "the game's own ending wrote again";
}
