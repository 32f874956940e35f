// Where the game's files are: its resources, its logs, the player's data
// folder, the command line's arguments, the system's browser.
// Part of platform_utils (platform_utils.h holds every subject).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---- Resources and logs --------------------------------------------------

// The directory the game's data lives under, without a trailing separator.
std::string resource_base_directory();
// Where the logs go when the game is not told otherwise: beside the shared
// modules from the build tree; in an installed copy, in session_logs/ beside
// the program, or in the player's own data folder when the installed-copy
// marker (below) is there. Empty for a marked copy when the player has no
// data folder: such a copy never logs in its program folder.
std::string session_log_directory();
// The same for a copy of the program in `base`, `own` being the player's data
// folder for the logs (empty when there is none).
std::string copy_log_directory(const std::string& base, const std::string& own);
// The file the setup program and the Debian package put beside the program.
inline constexpr std::string_view installed_marker_name = "tamsel_54.installed";
// The user's own data folder for the logs, for when the first place cannot be
// written (~/.local/share/tamsel_54/session_logs, %APPDATA%\tamsel_54\session_logs);
// empty when the system names none. Nothing is made.
std::string session_log_fallback_directory();
// Why the user has no data folder, in words for a person.
std::string no_data_folder_reason();
// The base of the user's data folders by the XDG rules: `xdg_data_home` when
// it is an absolute path (unset, empty or relative, it is ignored), else
// .local/share in the home folder; the home folder is `home` when that is
// an absolute path, else the one `passwd_home` gives (the password
// database's). Empty when no home folder can be had.
std::string xdg_data_home(const char* xdg_data_home, const char* home,
                          const std::function<std::string()>& passwd_home);
std::string get_resource_path(std::string_view relative_path);

// Opens a file in the system's web browser without waiting for it (no shell
// reads the path); false when no browser could be started.
bool open_in_browser(const std::string& path);
// The command line's arguments in UTF-8 (on Windows argv is in the ANSI code
// page, which cannot hold every file name).
std::vector<std::string> utf8_arguments(int argc, char* argv[]);
char path_separator();
// Test hook: a resource base directory in place of the platform's own;
// std::nullopt restores it.
void set_resource_base_directory_for_tests(std::optional<std::string> directory);
