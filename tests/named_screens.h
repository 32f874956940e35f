// The screens the pixel tests and the frame benchmark put the game on, by
// name, and the right and wrong answers to the current question.
#pragma once

#include <string_view>

#include "game.h"

inline constexpr const char* NAMED_SCREENS[] = {
    "menu",           "study, 3 lines", "study, 5 lines", "question", "question + toast",
    "level complete", "game complete",  "guide"};

// Puts the game on the screen named, from whatever it showed before.
void show_named_screen(Game& game, std::string_view screen);

// The index of the current question's right option; -1 when there is none.
int right_option(const Game& game);
int wrong_option(const Game& game);
