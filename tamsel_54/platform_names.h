// What the build runs on: its platform's names, and the Windows services.
// Part of platform_utils (platform_utils.h holds every subject).
#pragma once

#include <string>
#include <string_view>

// ---- Platform identification ----------------------------------------------

// "win32", "darwin", "linux" or "emscripten", fixed by the build.
std::string_view platform_identifier();
std::string get_platform();
bool is_windows();
bool is_macos();
bool is_linux();

#ifdef _WIN32
// ---- Windows services ------------------------------------------------------

// SetProcessDPIAware of user32, looked up at run time; failures are ignored.
void declare_dpi_aware();
// Switches the console, when standard output is one, to UTF-8.
void prepare_console_output();
#endif
