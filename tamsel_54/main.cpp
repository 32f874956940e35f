// Program start: the desktop entry, or in the browser the browser entry.
#include <SDL.h>

#include <cstdio>
#include <string_view>

#include "app.h"
#include "platform_utils.h"

int main(int argc, char* argv[]) {
#ifdef __EMSCRIPTEN__
    (void)argc;
    (void)argv;
    return run_web();
#else
#ifdef _WIN32
    prepare_console_output();
#endif
    DesktopOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(desktop_usage().c_str(), stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tamsel_54: unknown option '%s' (try --help)\n", argv[i]);
            return 2;
        }
    }
    return run_desktop(options);
#endif
}
