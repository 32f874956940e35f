// The level a session of the training plan plays next: it follows how the
// player kept the promises of the last two levels finished (in any session,
// the plain game's included), so that a player who struggles repeats or
// eases off and one who does well moves on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "constants.h"

// A level as the records show it finished.
struct FinishedLevel {
    int level = 1;  // 1-based
    int promises = 0;
    int kept = 0;
    // The answer that finished it ("2026-12-20T10:03:12"): the records of
    // two folders are put in order by it.
    std::string finished_at;
    friend bool operator==(const FinishedLevel&, const FinishedLevel&) = default;
};

enum class LevelReason {
    // No level finished yet: level 1, or the caregiver's choice.
    First,
    Caregiver,
    // 80 % or more kept: one level up.
    Up,
    // Between: the same level again, newly drawn.
    Same,
    // Below 50 %: one level down.
    Down,
    // Up from the last stage, or down from the first level: it stays.
    Top,
    Bottom,
};

// The plan's sessions go on past the plain game's last level: stage 21 is
// level 20 with the question number hidden (the player checks it when
// needed), and stage 22 adds a promise tied to a question's topic.
inline constexpr int HIDDEN_COUNTER_STAGE = TOTAL_LEVELS + 1;
inline constexpr int EVENT_PROMISE_STAGE = TOTAL_LEVELS + 2;
static_assert(TOP_STAGE == EVENT_PROMISE_STAGE);

inline constexpr int LEVEL_UP_PERCENT = 80;
inline constexpr int LEVEL_DOWN_PERCENT = 50;

// As the per-answer log writes it: "first", "caregiver", "up", ...
std::string_view level_reason_key(LevelReason reason);
std::optional<LevelReason> level_reason_from_key(std::string_view key);

struct LevelChoice {
    int level = 1;  // 1-based
    LevelReason reason = LevelReason::First;
    // What the choice rests on: the promises of the last two levels.
    int promises = 0;
    int kept = 0;
    // How many levels those are: two, or one early on.
    int levels_counted = 0;
};

// From `finished` (oldest first; only its last two count) and the first
// level a caregiver set (1-based, used while nothing is finished). The
// result is a level of the plain game's or one of the stages beyond it.
LevelChoice choose_programme_level(const std::vector<FinishedLevel>& finished, int first_level);

// What the level-complete screen says of the choice, in plain words: what
// comes next and why.
std::vector<std::string> level_choice_lines(const LevelChoice& choice);
