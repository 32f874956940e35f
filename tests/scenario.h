// Scenarios shared by the tests, the frame benchmark and the screenshot tool:
// making a game with a seeded generator and a private log, pushing input
// events, putting the game on a named screen, the right and wrong answers to
// the current question, and whole games played. No test framework here.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
    "level complete", "game complete",  "guide",          "settings"};

// Puts the game on the screen named, from whatever it showed before.
void show_named_screen(Game& game, std::string_view screen);

// The index of the current question's right option; -1 when there is none.
int right_option(const Game& game);
int wrong_option(const Game& game);

// A session of the training plan played at `level` (1-based: a level, or
// one of the stages past the last), begun at once, its study screen up.
void start_plan_level(ChoiceGame& game, int level, int plan_session);
// A press on the rehearsal's errand `label`, once its guard has passed.
void choose_errand(ChoiceGame& game, const std::string& label);
// The promise asked rehearsed right, and its "맞습니다." waited out.
void rehearse_right(ChoiceGame& game);
// Every promise rehearsed right, on to the first question.
void pass_rehearsal(ChoiceGame& game);

// How a played game gives its answers.
enum class AnswerBy {
    Key,    // the focus put on the option, then Space
    Mouse,  // a press at the option's centre
    Call,   // the flow's choice handler called directly
};

struct PlayOptions {
    AnswerBy answer_by = AnswerBy::Key;
    // The key that leaves a study screen (pressed each frame until it does).
    SDL_Keycode study_key = SDLK_SPACE;
    // Frames each screen stays up before the player acts: 0 for the fastest
    // game, a player's pace for the benchmark.
    int study_frames = 0;
    int question_frames = 0;
    int card_frames = 0;
    // Whether answer number n (from 0) is right; every answer is by default.
    std::function<bool(int)> right;
    // Where play stops; by default the game-complete screen. Play stops too
    // on a screen it cannot play (the menu, the guide) and after `frame_limit`.
    std::function<bool(const Game&)> done;
    // Called before each frame; false stops play.
    std::function<bool(const Game&)> before_frame;
    // Called once each answer's feedback is over, with the answer's number.
    std::function<void(const Game&, int)> answered;
    long long frame_limit = 100000;
};

struct Played {
    int answers = 0;
    long long frames = 0;
};

// Plays on from the current screen, frame by frame as the loop runs them:
// leaves study screens and level cards with a key and answers each question.
Played play_game(Game& game, const PlayOptions& options = {});
