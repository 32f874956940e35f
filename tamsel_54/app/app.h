// The program's entries, kept apart from main() so that tests can call them.
#pragma once

#include <string>

#include "shared_session_logger.h"

void print_banner();
std::string banner_text();

// What the desktop program is told on its command line.
struct DesktopOptions {
    // Start in desktop full screen (a kiosk set up by a caregiver).
    bool fullscreen = false;
};
// The text of --help.
std::string desktop_usage();

// The desktop entry: gives the process exit status (0 after a normal end,
// 1 after a failure, which is named in one line on standard error).
int run_desktop(const DesktopOptions& options = {});

// What the desktop program says, once, when its logs leave their first
// folder or have none: the folder, the cause and where they go instead.
std::string log_folder_move_text(const LogFolderMove& move);

// The browser entry: runs until the loop ends; a failure propagates after the
// clean-up.
int run_web();
