// The logical frame in a window of another size: scaled to fit with its
// aspect kept, centred, margins in the background colour; presses mapped
// back onto the frame; the first window no larger than the screen; full
// screen by F11 and Alt+Return.
#include <gtest/gtest.h>

#include "test_support.h"
#include "window_fit.h"

namespace fs = std::filesystem;

// The smaller of the two ratios, window width to 1440 and window height to 900, sets the scale,
// and the space left over is split evenly. At 1920 x 1080 the height gives 1.2, so the width is
// 1440 * 1.2 = 1728 and the left margin (1920 - 1728) / 2 = 96. A window without width gives an
// empty rectangle.
TEST(WindowFit, TheFrameFillsTheWindowByItsShorterSide) {
    struct Case {
        int window_w, window_h;
        Rect target;
    };
    const Case cases[] = {
        {1440, 900, {0, 0, 1440, 900}},     // the logical size: nothing scaled
        {2880, 1800, {0, 0, 2880, 1800}},   // 2x
        {1080, 675, {0, 0, 1080, 675}},     // 0.75x
        {1920, 1080, {96, 0, 1728, 1080}},  // full HD: by height, centred
        {3000, 1800, {60, 0, 2880, 1800}},  // wider: margins left and right
        {1440, 1200, {0, 150, 1440, 900}},  // taller: margins above and below
        {0, 900, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_frame(c.window_w, c.window_h, 1440, 900), c.target)
            << c.window_w << " x " << c.window_h;
    }
}

// The target is half-open: columns 60 to 2939 belong to the frame, 2940 is already margin.
// Positions round down, so 2939 becomes 2879 / 2 = 1439 and stays inside the frame.
TEST(WindowFit, WindowPositionsMapBackOntoTheFrame) {
    const Rect target{60, 0, 2880, 1800};
    EXPECT_EQ(window_to_frame({60, 0}, target, 1440, 900), (Point{0, 0}));
    EXPECT_EQ(window_to_frame({2939, 1799}, target, 1440, 900), (Point{1439, 899}));
    EXPECT_EQ(window_to_frame({1500, 900}, target, 1440, 900), (Point{720, 450}));
    EXPECT_EQ(window_to_frame({59, 900}, target, 1440, 900), std::nullopt);  // margin
    EXPECT_EQ(window_to_frame({2940, 900}, target, 1440, 900), std::nullopt);
}

// The window shrinks with its aspect kept and is never enlarged to fill a bigger screen. For 1306
// x 740 in 1366 x 688 the height limits: 1306 * 688 / 740 = 1214.2, cut to 1214. When the usable
// area is unknown, the logical size stands.
TEST(WindowFit, TheFirstWindowFitsTheUsableArea) {
    struct Case {
        ScreenSize logical;
        std::optional<ScreenSize> usable;
        ScreenSize window;
    };
    const Case cases[] = {
        {{1440, 900}, ScreenSize{1920, 1040}, {1440, 900}},
        {{1306, 740}, ScreenSize{1366, 688}, {1214, 688}},  // a laptop with a task bar
        {{1100, 740}, ScreenSize{1024, 728}, {1024, 688}},  // narrower than the layout
        {{1440, 900}, std::nullopt, {1440, 900}},
    };
    for (const Case& c : cases) {
        const ScreenSize got = first_window_size(c.logical, c.usable);
        EXPECT_EQ(got.width, c.window.width);
        EXPECT_EQ(got.height, c.window.height);
    }
}

namespace {

// Each test runs once for every size in the list below. The positions are worked out from the
// target of the last presented frame, so resize() comes before window_point().
class ScaledWindow : public GameTest<::testing::TestWithParam<ScreenSize>> {
  protected:
    void resize() {
        SDL_SetWindowSize(game->window(), GetParam().width, GetParam().height);
        game->step_frame();
    }
    // The inverse of window_to_frame, up to rounding. In a 3000 x 1800 window logical (720, 300)
    // becomes (60 + 720 * 2, 300 * 2) = (1500, 600).
    Point window_point(Point logical) const {
        const Rect& t = game->present_target();
        return {t.x + logical.x * t.width / 1440, t.y + logical.y * t.height / 900};
    }
};

}  // namespace

TEST(ScaledWindowAtLogicalSize, TheFrameIsTheWindowItself) {
    const fs::path dir = make_temp_dir("unscaled");
    auto game = make_test_game(dir);
    game->step_frame();
    EXPECT_EQ(game->screen, game->window_surface());
    game.reset();
    fs::remove_all(dir);
}

TEST_P(ScaledWindow, ThePictureIsCentredWithBackgroundMargins) {
    reach_first_question(*game);
    resize();
    SDL_Surface* window = game->window_surface();
    ASSERT_NE(window, nullptr);
    // At any other size the game draws on a surface of its own, which keeps the logical size and
    // is scaled into the window.
    ASSERT_NE(game->screen, window);
    EXPECT_EQ(game->screen->w, 1440);
    const Rect& t = game->present_target();
    EXPECT_EQ(t, fit_frame(GetParam().width, GetParam().height, 1440, 900));
    EXPECT_EQ(t.x, (GetParam().width - t.width) / 2);
    // Margins and the frame's own background are the background colour; the
    // inside of the question board is white.
    EXPECT_EQ(pixel_at(window, t.x / 2, window->h / 2), COLORS::BACKGROUND);
    // The mirrored column on the right: 3000 - 1 - 30 = 2969, past the frame's last column 2939.
    // Without margins this is the frame's own edge.
    EXPECT_EQ(pixel_at(window, window->w - 1 - t.x / 2, window->h / 2), COLORS::BACKGROUND);
    const Point board = window_point({720, 270});
    EXPECT_EQ(pixel_at(window, board.x, board.y), COLORS::WHITE);
    // Once shown, an unchanged frame is not painted again.
    const long long presented = game->presented_frames;
    game->step_frame();
    EXPECT_EQ(game->presented_frames, presented);
}

TEST_P(ScaledWindow, APressChoosesTheOptionUnderItAndAMarginHitsNothing) {
    push_key(SDLK_SPACE);
    game->step_frame();
    resize();
    wait_out_study_guard(*game);
    const Rect& t = game->present_target();
    // Sizes with the frame's own aspect have no side margin to press.
    if (t.x > 0) {
        push_mouse(t.x / 2, 300);  // in the margin: even the study screen stays
        game->step_frame();
        EXPECT_TRUE(game->level_study_active());
    }
    push_mouse(window_point({720, 300}).x, window_point({720, 300}).y);
    game->step_frame();
    ASSERT_FALSE(game->level_study_active());
    // The mapping is asked directly, without queueing the presses, so no option is chosen yet.
    // Centres are used because rounding can move a point: at 0.75x logical 721 becomes 540 and
    // maps back to 720.
    for (size_t i = 0; i < game->option_rects.size(); ++i) {
        const Rect& option = game->option_rects[i];
        const Point at = window_point({option.centerx(), option.centery()});
        SDL_Event press{};
        press.type = SDL_MOUSEBUTTONDOWN;
        press.button.button = SDL_BUTTON_LEFT;
        press.button.x = at.x;
        press.button.y = at.y;
        const auto mapped = game->_pointer_position(press);
        ASSERT_TRUE(mapped.has_value()) << i;
        EXPECT_TRUE(option.contains(*mapped)) << i;
    }
    const int right = right_option(*game);
    const Rect& option = game->option_rects[static_cast<size_t>(right)];
    const Point at = window_point({option.centerx(), option.centery()});
    push_mouse(at.x, at.y);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::FEEDBACK);
    EXPECT_EQ(game->feedback_color, COLORS::SUCCESS_INK);
}

// Two sizes scale up and two down, each once without margins and once with 60 pixels at either
// side. 1440 x 900 must stay out, since there the frame and the window share one surface.
INSTANTIATE_TEST_SUITE_P(Sizes, ScaledWindow,
                         ::testing::Values(ScreenSize{2880, 1800}, ScreenSize{3000, 1800},
                                           ScreenSize{1080, 675}, ScreenSize{1200, 675}),
                         [](const auto& param_info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique.
                             return std::to_string(param_info.param.width) + "x" +
                                    std::to_string(param_info.param.height);
                         });

TEST(FullScreen, F11AndAltReturnSwitchAndReturnDoesNotConfirm) {
    const fs::path dir = make_temp_dir("fullscreen");
    auto game = make_test_game(dir);
    push_key(SDLK_F11);
    game->step_frame();
    // The SDL flag spans more than one bit, so the test is for nonzero here and for all bits clear
    // after the switch back.
    EXPECT_NE(SDL_GetWindowFlags(game->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    SDL_Event alt_return{};
    alt_return.type = SDL_KEYDOWN;
    alt_return.key.keysym.sym = SDLK_RETURN;
    alt_return.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&alt_return);
    game->step_frame();
    EXPECT_EQ(SDL_GetWindowFlags(game->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(game->state, GAME_STATES::MENU) << "Alt+Return started a game";
    game.reset();
    fs::remove_all(dir);
}
