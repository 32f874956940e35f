#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every temporary directory a test made, removed when the test program ends,
// also those of a test that stopped at a failed assertion before its own
// clean-up.
class TempDirCleanup : public ::testing::Environment {
  public:
    static std::vector<fs::path>& made() {
        static std::vector<fs::path> dirs;
        return dirs;
    }
    void TearDown() override {
        for (const fs::path& dir : made()) {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
        made().clear();
    }
};

::testing::Environment* const temp_dir_cleanup =
    ::testing::AddGlobalTestEnvironment(new TempDirCleanup);

}  // namespace

fs::path make_temp_dir(const std::string& tag) {
    static std::atomic<int> counter{0};
    const fs::path dir = fs::temp_directory_path() /
                         ("tamsel_test_" + tag + "_" + std::to_string(std::random_device{}()) +
                          "_" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    TempDirCleanup::made().push_back(dir);
    return dir;
}

std::unique_ptr<Game> make_test_game(const fs::path& log_dir, TestGameOptions options) {
    options.dummy_video = true;
    return make_scenario_game(log_dir, options);
}

void reach_first_question(Game& game) {
    push_key(SDLK_SPACE);
    game.step_frame();
    wait_out_study_guard(game);
    push_key(SDLK_SPACE);
    game.step_frame();
    ASSERT_EQ(game.state, GAME_STATES::PLAYING);
    ASSERT_FALSE(game.level_study_active());
}

Color pixel_at(SDL_Surface* surface, int x, int y) {
    SDL_LockSurface(surface);
    const int bpp = surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    Uint32 value = 0;
    std::memcpy(&value, p, static_cast<size_t>(std::min(bpp, 4)));
    SDL_UnlockSurface(surface);
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return {r, g, b};
}
