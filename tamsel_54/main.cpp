// Program start: fix the screen size, print the banner, build the game and
// run it until the window is closed.
#include <SDL.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "app.h"
#include "platform_utils.h"

int main(int /*argc*/, char* /*argv*/[]) {
#ifdef _WIN32
    prepare_console_output();
#endif
    return run_desktop();
}
