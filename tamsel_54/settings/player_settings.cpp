#include "player_settings.h"

#include <optional>

#include "own_errands.h"

#ifndef __EMSCRIPTEN__
#include "log_file_read.h"
#include "report_file.h"
#include "utf8.h"
#endif

namespace {

// The file's first line: what it is, and what a later save may replace.
constexpr std::string_view SETTINGS_HEADING = "# tamsel_54 settings";

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A whole number of at most three digits, no sign: no setting needs more,
// and a longer one cannot overflow.
std::optional<int> small_number(std::string_view text) {
    if (text.empty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The number in `text` when it lies in [low, high] on the steps of `step`
// counted from `low`.
std::optional<int> number_within(std::string_view text, int low, int high, int step = 1) {
    const std::optional<int> value = small_number(text);
    if (!value || *value < low || *value > high || (*value - low) % step != 0) return std::nullopt;
    return value;
}

void read_plan_line(std::string_view name, std::string_view value, SettingsRead& read) {
    TrainingPlan& plan = read.settings.plan;
    const auto refuse = [&](std::string_view what) {
        read.problems.push_back(std::string(what) + ": " + std::string(value));
    };
    if (name == "plan_begun") {
        if (is_plan_date(value)) {
            plan.begun = std::string(value);
        } else {
            refuse("a plan begun on a day that is not a date");
        }
    } else if (name == "plan_days") {
        if (const auto days = plan_days_from_key(value)) {
            plan.days = *days;
        } else {
            refuse("plan days not understood");
        }
    } else if (name == "plan_time") {
        if (const std::optional<int> time = plan_time_from_key(value)) {
            plan.time_of_day = *time;
        } else {
            refuse("a plan time off its half hours or outside its limits");
        }
    } else if (name == "plan_weeks") {
        if (const auto weeks =
                number_within(value, PLAN_LIMITS::MIN_WEEKS, PLAN_LIMITS::MAX_WEEKS)) {
            plan.weeks = *weeks;
        } else {
            refuse("plan weeks outside their limits");
        }
    } else if (name == "plan_minutes") {
        if (const auto minutes =
                number_within(value, PLAN_LIMITS::MIN_MINUTES, PLAN_LIMITS::MAX_MINUTES,
                              PLAN_LIMITS::MINUTES_STEP)) {
            plan.minutes = *minutes;
        } else {
            refuse("plan minutes off their steps or outside their limits");
        }
    } else if (name == "first_level") {
        if (const auto level =
                number_within(value, PLAN_LIMITS::MIN_FIRST_LEVEL, PLAN_LIMITS::MAX_FIRST_LEVEL)) {
            plan.first_level = *level;
        } else {
            refuse("a first level the game does not have");
        }
    }
}

}  // namespace

std::string settings_text(const PlayerSettings& settings) {
    const TrainingPlan& plan = settings.plan;
    std::string text = std::string(SETTINGS_HEADING) + "\n";
    text += "feedback_pace=" + std::string(pace_key(settings.feedback_pace)) + "\n";
    if (plan.running()) text += "plan_begun=" + plan.begun + "\n";
    text += "plan_days=" + plan_days_key(plan.days) + "\n";
    text += "plan_time=" + plan_time_key(plan.time_of_day) + "\n";
    text += "plan_weeks=" + std::to_string(plan.weeks) + "\n";
    text += "plan_minutes=" + std::to_string(plan.minutes) + "\n";
    text += "first_level=" + std::to_string(plan.first_level) + "\n";
    for (const std::string& errand : plan.own_errands) text += "own_errand=" + errand + "\n";
    return text;
}

SettingsRead parse_settings(std::string_view text) {
    SettingsRead read;
    std::vector<std::string> errands;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            read.problems.push_back("a line without a setting: " + std::string(line));
            continue;
        }
        const std::string_view name = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (name == "feedback_pace") {
            if (const std::optional<FeedbackPace> pace = pace_from_key(value)) {
                read.settings.feedback_pace = *pace;
            } else {
                read.problems.push_back("an unknown feedback pace: " + std::string(value));
            }
        } else if (name == "own_errand") {
            errands.emplace_back(value);
        } else {
            read_plan_line(name, value, read);
        }
    }
    // An errand the settings screen would refuse (a hand-edited file, a
    // thirteenth) is left out and told.
    read.settings.plan.own_errands = kept_own_errands(errands);
    if (read.settings.plan.own_errands.size() < errands.size()) {
        read.problems.push_back(
            "own errands left out: " +
            std::to_string(errands.size() - read.settings.plan.own_errands.size()));
    }
    return read;
}

#ifndef __EMSCRIPTEN__

namespace {

bool looks_like_settings(std::string_view head) {
    return head.starts_with(SETTINGS_HEADING);
}

// No settings file is anywhere near this long; a longer one is not ours.
constexpr size_t SETTINGS_LIMIT = 4096;

}  // namespace

SettingsRead load_settings(const std::vector<std::string>& dirs) {
    for (const std::string& dir : dirs) {
        if (dir.empty()) continue;
        LogFileReader file(path_from_utf8(dir) / path_from_utf8(SETTINGS_FILE_NAME));
        if (!file.found()) continue;
        if (!file.readable()) return {{}, {*file.error()}};
        if (file.size() > SETTINGS_LIMIT) return {{}, {"the settings file is too long to be ours"}};
        const std::string text = file.bytes_at(0, static_cast<size_t>(file.size()));
        if (file.error()) return {{}, {*file.error()}};
        return parse_settings(text);
    }
    return {};
}

std::string save_settings(const std::vector<std::string>& dirs, const PlayerSettings& settings) {
    std::string why = "there is no folder for the settings";
    for (const std::string& dir : dirs) {
        if (dir.empty()) continue;
        const TargetRules rules{{}, looks_like_settings, "a settings file of this game"};
        const std::optional<WriteProblem> problem =
            write_file_whole(path_from_utf8(dir) / path_from_utf8(SETTINGS_FILE_NAME),
                             settings_text(settings), rules);
        if (!problem) return {};
        why = problem->text;
    }
    return why;
}

#endif
