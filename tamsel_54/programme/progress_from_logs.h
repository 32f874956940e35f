// What the game learns from the logs on disk before its menu shows: the
// highest level finished (all that logs of an older version, without answer
// rows, can say) and the history the programme and the menu's continuing
// follow.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "programme_history.h"
#include "records_progress.h"

struct ProgressFromLogs {
    int highest = 0;
    ProgrammeHistory history;
    // One line for each log that is there but could not be read, naming it
    // and the cause.
    std::vector<std::string> unreadable;
};

// Reads both logs in each folder of `dirs` (the game's own and, after a
// move, the player's data folder; a folder named twice is read once). A
// long history is not read again at every start: a small summary beside the
// logs (`progress_summary_file_name`) says how far they were read and what
// was found, and only what was appended since is read. The summary is
// checked against the logs' own bytes, and rebuilt from them when it does
// not match; it is only ever a shortcut.
ProgressFromLogs read_progress_from_folders(const std::vector<std::string>& dirs,
                                            const std::string& game_key);

std::string progress_summary_file_name(const std::string& game_key);
