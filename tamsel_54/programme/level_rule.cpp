/*
 * Picks the next level from how the promises of recent levels were kept, and words the choice for
 * the player. choose_programme_level() sums up to two finished levels, compares the kept share
 * with two thresholds and returns a LevelChoice, which level_choice_lines() turns into Korean
 * sentences. A reason is mapped to its log word and back through one table. No state is held
 * between calls.
 */
#include "level_rule.h"

#include <algorithm>
#include <array>
#include <utility>

#include "constants.h"

namespace {

// Both key functions search this table, so a new reason needs a row here and a larger array size.
constexpr std::array<std::pair<LevelReason, std::string_view>, 7> REASON_KEYS{{
    {LevelReason::First, "first"},
    {LevelReason::Caregiver, "caregiver"},
    {LevelReason::Up, "up"},
    {LevelReason::Same, "same"},
    {LevelReason::Down, "down"},
    {LevelReason::Top, "top"},
    {LevelReason::Bottom, "bottom"},
}};

}  // namespace

std::string_view level_reason_key(LevelReason reason) {
    for (const auto& [known, key] : REASON_KEYS) {
        if (known == reason) return key;
    }
    return "first";
}

std::optional<LevelReason> level_reason_from_key(std::string_view key) {
    for (const auto& [reason, known] : REASON_KEYS) {
        if (known == key) return reason;
    }
    // An unknown key gives nothing, whereas level_reason_key() falls back to "first".
    return std::nullopt;
}

LevelChoice choose_programme_level(const std::vector<FinishedLevel>& finished, int first_level) {
    LevelChoice choice;
    if (finished.empty()) {
        // The first level stays within the plain game's; the stages beyond are reached by moving
        // up. A setting of 1 or less comes out as level 1 with reason First, not Caregiver.
        choice.level = std::clamp(first_level, 1, TOTAL_LEVELS);
        choice.reason = choice.level == 1 ? LevelReason::First : LevelReason::Caregiver;
        return choice;
    }
    const size_t from = finished.size() > 2 ? finished.size() - 2 : 0;
    for (size_t i = from; i < finished.size(); ++i) {
        ++choice.levels_counted;
        choice.promises += finished[i].promises;
        choice.kept += finished[i].kept;
    }
    const int last = std::clamp(finished.back().level, 1, TOP_STAGE);
    choice.level = last;
    choice.reason = LevelReason::Same;
    // Without promises there is no share to judge: 0 >= 0 would pass the test below and move the
    // player up.
    if (choice.promises == 0) return choice;
    const int percent_times_promises = choice.kept * 100;
    // Cross-multiplied to stay in whole numbers: 4 of 5 kept gives 400 against 400 and moves up, 3
    // of 4 gives 300 against 320 and repeats, 1 of 2 gives 100 against 100, which is not below,
    // and repeats too.
    if (percent_times_promises >= LEVEL_UP_PERCENT * choice.promises) {
        choice.reason = last == TOP_STAGE ? LevelReason::Top : LevelReason::Up;
        choice.level = std::min(last + 1, TOP_STAGE);
    } else if (percent_times_promises < LEVEL_DOWN_PERCENT * choice.promises) {
        choice.reason = last == 1 ? LevelReason::Bottom : LevelReason::Down;
        choice.level = std::max(last - 1, 1);
    }
    return choice;
}

std::vector<std::string> level_choice_lines(const LevelChoice& choice) {
    const std::string level = std::to_string(choice.level) + "단계";
    std::string next;
    switch (choice.reason) {
        case LevelReason::Up:
            // The stages change how the level is played: said before it.
            if (choice.level == HIDDEN_COUNTER_STAGE) {
                next = "다음은 " + level + "입니다. 문항 번호가 숨겨집니다.";
            } else if (choice.level == EVENT_PROMISE_STAGE) {
                next = "다음은 " + level + "입니다. 주제 약속이 나옵니다.";
            } else {
                next = "다음은 " + level + "입니다.";
            }
            break;
        case LevelReason::First:
        case LevelReason::Caregiver:
            next = "다음은 " + level + "입니다.";
            break;
        case LevelReason::Down:
            next = "다음은 " + level + "입니다. 한 단계 쉽게 합니다.";
            break;
        case LevelReason::Same:
        case LevelReason::Bottom:
        case LevelReason::Top:
            next = "이 단계를 한 번 더 해 보겠습니다.";
            break;
    }
    if (choice.promises == 0) return {next};
    // What the choice rests on: the promises of the last two levels (or of
    // the one level finished so far).
    const bool two = choice.levels_counted >= 2;
    return {next, std::string(two ? "두 단계 동안 약속 " : "이번 단계에서 약속 ") +
                      std::to_string(choice.promises) + "번 중 " + std::to_string(choice.kept) +
                      "번을 지키셨습니다."};
}
