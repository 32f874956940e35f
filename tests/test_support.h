// Helpers for tests on top of the shared scenarios (scenario.h): temporary
// directories that are always removed, a headless game, the first question
// reached with assertions, and pixels read back.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game.h"
#include "scenario.h"

// A fresh, empty directory under the system's temporary directory; removed
// when the test program ends if the test has not removed it itself.
std::filesystem::path make_temp_dir(const std::string& tag);

#ifndef _WIN32
// Runs `body` as a user whom permission bits stop, so that a file made
// read-only refuses a write as it would for a player: root, who passes them,
// runs it as the user nobody (effective IDs only, given back afterwards).
// False, with `body` not run, when that cannot be done.
bool run_unprivileged(const std::function<void()>& body);
#endif

// The scenario's options; a test game always runs on the dummy video driver.
using TestGameOptions = ScenarioGameOptions;

// The whole file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
// CSV text split into rows of fields, quotes honoured. Fails the test when a
// row does not end with CR LF or the text ends inside a row.
std::vector<std::vector<std::string>> csv_rows(const std::string& text);

// A local wall-clock moment on 5 March 2024, built through the local time
// zone so that the expected stamps hold wherever the tests run.
std::chrono::system_clock::time_point local_time(int hour, int minute, int second);

// Clocks that move only when a test moves them.
struct FakeClock {
    std::chrono::system_clock::time_point wall = local_time(10, 0, 0);
    std::chrono::steady_clock::time_point steady{};
    void advance(std::chrono::milliseconds step) {
        wall += step;
        steady += step;
    }
    SessionClock clock() {
        return {[this] { return wall; }, [this] { return steady; }};
    }
};

// Builds a game on SDL's dummy video driver. The log goes to `log_dir`.
std::unique_ptr<Game> make_test_game(const std::filesystem::path& log_dir,
                                     TestGameOptions options = {});

// A fixture with a headless game whose log goes to a fresh folder; both are
// gone after the test. `Base` is GoogleTest's Test or TestWithParam<T>.
template <class Base = ::testing::Test>
class GameTest : public Base {
  protected:
    // The game's options; a fixture may ask for others (the browser build).
    virtual TestGameOptions game_options() const { return {}; }
    void SetUp() override {
        log_dir = make_temp_dir("game");
        game = make_test_game(log_dir, game_options());
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(log_dir);
    }
    std::filesystem::path log_dir;
    std::unique_ptr<Game> game;
};

// From the menu to level 1's first question: Space on the menu, and Space
// again once the study screen takes presses.
void reach_first_question(Game& game);
// From a question of a level to the end of its last feedback period, every
// question answered right by a direct call.
void answer_rest_of_level_right(Game& game);

// One frame's seeded input as a player might give it: keys, presses on the
// options (where the window shows them) and anywhere in a window of
// `window`'s size, the wheel; now and then Escape, and the guide from the menu.
void push_random_input(Game& game, std::mt19937& rng, ScreenSize window);

// Reads the pixel of the window surface at (x, y).
Color pixel_at(SDL_Surface* surface, int x, int y);
