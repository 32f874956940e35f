// Stateless drawing operations shared by the games: rounded panels, buttons,
// greedy word wrapping and centred blocks of wrapped text.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry.h"

// A filled rounded rectangle.
void fill_rounded_rect(SDL_Surface* screen, const Rect& rect, Color color, int radius);
// A rounded outline `width` pixels thick whose outer edge is the edge of `rect`.
void draw_rounded_outline(SDL_Surface* screen, const Rect& rect, Color color, int width,
                          int radius);

void draw_panel(SDL_Surface* screen, const Rect& rect, Color fill_color, Color border_color,
                int radius = 20, int border_width = 2);
void draw_button(SDL_Surface* screen, const Rect& rect, const std::string& label, TTF_Font* font,
                 Color fill_color, Color border_color, Color text_color);
std::vector<std::string> wrap_text(std::string_view text, TTF_Font* font, int max_width);
// Where each line of a wrapped block stands: centred on the rectangle, or
// starting at its left edge.
enum class TextAlign { Center, Left };
void draw_wrapped_text(SDL_Surface* screen, std::string_view text, TTF_Font* font, Color color,
                       const Rect& rect, int line_gap = 8, TextAlign align = TextAlign::Center);
std::vector<Rect> get_grid_rects(const Rect& area_rect, int count, int columns,
                                 std::optional<int> item_height = std::nullopt, int gap = 16);

// Renders one line antialiased on a transparent background; null for an
// empty text or a failed render.
SDL_Surface* render_text(TTF_Font* font, std::string_view text, Color color);
// Copies a rendered text image with its top-left corner at `at`.
void blit_text(SDL_Surface* screen, SDL_Surface* image, Point at);

// The first and last rows of a text image that hold ink (a pixel that is not
// fully transparent), counted from the image's top; empty for an image with
// none.
struct InkRows {
    int top;
    int bottom;
};
std::optional<InkRows> ink_rows(const SDL_Surface* image);

// Called with every text image as it is copied to a screen; tests use it to
// see where text lands. Null (the default) calls nothing.
using TextBlitObserver = void (*)(const SDL_Surface* image, Point at, void* context);
void set_text_blit_observer(TextBlitObserver observer, void* context);
