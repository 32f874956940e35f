#include "named_screens.h"

#include <string>

void show_named_screen(Game& game, std::string_view screen) {
    game.state = std::string(GAME_STATES::MENU);
    game.feedback_timer = 0;
    if (screen == "menu") return;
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
