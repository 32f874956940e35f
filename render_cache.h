// Caches for the drawing helpers: rendered lines of text and wrapped blocks,
// kept per font, text, colour and width so that an unchanged screen does not
// render its text again every frame. They change no pixel; tests switch them
// off to compare.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

#include "geometry.h"

void set_render_caches_enabled(bool enabled);
bool render_caches_enabled();

// A rendered line: borrowed from the cache, or owned and freed with the handle
// when the caches are off.
class TextImage {
  public:
    TextImage(SDL_Surface* surface, bool owned) : surface_(surface), owned_(owned) {}
    ~TextImage() {
        if (owned_) SDL_FreeSurface(surface_);
    }
    TextImage(const TextImage&) = delete;
    TextImage& operator=(const TextImage&) = delete;
    SDL_Surface* get() const { return surface_; }
    explicit operator bool() const { return surface_ != nullptr; }
    SDL_Surface* operator->() const { return surface_; }

  private:
    SDL_Surface* surface_;
    bool owned_;
};

// One line as render_text() makes it; a borrowed image stays valid until the
// frame ends or its font is forgotten.
TextImage text_image(TTF_Font* font, std::string_view text, Color color);
// wrap_text(), remembered per font, width and text.
const std::vector<std::string>& wrapped_lines(std::string_view text, TTF_Font* font, int max_width);

// Drops what was kept for a font; called before the font is closed, since its
// address may be handed out again for another font.
void forget_font_in_render_caches(TTF_Font* font);
// Ends a frame: entries not used for a while are dropped.
void end_render_cache_frame();
void clear_render_caches();
