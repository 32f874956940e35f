// The training plan as the page and the game hand it to each other: the
// settings file's own lines for it ("plan_days=mon,wed,fri"), so that the
// page's store and the desktop's file keep a plan in the same words.
#pragma once

#include <string>
#include <string_view>

#include "training_plan.h"

namespace PLAN_SETTING_NAMES {
inline constexpr std::string_view BEGUN = "plan_begun";
inline constexpr std::string_view DAYS = "plan_days";
inline constexpr std::string_view TIME = "plan_time";
inline constexpr std::string_view WEEKS = "plan_weeks";
inline constexpr std::string_view MINUTES = "plan_minutes";
inline constexpr std::string_view FIRST_LEVEL = "first_level";
// One line per errand of the player's own, after the others.
inline constexpr std::string_view OWN_ERRAND = "own_errand";
}  // namespace PLAN_SETTING_NAMES

// One `name=value` line (ending in "\n") per setting of the plan, in the
// order above; `plan_begun=` is empty while no plan runs.
std::string plan_setting_lines(const TrainingPlan& plan);
// The plan those lines say. A line not understood, or a value outside what
// a caregiver may set, keeps the default; other names are passed over.
TrainingPlan plan_from_setting_lines(std::string_view text);

// For the page's facts: {"defaults": {name: value, ...}, "limits": {...}},
// the defaults as the lines write them.
std::string plan_facts_json();
