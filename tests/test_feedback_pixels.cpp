// The answer toast's sign, the ring a press leaves on its option and the
// "알림" option's look, read back from the window at both ends of the desktop
// size range.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "signs.h"
#include "test_support.h"

namespace {

class FeedbackPixels : public GameTest<::testing::TestWithParam<ScreenSize>> {
  protected:
    TestGameOptions game_options() const override { return {GetParam()}; }
    Color at(int x, int y) const { return pixel_at(game->screen, x, y); }
    // The toast's layout for the text on screen.
    ToastLayout toast() const {
        int w = 0, h = 0;
        TTF_SizeUTF8(game->ui_renderer->font_medium.get(), game->feedback_text.c_str(), &w, &h);
        return toast_layout(w, h);
    }
    // Which pixels of `box` are white, row by row.
    std::vector<bool> white_mask(const Rect& box) const {
        std::vector<bool> mask;
        for (int y = box.y; y < box.bottom(); ++y) {
            for (int x = box.x; x < box.right(); ++x) mask.push_back(at(x, y) == COLORS::WHITE);
        }
        return mask;
    }
    int count(const Rect& box, Color colour) const {
        int n = 0;
        for (int y = box.y; y < box.bottom(); ++y) {
            for (int x = box.x; x < box.right(); ++x) n += at(x, y) == colour ? 1 : 0;
        }
        return n;
    }
    int alarm_index() const {
        const Trial& trial = *game->level_manager.get_current_trial();
        for (size_t i = 0; i < trial.options.size(); ++i) {
            if (trial.options[i] == REMINDER_OPTION) return static_cast<int>(i);
        }
        return -1;
    }
};

}  // namespace

// Right and wrong toasts differ by their sign, not by colour alone, and their
// text is drawn in its dark ink.
TEST_P(FeedbackPixels, ToastsCarryASignAndTheirInk) {
    reach_first_question(*game);
    std::vector<std::vector<bool>> marks;
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "wrong");
        game->_handle_choice(right ? right_option(*game) : wrong_option(*game));
        game->draw();
        const Color tone = right ? COLORS::SUCCESS_INK : COLORS::ERROR_INK;
        ASSERT_EQ(game->feedback_color, tone);
        const ToastLayout layout = toast();
        const Rect sign = layout.sign;
        // A disc in the tone with a white mark inside it.
        EXPECT_EQ(at(sign.x + sign.width / 2, sign.y + 2), tone);
        EXPECT_GT(count(sign, tone), sign.width * sign.height / 3);
        EXPECT_GT(count(sign.inflate(-sign.width / 2, -sign.height / 2), COLORS::WHITE), 0);
        marks.push_back(white_mask(sign));
        // The text's solid strokes are the tone itself.
        const Rect text{layout.text.x, layout.text.y, layout.box.right() - layout.text.x - 18,
                        sign.height};
        EXPECT_GT(count(text, tone), 50);
        run_until_not_feedback(*game);
    }
    EXPECT_NE(marks[0], marks[1]);
}

// A click on an option puts the ring around it at once, under the toast.
TEST_P(FeedbackPixels, AClickMovesTheRingToItsOption) {
    reach_first_question(*game);
    const Rect pressed = game->option_rects[2];
    push_mouse(pressed.centerx(), pressed.centery());
    game->step_frame();
    ASSERT_EQ(game->state, GAME_STATES::FEEDBACK);
    const Rect ring = pressed.inflate(12, 12);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(at(pressed.centerx(), ring.y + k), COLORS::ACCENT);
    const Rect first = game->option_rects[0].inflate(12, 12);
    EXPECT_EQ(at(game->option_rects[0].centerx(), first.y + 1), COLORS::BACKGROUND);
}

// "알림": its own fill and outline and a bell, on an ordinary question and on
// a promised one alike; the other options keep the plain face.
TEST_P(FeedbackPixels, TheAlarmOptionHasItsFillOutlineAndBell) {
    reach_first_question(*game);
    bool saw[2] = {false, false};
    while (game->state == GAME_STATES::PLAYING && !(saw[0] && saw[1])) {
        const bool promised = game->level_manager.get_current_trial()->is_reminder;
        saw[promised ? 1 : 0] = true;
        SCOPED_TRACE(promised ? "promised" : "ordinary");
        game->draw();
        const int alarm = alarm_index();
        ASSERT_GE(alarm, 0);
        for (int i = 0; i < static_cast<int>(game->option_rects.size()); ++i) {
            const Rect option = game->option_rects[static_cast<size_t>(i)];
            const Rect bell = bell_box(option);
            const bool is_alarm = i == alarm;
            EXPECT_EQ(at(option.x + 1, option.centery()),
                      is_alarm ? COLORS::ALERT_INK : COLORS::PANEL_BORDER);
            EXPECT_EQ(at(option.right() - 30, option.centery()),
                      is_alarm ? COLORS::ALERT_FILL : COLORS::WHITE);
            // The bell's dome, its rim, and the clear space beside the rim.
            const Color ink = is_alarm ? COLORS::ALERT_INK : COLORS::WHITE;
            EXPECT_EQ(at(bell.centerx(), bell.y + bell.height * 2 / 5), ink);
            EXPECT_EQ(at(bell.x + bell.width / 8, bell.y + bell.height * 69 / 100), ink);
            EXPECT_EQ(at(bell.x + bell.width / 8, bell.y + bell.height / 3),
                      is_alarm ? COLORS::ALERT_FILL : COLORS::WHITE);
        }
        game->_handle_choice(right_option(*game));
        run_until_not_feedback(*game);
    }
    EXPECT_TRUE(saw[0] && saw[1]);
}

INSTANTIATE_TEST_SUITE_P(BothEnds, FeedbackPixels,
                         ::testing::Values(ScreenSize{1440, 900}, ScreenSize{1100, 740}),
                         [](const auto& size_info) {
                             return std::to_string(size_info.param.width) + "x" +
                                    std::to_string(size_info.param.height);
                         });
