// Helpers for tests: a headless game with a seeded generator and a private
// log directory, and SDL events pushed between frames.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game.h"
#include "named_screens.h"

// A fresh, empty directory under the system's temporary directory; removed
// when the test program ends if the test has not removed it itself.
std::filesystem::path make_temp_dir(const std::string& tag);

struct TestGameOptions {
    ScreenSize size{1440, 900};
    bool web = false;
    unsigned seed = 12345;
    const CanvasMetricsSource* canvas_metrics = nullptr;
};

// Builds a game on SDL's dummy video driver. The log goes to `log_dir`.
std::unique_ptr<Game> make_test_game(const std::filesystem::path& log_dir,
                                     TestGameOptions options = {});

void push_key(SDL_Keycode key);
void push_mouse(int x, int y, Uint8 button = SDL_BUTTON_LEFT);
void push_finger(float x, float y);
void push_wheel(int y);
void push_quit();

// Runs frames until the study screen takes presses again.
void wait_out_study_guard(Game& game);

// From the menu to level 1's first question: Space on the menu, and Space
// again once the study screen takes presses.
void reach_first_question(Game& game);

// Runs frames until the feedback period is over (or `limit` frames).
int run_until_not_feedback(Game& game, int limit = 1000);

// Reads the pixel of the window surface at (x, y).
Color pixel_at(SDL_Surface* surface, int x, int y);
