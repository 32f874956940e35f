// Program start: the desktop entry, or in the browser the browser entry.
#include <SDL.h>

#include "app.h"
#include "platform_utils.h"

int main(int /*argc*/, char* /*argv*/[]) {
#ifdef __EMSCRIPTEN__
    return run_web();
#else
#ifdef _WIN32
    prepare_console_output();
#endif
    return run_desktop();
#endif
}
