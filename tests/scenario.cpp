#include "scenario.h"

#include <algorithm>
#include <string>

namespace fs = std::filesystem;

std::unique_ptr<Game> make_scenario_game(const fs::path& log_dir, ScenarioGameOptions options) {
    if (options.dummy_video) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    fix_screen_size(options.size);
    GameOptions game_options;
    game_options.web = options.web;
    game_options.rng = std::mt19937_64(options.seed);
    game_options.log_dir = log_dir.string();
    game_options.canvas_metrics = options.canvas_metrics;
    game_options.clock = options.clock;
    auto game = std::make_unique<Game>(std::move(game_options));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return game;
}

void push_key(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.state = SDL_PRESSED;
    SDL_PushEvent(&event);
}

SDL_Event mouse_event(int x, int y, Uint8 button) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.state = SDL_PRESSED;
    return event;
}

SDL_Event finger_event(float x, float y) {
    SDL_Event event{};
    event.type = SDL_FINGERDOWN;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

void push_mouse(int x, int y, Uint8 button) {
    SDL_Event event = mouse_event(x, y, button);
    SDL_PushEvent(&event);
}

void push_finger(float x, float y) {
    SDL_Event event = finger_event(x, y);
    SDL_PushEvent(&event);
}

void push_wheel(int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    SDL_PushEvent(&event);
}

void push_quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void wait_out_study_guard(Game& game) {
    const int length = game.flow.study_guard_length();
    for (int frame = 0; frame < length && game.flow.study_guard_frames > 0; ++frame) {
        game.step_frame();
    }
}

int run_until_not_feedback(Game& game, int limit) {
    int frames = 0;
    while (game.state == GAME_STATES::FEEDBACK && frames < limit) {
        game.step_frame();
        ++frames;
    }
    return frames;
}

void show_named_screen(Game& game, std::string_view screen) {
    game.state = std::string(GAME_STATES::MENU);
    game.feedback_timer = 0;
    game.flow.settings_screen.reset();
    if (screen == "menu") return;
    if (screen == "settings") {
        game.flow.open_settings();
        return;
    }
    if (screen == "guide") {
        game.state = std::string(GAME_STATES::LICENSE);
        game.license_scroll_offset = 3;
        return;
    }
    if (screen == "level complete" || screen == "game complete") {
        game.summary_lines = {"이번 단계 점수 5 / 6", "정답 5"};
        game.total_score = 160;
        game.total_trials = 170;
        game.state = std::string(screen == "level complete" ? GAME_STATES::LEVEL_COMPLETE
                                                            : GAME_STATES::GAME_COMPLETE);
        return;
    }
    // Level index 0 has three study lines, index 17 five.
    game.start_level(screen == "study, 5 lines" ? 17 : 0);
    if (screen.substr(0, 5) == "study") return;
    game._advance_study();
    game.keyboard_focus_index = 2;
    // The longer of the two toasts: a wrong answer.
    if (screen == "question + toast") game._handle_choice(wrong_option(game));
}

int right_option(const Game& game) {
    const Trial* trial = game.level_manager.get_current_trial();
    if (trial == nullptr) return -1;
    for (int i = 0; i < static_cast<int>(trial->options.size()); ++i) {
        const std::string& text = trial->options[static_cast<size_t>(i)];
        if (trial->is_reminder ? text == REMINDER_OPTION : text == trial->answer) return i;
    }
    return -1;
}

int wrong_option(const Game& game) {
    return (right_option(game) + 1) % 4;
}

void start_plan_level(ChoiceGame& game, int level, int plan_session) {
    ProgrammeSession session;
    session.today.number = plan_session;
    session.plan_begun = game.flow.player_settings.plan.begun;
    session.choice = LevelChoice{level, LevelReason::Up, 0, 0, 0};
    session.length_frames = 3600LL * FPS;
    game.flow.programme = session;
    game.start_level(level - 1);
}

void choose_errand(ChoiceGame& game, const std::string& label) {
    while (game.flow.rehearsal->counting() && game.flow.rehearsal->message().empty()) {
        game.flow.tick();
    }
    const std::vector<std::string>& options = game.flow.rehearsal->promise().options;
    const size_t index =
        static_cast<size_t>(std::find(options.begin(), options.end(), label) - options.begin());
    const Rect& rect = game.flow.option_rects.at(index);
    game.flow.handle(Intent{Intent::Confirm, Point{rect.centerx(), rect.centery()}, NavKey::None, 0,
                            InputDevice::Mouse});
}

void rehearse_right(ChoiceGame& game) {
    choose_errand(game, game.flow.rehearsal->promise().errand);
    while (game.flow.rehearsal && !game.flow.rehearsal->message().empty()) game.flow.tick();
}

void pass_rehearsal(ChoiceGame& game) {
    while (game.flow.rehearsal) rehearse_right(game);
}

Played play_game(Game& game, const PlayOptions& options) {
    Played played;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i, ++played.frames) game.step_frame();
    };
    // The feedback of the last answer still to be reported as over.
    bool feedback_pending = false;
    while (played.frames < options.frame_limit) {
        if (feedback_pending && game.state != GAME_STATES::FEEDBACK) {
            feedback_pending = false;
            if (options.answered) options.answered(game, played.answers - 1);
        }
        if (options.done ? options.done(game) : game.state == GAME_STATES::GAME_COMPLETE) break;
        if (options.before_frame && !options.before_frame(game)) break;
        if (game.state == GAME_STATES::PLAYING && game.level_study_active()) {
            frames(options.study_frames);
            push_key(options.study_key);
        } else if (game.state == GAME_STATES::PLAYING) {
            frames(options.question_frames);
            const bool right = !options.right || options.right(played.answers);
            const int option = right ? right_option(game) : wrong_option(game);
            ++played.answers;
            feedback_pending = true;
            switch (options.answer_by) {
                case AnswerBy::Key:
                    game.keyboard_focus_index = option;
                    push_key(SDLK_SPACE);
                    break;
                case AnswerBy::Mouse: {
                    const Rect& r = game.option_rects[static_cast<size_t>(option)];
                    push_mouse(r.centerx(), r.centery());
                    break;
                }
                case AnswerBy::Call:
                    game._handle_choice(option);
                    break;
            }
        } else if (game.state == GAME_STATES::LEVEL_COMPLETE) {
            frames(options.card_frames);
            push_key(SDLK_SPACE);
        } else if (game.state != GAME_STATES::FEEDBACK) {
            break;
        }
        frames(1);
    }
    return played;
}
