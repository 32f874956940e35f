// The player's own settings, kept with their records: on the desktop a
// small text file in the log folder, in the browser the page's store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reading_pace.h"
#include "training_plan.h"

struct PlayerSettings {
    FeedbackPace feedback_pace = FeedbackPace::Normal;
    // The caregiver's plan; a file from before plans holds none, and reads
    // as the defaults with no plan running.
    TrainingPlan plan;
    friend bool operator==(const PlayerSettings&, const PlayerSettings&) = default;
};

// The file's name in the log folder.
inline constexpr std::string_view SETTINGS_FILE_NAME = "tamsel_54_settings.txt";

// One `name=value` line per setting; `plan_begun` only while a plan runs,
// one `own_errand` line per errand of the player's own, in their order.
std::string settings_text(const PlayerSettings& settings);

struct SettingsRead {
    PlayerSettings settings;
    // Each line that was not understood and kept its setting's default.
    std::vector<std::string> problems;
};
// Unknown names are passed over (a later version may add some); a value not
// understood keeps the default and is told.
SettingsRead parse_settings(std::string_view text);

#ifndef __EMSCRIPTEN__
// The settings in the first of `dirs` that holds the file; the defaults
// when none does.
SettingsRead load_settings(const std::vector<std::string>& dirs);
// Writes the whole file anew into the first of `dirs` that takes it (a
// temporary file renamed over the old one, so that a crash leaves either
// the old settings or the new). Empty when saved, else why not.
std::string save_settings(const std::vector<std::string>& dirs, const PlayerSettings& settings);
#endif
