// The render caches change no pixel: every screen drawn with the caches, cold
// and warm, is byte for byte the screen drawn without them, also after the
// texts on it change.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "render_cache.h"
#include "senior_helpers.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Copies the surface's pixels into `bytes`, whose storage is reused: a fresh
// frame-sized buffer for every frame costs more than drawing it.
void copy_surface(const SDL_Surface* s, std::vector<Uint8>& bytes) {
    const size_t row = static_cast<size_t>(s->w) * s->format->BytesPerPixel;
    bytes.resize(row * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        std::memcpy(bytes.data() + row * static_cast<size_t>(y),
                    static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                    row);
    }
}

std::vector<Uint8> surface_bytes(const SDL_Surface* s) {
    std::vector<Uint8> bytes;
    copy_surface(s, bytes);
    return bytes;
}

// The frame as the game draws it: painted, or kept when nothing it is painted
// from has changed.
std::vector<Uint8> frame_bytes(Game& game) {
    const int keep = game.feedback_timer;
    game.draw();
    game.feedback_timer = keep;
    return surface_bytes(game.screen);
}

// The frame painted afresh, as after an expose.
std::vector<Uint8> repainted_frame(Game& game) {
    game._window_changed(false);
    return frame_bytes(game);
}

std::vector<Uint8> uncached_frame(Game& game) {
    set_render_caches_enabled(false);
    std::vector<Uint8> bytes = repainted_frame(game);
    set_render_caches_enabled(true);
    return bytes;
}

class CachePixels : public ::testing::TestWithParam<ScreenSize> {
  protected:
    void SetUp() override {
        log_dir = make_temp_dir("cache_pixels");
        game = make_test_game(log_dir, {GetParam()});
        set_render_caches_enabled(true);
    }
    void TearDown() override {
        set_render_caches_enabled(true);
        game.reset();
        fs::remove_all(log_dir);
    }
    fs::path log_dir;
    std::unique_ptr<Game> game;
};

TEST_P(CachePixels, EveryScreenColdAndWarmMatchesUncached) {
    for (const char* screen : NAMED_SCREENS) {
        SCOPED_TRACE(screen);
        show_named_screen(*game, screen);
        const std::vector<Uint8> reference = uncached_frame(*game);
        EXPECT_TRUE(repainted_frame(*game) == reference) << "cold";
        // Long enough for the idle sweep to run twice.
        for (int i = 0; i < 130; ++i) {
            game->_window_changed(false);
            game->draw();
        }
        EXPECT_TRUE(repainted_frame(*game) == reference) << "warm";
        EXPECT_TRUE(frame_bytes(*game) == reference) << "kept";
    }
    // Back on the first screen after the others, with their entries kept.
    show_named_screen(*game, "menu");
    EXPECT_TRUE(frame_bytes(*game) == uncached_frame(*game));
}

TEST_P(CachePixels, ChangedTextsAreNotServedStale) {
    show_named_screen(*game, "question");
    frame_bytes(*game);
    // A right answer: the score goes from 0 to 1 and a toast appears.
    game->_handle_choice(right_option(*game));
    ASSERT_GT(game->feedback_timer, 0);
    std::vector<Uint8> cached = frame_bytes(*game);
    EXPECT_TRUE(cached == uncached_frame(*game)) << "after the answer";

    show_named_screen(*game, "game complete");
    frame_bytes(*game);
    game->total_score = 161;
    cached = frame_bytes(*game);
    EXPECT_TRUE(cached == uncached_frame(*game)) << "after the total changed";

    show_named_screen(*game, "guide");
    frame_bytes(*game);
    game->license_scroll_offset = 4;
    cached = frame_bytes(*game);
    EXPECT_TRUE(cached == uncached_frame(*game)) << "after scrolling";
}

// Seeded play through every kind of input: after each frame, what the game
// shows (painted or kept) is what painting afresh gives. A change the kept
// frame does not notice shows up here as a stale frame.
TEST_P(CachePixels, PlayedFramesAreNeverStale) {
    std::mt19937 rng(20261215);
    long long kept = 0;
    long long painted = 0;
    std::set<std::string> states;
    std::vector<Uint8> shown;
    std::vector<Uint8> fresh;
    for (int frame = 0; frame < 2500; ++frame) {
        push_random_input(*game, rng, GetParam());
        const long long before = game->presented_frames;
        ASSERT_TRUE(game->step_frame()) << "frame " << frame;
        (game->presented_frames == before ? kept : painted) += 1;
        states.insert(game->state);
        copy_surface(game->screen, shown);
        game->_window_changed(false);
        game->draw();
        copy_surface(game->screen, fresh);
        ASSERT_TRUE(shown == fresh) << "frame " << frame << ", state " << game->state;
    }
    EXPECT_GT(kept, 1000);
    EXPECT_GT(painted, 100);
    std::string seen;
    for (const std::string& state : states) seen += state + " ";
    EXPECT_EQ(states.count(std::string(GAME_STATES::LEVEL_COMPLETE)), 1u) << seen;
    EXPECT_EQ(states.count(std::string(GAME_STATES::LICENSE)), 1u) << seen;
    EXPECT_EQ(states.count(std::string(GAME_STATES::FEEDBACK)), 1u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CachePixels,
                         ::testing::Values(ScreenSize{1440, 900}, ScreenSize{1100, 740}));

// A font closed and another opened, possibly at the same address, at another
// size: its lines are rendered anew.
TEST(RenderCache, ReopenedFontIsNotServedTheOldImages) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    set_render_caches_enabled(true);
    for (int size : {20, 30, 20}) {
        FontPtr font = open_builtin_font(size);
        ASSERT_TRUE(font);
        const TextImage cached = text_image(font.get(), "점수 0", COLORS::BLACK);
        SDL_Surface* fresh = render_text(font.get(), "점수 0", COLORS::BLACK);
        ASSERT_TRUE(cached && fresh);
        EXPECT_EQ(cached->w, fresh->w);
        EXPECT_EQ(cached->h, fresh->h);
        SDL_FreeSurface(fresh);
        end_render_cache_frame();
    }
}

}  // namespace
