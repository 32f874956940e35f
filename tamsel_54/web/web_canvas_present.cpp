// SDL's own presentation copies the frame into an image with a JavaScript
// loop that also sets every pixel's alpha byte. On a page just loaded that
// loop has not been optimised yet, and the first frame spent most of its
// time there. Here the alpha bytes are set by compiled code and the canvas
// takes the frame straight from the program's memory.
#include "web_canvas_present.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdint>

namespace {

// clang-format off
EM_JS(void, tamsel_put_image, (const void* pixels, int width, int height, int pitch), {
    var canvas = Module['canvas'];
    var state = Module['tamselCanvas'] || (Module['tamselCanvas'] = {});
    if (state.canvas !== canvas) {
        state.canvas = canvas;
        state.context = canvas.getContext('2d');
    }
    var rowBytes = width * 4;
    var bytes;
    if (pitch === rowBytes) {
        bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, rowBytes * height);
    } else {
        // Rows with padding: gathered into one block first.
        bytes = new Uint8ClampedArray(rowBytes * height);
        for (var y = 0; y < height; y++) {
            bytes.set(HEAPU8.subarray(pixels + y * pitch, pixels + y * pitch + rowBytes), y * rowBytes);
        }
    }
    state.context.putImageData(new ImageData(bytes, width, height), 0, 0);
});
// clang-format on

}  // namespace

bool present_to_page_canvas(SDL_Surface* frame) noexcept {
    if (frame == nullptr || frame->pixels == nullptr) return false;
    const Uint32 format = frame->format->format;
    if (format != SDL_PIXELFORMAT_XBGR8888 && format != SDL_PIXELFORMAT_ABGR8888) return false;
    if (SDL_MUSTLOCK(frame) && SDL_LockSurface(frame) != 0) return false;
    auto* row = static_cast<std::uint8_t*>(frame->pixels);
    for (int y = 0; y < frame->h; ++y, row += frame->pitch) {
        auto* pixel = reinterpret_cast<std::uint32_t*>(row);
        for (int x = 0; x < frame->w; ++x) pixel[x] |= 0xFF000000u;
    }
    tamsel_put_image(frame->pixels, frame->w, frame->h, frame->pitch);
    if (SDL_MUSTLOCK(frame)) SDL_UnlockSurface(frame);
    return true;
}
