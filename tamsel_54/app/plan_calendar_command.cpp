#include "plan_calendar_command.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "constants.h"
#include "log_file_read.h"
#include "plan_calendar.h"
#include "platform_paths.h"
#include "platform_process.h"
#include "player_settings.h"
#include "report_file.h"
#include "shared_session_logger.h"
#include "trial_log.h"
#include "utf8.h"

namespace fs = std::filesystem;

namespace {

// Where the game looks for its settings: the log folder, then the player's
// own data folder it moves to.
std::vector<std::string> settings_dirs() {
    return {session_log_directory(), session_log_fallback_directory()};
}

// The logs a slip of the keyboard may name: refused as the logs they are,
// by any name.
std::vector<fs::path> the_logs() {
    const std::string key(GAME_SESSION_NAME);
    std::vector<fs::path> logs;
    for (const std::string& dir : settings_dirs()) {
        if (dir.empty()) continue;
        const fs::path at = path_from_utf8(dir);
        logs.push_back(at / session_log_file_name(key));
        logs.push_back(at / trial_log_file_name(key));
        for (const fs::path& generation : log_generation_paths(at, trial_log_file_name(key))) {
            logs.push_back(generation);
        }
    }
    return logs;
}

}  // namespace

TrainingPlan plan_from_settings() {
    const SettingsRead read = load_settings(settings_dirs());
    for (const std::string& problem : read.problems) {
        std::fprintf(stderr, "tamsel_54: settings: %s; its default is used\n", problem.c_str());
    }
    return read.settings.plan;
}

int run_plan_calendar(const std::string& out) {
    // A file-size limit fails the write instead of ending the program.
    prepare_process();
    const auto now = std::chrono::system_clock::now();
    const TrainingPlan plan = plan_from_settings();
    // A plan not begun yet is laid out from today, the player's own day.
    const PlanDate today = plan_date_from_text(format_local_timestamp(now))
                               .value_or(std::chrono::floor<std::chrono::days>(now));
    const std::optional<std::string> text =
        plan_calendar_text(plan, today, std::chrono::floor<std::chrono::seconds>(now));
    if (!text) {
        std::fputs("tamsel_54: the calendar was not written: the training plan has no session\n",
                   stderr);
        return 1;
    }
    const fs::path path = path_from_utf8(out);
    const TargetRules rules{the_logs(), looks_like_plan_calendar,
                            "a training calendar of this game"};
    if (const std::optional<WriteProblem> problem = write_file_whole(path, *text, rules)) {
        std::fprintf(stderr, "tamsel_54: the calendar was not written: %s%s\n",
                     problem->text.c_str(), problem->refused ? " (--plan-calendar)" : "");
        return problem->refused ? 2 : 1;
    }
    if (!plan.running()) {
        std::fprintf(
            stderr, "tamsel_54: no training plan has begun yet; the calendar lays it out from %s\n",
            plan_date_text(today).c_str());
    }
    std::error_code ec;
    std::printf("%s\n", utf8_from_path(fs::absolute(path, ec)).c_str());
    std::fflush(stdout);
    return 0;
}
