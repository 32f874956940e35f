// The caregiver's plan of training sessions: on which days of the week and
// at what time, for how many weeks, how long each session lasts, and the
// level the first session starts at when the records show none finished.
// The defaults follow the studies the game rests on: three sessions a week
// for four weeks, about a quarter of an hour each.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "constants.h"

struct TrainingPlan {
    // The day the plan was begun ("2026-12-20"); empty while none runs.
    std::string begun;
    // The days of the week the sessions fall on, Monday first.
    std::array<bool, 7> days{true, false, true, false, true, false, false};
    // The time of day the sessions are due, in minutes after midnight.
    int time_of_day = 10 * 60;
    int weeks = 4;
    // A session ends after the level in progress once this much was played.
    int minutes = 15;
    // The first level when the records show no finished level (1-based).
    int first_level = 1;
    // The player's own errands, which the plan's promises use beside the
    // game's eight (own_errands.h says what one may be); none at first.
    std::vector<std::string> own_errands;

    bool running() const { return !begun.empty(); }
    int days_a_week() const;
    // The sessions of the course: the days of a week times the weeks.
    int sessions() const { return days_a_week() * weeks; }
    friend bool operator==(const TrainingPlan&, const TrainingPlan&) = default;
};

// What a caregiver may set, and the steps the settings screen moves by.
namespace PLAN_LIMITS {
inline constexpr int EARLIEST_TIME = 6 * 60;
inline constexpr int LATEST_TIME = 21 * 60 + 30;
inline constexpr int TIME_STEP = 30;
inline constexpr int MIN_WEEKS = 1;
inline constexpr int MAX_WEEKS = 12;
inline constexpr int MIN_MINUTES = 5;
inline constexpr int MAX_MINUTES = 60;
inline constexpr int MINUTES_STEP = 5;
inline constexpr int MIN_FIRST_LEVEL = 1;
inline constexpr int MAX_FIRST_LEVEL = TOTAL_LEVELS;
}  // namespace PLAN_LIMITS

// The days as the settings file writes them: "mon,wed,fri".
std::string plan_days_key(const std::array<bool, 7>& days);
// Nothing for a list naming no day or a day not known.
std::optional<std::array<bool, 7>> plan_days_from_key(std::string_view key);
// "10:00"; nothing for a time outside the limits or off the steps.
std::string plan_time_key(int time_of_day);
std::optional<int> plan_time_from_key(std::string_view key);
// A date as "2026-12-20" that names a day that exists; nothing otherwise.
bool is_plan_date(std::string_view text);
