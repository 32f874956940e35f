// Scenarios shared by the tests, the frame benchmark and the screenshot tool:
// making a game with a seeded generator and a private log, pushing input
// events, putting the game on a named screen, and the right and wrong
// answers to the current question. No test framework here.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "game.h"

struct ScenarioGameOptions {
    ScreenSize size{1440, 900};
    bool web = false;
    unsigned seed = 12345;
    const CanvasMetricsSource* canvas_metrics = nullptr;
    // The clocks of the logs and of response times; the system's by default.
    std::optional<SessionClock> clock = std::nullopt;
    // SDL's dummy video driver, unless the caller set one (the benchmark on
    // Xvfb, the screenshot tool).
    bool dummy_video = true;
};

// A game with the screen size fixed first; the log goes to `log_dir`.
std::unique_ptr<Game> make_scenario_game(const std::filesystem::path& log_dir,
                                         ScenarioGameOptions options = {});

// Input events as SDL delivers them: a press at a window position, a finger
// at a place given as fractions of the window.
SDL_Event mouse_event(int x, int y, Uint8 button = SDL_BUTTON_LEFT);
SDL_Event finger_event(float x, float y);

void push_key(SDL_Keycode key);
void push_mouse(int x, int y, Uint8 button = SDL_BUTTON_LEFT);
void push_finger(float x, float y);
void push_wheel(int y);
void push_quit();

// Runs frames until the study screen takes presses again.
void wait_out_study_guard(Game& game);
// Runs frames until the feedback period is over (or `limit` frames).
int run_until_not_feedback(Game& game, int limit = 1000);

inline constexpr const char* NAMED_SCREENS[] = {
    "menu",           "study, 3 lines", "study, 5 lines", "question", "question + toast",
    "level complete", "game complete",  "guide"};

// Puts the game on the screen named, from whatever it showed before.
void show_named_screen(Game& game, std::string_view screen);

// The index of the current question's right option; -1 when there is none.
int right_option(const Game& game);
int wrong_option(const Game& game);
