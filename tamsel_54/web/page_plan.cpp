/*
 * Turns a training plan into `name=value` lines and back, and writes the plan's defaults and
 * limits as JSON. Reading starts from a default plan and replaces a field only when its value
 * passes the checks, so bad input never makes the whole read fail. Own errands take a separate
 * path: they are collected from all lines and filtered together at the end.
 */
#include "page_plan.h"

#include <charconv>
#include <optional>

#include "constants.h"
#include "json_text.h"
#include "own_errands.h"

namespace {

// The whole text must be the number: from_chars reports an error for an empty text or one too
// large for int, and the `end` test refuses leftovers as in "12x". Steps count from `lowest`, not
// from zero: with lowest 10 and step 5, 20 passes and 22 does not. `step` must not be 0.
std::optional<int> whole_number(std::string_view text, int lowest, int highest, int step = 1) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < lowest || value > highest || (value - lowest) % step != 0) return std::nullopt;
    return value;
}

// A value that fails its check leaves the field as it was. When a name comes twice, the last valid
// value therefore wins.
void take_line(TrainingPlan& plan, std::string_view name, std::string_view value) {
    namespace N = PLAN_SETTING_NAMES;
    namespace L = PLAN_LIMITS;
    if (name == N::BEGUN) {
        // Empty is accepted because plan_setting_lines writes it for a plan that is not running.
        if (value.empty() || is_plan_date(value)) plan.begun = std::string(value);
    } else if (name == N::DAYS) {
        if (const auto days = plan_days_from_key(value)) plan.days = *days;
    } else if (name == N::TIME) {
        if (const auto time = plan_time_from_key(value)) plan.time_of_day = *time;
    } else if (name == N::WEEKS) {
        if (const auto weeks = whole_number(value, L::MIN_WEEKS, L::MAX_WEEKS)) plan.weeks = *weeks;
    } else if (name == N::MINUTES) {
        if (const auto minutes =
                whole_number(value, L::MIN_MINUTES, L::MAX_MINUTES, L::MINUTES_STEP)) {
            plan.minutes = *minutes;
        }
    } else if (name == N::FIRST_LEVEL) {
        if (const auto level = whole_number(value, 1, TOTAL_LEVELS)) plan.first_level = *level;
    }
}

}  // namespace

std::string plan_setting_lines(const TrainingPlan& plan) {
    namespace N = PLAN_SETTING_NAMES;
    std::string out;
    // The value is written without escaping, so it must not hold a line break, which would split
    // it into two lines. An "=" in it does no harm, as the reader splits at the first one.
    const auto line = [&out](std::string_view name, const std::string& value) {
        out += std::string(name) + "=" + value + "\n";
    };
    line(N::BEGUN, plan.begun);
    line(N::DAYS, plan_days_key(plan.days));
    line(N::TIME, plan_time_key(plan.time_of_day));
    line(N::WEEKS, std::to_string(plan.weeks));
    line(N::MINUTES, std::to_string(plan.minutes));
    line(N::FIRST_LEVEL, std::to_string(plan.first_level));
    for (const std::string& errand : plan.own_errands) line(N::OWN_ERRAND, errand);
    return out;
}

TrainingPlan plan_from_setting_lines(std::string_view text) {
    TrainingPlan plan;
    std::vector<std::string> errands;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // `npos` needs its own case: `npos + 1` wraps to 0, nothing would be removed and the loop
        // would never end. `line` stays valid, since only the view moves and not the characters.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Lines ending in "\r\n" are taken too; otherwise the "\r" would stay in the value and
        // whole_number would refuse it.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (line.substr(0, equals) == PLAN_SETTING_NAMES::OWN_ERRAND) {
            errands.emplace_back(line.substr(equals + 1));
        } else {
            take_line(plan, line.substr(0, equals), line.substr(equals + 1));
        }
    }
    // Done after the loop so that kept_own_errands sees the full list in the order of the lines.
    plan.own_errands = kept_own_errands(errands);
    return plan;
}

std::string plan_facts_json() {
    namespace N = PLAN_SETTING_NAMES;
    namespace L = PLAN_LIMITS;
    // The same default-made plan that plan_from_setting_lines starts from, so the page and the
    // reader agree on the defaults.
    const TrainingPlan plan;
    // `value` must already be JSON: texts are quoted by the caller, numbers go in bare.
    const auto pair = [](std::string_view name, const std::string& value) {
        return json_string(name) + ": " + value;
    };
    return "{\"defaults\": {" + pair(N::DAYS, json_string(plan_days_key(plan.days))) + ", " +
           pair(N::TIME, json_string(plan_time_key(plan.time_of_day))) + ", " +
           pair(N::WEEKS, std::to_string(plan.weeks)) + ", " +
           pair(N::MINUTES, std::to_string(plan.minutes)) + ", " +
           pair(N::FIRST_LEVEL, std::to_string(plan.first_level)) + "}, \"limits\": {" +
           pair("earliestTime", json_string(plan_time_key(L::EARLIEST_TIME))) + ", " +
           pair("latestTime", json_string(plan_time_key(L::LATEST_TIME))) + ", " +
           pair("timeStep", std::to_string(L::TIME_STEP)) + ", " +
           pair("minWeeks", std::to_string(L::MIN_WEEKS)) + ", " +
           pair("maxWeeks", std::to_string(L::MAX_WEEKS)) + ", " +
           pair("minMinutes", std::to_string(L::MIN_MINUTES)) + ", " +
           pair("maxMinutes", std::to_string(L::MAX_MINUTES)) + ", " +
           pair("minutesStep", std::to_string(L::MINUTES_STEP)) + ", " +
           pair("maxLevel", std::to_string(TOTAL_LEVELS)) + "}}";
}
