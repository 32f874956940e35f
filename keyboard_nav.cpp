#include "keyboard_nav.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "rect_focus.h"
#include "senior_helpers.h"

namespace {

FocusStep _step_of(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
            return FocusStep::Left;
        case SDLK_RIGHT:
            return FocusStep::Right;
        case SDLK_UP:
            return FocusStep::Up;
        case SDLK_DOWN:
            return FocusStep::Down;
        default:
            return FocusStep::Other;
    }
}

}  // namespace

int move_rect_focus(const std::vector<Rect>& rects, std::optional<int> current_index,
                    SDL_Keycode key) {
    return move_focus_toward(rects, current_index, _step_of(key));
}

void draw_rect_focus(SDL_Surface* screen, const Rect& rect, Color color, int padding, int width,
                     int radius) {
    const Rect ring = rect.inflate(2 * padding, 2 * padding);
    const int corner = std::max(8, std::min({radius, ring.width / 2, ring.height / 2}));
    draw_rounded_outline(screen, ring, color, width, corner);
}
