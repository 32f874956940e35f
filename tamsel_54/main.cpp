// Program start: the desktop entry, or in the browser the browser entry.
#include <SDL.h>

#include "app.h"

int main(int /*argc*/, char* /*argv*/[]) {
#ifdef __EMSCRIPTEN__
    return run_web();
#else
    return run_desktop();
#endif
}
