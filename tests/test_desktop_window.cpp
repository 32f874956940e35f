// The window's limits: never so small that the smallest text shows under
// 16 pixels, and refitted onto its display when the display changes.
#include <gtest/gtest.h>

#include "test_support.h"
#include "window_fit.h"

TEST(WindowLimits, TheMinimumKeepsTheSmallestTextReadable) {
    struct Case {
        ScreenSize logical;
        int smallest_text;
        ScreenSize minimum;
    };
    const Case cases[] = {
        {{1440, 900}, 34, {678, 424}},  // the full layout
        {{1100, 740}, 28, {629, 423}},  // the smallest layout
        {{1440, 900}, 16, {1440, 900}},
    };
    for (const Case& c : cases) {
        const ScreenSize got = minimum_window_size(c.logical, c.smallest_text);
        EXPECT_EQ(got.width, c.minimum.width) << c.logical.width;
        EXPECT_EQ(got.height, c.minimum.height) << c.logical.width;
        // The picture in a window of that size shows the text at 16 or more.
        const Rect t = fit_frame(got.width, got.height, c.logical.width, c.logical.height);
        EXPECT_GE(t.height * c.smallest_text, 16 * c.logical.height) << c.logical.width;
        EXPECT_GE(t.width * c.smallest_text, 16 * c.logical.width) << c.logical.width;
    }
}

TEST(WindowLimits, AWindowThatNoLongerFitsIsMadeSmallerAndMovedOn) {
    struct Case {
        const char* what;
        Rect window, usable;
        Rect fitted;
    };
    const ScreenSize minimum{629, 423};
    const Case cases[] = {
        {"fits: stays", {30, 14, 1306, 740}, {0, 0, 1366, 768}, {30, 14, 1306, 740}},
        {"1366 to 1024 wide", {30, 14, 1306, 740}, {0, 0, 1024, 728}, {0, 14, 1024, 580}},
        {"sticks out only", {500, 300, 800, 600}, {0, 0, 1024, 768}, {224, 168, 800, 600}},
        {"a display on the right", {0, 0, 1306, 740}, {1366, 0, 1024, 768}, {1366, 0, 1024, 580}},
        {"smaller than the minimum", {0, 0, 1000, 700}, {0, 0, 600, 400}, {0, 0, 600, 400}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refit_window(c.window, c.usable, minimum), c.fitted) << c.what;
    }
}

namespace {

class DesktopWindowTest : public GameTest<> {
  protected:
    ScreenSize window_size() const {
        ScreenSize size{0, 0};
        SDL_GetWindowSize(game->window(), &size.width, &size.height);
        return size;
    }
};

}  // namespace

TEST_F(DesktopWindowTest, TheWindowDoesNotShrinkBelowReadableText) {
    SDL_SetWindowSize(game->window(), 200, 120);
    game->step_frame();
    const ScreenSize size = window_size();
    const ScreenSize minimum = minimum_window_size({SCREEN_WIDTH, SCREEN_HEIGHT}, FONT_SIZE_SMALL);
    EXPECT_GE(size.width, minimum.width);
    EXPECT_GE(size.height, minimum.height);
    // What is shown is scaled for that size, the small text at 16 or more.
    const Rect& t = game->present_target();
    EXPECT_EQ(t, fit_frame(size.width, size.height, SCREEN_WIDTH, SCREEN_HEIGHT));
    EXPECT_GE(t.height * FONT_SIZE_SMALL, 16 * SCREEN_HEIGHT);
}

TEST_F(DesktopWindowTest, AChangedDisplayRefitsTheWindowAndItsPicture) {
    // The dummy display is 1024 x 768; a window of the full layout on it is
    // what a screen that became smaller leaves behind.
    reach_first_question(*game);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    SDL_Event display_change{};
    display_change.type = SDL_DISPLAYEVENT;
    display_change.display.event = SDL_DISPLAYEVENT_CONNECTED;
    SDL_Event moved_display{};
    moved_display.type = SDL_WINDOWEVENT;
    moved_display.window.event = SDL_WINDOWEVENT_DISPLAY_CHANGED;
    moved_display.window.windowID = SDL_GetWindowID(game->window());
    for (const SDL_Event& event : {display_change, moved_display}) {
        SDL_SetWindowPosition(game->window(), 0, 0);
        SDL_SetWindowSize(game->window(), 1440, 900);
        game->step_frame();
        ASSERT_EQ(window_size().width, 1440);
        SDL_Event copy = event;
        SDL_PushEvent(&copy);
        game->step_frame();
        const ScreenSize size = window_size();
        int x = -1, y = -1;
        SDL_GetWindowPosition(game->window(), &x, &y);
        EXPECT_LE(x + size.width, usable.x + usable.w) << event.type;
        EXPECT_LE(y + size.height, usable.y + usable.h) << event.type;
        EXPECT_EQ(size.width * 900, size.height * 1440) << "aspect kept";
        ASSERT_NE(game->window_surface(), nullptr);
        EXPECT_EQ(game->window_surface()->w, size.width);
        EXPECT_EQ(game->present_target(), fit_frame(size.width, size.height, 1440, 900));
        // The top bar's right end, beside the score, is in the picture.
        const Rect& t = game->present_target();
        EXPECT_EQ(pixel_at(game->window_surface(), t.x + t.width * 1410 / 1440,
                           t.y + t.height * 100 / 900),
                  COLORS::WHITE);
    }
}
