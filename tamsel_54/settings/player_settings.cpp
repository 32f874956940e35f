#include "player_settings.h"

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

}  // namespace

std::string settings_text(const PlayerSettings& settings) {
    return std::string(SETTINGS_HEADING) +
           "\nfeedback_pace=" + std::string(pace_key(settings.feedback_pace)) + "\n";
}

SettingsRead parse_settings(std::string_view text) {
    SettingsRead read;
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
        }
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
