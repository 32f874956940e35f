/*
 * Turns the plan's days and time of day into short text keys and back. The writing functions check
 * nothing; the reading ones return nothing for text that breaks their rules, so a caller can tell
 * a bad value from a good one. DAY_KEYS and the day arrays share one index, Monday at 0.
 */
#include "training_plan.h"

#include <algorithm>

#include "log_rows.h"

namespace {

constexpr std::array<std::string_view, 7> DAY_KEYS{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

std::optional<int> two_digits(std::string_view text) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') {
        return std::nullopt;
    }
    return (text[0] - '0') * 10 + (text[1] - '0');
}

}  // namespace

int TrainingPlan::days_a_week() const {
    return static_cast<int>(std::count(days.begin(), days.end(), true));
}

std::string plan_days_key(const std::array<bool, 7>& days) {
    std::string key;
    for (size_t i = 0; i < days.size(); ++i) {
        if (!days[i]) continue;
        if (!key.empty()) key += ',';
        key += DAY_KEYS[i];
    }
    return key;
}

// Order and repeats do not matter: "fri,mon,mon" gives the same days as "mon,fri". An empty name
// between commas matches no day and fails the whole list.
std::optional<std::array<bool, 7>> plan_days_from_key(std::string_view key) {
    std::array<bool, 7> days{};
    while (!key.empty()) {
        const size_t comma = key.find(',');
        const std::string_view day = key.substr(0, comma);
        const auto found = std::find(DAY_KEYS.begin(), DAY_KEYS.end(), day);
        if (found == DAY_KEYS.end()) return std::nullopt;
        days[static_cast<size_t>(found - DAY_KEYS.begin())] = true;
        if (comma == std::string_view::npos) break;
        key.remove_prefix(comma + 1);
    }
    // An empty key skips the loop, so this is what turns it away.
    if (std::count(days.begin(), days.end(), true) == 0) return std::nullopt;
    return days;
}

// Needs a time from 0 to below 100 hours, since each part is written as exactly two digits: 545
// becomes "09:05".
std::string plan_time_key(int time_of_day) {
    const int hours = time_of_day / 60;
    const int minutes = time_of_day % 60;
    std::string key;
    key += static_cast<char>('0' + hours / 10);
    key += static_cast<char>('0' + hours % 10);
    key += ':';
    key += static_cast<char>('0' + minutes / 10);
    key += static_cast<char>('0' + minutes % 10);
    return key;
}

std::optional<int> plan_time_from_key(std::string_view key) {
    if (key.size() != 5 || key[2] != ':') return std::nullopt;
    const std::optional<int> hours = two_digits(key.substr(0, 2));
    const std::optional<int> minutes = two_digits(key.substr(3, 2));
    // Minutes are checked here because "09:60" would otherwise pass as 600, a valid 10:00. Hours
    // need no check of their own: "24:00" is 1440, past LATEST_TIME.
    if (!hours || !minutes || *minutes >= 60) return std::nullopt;
    const int time = *hours * 60 + *minutes;
    if (time < PLAN_LIMITS::EARLIEST_TIME || time > PLAN_LIMITS::LATEST_TIME ||
        time % PLAN_LIMITS::TIME_STEP != 0) {
        return std::nullopt;
    }
    return time;
}

// The per-answer log writes the day a plan was begun, and its readers hold
// it to the same rule.
bool is_plan_date(std::string_view text) {
    return is_log_date(text);
}
