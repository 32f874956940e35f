// Focus movement among arbitrary rectangles: the result is always a valid
// index (0 for an empty list) and never moves against the key's direction.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "keyboard_nav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const SDL_Keycode keys[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
    const SDL_Keycode key = keys[data[0] % 4];
    int current = static_cast<int8_t>(data[1]);
    data += 2;
    size -= 2;
    std::vector<Rect> rects;
    while (size >= 16 && rects.size() < 64) {
        int32_t v[4];
        std::memcpy(v, data, sizeof v);
        // Keep sums within int so that the rectangle arithmetic is defined.
        rects.push_back(Rect{v[0] >> 2, v[1] >> 2, v[2] >> 2, v[3] >> 2});
        data += 16;
        size -= 16;
    }
    const int result = move_rect_focus(rects, current, key);
    if (rects.empty()) {
        if (result != 0) std::abort();
        return 0;
    }
    if (result < 0 || result >= static_cast<int>(rects.size())) std::abort();
    if (current < 0 || current >= static_cast<int>(rects.size())) current = 0;
    const Rect& from = rects[static_cast<size_t>(current)];
    const Rect& to = rects[static_cast<size_t>(result)];
    const long long dx = static_cast<long long>(to.centerx()) - from.centerx();
    const long long dy = static_cast<long long>(to.centery()) - from.centery();
    const bool backwards = (key == SDLK_LEFT && dx > 0) || (key == SDLK_RIGHT && dx < 0) ||
                           (key == SDLK_UP && dy > 0) || (key == SDLK_DOWN && dy < 0);
    if (backwards) std::abort();
    return 0;
}
