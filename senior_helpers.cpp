#include "senior_helpers.h"

// Painting lands with the drawing primitives; these placeholders keep the
// game flow building and running on a cleared screen until then.
void fill_rounded_rect(SDL_Surface*, const Rect&, Color, int) {}
void draw_rounded_outline(SDL_Surface*, const Rect&, Color, int, int) {}
void draw_panel(SDL_Surface*, const Rect&, Color, Color, int, int) {}
void draw_button(SDL_Surface*, const Rect&, const std::string&, TTF_Font*, Color, Color, Color) {}
std::vector<std::string> wrap_text(std::string_view text, TTF_Font*, int) {
    return {std::string(text)};
}
void draw_wrapped_text(SDL_Surface*, std::string_view, TTF_Font*, Color, const Rect&, int,
                       std::string_view) {}
std::vector<Rect> get_grid_rects(const Rect&, int, int, std::optional<int>, int) {
    return {};
}
SDL_Surface* render_text(TTF_Font*, std::string_view, Color) {
    return nullptr;
}
void blit_text(SDL_Surface*, SDL_Surface*, Point) {}
