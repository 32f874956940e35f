// No two texts on a screen touch: every text copied to the screen is caught
// on its way, its ink measured, and every pair must keep a clear gap, on
// every screen the game shows, at the largest, the smallest and a middle
// screen size. The feedback toast lies over the screen by design and is left
// out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "plan_page.h"
#include "senior_helpers.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int MIN_GAP = 4;

struct InkText {
    Rect ink;  // in screen pixels; right and bottom exclusive
};

// The ink of one text image placed at `at`: the box of its pixels that are
// not fully transparent.
std::optional<Rect> ink_box(const SDL_Surface* image, Point at) {
    const auto rows = ink_rows(image);
    if (!rows) return std::nullopt;
    const int bpp = image->format->BytesPerPixel;
    int left = image->w;
    int right = -1;
    for (int y = rows->top; y <= rows->bottom; ++y) {
        const auto* row = static_cast<const Uint8*>(image->pixels) + y * image->pitch;
        for (int x = 0; x < image->w; ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + x * bpp, static_cast<size_t>(std::min(bpp, 4)));
            if ((pixel & image->format->Amask) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return Rect{at.x + left, at.y + rows->top, right - left + 1, rows->bottom - rows->top + 1};
}

struct Collector {
    std::vector<Rect> boxes;
    static void observe(const SDL_Surface* image, Point at, void* context) {
        if (auto box = ink_box(image, at)) static_cast<Collector*>(context)->boxes.push_back(*box);
    }
};

// The clear pixels between two boxes: the larger of the horizontal and the
// vertical distance (negative when they overlap in both).
int gap_between(const Rect& a, const Rect& b) {
    const int horizontal = std::max(b.x - a.right(), a.x - b.right());
    const int vertical = std::max(b.y - a.bottom(), a.y - b.bottom());
    return std::max(horizontal, vertical);
}

std::string describe(const Rect& r) {
    std::ostringstream text;
    text << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return text.str();
}

class TextSpacing : public ::testing::TestWithParam<ScreenSize> {
  protected:
    void SetUp() override {
        log_dir = make_temp_dir("spacing");
        game = make_test_game(log_dir, {GetParam()});
        set_text_blit_observer(&Collector::observe, &collector);
    }
    void TearDown() override {
        set_text_blit_observer(nullptr, nullptr);
        game.reset();
        fix_screen_size({1440, 900});
        fs::remove_all(log_dir);
    }
    // Paints the screen the game is on and checks every pair of its texts.
    void expect_clear(const std::string& screen) {
        collector.boxes.clear();
        game->_window_changed(false);
        game->draw();
        ASSERT_FALSE(collector.boxes.empty()) << screen;
        const auto& boxes = collector.boxes;
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_GE(gap_between(boxes[i], boxes[j]), MIN_GAP)
                    << screen << ": texts at " << describe(boxes[i]) << " and "
                    << describe(boxes[j]);
            }
        }
    }
    fs::path log_dir;
    std::unique_ptr<Game> game;
    Collector collector;
};

TEST_P(TextSpacing, MenuGuideAndCompletionScreens) {
    expect_clear("menu");
    game->state = std::string(GAME_STATES::LICENSE);
    for (int offset = 0; offset <= game->ui_renderer->guide_max_scroll(); ++offset) {
        game->license_scroll_offset = offset;
        expect_clear("guide at offset " + std::to_string(offset));
    }
    game->summary_lines = {"이번 단계 점수 12 / 12"};
    game->state = std::string(GAME_STATES::LEVEL_COMPLETE);
    expect_clear("level complete");
    game->total_score = 170;
    game->total_trials = 170;
    game->state = std::string(GAME_STATES::GAME_COMPLETE);
    expect_clear("game complete");
}

TEST_P(TextSpacing, TheSettingsScreenAndItsPlansPage) {
    game->flow.player_settings.plan.begun = "2026-12-20";
    game->flow.open_settings();
    expect_clear("settings");
    SettingsScreen& screen = *game->flow.settings_screen;
    const auto press = [&screen](const Rect& rect) {
        screen.press({rect.centerx(), rect.centery()});
    };
    press(settings_layout().plan);
    expect_clear("the plan's page");
    // Friday alone, pressed: the line under the plan says why it stays.
    const PlanPageLayout layout = plan_page_layout();
    for (const int day : {0, 2, 4}) press(layout.days[static_cast<size_t>(day)]);
    expect_clear("the plan's page, the last day refused");
}

TEST_P(TextSpacing, EveryStudyScreenAndEveryQuestion) {
    for (int level = 0; level < 20; ++level) {
        game->start_level(level);
        expect_clear("study screen of level " + std::to_string(level + 1));
        game->_advance_study();
        do {
            game->_prepare_trial();
            const LevelInfo info = game->level_manager.get_level_info();
            expect_clear("level " + std::to_string(info.level) + ", question " +
                         std::to_string(info.question));
        } while (game->level_manager.next_trial());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextSpacing,
                         ::testing::Values(ScreenSize{1440, 900}, ScreenSize{1306, 740},
                                           ScreenSize{1100, 740}),
                         [](const auto& param_info) {
                             return std::to_string(param_info.param.width) + "x" +
                                    std::to_string(param_info.param.height);
                         });

}  // namespace
