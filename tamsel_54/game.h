// This game: the engine with its own caption, log name and option columns.
#pragma once

#include "choice_engine.h"

class Game : public ChoiceGame {
  public:
    static constexpr std::string_view CAPTION = "솔가람";
    static constexpr std::string_view SESSION_NAME = GAME_SESSION_NAME;
    static constexpr int OPTION_COLUMNS = 2;

    explicit Game(GameOptions options = {})
        : ChoiceGame(std::move(options), {CAPTION, SESSION_NAME, OPTION_COLUMNS}) {}
};
