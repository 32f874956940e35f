// What the window shows, read back pixel by pixel at both ends of the
// desktop size range: menu, top bar, board, options, focus ring, toast,
// completion veils, study board and guide.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "senior_helpers.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

struct ScreenCase {
    int width, height;
};

class ScreenPixels : public ::testing::TestWithParam<ScreenCase> {
  protected:
    void SetUp() override {
        log_dir = make_temp_dir("pixels");
        game = make_test_game(log_dir, {{GetParam().width, GetParam().height}});
        W = GetParam().width;
        H = GetParam().height;
    }
    void TearDown() override {
        game.reset();
        fs::remove_all(log_dir);
    }
    Color at(int x, int y) const { return pixel_at(game->screen, x, y); }
    // Columns and rows of the pixels in rows [top, bottom) that differ from
    // `ground`; an empty rect when there are none.
    Rect ink_in_rows(int top, int bottom, Color ground = COLORS::BACKGROUND) const {
        int left = W, right = -1, first = H, last = -1;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < W; ++x) {
                if (at(x, y) == ground) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                first = std::min(first, y);
                last = std::max(last, y);
            }
        }
        return right < 0 ? Rect{} : Rect{left, first, right - left + 1, last - first + 1};
    }
    // The ink of `text` drawn alone, centred on `centre`, over `ground`.
    Rect lone_text_ink(TTF_Font* font, const std::string& text, Color colour, Point centre,
                       Color ground) const {
        SDL_Surface* alone = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGB888);
        SDL_FillRect(alone, nullptr, SDL_MapRGB(alone->format, ground.r, ground.g, ground.b));
        SDL_Surface* image = render_text(font, text, colour);
        blit_text(alone, image, place_center(image->w, image->h, centre.x, centre.y));
        SDL_FreeSurface(image);
        int left = W, right = -1, top = H, bottom = -1;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (pixel_at(alone, x, y) == ground) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        SDL_FreeSurface(alone);
        return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
    }
    // A centred line of text shows exactly where it would alone, and its ink
    // is centred on the screen's middle up to the glyphs' side bearings.
    void expect_centred_line(TTF_Font* font, const std::string& text, Color colour, int y,
                             Color ground = COLORS::BACKGROUND) const {
        const Rect want = lone_text_ink(font, text, colour, {W / 2, y}, ground);
        ASSERT_GT(want.width, 0) << text;
        EXPECT_EQ(ink_in_rows(want.y, want.bottom(), ground), want) << text;
        EXPECT_NEAR(want.x + want.width / 2.0, W / 2, 10.0) << text;
    }
    // Checks a run of pixels starting at (x, y) and stepping by (dx, dy).
    void expect_run(int x, int y, int dx, int dy, const std::vector<Color>& want) const {
        for (size_t i = 0; i < want.size(); ++i) {
            const int px = x + dx * static_cast<int>(i);
            const int py = y + dy * static_cast<int>(i);
            EXPECT_EQ(at(px, py), want[i]) << "at " << px << "," << py;
        }
    }

    fs::path log_dir;
    std::unique_ptr<Game> game;
    int W = 0, H = 0;
};

const Color BG = COLORS::BACKGROUND;
const Color WH = COLORS::WHITE;
const Color PB = COLORS::PANEL_BORDER;
const Color AC = COLORS::ACCENT;

// The background seen through a white veil of `alpha`.
void expect_veiled(Color seen, int alpha) {
    auto veiled = [alpha](int c) { return c + (255 - c) * alpha / 255.0; };
    EXPECT_NEAR(seen.r, veiled(COLORS::BACKGROUND.r), 1.0) << alpha;
    EXPECT_NEAR(seen.g, veiled(COLORS::BACKGROUND.g), 1.0) << alpha;
    EXPECT_NEAR(seen.b, veiled(COLORS::BACKGROUND.b), 1.0) << alpha;
}

}  // namespace

TEST_P(ScreenPixels, MenuLinesAreCentredAtTheirHeights) {
    game->draw();
    const UIRenderer& ui = *game->ui_renderer;
    const LanguageManager& lang = game->language_manager;
    expect_centred_line(ui.font_large.get(), lang.get_title(), COLORS::BLACK, 120);
    expect_centred_line(ui.font_medium.get(), lang.get_subtitle(), COLORS::DARK_GRAY, 190);
    expect_centred_line(ui.font_medium.get(), lang.get_text("press_space"), COLORS::BLACK, H - 170);
    expect_centred_line(ui.font_small.get(), lang.get_text("controls"), COLORS::DARK_GRAY, H - 120);
    // The last line keeps a clear gap of 4 rows under the one above: where its
    // place would leave less, it stands lower by the least that leaves 4.
    const Rect controls = lone_text_ink(ui.font_small.get(), lang.get_text("controls"),
                                        COLORS::DARK_GRAY, {W / 2, H - 120}, COLORS::BACKGROUND);
    const Rect press_i = lone_text_ink(ui.font_small.get(), lang.get_text("press_i"),
                                       COLORS::DARK_GRAY, {W / 2, H - 85}, COLORS::BACKGROUND);
    const int lower = std::max(0, controls.bottom() + 4 - press_i.y);
    expect_centred_line(ui.font_small.get(), lang.get_text("press_i"), COLORS::DARK_GRAY,
                        H - 85 + lower);
    // Between the subtitle and the start line lie only the buttons (with
    // the focus ring, 6 pixels out).
    const auto buttons = game->flow.current_menu_buttons();
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(ink_in_rows(260, buttons.front().rect.y - 6), Rect{});
    EXPECT_EQ(ink_in_rows(buttons.back().rect.bottom() + 6, H - 220), Rect{});
}

TEST_P(ScreenPixels, QuestionScreenPanelsAndFocusRing) {
    reach_first_question(*game);
    game->draw();
    const int cx = W / 2;
    // Top bar (20, 16, W - 40, 96): 2-pixel outline, white inside.
    expect_run(cx, 15, 0, 1, {BG, PB, PB, WH});
    expect_run(cx, 108, 0, 1, {WH, WH, PB, PB, BG});
    expect_run(19, 64, 1, 0, {BG, PB, PB, WH});
    expect_run(W - 23, 64, 1, 0, {WH, PB, PB, BG});

    // Board: x 160 or 40, y 130, height 280, outline 2.
    const Rect board = *game->board_rect;
    expect_run(board.x - 1, 270, 1, 0, {BG, PB, PB, WH});
    expect_run(board.right() - 3, 270, 1, 0, {WH, PB, PB, BG});
    expect_run(cx, board.bottom() - 3, 0, 1, {WH, PB, PB, BG});

    // Option 0 carries the ring: 4 accent pixels, 2 of background, then the
    // button's 3-pixel outline and its white face.
    const Rect option = game->option_rects[0];
    const Rect ring = option.inflate(12, 12);
    EXPECT_EQ(ring, W == 1440 ? (Rect{154, 430, 560, 138}) : (Rect{34, 430, 510, 105}));
    const int my = option.centery();
    const int mx = option.centerx();
    expect_run(ring.x - 1, my, 1, 0, {BG, AC, AC, AC, AC, BG, BG, PB, PB, PB, WH});
    expect_run(ring.right() - 10, my, 1, 0, {WH, PB, PB, PB, BG, BG, AC, AC, AC, AC, BG});
    expect_run(mx, ring.y - 1, 0, 1, {BG, AC, AC, AC, AC, BG, BG, PB, PB, PB, WH});
    expect_run(mx, ring.bottom() - 10, 0, 1, {WH, PB, PB, PB, BG, BG, AC, AC, AC, AC, BG});
    // The other options have no ring ("알림" has its own outline and face).
    const Trial& trial = *game->level_manager.get_current_trial();
    for (size_t i = 1; i < game->option_rects.size(); ++i) {
        const Rect other = game->option_rects[i];
        const bool alarm = trial.options[i] == REMINDER_OPTION;
        const Color edge = alarm ? COLORS::ALERT_INK : PB;
        const Color face = alarm ? COLORS::ALERT_FILL : WH;
        expect_run(other.x - 6, other.centery(), 1, 0,
                   {BG, BG, BG, BG, BG, BG, edge, edge, edge, face});
    }
}

TEST_P(ScreenPixels, FeedbackToastBoxIsTheTextInflatedAndOutlinedInItsColour) {
    reach_first_question(*game);
    game->keyboard_focus_index = wrong_option(*game);
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_EQ(game->state, GAME_STATES::FEEDBACK);
    const Color tone = game->feedback_color;
    ASSERT_EQ(tone, COLORS::ERROR_INK);

    int text_w = 0, text_h = 0;
    TTF_SizeUTF8(game->ui_renderer->font_medium.get(), game->feedback_text.c_str(), &text_w,
                 &text_h);
    SDL_Surface* image =
        render_text(game->ui_renderer->font_medium.get(), game->feedback_text, tone);
    ASSERT_NE(image, nullptr);
    // The sign and a quarter line's gap stand before the text.
    const ToastLayout layout = toast_layout(image->w, image->h);
    const Rect box = layout.box;
    SDL_FreeSurface(image);
    EXPECT_EQ(box.width, text_w + text_h * 3 / 4 + text_h / 4 + 36);
    EXPECT_NEAR(box.centerx(), W / 2, 1);

    // What lies beneath the toast: the same frame without it. At 1100 x 740
    // the toast overlaps the lower options.
    const int timer = game->feedback_timer;
    game->feedback_timer = 0;
    game->draw();
    SDL_Surface* beneath = SDL_DuplicateSurface(game->screen);
    game->feedback_timer = timer;
    game->draw();
    auto under = [&](int x, int y) { return pixel_at(beneath, x, y); };

    const int my = box.centery();
    const int mx = W / 2;
    expect_run(box.x - 1, my, 1, 0, {under(box.x - 1, my), tone, tone, tone, WH});
    expect_run(box.right() - 4, my, 1, 0, {WH, tone, tone, tone, under(box.right(), my)});
    expect_run(mx, box.y - 1, 0, 1, {under(mx, box.y - 1), tone, tone, tone, WH});
    expect_run(mx, box.bottom() - 4, 0, 1, {WH, tone, tone, tone, under(mx, box.bottom())});
    // Outside the box the frame is unchanged.
    for (int y = 0; y < H; y += 7) {
        for (int x = 0; x < W; x += 5) {
            if (box.contains(x, y)) continue;
            ASSERT_EQ(at(x, y), under(x, y)) << x << "," << y;
        }
    }
    SDL_FreeSurface(beneath);
}

TEST_P(ScreenPixels, CompletionScreensVeilThePlainBackground) {
    const UIRenderer& ui = *game->ui_renderer;
    const LanguageManager& lang = game->language_manager;
    const struct {
        std::string_view state;
        int alpha;
        const char *title, *bottom;
        int title_y, summary_y, bottom_y;
        std::string summary;
    } cases[] = {
        {GAME_STATES::LEVEL_COMPLETE, 215, "complete", "next_level", H / 2 - 80, H / 2 - 20,
         H / 2 + 110, "이번 단계 점수 3 / 6"},
        {GAME_STATES::GAME_COMPLETE, 225, "all_complete", "menu", H / 2 - 130, H / 2 - 60,
         H / 2 + 115, "1단계부터 1개 단계를 하셨어요"},
    };
    for (const auto& c : cases) {
        game->state = std::string(c.state);
        game->summary_lines = {"이번 단계 점수 3 / 6"};
        game->draw();
        for (Point p : {Point{2, 2}, Point{W / 2, 150}, Point{W - 3, H - 3}}) {
            expect_veiled(at(p.x, p.y), c.alpha);
        }
        const Color veil = at(2, 2);
        expect_centred_line(ui.font_large.get(), lang.get_text(c.title), COLORS::SUCCESS_INK,
                            c.title_y, veil);
        expect_centred_line(ui.font_medium.get(), c.summary, COLORS::BLACK, c.summary_y, veil);
        expect_centred_line(ui.font_small.get(), lang.get_text(c.bottom), COLORS::DARK_GRAY,
                            c.bottom_y, veil);
        // No question board beneath.
        EXPECT_EQ(at(W / 2 - 300, 140), veil);
    }
}

TEST_P(ScreenPixels, StudyBoardReachesDownToTheHint) {
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_TRUE(game->level_study_active());
    const Rect board = *game->board_rect;
    const Rect study{board.x, board.y, board.width, H - 240};
    expect_run(study.x - 1, 300, 1, 0, {BG, PB, PB, WH});
    expect_run(study.x + 100, study.bottom() - 3, 0, 1, {WH, PB, PB, BG});
    // The hint sits below the board, its text block centred in a rectangle
    // as tall as the small line.
    const Rect hint = ink_in_rows(study.bottom() + 1, H);
    ASSERT_GT(hint.width, 0);
    EXPECT_NEAR(hint.x + hint.width / 2.0, W / 2, 10.0);
}

TEST_P(ScreenPixels, RehearsalMarksTheRightErrandWithAGreenFrameAndDimsTheOthers) {
    // The plan's first session marks from the start.
    game->flow.press_menu(MenuAction::BeginPlan);
    while (game->level_study_active()) game->_advance_study();
    ASSERT_TRUE(game->flow.rehearsal);
    ASSERT_TRUE(game->flow.stop_button());
    const auto right_index = [&] {
        const RehearsalPromise& asked = game->flow.rehearsal->promise();
        return static_cast<size_t>(
            std::find(asked.options.begin(), asked.options.end(), asked.errand) -
            asked.options.begin());
    };
    // Left of each button, in its middle row: the frame's fill outside it,
    // the button's own fill inside.
    const auto expect_buttons = [&](bool marked, const char* what) {
        game->draw();
        for (size_t i = 0; i < game->option_rects.size(); ++i) {
            const Rect& rect = game->option_rects[i];
            const bool right = i == right_index();
            const Color outside = marked && right ? COLORS::SUCCESS : COLORS::BACKGROUND;
            const Color inside = !marked || right ? COLORS::WHITE : REHEARSAL_DIMMED_FILL;
            // The focus ring stands just outside the focused button.
            if (static_cast<int>(i) != game->flow.rehearsal->focus()) {
                EXPECT_EQ(at(rect.x - 5, rect.centery()), outside) << what << " " << i;
            }
            EXPECT_EQ(at(rect.x + 12, rect.centery()), inside) << what << " " << i;
        }
    };
    expect_buttons(true, "marked from the start");

    // A later session: unmarked until a wrong choice.
    game->flow.programme->marked_from_start = false;
    game->start_level(0);
    while (game->level_study_active()) game->_advance_study();
    ASSERT_TRUE(game->flow.rehearsal);
    expect_buttons(false, "unmarked");
    while (game->flow.rehearsal->counting()) game->flow.tick();
    const size_t wrong = (right_index() + 1) % game->option_rects.size();
    const Rect& rect = game->option_rects[wrong];
    game->flow.handle(Intent{Intent::Confirm, Point{rect.centerx(), rect.centery()}, NavKey::None,
                             0, InputDevice::Mouse});
    expect_buttons(true, "after a wrong choice");
}

TEST_P(ScreenPixels, StagesHideTheQuestionNumberUntilTheCKeyOrTheButtonAsks) {
    start_plan_level(*game, HIDDEN_COUNTER_STAGE, 8);
    while (game->level_study_active()) game->_advance_study();
    pass_rehearsal(*game);
    const std::optional<Rect> button = game->flow.counter_button();
    ASSERT_TRUE(button);
    // The bar's left column, where the question number stands.
    const auto left_column = [&] {
        game->draw();
        std::vector<Color> pixels;
        for (int y = 20; y < 100; ++y) {
            for (int x = 24; x < W / 5; ++x) pixels.push_back(at(x, y));
        }
        return pixels;
    };
    const std::vector<Color> hidden = left_column();
    // The button stands in the board's top left corner, framed in the
    // header's blue, white inside.
    EXPECT_EQ(at(button->x + 1, button->centery()), COLORS::HEADER);
    EXPECT_EQ(at(button->x + 8, button->centery()), COLORS::WHITE);
    EXPECT_EQ(at(button->x - 6, button->centery()), COLORS::WHITE);

    push_key(SDLK_c);
    game->step_frame();
    EXPECT_EQ(game->flow.counter_checks, 1);
    EXPECT_NE(left_column(), hidden);
    for (int i = 0; i < COUNTER_VIEW_FRAMES; ++i) game->flow.tick();
    EXPECT_EQ(left_column(), hidden);
    push_mouse(button->centerx(), button->centery());
    game->step_frame();
    EXPECT_EQ(game->flow.counter_checks, 2);
    EXPECT_NE(left_column(), hidden);
}

TEST_P(ScreenPixels, GuideLinesStartAtTheLeftMarginInTheirBand) {
    push_key(SDLK_i);
    game->step_frame();
    ASSERT_EQ(game->state, GAME_STATES::LICENSE);
    // The first body line's top is at 110; its glyphs start right of x 42.
    const Rect first = ink_in_rows(110, 130);
    ASSERT_GT(first.width, 0);
    EXPECT_GE(first.x, 42);
    EXPECT_LE(first.x, 50);
    expect_centred_line(game->ui_renderer->font_small.get(),
                        game->language_manager.get_text("press_esc"), COLORS::DARK_GRAY, H - 26);
    expect_centred_line(game->ui_renderer->font_large.get(),
                        game->language_manager.get_text("license_title"), COLORS::BLACK, 54);

    // Scrolled past every line: only the title and the bottom line remain.
    // However far: the line positions must not overflow.
    for (int offset : {18, 1'000'000'000, std::numeric_limits<int>::max()}) {
        game->license_scroll_offset = offset;
        game->draw();
        EXPECT_EQ(ink_in_rows(100, H - 60), Rect{}) << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(DesktopSizes, ScreenPixels,
                         ::testing::Values(ScreenCase{1440, 900}, ScreenCase{1100, 740}),
                         [](const auto& size_info) {
                             return std::to_string(size_info.param.width) + "x" +
                                    std::to_string(size_info.param.height);
                         });
