// Arrow-key focus movement among an ordered list of rectangles, and the
// focus ring.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "geometry.h"

// `key` is one of SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN.
int move_rect_focus(const std::vector<Rect>& rects, std::optional<int> current_index,
                    SDL_Keycode key);
void draw_rect_focus(SDL_Surface* screen, const Rect& rect, Color color, int padding = 6,
                     int width = 4, int radius = 18);
