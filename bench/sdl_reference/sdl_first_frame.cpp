// The reference under the game's start-up: a program that links SDL2 alone,
// opens a window of the game's size and presents one cleared frame, as
// little as SDL lets a program do before its first frame.
//   desktop: sdl_first_frame WIDTH HEIGHT   (writes one byte on descriptor 3
//            once the frame is presented, as the game's benchmark mode does)
//   browser: the page's canvas; `window.__sdlFirstFrame` gets the time
//            since navigation at which the frame was presented
#include <SDL.h>

#include <cstdlib>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <unistd.h>
#endif

namespace {

void report_presented() {
#if defined(__EMSCRIPTEN__)
    EM_ASM({ window.__sdlFirstFrame = performance.now(); });
#else
    const char byte = 1;
    if (write(3, &byte, 1) != 1) std::exit(1);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1440;
    int height = 900;
    if (argc > 2) {
        width = std::atoi(argv[1]);
        height = std::atoi(argv[2]);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // Under X11 the game presents through the window's framebuffer, not
    // OpenGL; the reference does the same.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("sdl_first_frame", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (window == nullptr) return 1;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return 1;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xF4, 0xF1, 0xEA));
    SDL_UpdateWindowSurface(window);
    report_presented();
#if !defined(__EMSCRIPTEN__)
    SDL_DestroyWindow(window);
    SDL_Quit();
#endif
    return 0;
}
