// The program's entries, kept apart from main() so that tests can call them.
#pragma once

#include <string>

void print_banner();
std::string banner_text();

// The desktop entry: gives the process exit status (0 after a normal end,
// 1 after a failure, which is named in one line on standard error).
int run_desktop();

// The browser entry: runs until the loop ends; a failure propagates after the
// clean-up.
int run_web();
