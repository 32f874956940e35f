// The browser held upright: its own canvas, type large enough on a phone,
// the options in one column, and a turn of the device in the middle of a
// level that keeps the game, its state and its run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The page's metrics with only the viewport's size, as the page reports it.
class FakeViewport : public CanvasMetricsSource {
  public:
    CanvasMetrics metrics;
    void set(double w, double h) {
        metrics.viewportWidth = w;
        metrics.viewportHeight = h;
    }
    std::optional<CanvasMetrics> read() const override { return metrics; }
};

// A phone upright: 390 CSS pixels wide, so the canvas is shown at 390 / 780.
constexpr double PHONE_SCALE = 390.0 / PORTRAIT_SCREEN_SIZE.width;

class PortraitGame : public ::testing::Test {
  protected:
    void SetUp() override {
        log_dir = make_temp_dir("portrait");
        viewport.set(390, 844);
        TestGameOptions options;
        options.web = true;
        options.canvas_metrics = &viewport;
        game = make_test_game(log_dir, options);
    }
    void TearDown() override {
        game.reset();
        fix_screen_size(FULL_SCREEN_SIZE);
        fs::remove_all(log_dir);
    }
    // The texts of the frame on display, as the page gets them.
    std::vector<ContentBlock> blocks() const { return game->_build_web_content_blocks(); }
    void expect_readable_and_inside(const std::string& where) const {
        ASSERT_FALSE(blocks().empty()) << where;
        for (const ContentBlock& b : blocks()) {
            EXPECT_GE(b.fontSize * PHONE_SCALE, 20.0) << where << ": " << b.text;
            const bool inside =
                b.x >= 0 && b.y >= 0 && b.x + b.w <= SCREEN_WIDTH && b.y + b.h <= SCREEN_HEIGHT;
            EXPECT_TRUE(inside) << where << ": " << b.text << " leaves the canvas";
        }
    }

    fs::path log_dir;
    FakeViewport viewport;
    std::unique_ptr<Game> game;
};

}  // namespace

TEST(ScreenLayout, TheViewportsShapeChoosesTheOrientation) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double w, h;
        std::optional<Orientation> expected;
    } cases[] = {
        {390, 844, Orientation::Portrait},
        {844, 390, Orientation::Landscape},
        {800, 800, Orientation::Landscape},
        {0, 844, std::nullopt},
        {390, -1, std::nullopt},
        {nan, 844, std::nullopt},
        {390, inf, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orientation_for_viewport(c.w, c.h), c.expected) << c.w << " x " << c.h;
    }
}

TEST_F(PortraitGame, UprightTheCanvasIsNarrowTheOptionsOneColumnAndEveryTextReadable) {
    game->step_frame();
    EXPECT_EQ(screen_layout().orientation, Orientation::Portrait);
    ASSERT_NE(game->screen, nullptr);
    EXPECT_EQ(game->screen->w, PORTRAIT_SCREEN_SIZE.width);
    EXPECT_EQ(game->screen->h, PORTRAIT_SCREEN_SIZE.height);

    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_TRUE(game->level_study_active());
    expect_readable_and_inside("the study screen");
    wait_out_study_guard(*game);
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_FALSE(game->level_study_active());
    expect_readable_and_inside("a question");

    // The board as wide as the canvas allows, the options under it, one to
    // a row, each as wide as the board, none over another or the toast's room.
    const Rect board = *game->board_rect;
    EXPECT_EQ(board.x, 24);
    EXPECT_EQ(board.width, SCREEN_WIDTH - 48);
    ASSERT_EQ(game->option_rects.size(), static_cast<size_t>(OPTION_COUNT));
    int below = board.bottom();
    for (const Rect& option : game->option_rects) {
        EXPECT_EQ(option.x, board.x);
        EXPECT_EQ(option.width, board.width);
        EXPECT_GT(option.y, below);
        below = option.bottom();
    }
    EXPECT_LE(below, SCREEN_HEIGHT - 160);
}

TEST_F(PortraitGame, TurningMidLevelKeepsTheGameItsStateAndItsRun) {
    viewport.set(844, 390);
    game->step_frame();
    reach_first_question(*game);
    const std::vector<Rect> sideways = game->option_rects;
    EXPECT_EQ(sideways[1], (Rect{732, 436, 548, 126}));
    push_key(SDLK_SPACE);
    game->step_frame();
    run_until_not_feedback(*game);
    push_key(SDLK_DOWN);
    game->step_frame();
    const int focus = game->keyboard_focus_index;
    const LevelInfo before = game->level_manager.get_level_info();
    ASSERT_EQ(before.question, 2);

    // Upright: the same question, its focus, score and open session, laid
    // out anew on the narrow canvas.
    viewport.set(390, 844);
    game->step_frame();
    EXPECT_EQ(game->screen->w, PORTRAIT_SCREEN_SIZE.width);
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_TRUE(game->session_active);
    EXPECT_EQ(game->keyboard_focus_index, focus);
    const LevelInfo upright = game->level_manager.get_level_info();
    EXPECT_EQ(upright.question, before.question);
    EXPECT_EQ(upright.score, before.score);
    EXPECT_EQ(game->option_rects[1].x, game->option_rects[0].x);
    expect_readable_and_inside("the question turned upright");

    // The answer given upright counts in the same run.
    push_key(SDLK_SPACE);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::FEEDBACK);
    EXPECT_EQ(game->total_trials, 2);

    // Sideways again: today's layout exactly.
    viewport.set(844, 390);
    game->step_frame();
    EXPECT_EQ(game->screen->w, FULL_SCREEN_SIZE.width);
    EXPECT_EQ(game->screen->h, FULL_SCREEN_SIZE.height);
    EXPECT_EQ(screen_layout().orientation, Orientation::Landscape);
    EXPECT_EQ(game->option_rects, sideways);
    EXPECT_EQ(FONT_SIZE_SMALL, 34);
    run_until_not_feedback(*game);
    EXPECT_EQ(game->level_manager.get_level_info().question, 3);
    EXPECT_TRUE(game->session_active);
}
